#include "framework/qt/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <cstdlib>

#include "framework/qt/qt_text.h"

QFont DialogFont(const DialogTemplate& dialog_template) {
  QString family = ToQString(dialog_template.font_name);
  // Fontconfig would quietly substitute a Latin face for an unknown Chinese family name; the dialogs'
  // widths are measured in the Song style, so anything not installed by name gets the Song-style face.
  if (family.isEmpty() || !QFontDatabase::hasFamily(family)) family = QString::fromLatin1(kSongStyleFamily);
  QFont font(family);
  font.setPointSize(dialog_template.font_points > 0 ? dialog_template.font_points : 9);
  return font;
}

DialogUnits::DialogUnits(const DialogTemplate& dialog_template) : font_(DialogFont(dialog_template)) {
  QFontMetrics metrics(font_);
  int letters =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  base_x_ = (letters / 26 + 1) / 2;
  base_y_ = metrics.height();
  if (base_x_ < 1) base_x_ = 1;
  if (base_y_ < 1) base_y_ = 1;
}

int DialogUnits::MulDiv(int a, int b, int c) {
  long long product = static_cast<long long>(a) * b;
  long long half = c / 2;
  long long result = product >= 0 ? (product + half) / c : -((-product + half) / c);
  return static_cast<int>(result);
}
