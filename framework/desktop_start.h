#pragma once

#include <functional>

// The desktop start. The Qt Widgets backend is a module of the program's own (see
// framework/program_module.h), loaded here only, so that script runs never load the toolkit.

// Runs `run_application` on the Qt Widgets backend: loads the desktop module, which checks that windows
// can be opened, creates the toolkit's application object, installs the Qt platform and calls
// `run_application` (which runs the main window modally). Returns the process exit code: 0 after a
// normal run; 1 with one line on standard error when the module is missing or cannot be loaded, or when
// there is no display to open windows on. The thread that runs main only.
int RunOnDesktop(int argc, char** argv, const std::function<void()>& run_application);

// What the desktop module provides: its file name and its one entry, an extern "C" function of type
// DesktopModuleEntry that does what RunOnDesktop promises once the module is loaded.
inline constexpr const char* kDesktopModuleFile = "tallyvane-desktop.so";
inline constexpr const char* kDesktopModuleEntry = "TallyvaneRunOnDesktop";
using DesktopModuleEntry = int(int argc, char** argv, const std::function<void()>& run_application);
