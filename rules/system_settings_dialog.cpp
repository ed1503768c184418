/*
 * Loads the four carrier prefix lists from the profile store into the edits and writes them back
 * on OK. Text moves from the store to the members to the controls when the dialog opens, and the
 * other way on OK. The dialog closes with IDOK only after all four writes have succeeded.
 */
#include "rules/system_settings_dialog.h"

#include "framework/data_exchange.h"
#include "framework/profile_store.h"
#include "resources/resource_ids.h"
#include "rules/carrier_rules.h"

SystemSettingsDialog::SystemSettingsDialog()
    : Dialog(resource::kSystemSettingsDialog),
      mobile_beginnings(kDefaultMobileBeginnings),
      mobile(kDefaultMobile),
      unicom(kDefaultUnicom),
      telecom(kDefaultTelecom) {
  // import_segments is looked at on the click, not here, because the caller can set it only after
  // construction.
  OnClicked(system_settings::kImportSegments, [this] {
    if (import_segments) import_segments(*this);
  });
}

void SystemSettingsDialog::DoDataExchange(DataExchange& dx) {
  dx.Text(system_settings::kMobileBeginnings, mobile_beginnings);
  dx.Text(system_settings::kMobile, mobile);
  dx.Text(system_settings::kUnicom, unicom);
  dx.Text(system_settings::kTelecom, telecom);
}

bool SystemSettingsDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  ProfileStore& store = Profile();
  mobile = store.GetProfileString(kPrefixSection, kMobileKey, kDefaultMobile);
  mobile_beginnings = store.GetProfileString(kPrefixSection, kMobileBeginningsKey, kDefaultMobileBeginnings);
  unicom = store.GetProfileString(kPrefixSection, kUnicomKey, kDefaultUnicom);
  telecom = store.GetProfileString(kPrefixSection, kTelecomKey, kDefaultTelecom);
  // import_segments must be set before the dialog opens, as nothing here enables the button later.
  EnableItem(system_settings::kImportSegments, static_cast<bool>(import_segments));
  UpdateData(false);
  return true;
}

void SystemSettingsDialog::OnOK() {
  UpdateData(true);
  ProfileStore& store = Profile();
  Status saved = store.WriteProfileString(kPrefixSection, kMobileKey, mobile);
  // Each write waits for the success of the one before, so saved keeps the first failure.
  if (saved.ok()) saved = store.WriteProfileString(kPrefixSection, kMobileBeginningsKey, mobile_beginnings);
  if (saved.ok()) saved = store.WriteProfileString(kPrefixSection, kUnicomKey, unicom);
  if (saved.ok()) saved = store.WriteProfileString(kPrefixSection, kTelecomKey, telecom);
  // The settings file cannot be written: say so and keep the dialog, so the typed lists are not lost.
  if (ReportSettingsNotSaved(*this, saved)) return;
  EndDialog(IDOK);
}
