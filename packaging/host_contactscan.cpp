// A host program outside the tree, built against the installed contactscan alone through its pkg-config
// file: prints the first mobile number of a page text.
#include <contactscan.h>

#include <cstdio>
#include <string>

int main() {
  CGetStrNum scan;
  std::string phone;
  if (scan.HtmlStrDealGetPhone("<p>tel 13800001234</p>", phone) != 1) return 1;
  std::printf("%s\n", phone.c_str());
  return 0;
}
