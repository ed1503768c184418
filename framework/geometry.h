#pragma once

// Points and rectangles in the coordinates of a window's client area. The scripted backend measures in
// dialog units; the Qt backend in pixels. Callers only compare values taken from the same window.
struct Point {
  int x = 0;
  int y = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static Rect FromSize(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  // True when the point lies inside the rectangle and not on its border.
  bool StrictlyContains(Point p) const { return left < p.x && p.x < right && top < p.y && p.y < bottom; }
};
