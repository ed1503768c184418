/*
 * Chooses the font family that dialogs are drawn in and derives from its metrics the two base
 * units that scale template coordinates to pixels. The family is searched for once, from the
 * desktop's own font through fontconfig's match to a fixed name, and kept. Qt's font classes need
 * the application object, so it has to exist before these functions are called.
 */
#include "framework/qt/dialog_units.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QList>
#include <cstdlib>

#include "framework/qt/qt_text.h"

namespace {

// The family fontconfig matches to "sans-serif" for Simplified Chinese, or nothing.
QString FontconfigChineseSans() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
  if (!pattern) return {};
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  QString family;
  FcChar8* name = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
    family = QString::fromUtf8(reinterpret_cast<const char*>(name));
  // The name found above belongs to `match`, so it is copied into `family` before the pattern is
  // destroyed.
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return family;
}

bool HoldsChinese(const QString& family) {
  return !family.isEmpty() && QFontDatabase::hasFamily(family) &&
         QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
}

}  // namespace

QString DesktopUiFamily() {
  static const QString family = [] {
    QString desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (HoldsChinese(desktop)) return desktop;
    QString sans = FontconfigChineseSans();
    if (HoldsChinese(sans)) return sans;
    return QString::fromLatin1(kSongStyleFamily);
  }();
  return family;
}

QFont DialogFont(const DialogTemplate& dialog_template) {
  QFont font(DesktopUiFamily());
  font.setPointSize(dialog_template.font_points > 0 ? dialog_template.font_points : 9);
  return font;
}

DialogUnits::DialogUnits(const DialogTemplate& dialog_template) : font_(DialogFont(dialog_template)) {
  QFontMetrics metrics(font_);
  int letters =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The 52 letters divided by 26 give twice the average width, which is then halved and rounded:
  // 390 pixels give 15, then (15 + 1) / 2 = 8.
  base_x_ = (letters / 26 + 1) / 2;
  base_y_ = metrics.height();
  if (base_x_ < 1) base_x_ = 1;
  if (base_y_ < 1) base_y_ = 1;
}

// The product is taken in 64 bits so that it cannot overflow. Half of `c`, which must be positive,
// is added to the magnitude: 5 * 6 / 4 = 7.5 gives 8, and -7.5 gives -8.
int DialogUnits::MulDiv(int a, int b, int c) {
  long long product = static_cast<long long>(a) * b;
  long long half = c / 2;
  long long result = product >= 0 ? (product + half) / c : -((-product + half) / c);
  return static_cast<int>(result);
}
