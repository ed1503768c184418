#pragma once

#include <string>
#include <vector>

#include "framework/progress.h"
#include "framework/status.h"
#include "lists/number_list.h"
#include "sheets/sheet_file.h"
#include "workbench/text_extractor.h"

// "提取号码" from a file: the searches run over a text file as a stream, or over the text of every cell
// of a spreadsheet (the content decides, as for an import), and what they find is appended to the list
// in the order of `kinds`: all items of the first kind, then all of the next (one pass over the file
// for each; a text file that changes its length between the passes is a read error). Mobile numbers
// begin with one of `beginnings`.
struct FileExtraction {
  bool had_text = true;  // false for a text file that is empty or starts with a zero byte: nothing done
  Status status;  // on a failure the list is left as it was
};
FileExtraction ExtractFromFile(NumberList& list, const std::string& gbk_path,
                               const std::vector<ItemKind>& kinds, const MobileBeginnings& beginnings,
                               Progress& progress);
