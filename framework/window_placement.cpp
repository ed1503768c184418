/*
 * Stores the window's rectangle and maximized flag as five integers, and accepts them on reading
 * only when they describe a window with some area.
 */
#include "framework/window_placement.h"

std::optional<WindowPlacement> RecallWindowPlacement(const ProfileStore& store) {
  WindowPlacement placement;
  placement.left = store.GetProfileInt(kWindowSection, "nLeft", 0);
  placement.top = store.GetProfileInt(kWindowSection, "nTop", 0);
  placement.width = store.GetProfileInt(kWindowSection, "nWidth", 0);
  placement.height = store.GetProfileInt(kWindowSection, "nHeight", 0);
  placement.maximized = store.GetProfileInt(kWindowSection, "bMaximized", 0) != 0;
  // A missing width or height reads as 0 and ends here, so a store never written gives no
  // placement. Left and top are not checked: 0 is a valid position.
  if (placement.width <= 0 || placement.height <= 0) return std::nullopt;
  return placement;
}

bool RememberWindowPlacement(ProfileStore& store, const WindowPlacement& placement) {
  // The chain stops at the first write that fails, and the values before it have already been
  // passed to the store.
  return store.WriteProfileInt(kWindowSection, "nLeft", placement.left).ok() &&
         store.WriteProfileInt(kWindowSection, "nTop", placement.top).ok() &&
         store.WriteProfileInt(kWindowSection, "nWidth", placement.width).ok() &&
         store.WriteProfileInt(kWindowSection, "nHeight", placement.height).ok() &&
         store.WriteProfileInt(kWindowSection, "bMaximized", placement.maximized ? 1 : 0).ok();
}
