/*
 * Lets the user type one segment, and expands a segment into its full numbers. OnOK brings the
 * edit's text into `segment` through UpdateData and DoDataExchange, and the dialog stays open
 * until both checks pass. AppendSegmentNumbers uses no dialog state and works on whatever list it
 * is given.
 */
#include "regions/segment_entry_dialog.h"

#include "framework/data_exchange.h"
#include "resources/resource_ids.h"

SegmentEntryDialog::SegmentEntryDialog(const CarrierRules& rules)
    : Dialog(resource::kSegmentEntryDialog), edit_(*this, segment_entry::kSegment), rules_(rules) {}

void SegmentEntryDialog::DoDataExchange(DataExchange& dx) { dx.Text(segment_entry::kSegment, segment); }

bool SegmentEntryDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  edit_.SetLimit(7);
  return true;
}

void SegmentEntryDialog::OnOK() {
  UpdateData(true);
  if (segment.size() != 7) {
    MessageBox("只能是前7位!", "提示", kMbOk);
    return;
  }
  // The beginnings a mobile number may have are the settings' ("NumberStr1"), as for every other test.
  if (!rules_.IsMobileBeginning(segment.substr(0, 2))) {
    MessageBox("不是指定开头字母的合理手机号码!", "提示", kMbOk);
    return;
  }
  EndDialog(IDOK);
}

void AppendSegmentNumbers(NumberList& list, const std::string& segment, Progress& progress) {
  std::string number = segment + "0000";
  // Points at the last four bytes of `number`, whose length never changes, so the pointer stays
  // valid through the loop; n = 305 writes "0305".
  char* counter = number.data() + segment.size();
  for (int n = 0; n <= 9999; ++n) {
    progress.SetPos(n * 100 / 9999);
    counter[0] = static_cast<char>('0' + n / 1000);
    counter[1] = static_cast<char>('0' + n / 100 % 10);
    counter[2] = static_cast<char>('0' + n / 10 % 10);
    counter[3] = static_cast<char>('0' + n % 10);
    list.Append(number);
  }
}
