#pragma once

#include <string>
#include <string_view>

#include "framework/files.h"
#include "framework/status.h"

// The working files of the exports and the blacklist tool: every output is first written under a
// provisional name and renamed once complete. None of these ever truncates a file.

// Whether a group label can name a file of the chosen folder. Labels come from the entries and from the
// region data and must not lead a file elsewhere: "/" and a zero byte are refused wherever they stand
// as characters of their own, and so are "." and "..". A double-byte GBK character is one character,
// whatever its second byte (孿 is 8C 5C and names a file like any other).
bool NamesAFileOfTheFolder(std::string_view label);

// Creates the working file `wanted`, or, when a file of that name exists (a leftover of an earlier
// export), the first free name of "wanted(2)", "wanted(3)", ...: exclusively, so that nothing is ever
// truncated. `used` receives the name used. A failure (a missing folder, a full disk) names `wanted`.
Status CreateWorkingFile(FileWriter& out, const std::string& wanted, std::string& used);
