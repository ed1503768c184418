#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include "framework/dialog_template.h"

// A dialog's font and its base units, which turn the dialog units of its template into pixels the way the
// platform's dialog manager does: a horizontal unit is a quarter of the font's average character width,
// a vertical unit an eighth of its character height.
class DialogUnits {
 public:
  explicit DialogUnits(const DialogTemplate& dialog_template);

  const QFont& font() const { return font_; }
  // Average width of the letters A-Z and a-z, rounded, and the character height, in pixels.
  int base_x() const { return base_x_; }
  int base_y() const { return base_y_; }

  int ToPixelsX(int units) const { return MulDiv(units, base_x_, 4); }
  int ToPixelsY(int units) const { return MulDiv(units, base_y_, 8); }
  // Position and size are converted separately, as the dialog manager converts a control's template.
  QRect ToPixels(const Rect& units) const {
    return QRect(ToPixelsX(units.left), ToPixelsY(units.top), ToPixelsX(units.width()),
                 ToPixelsY(units.height()));
  }
  QSize ClientSize(const DialogTemplate& dialog_template) const {
    return QSize(ToPixelsX(dialog_template.width), ToPixelsY(dialog_template.height));
  }

  // a * b / c rounded to the nearest integer, halves away from zero.
  static int MulDiv(int a, int b, int c);

 private:
  QFont font_;
  int base_x_ = 0;
  int base_y_ = 0;
};

// The face every window of the program draws its text in: the desktop's UI font when it holds Chinese,
// else the sans-serif face fontconfig chooses for Simplified Chinese (Noto Sans CJK SC where Debian's
// fonts-noto-cjk is installed), else the Song-style face. Message boxes and file dialogs use it too.
QString DesktopUiFamily();
// The font of a dialog: the desktop's UI face at the template's size. The templates name the platform's
// Song face ("宋体"), a serif face beside the sans the desktop draws its own dialogs in; the UI face
// stands in for it, and the dialog units follow its metrics.
QFont DialogFont(const DialogTemplate& dialog_template);
inline constexpr const char* kSongStyleFamily = "AR PL UMing CN";
