/*
 * Builds a tree of provinces and cities, collects the segments of the selected city from the
 * loaded region table and hands the marked ones to the caller. A tree selection rebuilds
 * city_segments_, the city's full set, and shown_segments_, the part that passes the filter. A
 * filter click rebuilds only shown_segments_, without reading the table again. The list takes its
 * text from shown_segments_ through OnGetItemText, so its row numbers are indexes into that
 * vector, and ShowSegments must follow each rebuild.
 */
#include "regions/segment_picker_dialog.h"

#include <algorithm>
#include <cstdio>

#include "framework/data_exchange.h"
#include "framework/file_messages.h"
#include "framework/files.h"
#include "regions/region_list_file.h"
#include "regions/region_loader.h"
#include "regions/region_table.h"
#include "resources/resource_ids.h"
#include "rules/carrier_rules.h"

namespace p = segment_picker;

namespace {

// Stored with each tree item to tell the two levels apart; the text cannot do it, since a province
// and its city may share a name, as in "北京::北京".
constexpr std::intptr_t kProvinceNode = 1;
constexpr std::intptr_t kCityNode = 2;

// "总计: %d个号码段, 共%d个号码" and its selection twin; the numbers are counted in 64 bits, since a large
// region holds more than two thousand million numbers.
std::string CountText(const char* format, size_t segments) {
  char text[128];
  // The casts match the %lld of the formats; 250 segments are shown as 2500000 numbers.
  std::snprintf(text, sizeof text, format, static_cast<long long>(segments),
                static_cast<long long>(segments) * 10000);
  return text;
}

}  // namespace

SegmentPickerDialog::SegmentPickerDialog(const CarrierRules& rules)
    : Dialog(resource::kSegmentPickerDialog),
      tree_(*this, p::kTree),
      segments_(*this, p::kSegments),
      progress_(*this, p::kProgress),
      rules_(rules) {
  On(p::kTree, Notification::kSelectionChanged, [this] { OnTreeSelection(); });
  On(p::kSegments, Notification::kItemChanged, [this] { OnSegmentsSelected(); });
  for (int id : {p::kAllRadio, p::kMobileRadio, p::kUnicomRadio, p::kTelecomRadio, p::kCustomRadio}) {
    OnClicked(id, [this] { OnFilterClicked(); });
  }
}

void SegmentPickerDialog::DoDataExchange(DataExchange& dx) {
  dx.Radio(p::kAllRadio, type_choice_);
  dx.Text(p::kRangeStart, range_start_);
  dx.Text(p::kRangeEnd, range_end_);
  dx.Text(p::kTotal, total_text_);
  dx.Text(p::kSelection, selection_text_);
}

bool SegmentPickerDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  const Status read = ReadRegionListFile(ProgramFolder() + "add.dat", file_lines_);
  // A file that cannot be opened gets a message of its own. Whatever the result, the dialog goes
  // on and BuildTree works with the lines at hand and the user's own regions.
  if (read.code() == Status::Code::kOpenFailed) {
    MessageBox("地区文件没有找到!", "提示", kMbOk);
  } else {
    ReportFailure(*this, read, "提示");
  }
  BuildTree();
  total_text_ = "总计: 0个号码段, 0个号码";
  selection_text_ = "选中: 0个号码段, 0个号码";
  UpdateData(false);
  return true;
}

void SegmentPickerDialog::BuildTree() {
  std::vector<ProvinceCities> provinces;
  ProvinceCities region;
  for (const std::string& line : file_lines_) {
    if (ParseRegionLine(line, region)) provinces.push_back(region);
  }
  // The regions of the user's own region files join their provinces (or come after the others with a
  // province of their own), so that their segments can be picked too.
  LoadedRegionTable().ForEachRegion([&](const Region& user) {
    if (!user.from_user() || !user.has_parts()) return;
    auto same_province = [&](const ProvinceCities& p) { return p.province == user.province(); };
    auto it = std::find_if(provinces.begin(), provinces.end(), same_province);
    // The insertion may move the vector's elements, so `it` is taken from its result. The new
    // province starts without cities, and the check below then adds its first.
    if (it == provinces.end()) it = provinces.insert(provinces.end(), {std::string(user.province()), {}});
    if (std::find(it->cities.begin(), it->cities.end(), user.city()) == it->cities.end())
      it->cities.emplace_back(user.city());
  });
  for (const ProvinceCities& p : provinces) {
    TreeItem province = tree_.InsertItem(p.province, kProvinceNode);
    for (const std::string& city : p.cities) tree_.InsertItem(city, kCityNode, province);
  }
}

