#include "online/about_box.h"

#include "resources/online_ids.h"

AboutBox::AboutBox(const OnlineSettings& settings)
    : Dialog(resource::kAboutDialog), home_page_(settings.home_page) {
  // The template keeps this button hidden; it would open the home page.
  OnClicked(about_box::kUpgrade, [this] { CurrentPlatform().ShellOpen(home_page_); });
}

bool AboutBox::OnInitDialog() {
  Dialog::OnInitDialog();
  name_link_.SetLink(home_page_);
  name_link_.SubclassDlgItem(about_box::kProductName, *this);
  address_link_.SetLink(home_page_);
  address_link_.SubclassDlgItem(about_box::kWebAddress, *this);
  return true;
}
