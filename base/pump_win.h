// Two small shared helpers: a wait that keeps the interface working, and the
// idempotent cursor switch.
#pragma once

namespace tessaly {

// Returns after `milliseconds` while window messages keep being processed.
// Returns false at once when no waitable timer can be made or the wait fails,
// instead of spinning on a timer that will never fire.
bool waitPumpingMessages(unsigned milliseconds);

// Shows or hides the mouse cursor, however often it is called.
void setCursorVisible(bool visible);

}  // namespace tessaly
