#pragma once

// The program's one `main`, on every platform: included by the file that defines it. Where the
// platform starts programs its own way (Android's Java activity loads the library and calls
// SDL_main), SDL's header renames `main` to the name the platform's glue calls; on the desktop and
// in the browser `main` stays `main`.
#include <SDL_main.h>
