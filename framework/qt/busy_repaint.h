#pragma once

// A handler works to its end on the user-interface thread, and the event loop that would paint the
// windows waits for it: a dialog closed just before the work stays on the screen, and whatever covered
// the windows leaves its picture behind, until the work is done. So whenever a progress bar moves, the
// windows are repainted from here, at most every kBusyRepaintIntervalMs: pending paints and the window
// system's expose, geometry and activation events are handled, while input (keys, mouse, the close box),
// timers and sockets wait for the event loop, so the work is never interrupted by the person or by the
// program itself. User-interface thread only.
inline constexpr int kBusyRepaintIntervalMs = 50;

// Repaints the windows unless that was done less than kBusyRepaintIntervalMs ago.
void RepaintWhileBusy();

// Shows the busy pointer over every window of the program until the event loop runs again, that is
// until the handler at work has returned (or opens a dialog of its own, which takes input).
void ShowBusyPointer();

// True while RepaintWhileBusy is handling events. Whatever reaches a dialog then (a posted command, a
// drop) must not run a handler inside the handler at work: windows defer or refuse it.
bool RepaintingWhileBusy();
