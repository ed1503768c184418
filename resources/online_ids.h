#pragma once

// Resource ids of the online services.
namespace resource {
inline constexpr int kAboutDialog = 147;
}  // namespace resource

// Controls of the About box (template 147).
namespace about_box {
inline constexpr int kProductName = 1068;  // link label to the home page
inline constexpr int kWebAddress = 1069;   // "网址：" and the home page, link label to it
inline constexpr int kUpgrade = 1000;      // "软件升级", hidden
inline constexpr int kTelephone = 1070;    // the telephone line of the deployment
}  // namespace about_box
