/*
 * Moves the export format settings between the profile store, the dialog's fields and its
 * controls. Opening loads the fields from the store, then fills the controls; a click or OK reads
 * the controls back through the same exchange. OK stores only the layout.
 */
#include "export/export_format_dialog.h"

#include "framework/data_exchange.h"
#include "framework/profile_store.h"
#include "resources/resource_ids.h"

namespace e = export_format;

ExportFormatDialog::ExportFormatDialog() : Dialog(resource::kExportFormatDialog) {
  // A click reads the controls, validating them as OK does, before it enables the edits.
  for (int id : {e::kAllRadio, e::kByLineRadio}) {
    OnClicked(id, [this] {
      UpdateData(true);
      EnablePerLineEdits();
    });
  }
}

void ExportFormatDialog::DoDataExchange(DataExchange& dx) {
  dx.Radio(e::kAllRadio, layout);
  dx.Text(e::kNumbersPerLine, numbers_per_line);
  // Follows the exchange of its field, so that on reading it checks the value just taken from the
  // control.
  dx.MinMax(numbers_per_line, 1, kMostNumbersPerLine);
  dx.Text(e::kSeparator, separator);
  dx.MaxChars(separator, kLongestSeparator);
  dx.Text(e::kBlankLineInterval, blank_line_interval);
}

bool ExportFormatDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  ProfileStore& store = Profile();
  numbers_per_line = store.GetProfileInt(kExportSection, kNumbersPerLineKey, 5);
  separator = store.GetProfileString(kExportSection, kSeparatorKey, ",");
  blank_line_interval = store.GetProfileInt(kExportSection, kBlankLineIntervalKey, 10);
  layout = store.GetProfileInt(kExportSection, kLayoutKey, 0);
  // Depends on the layout loaded above: the edits are enabled only for layout 1.
  EnablePerLineEdits();
  UpdateData(false);
  return true;
}

void ExportFormatDialog::EnablePerLineEdits() {
  for (int id : {e::kNumbersPerLine, e::kSeparator, e::kBlankLineInterval}) EnableItem(id, layout == 1);
}

void ExportFormatDialog::OnOK() {
  // A failed check leaves the dialog open and nothing stored.
  if (!UpdateData(true)) return;
  Profile().WriteProfileInt(kExportSection, kLayoutKey, layout);
  EndDialog(IDOK);
}
