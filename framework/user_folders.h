#pragma once

#include <string>

// The user's own folders, by the XDG base directory rules: $XDG_CONFIG_HOME and $XDG_DATA_HOME when they
// hold an absolute path (a relative value is ignored, as the rules say), else ~/.config and
// ~/.local/share (with "." for a home that is not set). One rule for every file the program keeps for
// the user: the settings, the deployment file, the data it writes. The names are the file system's own
// (UTF-8), without a final "/". Any thread.
std::string UserConfigHome();
std::string UserDataHome();
