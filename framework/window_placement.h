#pragma once

#include <optional>

#include "framework/profile_store.h"

// Where the resizable window (the main window) was when it last closed: section "Window" of the profile
// store, so that it opens there again after a restart, as large as it was, maximized if it was. Pixels
// of the desktop; the size is the window's client area. Only desktop backends use it. User-interface
// thread only.
struct WindowPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
};

inline constexpr const char* kWindowSection = "Window";

// The placement last remembered; nothing when none was, or it makes no window (no width or height).
std::optional<WindowPlacement> RecallWindowPlacement(const ProfileStore& store);
// False when the profile store could not be written.
bool RememberWindowPlacement(ProfileStore& store, const WindowPlacement& placement);
