#pragma once

#include <cstdint>

#include "framework/dialog_template.h"
#include "framework/platform.h"

// Building blocks of the dialog templates. Positions and sizes are dialog units.

// A dialog in the program's font ("宋体" 9 pt) with a caption, a system menu and a fixed frame.
inline DialogTemplate DialogBase(int id, const char* caption, int width, int height) {
  DialogTemplate t;
  t.id = id;
  t.caption = caption;
  t.width = width;
  t.height = height;
  t.font_name = "宋体";
  t.font_points = 9;
  t.style = kCaption | kSystemMenu | kModalFrame;
  return t;
}

inline ControlTemplate Label(const char* caption, int x, int y, int w, uint32_t style = 0) {
  return {ControlKind::kStatic, -1, caption, Rect::FromSize(x, y, w, 8), style};
}

inline ControlTemplate Edit(int id, int x, int y, int w, uint32_t style = 0) {
  return {ControlKind::kEdit, id, "", Rect::FromSize(x, y, w, 14), kBorder | kAutoHScroll | kGroup | style};
}

inline ControlTemplate Button(int id, const char* caption, int x, int y, int w, uint32_t style = 0) {
  return {ControlKind::kButton, id, caption, Rect::FromSize(x, y, w, 14), style};
}

inline ControlTemplate Check(int id, const char* caption, int x, int y, int w, uint32_t style = 0) {
  return {ControlKind::kCheckBox, id, caption, Rect::FromSize(x, y, w, 10), kGroup | style};
}

inline ControlTemplate Radio(int id, const char* caption, int x, int y, int w, uint32_t style = 0) {
  return {ControlKind::kRadioButton, id, caption, Rect::FromSize(x, y, w, 10), style};
}

// A drop-down combo box with an editable text; the height includes the open list.
inline ControlTemplate Combo(int id, int x, int y) {
  return {ControlKind::kComboBox, id, "", Rect::FromSize(x, y, 40, 90), kGroup};
}

inline ControlTemplate OkButton(int x, int y, const char* caption = "确定") {
  return {ControlKind::kDefaultButton, IDOK, caption, Rect::FromSize(x, y, 50, 14), kGroup};
}

inline ControlTemplate CancelButton(int x, int y) {
  return {ControlKind::kButton, IDCANCEL, "取消", Rect::FromSize(x, y, 50, 14)};
}

// "确定" and "取消" side by side, centred at height `y`.
inline void AddOkCancel(DialogTemplate& t, int y) {
  int x = t.width / 2 - 60;
  t.controls.push_back(OkButton(x, y));
  t.controls.push_back(CancelButton(x + 70, y));
}
