/*
 * Runs the dialog that gathers the blacklist path, the filter options and the provinces to keep.
 * Opening it loads the stored values into the members and then shows them in the controls;
 * UpdateData(true) carries the controls back into the members before the code relies on them. OnOK
 * turns the checked provinces into chosen_provinces and a saved file, while OnDestroy stores the
 * options and the path. The enabling rule reads the members, not the controls, so the members must
 * be current when it runs.
 */
#include "filetools/blacklist_dialog.h"

#include <algorithm>

#include "framework/data_exchange.h"
#include "framework/files.h"
#include "framework/profile_store.h"
#include "resources/file_tools_ids.h"

namespace b = blacklist;

namespace {

constexpr const char* kSection = "Setting";
constexpr const char* kProvinceFile = "sheng.txt";
// 31 province names take a few hundred bytes.
constexpr int64_t kMaxProvinceFileBytes = 64 * 1024;

// The ten settings: key, member, default.
struct Setting {
  const char* key;
  // A pointer to member lets one loop load every option and another store it.
  int BlacklistOptions::*member;
  int default_value;
};
// The defaults equal the initialisers of BlacklistOptions; keep the two in step. The path is a
// string, so it has its own key below.
constexpr Setting kSettings[] = {
    {"ShengFen", &BlacklistOptions::all_regions, 1},
    {"bNoShengNumber", &BlacklistOptions::export_unrecognised, 0},
    {"PhoneType", &BlacklistOptions::all_carriers, 1},
    {"PhoneYidong", &BlacklistOptions::mobile, 1},
    {"PhoneLiantong", &BlacklistOptions::unicom, 1},
    {"PhoneDianxin", &BlacklistOptions::telecom, 1},
    {"bDeleteRepeat", &BlacklistOptions::remove_repeats, 0},
    {"nSortType", &BlacklistOptions::order, 2},
    {"ExportType", &BlacklistOptions::export_mode, 3},
};
constexpr const char* kPathKey = "BackNumFilePath";

}  // namespace

BlacklistDialog::BlacklistDialog() : Dialog(resource::kBlacklistDialog), provinces_(*this, b::kProvinces) {
  for (int id : {b::kAllRegions, b::kAllCarriers}) {
    OnClicked(id, [this] {
      UpdateData(true);
      ApplyEnablingRule();
    });
  }
  OnClicked(b::kCheckAll, [this] { CheckAllProvinces(true); });
  OnClicked(b::kCheckNone, [this] { CheckAllProvinces(false); });
  OnClicked(b::kBrowse, [this] {
    OpenFileOptions choose;
    choose.multiple_selection = true;
    if (auto paths = CurrentPlatform().OpenFiles(this, choose, FolderPurpose::kBlacklistFile);
        paths && !paths->empty()) {
      // Only the control changes here; blacklist_path follows at the next UpdateData(true). Of
      // several chosen files the first is taken.
      SetItemText(b::kBlacklistFile, paths->front());
    }
  });
}

void BlacklistDialog::DoDataExchange(DataExchange& dx) {
  dx.Text(b::kBlacklistFile, blacklist_path);
  dx.Check(b::kAllRegions, options.all_regions);
  dx.Check(b::kExportUnrecognised, options.export_unrecognised);
  dx.Check(b::kAllCarriers, options.all_carriers);
  dx.Check(b::kMobile, options.mobile);
  dx.Check(b::kUnicom, options.unicom);
  dx.Check(b::kTelecom, options.telecom);
  dx.Check(b::kRemoveRepeats, options.remove_repeats);
  dx.Radio(b::kKeepOrder, options.order);
  dx.Radio(b::kByRegionAndCarrier, options.export_mode);
}

bool BlacklistDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  std::set<std::string> saved;
  // The saved choice is the user's own file, kept apart from the installed (read-only) program folder.
  // One that cannot be read whole (or is far larger than 31 names) counts as none: every province.
  std::string text;
  if (ReadWholeFile(ProgramFileToRead(kProvinceFile), text, kMaxProvinceFileBytes).ok()) {
    for (size_t start = 0; start < text.size();) {
      // The last line may lack its newline: for "A\r\nB" (4 bytes) the ends are 2 and then 4, and
      // start becomes 5, which stops the loop.
      size_t end = std::min(text.find('\n', start), text.size());
      std::string_view line(text.data() + start, end - start);
      // The cut at a NUL comes before the '\r' is stripped, so "A\0\r" also gives "A".
      line = line.substr(0, line.find('\0'));
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!line.empty()) saved.emplace(line);
      start = end + 1;
    }
  } else {
    saved.insert(kBuiltInProvinces.begin(), kBuiltInProvinces.end());
  }
  // Only built-in names become items, so an unknown name in the file has no effect. A file read as
  // empty text leaves every province unchecked.
  for (const std::string& province : kBuiltInProvinces) {
    int item = provinces_.AddItem(province);
    provinces_.SetChecked(item, saved.count(province) > 0);
  }
  ProfileStore& store = Profile();
  for (const Setting& s : kSettings)
    options.*s.member = store.GetProfileInt(kSection, s.key, s.default_value);
  blacklist_path = store.GetProfileString(kSection, kPathKey, "");
  ApplyEnablingRule();
  UpdateData(false);
  return true;
}

void BlacklistDialog::ApplyEnablingRule() {
  EnableItem(b::kProvinces, !options.all_regions);
  for (int id : {b::kMobile, b::kUnicom, b::kTelecom}) EnableItem(id, !options.all_carriers);
}

void BlacklistDialog::CheckAllProvinces(bool checked) {
  for (int i = 0; i < provinces_.Count(); ++i) provinces_.SetChecked(i, checked);
}

void BlacklistDialog::OnOK() {
  UpdateData(true);
  // OnOK can run again after a failed save, and provinces unchecked in between must not linger.
  // With all regions taken the set stays empty.
  chosen_provinces.clear();
  if (!options.all_regions) {
    std::string text;
    for (int i = 0; i < provinces_.Count(); ++i) {
      if (!provinces_.IsChecked(i)) continue;
      chosen_provinces.insert(provinces_.ItemText(i));
      text += provinces_.ItemText(i) + "\r\n";
    }
    // The earlier choice stays whole until the new one is written.
    std::string path;
    Status saved = ProgramFileToWrite(kProvinceFile, path);
    if (saved.ok()) saved = ReplaceFile(path, text);
    if (!saved.ok()) {
      MessageBox("写文件失败!", CurrentPlatform().AppName(), kMbOk);
      // Returning before EndDialog keeps the dialog open, so the choice can be confirmed again.
      return;
    }
  }
  EndDialog(IDOK);
}

void BlacklistDialog::OnDestroy() {
  // A close that bypasses OnOK has not yet copied the last edits out of the controls.
  UpdateData(true);
  ProfileStore& store = Profile();
  for (const Setting& s : kSettings) store.WriteProfileInt(kSection, s.key, options.*s.member);
  store.WriteProfileString(kSection, kPathKey, blacklist_path);
}
