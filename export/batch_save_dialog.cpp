/*
 * Exchanges the two batch settings with their controls and lets OK close the dialog only with a
 * positive count per file.
 */
#include "export/batch_save_dialog.h"

#include "framework/data_exchange.h"
#include "resources/resource_ids.h"

BatchSaveDialog::BatchSaveDialog() : Dialog(resource::kBatchSaveDialog) {}

void BatchSaveDialog::DoDataExchange(DataExchange& dx) {
  dx.Text(batch_save::kPerFile, per_file);
  dx.Check(batch_save::kAutomatic, automatic);
}

void BatchSaveDialog::OnOK() {
  // A failed exchange keeps the dialog open.
  if (!UpdateData(true)) return;
  if (per_file <= 0) {
    MessageBox("最小分割单位不能为0!", "提示", kMbOk);
    return;
  }
  EndDialog(IDOK);
}
