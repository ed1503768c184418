// Every dialog template of the program, built by the desktop backend: each control where the template
// puts it, with its caption, and a picture of the window in build/screenshots/ for people to look at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QFontMetrics>
#include <QLabel>
#include <string>
#include <vector>

#include "framework/qt/dialog_units.h"
#include "framework/qt/offscreen_desktop.h"
#include "framework/qt/owner_data_list_view.h"
#include "framework/qt/qt_text.h"
#include "framework/qt/qt_window.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"

namespace {

// The ids are read straight from the resource table because the parameter list is built before any
// suite set-up runs. A template added to the resources gets a test of its own with no change here.
std::vector<int> TemplateIds() {
  std::vector<int> ids;
  for (const auto& [id, dialog_template] : TallyvaneResources().dialogs) ids.push_back(id);
  return ids;
}

// The main window has a fixed file name; any other template is named after its id, so id 120 gives
// "dialog_120.png".
std::string ScreenshotName(int template_id) {
  return template_id == resource::kMainWindow ? "main_window.png"
                                              : "dialog_" + std::to_string(template_id) + ".png";
}

// The text a person sees on the control, or nothing for controls without a caption of their own.
std::optional<QString> ShownCaption(QWidget* widget) {
  if (auto* box = dynamic_cast<QGroupBox*>(widget)) return box->title();
  if (auto* button = dynamic_cast<QAbstractButton*>(widget)) return button->text();
  // A label that carries a picture falls through to nothing, as it has no text to compare.
  if (auto* label = dynamic_cast<QLabel*>(widget); label && label->pixmap().isNull()) return label->text();
  return std::nullopt;
}

// One offscreen desktop serves all the tests of a suite: it is made once before the first and
// deleted after the last. The derived suite goes through the same set-up and uses the same static
// pointer, so each suite must clear it on the way out.
class Desktop : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallResources(&TallyvaneResources());
    desktop_ = new OffscreenDesktop;
  }
  static void TearDownTestSuite() {
    delete desktop_;
    desktop_ = nullptr;
  }
  static OffscreenDesktop* desktop_;
};
OffscreenDesktop* Desktop::desktop_ = nullptr;

class EveryTemplate : public Desktop, public testing::WithParamInterface<int> {};

// The expectations run inside a callback while the window is on screen. A failed ASSERT there
// leaves just the callback, so the remaining controls and the screenshot are skipped but the test
// function goes on.
TEST_P(EveryTemplate, BuildsEachControlAtItsPlaceWithItsCaption) {
  const DialogTemplate& t = FindDialogTemplate(GetParam());
  // A bare Dialog adds no behaviour of its own, so what is measured comes from the template and
  // the backend alone.
  Dialog dialog(t.id);
  bool painted = false;
  desktop_->RunPainted(dialog, [&](WindowPeer& peer) {
    painted = true;
    auto& window = dynamic_cast<QtWindow&>(peer);
    EXPECT_EQ(window.windowTitle(), ToQString(t.caption));
    EXPECT_EQ(window.size(), window.units().ClientSize(t));
    if (t.style & kResizable) {
      EXPECT_EQ(window.minimumSize(), window.units().ClientSize(t));
      EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    } else {
      EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the frame is not fixed";
      EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    }
    for (size_t i = 0; i < t.controls.size(); ++i) {
      const ControlTemplate& c = t.controls[i];
      SCOPED_TRACE("control #" + std::to_string(i) + " id " + std::to_string(c.id) + " " +
                   FromQString(ToQString(c.caption)));
      QWidget* widget = window.TemplateWidget(i);
      ASSERT_NE(widget, nullptr);
      QRect expected = window.units().ToPixels(c.rect);
      EXPECT_EQ(widget->pos(), expected.topLeft());
      // Pictures take the size of their image and a closed combo box the height of its field, so
      // for these kinds only the position is compared.
      bool sized_by_content =
          c.kind == ControlKind::kBitmap || c.kind == ControlKind::kIcon || c.kind == ControlKind::kComboBox;
      if (!sized_by_content) {
        EXPECT_EQ(widget->size(), expected.size());
      }
      EXPECT_EQ(widget->isHidden(), (c.style & kHidden) != 0);
      EXPECT_EQ(widget->isEnabled(), (c.style & kDisabled) == 0);
      if (auto caption = ShownCaption(widget)) {
        // Static labels drop the mnemonic mark while buttons and group boxes hand it to Qt, so
        // "&Name" is expected as "Name" on a label and unchanged on a button.
        QString wanted = ToQString(c.caption);
        EXPECT_EQ(caption->toStdString(),
                  (c.kind == ControlKind::kStatic ? WithoutMnemonics(wanted) : wanted).toStdString());
      }
      if (c.kind == ControlKind::kBitmap || c.kind == ControlKind::kIcon) {
        EXPECT_FALSE(static_cast<QLabel*>(widget)->pixmap().isNull()) << "image " << c.image << " is missing";
      }
      if (c.kind == ControlKind::kListView && (c.style & kOwnerData)) {
        EXPECT_NE(dynamic_cast<OwnerDataListView*>(widget), nullptr);
      }
      // Controls with id -1 cannot be looked up by id. For the others the caption read back
      // through the peer must still hold its "&", even where the label does not show it.
      if (c.id != -1 && ShownCaption(widget)) {
        EXPECT_EQ(peer.Text(c.id), c.caption);
      }
    }
    EXPECT_TRUE(SaveScreenshot(window, ScreenshotName(t.id)));
  });
  // Without this the test would pass with nothing checked if the callback were never called.
  EXPECT_TRUE(painted);
}

