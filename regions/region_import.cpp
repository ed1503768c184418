#include "regions/region_import.h"

#include <algorithm>
#include <functional>

#include "framework/files.h"
#include "sheets/sheet_file.h"

namespace {

constexpr size_t kNamedRefusals = 5;

bool IsSeparator(char c) { return c == ',' || c == ';' || c == '\t' || c == ' '; }

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HasDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether a region name can stand in a file name and in a region record: not empty, no "/", no "::"
// (which divides province from city), no control character, no blank (which divides the fields of a
// record), and not "." or "..". A GBK character is one character, whatever its second byte.
bool IsRegionName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find("::") != std::string_view::npos) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < name.size()) {
      ++i;
    } else if (c <= 0x20 || c == '/' || c == 0x7F) {
      return false;
    }
  }
  return true;
}

// The name of the region file an import of `source` writes: the source's name without its folder and
// extension, so that importing the same file again replaces what it added.
std::string RegionFileName(const std::string& source) {
  std::string name = source.substr(source.rfind('/') + 1);
  if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return "导入-" + name + ".txt";
}

}  // namespace

std::string UserRegionFolder() {
  std::string folder;
  ProgramFileToWrite("addrdat", folder);
  return folder + "/";
}

std::vector<std::string> SplitRow(std::string_view line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    if (i == line.size()) break;
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      const size_t end = close == std::string_view::npos ? line.size() : close;
      fields.emplace_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    const size_t start = i;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    fields.emplace_back(line.substr(start, i - start));
  }
  return fields;
}

std::string RowProblem(const std::vector<std::string>& fields, const CarrierRules& rules) {
  if (fields.size() < 3) return "少于三项(号段,省份,城市)";
  const std::string& segment = fields[0];
  if (segment.size() != 7 || !AllDigits(segment)) return "号段不是7位数字";
  if (!rules.IsMobileBeginning(segment.substr(0, 2))) return "号段开头不是设置中的手机号码开头";
  if (!IsRegionName(fields[1]) || !IsRegionName(fields[2])) return "省份或城市不能用作文件名";
  return {};
}

namespace {

// Reads the rows of `source`: a workbook's rows of cells, or a text or CSV file's lines split by SplitRow.
// `take` gets each row's fields and its text as the message would name it.
Status ForEachRow(const std::string& source, const std::function<void(const std::vector<std::string>&, std::string_view)>& take) {
  SheetFileKind kind;
  TV_RETURN_IF_ERROR(ChooseReader(source, kind));
  if (kind != SheetFileKind::kText && kind != SheetFileKind::kCsv) {
    NullProgress unseen;
    return ReadSheetRows(source, kind, unseen, [&](const std::vector<std::string>& cells) {
      std::string text;
      for (const std::string& cell : cells) text += (text.empty() ? "" : ",") + cell;
      take(cells, text);
    });
  }
  LineReader reader;
  TV_RETURN_IF_ERROR(reader.Open(source, TextMode::kPeoplesText));
  TV_RETURN_IF_ERROR(CheckFitsInMemory(source, reader.Length()));
  std::string_view line;
  while (reader.ReadLine(line)) {
    const std::string_view row = TrimListLine(line);
    if (!row.empty()) take(SplitRow(row), row);
  }
  return reader.status();
}

}  // namespace

Status ImportRegionFile(const std::string& source, const RegionTable& current, const CarrierRules& rules,
                        const std::string& folder, RegionImport& result) {
  result = RegionImport();
  std::string records;
  bool first = true;
  int64_t number = 0;
  TV_RETURN_IF_ERROR(ForEachRow(source, [&](const std::vector<std::string>& fields, std::string_view row) {
    const bool heading = first && !HasDigit(row);
    first = false;
    if (heading) return;
    if (!RowProblem(fields, rules).empty()) {
      result.refused.emplace_back(row);
      return;
    }
    (current.Lookup(fields[0]) ? result.replaced : result.added) += 1;
    // The record format of the region data files: a number, the segment, the province, the city, and
    // the carrier when the row names one.
    records += std::to_string(++number) + " " + fields[0] + " " + fields[1] + " " + fields[2];
    if (fields.size() > 3 && IsRegionName(fields[3])) records += " " + fields[3];
    records += "\r\n";
  }));
  if (number == 0) return Status::Ok();
  TV_RETURN_IF_ERROR(CreateFolders(folder, 0700));
  result.written = folder + RegionFileName(source);
  return ReplaceFile(result.written, records);
}

std::string RegionImportMessage(const RegionImport& result) {
  std::string text = "新增号段" + std::to_string(result.added) + "个，替换号段" + std::to_string(result.replaced) +
                     "个，未能导入" + std::to_string(result.refused.size()) + "行。";
  if (!result.refused.empty()) {
    text += "\r\n未能导入的行(号段须为7位且以设置中的手机号码开头，省份和城市须能用作文件名):";
    for (size_t i = 0; i < result.refused.size() && i < kNamedRefusals; ++i) text += "\r\n" + result.refused[i];
    if (result.refused.size() > kNamedRefusals) text += "\r\n……";
  }
  if (!result.written.empty()) text += "\r\n号段数据已保存到:\r\n" + result.written;
  return text;
}
