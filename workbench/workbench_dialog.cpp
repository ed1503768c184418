/*
 * Ties the main window's buttons to their handlers and keeps what is on screen in step with the
 * two number lists. The list views hold only a row count and ask for each row's text when they
 * need it, so a change to a list shows properly only after that side's refresh has set the new
 * count and counter. Opening loads the carrier rules and starts the region loader, the online
 * services and a timer; destruction stops these three again and empties the lists. Both ways for a
 * person to leave pass through one question about numbers still held.
 */
#include "workbench/workbench_dialog.h"

#include <cstdio>

#include "framework/data_exchange.h"
#include "framework/files.h"
#include "framework/profile_store.h"
#include "framework/help_file.h"
#include "regions/region_loader.h"
#include "resources/resource_ids.h"
#include "rules/carrier_rules.h"

namespace mw = main_window;

namespace {
// `format` must hold exactly one %d. Longer results are cut at 127 bytes; the counter texts stay
// well below, with 42 bytes of UTF-8 text and at most 11 for the number.
std::string Format(const char* format, int value) {
  char text[128];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
}  // namespace

std::string SourceCounterText(int size) { return Format("当前原始号码框内有%d个手机号码", size); }
std::string TargetCounterText(int size) { return Format("当前目标号码框内有%d个手机号码", size); }

WorkbenchDialog::WorkbenchDialog(OnlineOptions online)
    : Dialog(resource::kMainWindow),
      online_(std::move(online)),
      progress_(*this, mw::kProgress),
      status_(*this, mw::kStatus),
      target_view_(*this, mw::kTargetList),
      source_view_(*this, mw::kSourceList) {
  OnClicked(mw::kCommandHelp, [this] { OnHelp(); });
  OnClicked(mw::kHelpButton, [this] { OnHelpMenuButton(); });
  OnClicked(mw::kCommandAbout, [this] { online_.ShowAboutBox(); });
  OnClicked(mw::kCommandUpgrade, [this] { online_.OpenHomePage(); });
  OnClicked(mw::kSystemSettings, [this] { OnSystemSettings(); });
  OnClicked(mw::kFileTools, [this] { OnFileTools(); });
  OnClicked(mw::kEnterSegment, [this] { OnEnterSegment(); });
  OnClicked(mw::kPickSegments, [this] { OnPickSegments(); });
  OnClicked(mw::kImportFiles, [this] { OnImportFiles(); });
  OnClicked(mw::kPaste, [this] { OnPaste(); });
  OnClicked(mw::kExtract, [this] { OnExtract(); });
  RegisterListOperations(Side::kSource, mw::kSourceSort, mw::kSourceShuffle, mw::kSourceFilter,
                         mw::kSourceUnique, mw::kSourceClear, mw::kSourceCopy);
  RegisterListOperations(Side::kTarget, mw::kTargetSort, mw::kTargetShuffle, mw::kTargetFilter,
                         mw::kTargetUnique, mw::kTargetClear, mw::kTargetCopy);
  OnClicked(mw::kSourceRemoveNonMobile, [this] { OnRemoveNonMobile(); });
  // For the moves, the side given is the list the numbers leave: a "down" button takes from the
  // source, an "up" button from the target.
  OnClicked(mw::kDigitsDown, [this] { OnMoveByDigits(Side::kSource); });
  OnClicked(mw::kDigitsUp, [this] { OnMoveByDigits(Side::kTarget); });
  OnClicked(mw::kFeaturesDown, [this] { OnMoveByFeatures(Side::kSource); });
  OnClicked(mw::kFeaturesUp, [this] { OnMoveByFeatures(Side::kTarget); });
  OnClicked(mw::kTypeDown, [this] { OnMoveByType(Side::kSource); });
  OnClicked(mw::kTypeUp, [this] { OnMoveByType(Side::kTarget); });
  OnClicked(mw::kAllDown, [this] { OnMoveAll(Side::kSource); });
  OnClicked(mw::kAllUp, [this] { OnMoveAll(Side::kTarget); });
  OnClicked(mw::kExportAll, [this] { OnExportAll(); });
  OnClicked(mw::kExportBatches, [this] { OnExportBatches(); });
  OnClicked(mw::kExportByPrefix, [this] { OnExportByPrefix(); });
  OnClicked(mw::kExportByRepeat, [this] { OnExportByRepeatCount(); });
  OnClicked(mw::kExportByCarrier, [this] { OnExportByCarrier(); });
  OnClicked(mw::kExportByRegion, [this] { OnExportByRegion(); });
}

void WorkbenchDialog::DoDataExchange(DataExchange& dx) {
  // The progress bar and the two list views are bound by their ids (members above).
  dx.Text(mw::kSourceCounter, source_counter_text_);
  dx.Text(mw::kTargetCounter, target_counter_text_);
  // Stored as the index within the pair: 0 for the source list, 1 for the target list.
  dx.Radio(mw::kExportSourceRadio, export_source_);
}

bool WorkbenchDialog::OnInitDialog() {
  rules_ = CarrierRules(LoadCarrierPrefixes(Profile()));
  Dialog::OnInitDialog();
  StartRegionLoader();

  std::string about = LoadStringResource(resource::kAboutString);
  // The entry is added only after the empty item before it went in; without the caption string the
  // system menu stays as it is.
  if (!about.empty() && peer().AppendSystemMenuItem(0, "")) {
    peer().AppendSystemMenuItem(mw::kSysCommandAbout, about);
  }
  peer().SetIcon(resource::kAppIcon);

  RefreshSourceView();
  // Set by hand, not through RefreshTargetView, which would show the target list and hide the
  // notice view at once.
  target_view_.SetItemCount(target_.Size());
  progress_.SetPos(0);
  target_counter_text_ = TargetCounterText(target_.Size());

  // The notice view over the target list, the update check, the start page and the notice line; the
  // desktop shows the window while their requests are under way.
  online_.Start(*this, target_view_.WindowRect());
  // Hidden only after its rectangle was handed to the notice view; the first RefreshTargetView
  // shows it again.
  target_view_.Show(false);

  // RefreshSourceView pushed the values before the target's counter text was set, so they are
  // pushed once more.
  UpdateData(false);
  SetTimer(mw::kNoticeTimer, 20000);
  return true;
}

bool WorkbenchDialog::RefreshSourceView() {
  source_view_.SetItemCount(source_.Size());
  progress_.SetPos(0);
  source_counter_text_ = SourceCounterText(source_.Size());
  UpdateData(false);
  return true;
}

bool WorkbenchDialog::RefreshTargetView() {
  if (!target_view_.IsVisible()) target_view_.Show(true);
  online_.HideNoticeView();
  target_view_.SetItemCount(target_.Size());
  progress_.SetPos(0);
  target_counter_text_ = TargetCounterText(target_.Size());
  UpdateData(false);
  return true;
}

void WorkbenchDialog::OnGetItemText(int control_id, int item, char* buffer, int size) {
  const NumberList* list = control_id == mw::kSourceList   ? &source_
                           : control_id == mw::kTargetList ? &target_
                                                           : nullptr;
  // A row outside the list leaves `buffer` untouched: with 3 entries, rows 0 to 2 are copied and
  // row 3 is ignored. This covers a view whose count is older than its list.
  if (list && item >= 0 && item < list->Size()) list->CopyEntry(item, buffer, size);
}

void WorkbenchDialog::OnHelpKey() { online_.ShowAboutBox(); }

void WorkbenchDialog::OnSysCommand(int command) {
  // Windows uses the low four bits of a system command itself, so they are masked off before
  // comparing; the About id must therefore have them zero.
  if ((command & 0xFFF0) == mw::kSysCommandAbout) {
    online_.ShowAboutBox();
    return;
  }
  Dialog::OnSysCommand(command);
}

bool WorkbenchDialog::MayQuit() {
  // Any answer but "是" keeps the window open.
  if (source_.Size() == 0 && target_.Size() == 0) return true;
  return MessageBox("原始号码或目标号码中还有号码，确定退出吗?", "提示",
                    kMbYesNo | kMbIconQuestion | kMbDefaultButton2) == IDYES;
}

void WorkbenchDialog::OnOK() {
  if (MayQuit()) Dialog::OnOK();
}

void WorkbenchDialog::OnClose() {
  // Ends the dialog directly, since OnCancel is overridden to do nothing. The result is IDCANCEL
  // here, IDOK from the quit button.
  if (MayQuit()) EndDialog(IDCANCEL);
}

void WorkbenchDialog::OnTimer(int timer_id) { online_.OnTimer(timer_id); }

void WorkbenchDialog::OnHelp() { ShowHelpFile(*this); }

void WorkbenchDialog::OnHelpMenuButton() { peer().TrackPopupMenu(resource::kHelpMenu, mw::kHelpButton); }

// Not reached when the run ends by an exception; WorkbenchApp::Run therefore stops the region
// loader itself as well, and after a normal close that is a second stop.
void WorkbenchDialog::OnDestroy() {
  source_.Clear();
  target_.Clear();
  // A loader still reading is stopped, not waited for: what it would read is thrown away here anyway.
  StopRegionLoader();
  online_.Stop();
  KillTimer(mw::kNoticeTimer);
}
