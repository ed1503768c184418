/*
 * Ties the source radio pair and the two check boxes to public fields that the opener reads after
 * closing.
 */
#include "workbench/extract_dialog.h"

#include "framework/data_exchange.h"
#include "resources/resource_ids.h"

ExtractDialog::ExtractDialog() : Dialog(resource::kExtractDialog) {}

void ExtractDialog::DoDataExchange(DataExchange& dx) {
  dx.Radio(extract_dialog::kFromFile, source_choice);
  dx.Check(extract_dialog::kEmailAddresses, extract_email);
  dx.Check(extract_dialog::kMobileNumbers, extract_mobile_numbers);
}
