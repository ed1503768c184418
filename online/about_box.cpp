#include "online/about_box.h"

#include "resources/online_ids.h"

void OpenHomePage(const std::string& home_page) {
  if (!Hyperlink(home_page).Open()) CurrentPlatform().Beep();
}

AboutBox::AboutBox(const Deployment& deployment)
    : Dialog(resource::kAboutDialog), home_page_(deployment.home_page), telephone_(deployment.telephone) {
  // The template keeps this button hidden; it would open the home page.
  OnClicked(about_box::kUpgrade, [this] { OpenHomePage(home_page_); });
}

bool AboutBox::OnInitDialog() {
  Dialog::OnInitDialog();
  // Without a home page the address line would end at its label: it is not shown at all.
  ShowItem(about_box::kWebAddress, !home_page_.empty());
  SetItemText(about_box::kWebAddress, "网址：" + home_page_);
  SetItemText(about_box::kTelephone, telephone_);
  name_link_.SetLink(home_page_);
  name_link_.SubclassDlgItem(about_box::kProductName, *this);
  address_link_.SetLink(home_page_);
  address_link_.SubclassDlgItem(about_box::kWebAddress, *this);
  return true;
}
