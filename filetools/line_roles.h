#pragma once

#include <functional>
#include <string>

#include "filetools/tool_files.h"
#include "framework/files.h"
#include "framework/status.h"
#include "rules/carrier_rules.h"

// How the comparisons and merges read a number file: its first five lines (or the five lines from its
// first mobile number on) are its head; after the head, a line with at least five lines after it is a
// middle line; the last five lines (fewer when the file is short) come last, and among them the first
// mobile number and every line after it form the tail. The reader looks five lines ahead and reads the
// file once, front to back, reusing six line buffers.
enum class HeadStart {
  kFirstLine,        // the head is lines 1 to 5
  kFirstMobileLine,  // lines before the first mobile number are skipped
};

struct LineRoleHandlers {
  std::function<void(const std::string&)> head;
  std::function<void(const std::string&)> middle;
  // One of the last five lines: `in_tail` once the tail has begun.
  std::function<void(const std::string&, bool in_tail)> last;
};

// Reads the file with `reader` (opened) to its end and hands each line to its role, moving `progress`
// after each line read; `rules` say which lines are mobile numbers. A file that ends inside its head has
// no middle and no last lines. A failure means the handlers have seen only part of the file.
Status ReadByRoles(LineReader& reader, HeadStart head_start, const CarrierRules& rules,
                   const LineRoleHandlers& handlers, ReadProgress& progress);
