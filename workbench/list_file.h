#pragma once

#include <string>

#include "framework/progress.h"
#include "workbench/number_list.h"

// Appends the entries of a list file: each line trimmed of blanks at both ends and of trailing CRs,
// empty lines skipped, every other line taken as it is (not checked to be a number). After each line the
// bar shows the file position * 100 / the file length. False, with nothing appended, when the file
// cannot be opened (a missing file, a folder, no permission).
bool AppendListFile(NumberList& list, const std::string& path, Progress& progress);
