#pragma once

#include <string>
#include <string_view>

#include "framework/status.h"

// How exports name their files. The user picks a path in the save dialog; every file is first written
// under a provisional working name and, once complete, renamed to carry its number of entries.

// `path` less a trailing `extension` (given in lower case): compared exactly, or, with `any_case`, with its
// letters in any case. Nothing else of the path changes: its folders are the user's, whatever their case.
std::string WithoutExtension(const std::string& path, std::string_view extension, bool any_case);

// The output base name: the chosen path less a trailing ".txt"; for the export of all numbers
// (`any_case`) ".TXT" goes too.
inline std::string OutputBaseName(const std::string& chosen_path, bool any_case) {
  return WithoutExtension(chosen_path, ".txt", any_case);
}

// "%s_%d条.txt": the final name of working file `working` holding `count` entries.
std::string FinalName(const std::string& working, int count);

// Renames a complete working file to its final name. A file of that name is never replaced: the working
// file then keeps its name, silently, as any other failed renaming; its entries are whole in it.
void RenameToFinalName(const std::string& working, int count);

// Who empties the list: every export engine itself. It takes out of its list exactly the entries that
// stand complete in written files, all of them when the export succeeded; on a failure (its Status)
// every entry that is not in a complete file stays in the list. A handler never clears a list after an
// export.

inline constexpr const char* kNothingToSaveMessage = "没有可保存的手机号码!";
