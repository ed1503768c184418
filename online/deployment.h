#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Where the online services of this installation point: read at start-up from a deployment file, so
// that whoever runs the program (and every test) can aim them at a server of their own without a new
// build. An empty value means that service is not deployed: its start-up step is skipped silently and
// nothing that depends on it is asked of the network. Values are GBK, like every text of the program.
struct Deployment {
  std::string update_url;      // UpdateUrl: the version file of the update check
  std::string home_page;       // HomePage: "软件升级", the About box links, the default notice's link
  std::string start_page;      // StartPage: the notice view at start-up and after a download
  std::string notice_url;      // NoticeUrl: the notice file of the banner
  std::string default_notice;  // DefaultNotice: the banner's text until (or unless) notices arrive
  std::string telephone;       // Telephone: the About box's telephone line
};

// The deployment file is UTF-8 INI text:
//
//   [Deployment]
//   UpdateUrl = http://updates.example.com/version.txt
//   ; a comment
//
// Section and key names are compared without regard to ASCII letter case; blanks around names and
// values are dropped, as is one pair of double quotes around a value; keys the program does not know are
// ignored; a later line of the same key wins. A byte-order mark at the start is allowed.
struct DeploymentFileFault {
  std::string path;  // GBK
  int line = 0;      // from 1; 0 for the file as a whole
  std::string why;

  // "PATH:LINE: WHY" (or "PATH: WHY"), UTF-8, for standard error.
  std::string Describe() const;
};

// Reads the deployment file at `gbk_path`. The fault when it cannot be read (missing, not a regular
// file, larger than 64 KiB) or parsed (a line that is not UTF-8, a line that is neither a section, a
// key = value line nor a comment, no [Deployment] section).
struct DeploymentFile {
  Deployment deployment;
  std::optional<DeploymentFileFault> fault;
};
DeploymentFile ReadDeploymentFile(std::string_view gbk_path);

// Where the deployment file is looked for, first match wins: `explicit_path` (from --deployment) when
// one is given, and then only that file; otherwise the user's own, $XDG_CONFIG_HOME/Tallyvane/deployment.ini
// (~/.config/... without XDG_CONFIG_HOME), then the site-wide one by which an administrator deploys every
// user of the machine (SiteDeploymentFile), then "deployment.ini" in the program folder, which is where a
// build folder keeps its own. GBK paths.
std::vector<std::string> DeploymentFileCandidates(std::string_view explicit_gbk_path);

// The site-wide deployment file: /etc/tallyvane/deployment.ini, or the file SetSiteDeploymentFile chose
// (tests); an empty path restores the default. Call on the thread that runs main, before LoadDeployment.
std::string SiteDeploymentFile();
void SetSiteDeploymentFile(std::string_view gbk_path);

// The deployment of this start: the first candidate that exists (an explicit path counts even when it
// does not). A file that cannot be read or parsed is reported once on `errors`, with its path and line,
// and the program starts undeployed; it never stops the program. No file at all: undeployed, silently.
Deployment LoadDeployment(std::string_view explicit_gbk_path, std::ostream& errors);
