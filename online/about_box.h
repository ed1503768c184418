#pragma once

#include "framework/dialog.h"
#include "online/deployment.h"
#include "online/static_link.h"

// The About box (template 147): the program's name and web address as link labels to the home page.
class AboutBox : public Dialog {
 public:
  explicit AboutBox(const OnlineSettings& settings = OnlineSettings());
  const CStaticLink& name_link() const { return name_link_; }
  const CStaticLink& address_link() const { return address_link_; }

 protected:
  bool OnInitDialog() override;

 private:
  std::string home_page_;
  CStaticLink name_link_;
  CStaticLink address_link_;
};