// The cases number the radio buttons, with 0 (all) falling to the default. type_choice_ and the
// range hold what the last UpdateData(true) read, so a range typed since then does not count yet.
bool SegmentPickerDialog::PassesFilter(const std::string& segment) const {
  switch (type_choice_) {
    case 1:
      return rules_.MatchesCarrier(segment, Carrier::Mobile);
    case 2:
      return rules_.MatchesCarrier(segment, Carrier::Unicom);
    case 3:
      return rules_.MatchesCarrier(segment, Carrier::Telecom);
    case 4:
      // Byte-wise text order; an empty end lets nothing pass.
      return segment.compare(range_start_) >= 0 && segment.compare(range_end_) <= 0;
    default:
      return true;
  }
}

void SegmentPickerDialog::ShowSegments() {
  segments_.SetItemCount(static_cast<int>(shown_segments_.size()));
  // Only the label changes: a full exchange would put back the radio buttons and range edits.
  total_text_ = CountText("总计: %lld个号码段, 共%lld个号码", shown_segments_.size());
  SetItemText(p::kTotal, total_text_);
}

void SegmentPickerDialog::OnTreeSelection() {
  TreeItem node = tree_.SelectedItem();
  // With nothing selected the old list stays. A selected province, by contrast, empties both
  // vectors and shows a total of 0.
  if (node == kNoTreeItem) return;
  shown_segments_.clear();
  city_segments_.clear();
  if (tree_.ItemData(node) == kCityNode) {
    const std::string city = tree_.ItemText(node);
    const RegionTable& table = LoadedRegionTable();
    const int64_t pairs = static_cast<int64_t>(table.size());
    int64_t step = 0;
    table.ForEach([&](std::string_view segment, const Region& region) {
      // Adding 100 per pair makes step / pairs a whole percentage: of 400 pairs, the 100th gives
      // 10000 / 400 = 25. An empty table makes no calls, so pairs is never 0 here.
      step += 100;
      progress_.SetPos(static_cast<int>(step / pairs));
      // A substring of "province::city": a city named inside another name collects that one's segments too.
      if (region.text().find(city) == std::string::npos) return;
      // Makes a string of its own, because the segment view ends with this call.
      city_segments_.emplace_back(segment);
      if (PassesFilter(city_segments_.back())) shown_segments_.push_back(city_segments_.back());
    });
    progress_.SetPos(0);
  }
  ShowSegments();
}

void SegmentPickerDialog::OnFilterClicked() {
  UpdateData(true);
  shown_segments_.clear();
  const int64_t count = static_cast<int64_t>(city_segments_.size());
  for (int64_t k = 0; k < count; ++k) {
    // An empty city never enters the loop, so count is not 0 in this division.
    progress_.SetPos(static_cast<int>(k * 100 / count));
    if (PassesFilter(city_segments_[static_cast<size_t>(k)]))
      shown_segments_.push_back(city_segments_[static_cast<size_t>(k)]);
  }
  progress_.SetPos(0);
  ShowSegments();
}

void SegmentPickerDialog::OnSegmentsSelected() {
  selection_text_ = CountText("选中: %lld个号码段, 共%lld个号码", segments_.SelectedItems().size());
  SetItemText(p::kSelection, selection_text_);
}

void SegmentPickerDialog::OnGetItemText(int control_id, int item, char* buffer, int size) {
  if (control_id == p::kSegments && item >= 0 && item < static_cast<int>(shown_segments_.size())) {
    CopyToDisplayBuffer(shown_segments_[static_cast<size_t>(item)], buffer, size);
  }
}

void SegmentPickerDialog::OnOK() {
  UpdateData(true);
  // Emptied first, so that the choice of an earlier run of the same dialog object is not added to.
  chosen_segments.clear();
  std::vector<int> selected = segments_.SelectedItems();
  if (selected.empty()) {
    MessageBox("请选择要插入的号码段!", "提示", kMbOk);
    return;
  }
  for (int item : selected) chosen_segments.push_back(shown_segments_[static_cast<size_t>(item)]);
  EndDialog(IDOK);
}
