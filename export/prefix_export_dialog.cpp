/*
 * Ties the dialog's length control to `prefix_length` and gives 1 to 11 as its range.
 */
#include "export/prefix_export_dialog.h"

#include "framework/data_exchange.h"
#include "resources/resource_ids.h"

PrefixExportDialog::PrefixExportDialog() : Dialog(resource::kPrefixExportDialog) {}

void PrefixExportDialog::DoDataExchange(DataExchange& dx) {
  dx.Text(prefix_export::kPrefixLength, prefix_length);
  dx.MinMax(prefix_length, 1, 11);
}
