/*
 * Chooses a reader for the file, then makes one pass over it per requested kind, appending matches
 * as they are found. A transaction spans all passes and is committed only if the last status is
 * ok, so an early return or a failed pass drops everything appended.
 */
#include "workbench/file_extraction.h"

FileExtraction ExtractFromFile(NumberList& list, const std::string& gbk_path,
                               const std::vector<ItemKind>& kinds, const MobileBeginnings& beginnings,
                               Progress& progress) {
  SheetFileKind reader;
  FileExtraction outcome;
  outcome.status = ChooseReader(gbk_path, reader);
  if (!outcome.status.ok()) return outcome;
  AppendTransaction appends(list);
  const ItemSink append = [&list](std::string_view item) { list.Append(item); };
  int64_t length = -1;  // as the first pass finds it: each pass reads the same file, or it changed under us
  for (ItemKind kind : kinds) {
    if (reader == SheetFileKind::kText) {
      outcome.status =
          TextExtractor(beginnings).ExtractFromFile(kind, gbk_path, append, progress, &outcome.had_text, &length);
    } else {
      const ItemSearch search(kind, beginnings);
      outcome.status = ReadSheetCells(gbk_path, reader, progress,
                                      [&](std::string_view cell) { search.Search(cell, true, append); });
    }
    // Only the text reader is handed had_text, so a spreadsheet stops early on a bad status alone.
    if (!outcome.had_text || !outcome.status.ok()) break;
  }
  if (outcome.status.ok()) appends.Commit();
  return outcome;
}
