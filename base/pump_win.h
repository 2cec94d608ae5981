// Two small shared helpers: a wait that keeps the interface working, and the
// idempotent cursor switch.
#pragma once

#include <functional>

namespace tessaly {

// Returns after `milliseconds` while window messages keep being processed.
// Returns false at once when no waitable timer can be made or the wait fails,
// instead of spinning on a timer that will never fire.
bool waitPumpingMessages(unsigned milliseconds);

// Shows or hides the mouse cursor, however often it is called.
void setCursorVisible(bool visible);
// What setCursorVisible last made it (shown before the first call).
bool cursorVisible();
// Called with the new state after each setCursorVisible: ShowCursor counts
// for this process's windows only, and a web view's window belongs to the
// runtime's process, so the views are told separately. One listener; an
// empty function removes it.
void onCursorVisibilityChanged(std::function<void(bool visible)> listener);

}  // namespace tessaly