// Test names must be unique and made of plain letters and digits, which the template id gives: 120
// becomes "Template120".
std::string TemplateName(const testing::TestParamInfo<int>& info) {
  return "Template" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Resources, EveryTemplate, testing::ValuesIn(TemplateIds()), TemplateName);

// The main window in the pixels of the desktop's sans face at 9 points: the dialog units follow its
// metrics, as they follow the dialog font on the platform the templates were drawn for.
TEST_F(Desktop, MainWindowLandsOnThePixelsOfItsFont) {
  Dialog dialog(resource::kMainWindow);
  desktop_->RunPainted(dialog, [&](WindowPeer& peer) {
    auto& window = dynamic_cast<QtWindow&>(peer);
    EXPECT_EQ(window.font().family(), DesktopUiFamily());
    EXPECT_NE(window.font().family().toStdString(), kSongStyleFamily);
    const DialogUnits& units = window.units();
    QFontMetrics metrics(window.font());
    EXPECT_EQ(units.base_y(), metrics.height());
    EXPECT_EQ(window.minimumSize(), units.ClientSize(FindDialogTemplate(resource::kMainWindow)));
    // Turns x, y, width and height in dialog units into left, top, right and bottom pixels.
    // Position and size are converted separately and then added; converting their sum could round
    // to a different pixel.
    auto px = [&](int x, int y, int w, int h) {
      return std::vector<int>{units.ToPixelsX(x), units.ToPixelsY(y), units.ToPixelsX(x) + units.ToPixelsX(w),
                              units.ToPixelsY(y) + units.ToPixelsY(h)};
    };
    // The expected edges are computed from the units of the running window, so they follow
    // whatever font the desktop supplies.
    struct Case {
      int id;
      std::vector<int> pixels;
    } cases[] = {
        {main_window::kSourceList, px(13, 50, 568, 74)},   {main_window::kTargetList, px(13, 201, 568, 118)},
        {main_window::kQuit, px(538, 392, 50, 14)},         {main_window::kExportSourceRadio, px(15, 367, 48, 10)},
        {main_window::kProgress, px(7, 392, 150, 14)},      {main_window::kSourceCounter, px(13, 127, 201, 8)},
    };
    for (const Case& c : cases) {
      Rect r = peer.ControlRect(c.id);
      EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}), c.pixels) << "control " << c.id;
    }
  });
}

}  // namespace
