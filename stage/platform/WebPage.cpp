#include "stage/platform/WebPage.h"

#include "stage/director/Director.h"
#include "stage/storage/Settings.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>

// The page calls this on the browser's back gesture: the same key as Escape or a phone's back key.
extern "C" EMSCRIPTEN_KEEPALIVE void brindlewick_back() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLK_AC_BACK;
    event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&event);
}

// The game time in seconds, as the scene trace prints it: the browser test times its touches by it,
// as an input script does, however fast the page draws.
extern "C" EMSCRIPTEN_KEEPALIVE double brindlewick_time() {
    return stage::Director::getInstance()->getTotalTime();
}
#endif

namespace stage {

void installWebPage([[maybe_unused]] Settings& settings) {
#ifdef __EMSCRIPTEN__
    // the data folder is the page's IndexedDB copy (web/pre.js): each change to it is handed over
    settings.setStoredHook([] { EM_ASM(if (Module.brindlewickPersist) Module.brindlewickPersist();); });
    // referenced here so the linker keeps it: only the page calls it
    static void (*const back)() = brindlewick_back;
    static double (*const time)() = brindlewick_time;
    (void)back;
    (void)time;
#endif
}

} // namespace stage
