#include "workbench/file_extraction.h"

namespace {

SheetStatus StatusOf(TextExtractor::FileResult result) {
  switch (result) {
    case TextExtractor::FileResult::kOpenFailed:
      return SheetStatus::kOpenFailed;
    case TextExtractor::FileResult::kReadFailed:
      return SheetStatus::kReadFailed;
    case TextExtractor::FileResult::kDone:
    case TextExtractor::FileResult::kEmpty:
      break;
  }
  return SheetStatus::kDone;
}

}  // namespace

FileExtraction ExtractFromFile(NumberList& list, const std::string& gbk_path,
                               const std::vector<ItemKind>& kinds, Progress& progress) {
  const SheetFileKind reader = ChooseReader(gbk_path);
  PendingAppends appends(list);
  const ItemSink append = [&list](std::string_view item) { list.Append(item); };
  FileExtraction outcome;
  for (ItemKind kind : kinds) {
    if (reader == SheetFileKind::kText) {
      TextExtractor::FileResult result = TextExtractor().ExtractFromFile(kind, gbk_path, append, progress);
      outcome.had_text = result != TextExtractor::FileResult::kEmpty;
      outcome.status = StatusOf(result);
    } else {
      const ItemSearch search(kind);
      outcome.status = ReadSheetCells(gbk_path, reader, progress,
                                      [&](std::string_view cell) { search.Search(cell, true, append); });
    }
    if (!outcome.had_text || outcome.status != SheetStatus::kDone) break;
  }
  if (outcome.status != SheetStatus::kDone) appends.TakeBack();
  return outcome;
}
