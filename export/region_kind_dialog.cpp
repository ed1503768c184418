/*
 * Ties the province-or-city radio choice to `grouping`, the one value this dialog exchanges.
 */
#include "export/region_kind_dialog.h"

#include "framework/data_exchange.h"
#include "resources/resource_ids.h"

RegionKindDialog::RegionKindDialog() : Dialog(resource::kRegionKindDialog) {}

void RegionKindDialog::DoDataExchange(DataExchange& dx) { dx.Radio(region_kind::kByProvince, grouping); }
