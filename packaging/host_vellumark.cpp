// A host program outside the tree, built against the installed Vellumark alone through its pkg-config
// file: fingerprints the page file argv[1] into argv[2].
#include <vellumark.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::vector<std::string> no_folders;
  std::string message;
  if (!Vellumark(argv[1], argv[2], &no_folders, &message)) return 1;
  std::printf("%s\n", message.empty() ? "copied" : message.c_str());
  return 0;
}
