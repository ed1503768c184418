#pragma once

#include "framework/dialog.h"
#include "online/deployment.h"
#include "online/static_link.h"

// The About box (template 147): the program's name and web address as link labels to the home page,
// and the telephone line, as the deployment gives them.
class AboutBox : public Dialog {
 public:
  explicit AboutBox(const Deployment& deployment);
  const StaticLink& name_link() const { return name_link_; }
  const StaticLink& address_link() const { return address_link_; }

 protected:
  bool OnInitDialog() override;

 private:
  std::string home_page_;
  std::string telephone_;
  StaticLink name_link_;
  StaticLink address_link_;
};

// Opens the home page in the desktop's browser ("软件升级"); a beep when there is none or it cannot be
// opened.
void OpenHomePage(const std::string& home_page);
