#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/progress.h"
#include "framework/status.h"
#include "rules/carrier_rules.h"

// What "提取号码" and the paste button look for: mobile numbers (eleven digits that begin with one of the
// mobile beginnings) or e-mail addresses.
enum class ItemKind { kMobileNumber, kEmailAddress };

// The two-digit beginnings a mobile number may have, as the rules take them from the "NumberStr1"
// setting: a person who narrows the setting narrows what is found. A plain value, cheap to copy.
class MobileBeginnings {
 public:
  explicit MobileBeginnings(const CarrierRules& rules);

  // Whether two ASCII digits begin a mobile number.
  bool Begins(char first, char second) const {
    return begins_[static_cast<size_t>((first - '0') * 10 + (second - '0'))];
  }
  // Every beginning as two digits, in ascending order.
  std::vector<std::string> List() const;

 private:
  std::array<bool, 100> begins_{};
};

// Receives each item found, in text order.
using ItemSink = std::function<void(std::string_view item)>;

// The search for one kind of item, byte by byte, in a text that may arrive in pieces: every leftmost,
// greedy match of the kind's pattern in text order, the next search starting right behind the previous
// match, so matches never overlap and neighbours are not looked at. Nothing is deduplicated. E-mail
// addresses are handed on without the dots the pattern takes in at their ends.
//
// The patterns, in Perl syntax: a mobile number is "(?:13|14|...)[0-9]{9}" with the mobile beginnings
// as alternatives; an e-mail address "[a-z0-9A-Z_.]+@[a-z0-9A-Z_]+.[a-zA-Z.]{2,}", whose unescaped dot
// takes any one byte. No regular-expression engine runs them: a scanner jumps to the bytes a match must
// hold (the eleventh digit of a number, the "@" of an address) and settles the match around them, with
// exactly the matches a Perl engine gives (workbench/testing/regex_item_search.h keeps that engine's
// answer for the tests).
//
// Search looks at `text` and hands on every match it can be sure of. Unless `final`, more text may
// follow, and a match may run on past the end: Search then returns the offset from which the caller
// must hand the text back, followed by what comes next (no match starts before it that has not been
// handed on, and none ends after it that has). With `final` the text is complete, everything is
// searched and text.size() comes back. A returned 0 for a text that is not final means nothing could
// be settled yet: the caller hands back all of it with more behind it.
class ItemSearch {
 public:
  ItemSearch(ItemKind kind, const MobileBeginnings& beginnings) : kind_(kind), beginnings_(beginnings) {}
  size_t Search(std::string_view text, bool final, const ItemSink& take) const;

 private:
  ItemKind kind_;
  MobileBeginnings beginnings_;
};

// Runs the searches of "提取号码" and of the paste button over whole texts and over text files, with the
// mobile beginnings it was made with.
class TextExtractor {
 public:
  explicit TextExtractor(const MobileBeginnings& beginnings) : beginnings_(beginnings) {}
  virtual ~TextExtractor() = default;

  // Searches a whole text. Before each match is taken the bar shows how much of the text has been
  // consumed: 100 - rest * 100 / total.
  void Extract(ItemKind kind, std::string_view text, const ItemSink& take, Progress& progress) const;

  // Streams a text file (people's text: GBK, UTF-8 or UTF-16, searched as GBK) through the search in
  // blocks of `block_size` bytes (a match cut by the end of a block is found whole in the next one),
  // never holding more than a block or two of it. Zero bytes are passed over: none hides the text after
  // it. `had_text` turns false when the file holds nothing but zero bytes (nothing is searched then). `length` gives the file's length at the open; when it is not
  // negative on the call (the length an earlier pass over the file saw), a file found at another length
  // has changed between the passes and is a read error, nothing searched. After a failure items may
  // already have been handed on. The bar follows the bytes read.
  Status ExtractFromFile(ItemKind kind, const std::string& gbk_path, const ItemSink& take, Progress& progress,
                         bool* had_text, int64_t* length, size_t block_size = size_t{1} << 18) const;

 private:
  MobileBeginnings beginnings_;
};
