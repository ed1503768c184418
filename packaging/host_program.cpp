// A host program outside the tree, built against the installed libraries through pkg-config: it finds
// the first mobile number of a page text and fingerprints a page file (argv[1]) into argv[2].
#include <contactscan.h>
#include <vellumark.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  CGetStrNum scan;
  std::string phone;
  if (scan.HtmlStrDealGetPhone("<p>tel 13800001234</p>", phone) != 1 || phone != "13800001234") return 1;
  const std::vector<std::string> no_folders;
  std::string message;
  if (!Vellumark(argv[1], argv[2], &no_folders, &message)) return 1;
  std::printf("%s %s\n", phone.c_str(), message.empty() ? "copied" : message.c_str());
  return 0;
}
