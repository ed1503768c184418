#pragma once

#include <functional>
#include <string>

// Runs `run_application` on the Qt Widgets backend: creates the toolkit's application object, installs
// the Qt platform and calls `run_application`, which runs the main window modally. Returns the process
// exit code: 0 after a normal run, 1 with one line on standard error when there is no display to open
// windows on. This header includes nothing of Qt. The program reaches it through the desktop module
// (framework/desktop_start.h); test programs that link the backend call it directly.
int RunOnQtDesktop(int argc, char** argv, const std::function<void()>& run_application);

// Why windows cannot be opened from this process's environment, or an empty text when they can. A
// platform other than the X11 one named in QT_QPA_PLATFORM (offscreen for tests, vnc ...) counts as a
// display; otherwise the X server that DISPLAY names must accept a connection.
std::string MissingDisplayReason();

// Makes the desktop's UI face (DesktopUiFamily, 9 points) the font of every window of the application,
// the toolkit's own message boxes and file dialogs included. Needs the application object.
void UseDesktopUiFont();
