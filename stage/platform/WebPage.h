#pragma once

namespace stage {

class Settings;

/// The browser's side of a run (the web build only; elsewhere it does nothing): hands every change
/// of the store's folder to the page, which copies it to IndexedDB, and gives the page its back key
/// (`brindlewick_back`, called on the browser's back gesture) and the game time
/// (`brindlewick_time`, by which the browser test times its touches). Call before the store is opened.
void installWebPage(Settings& settings);

} // namespace stage
