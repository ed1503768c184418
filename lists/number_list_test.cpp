/*
 * Drives NumberList, AppendTransaction and RadixSort with small traced inputs, a random comparison
 * against a simple model, and a sweep of failing allocations. A typical test fills a list, applies
 * one operation, then reads back the entries in display order and the counts in text order.
 * Reading counts is not passive: KeyCount, OccurrenceCount, ForEachCount and CountsMatchEntries
 * derive them when an earlier change left them stale. Several operations take a different path for
 * stale and for fresh counts, so where a test places such a call decides which path it exercises.
 */
#include "lists/number_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <random>

#include "framework/testing/recording_progress.h"
#include "lists/testing/allocation_faults.h"
#include "lists/radix_sort.h"
#include "lists/testing/list_helpers.h"

namespace {

// Each text is copied because ForEachCount passes a view, and it unpacks the digit texts into one
// buffer that the next visit overwrites. Keys whose count has dropped to 0 are not visited, so
// they do not appear in the result.
std::vector<std::pair<std::string, int>> Counts(const NumberList& list) {
  std::vector<std::pair<std::string, int>> out;
  list.ForEachCount([&out](std::string_view text, int count) { out.emplace_back(std::string(text), count); });
  return out;
}

}  // namespace

TEST(NumberList, AppendCountsEveryCopy) {
  NumberList list = ListOf({"13800000001", "13800000001", "13900000002", "13800000001"});
  EXPECT_EQ(list.Size(), 4);
  // The first count query sorts a copy of the entries and counts its runs, so the display order
  // checked at the end must still be the order of appending. The queries after it search the
  // counts already derived.
  EXPECT_EQ(list.OccurrenceCount("13800000001"), 3);
  EXPECT_EQ(list.OccurrenceCount("13900000002"), 1);
  EXPECT_EQ(list.OccurrenceCount("13700000000"), 0);
  EXPECT_EQ(list.KeyCount(), 2);
  EXPECT_EQ(EntriesOf(list),
            (std::vector<std::string>{"13800000001", "13800000001", "13900000002", "13800000001"}));
}

// Sorting and duplicate removal over texts of every kind the lists meet: digit strings of different
// lengths, leading zeros, letters, blanks, GBK text and digit runs too long to pack.
TEST(NumberList, RebuildAndMakeUniqueOrderTextsByteWise) {
  struct Case {
    std::vector<std::string> appended;
    std::vector<std::string> rebuilt;
    std::vector<std::string> unique;
  };
  const Case cases[] = {
      {{"139", "1380", "138", "1380"}, {"138", "1380", "1380", "139"}, {"138", "1380", "139"}},
      {{"14", "139", "1", "0", "00"}, {"0", "00", "1", "139", "14"}, {"0", "00", "1", "139", "14"}},
      {{"abc", "138", "13a", "138 ", " 138"},
       {" 138", "138", "138 ", "13a", "abc"},
       {" 138", "138", "138 ", "13a", "abc"}},
      {{"号码", "138", "号码", "1234567890123456", "123456789012345"},
       {"123456789012345", "1234567890123456", "138", "号码", "号码"},
       {"123456789012345", "1234567890123456", "138", "号码"}},
      {{}, {}, {}},
  };
  for (const Case& c : cases) {
    NumberList list = ListOf(c.appended);
    NullProgress progress;
    // The appends left the counts stale, so for every case but the empty one this sorts the
    // entries themselves and then counts them.
    list.RebuildFromCounts(progress);
    EXPECT_EQ(EntriesOf(list), c.rebuilt);
    EXPECT_TRUE(list.CountsMatchEntries());
    // The rebuild left the counts fresh, so this takes the in-place path: one entry per key
    // counted above 0, and each count set to 1. Without the rebuild before it, the other path
    // would run, which leaves the counts to be derived later.
    list.MakeUnique(progress);
    EXPECT_EQ(EntriesOf(list), c.unique);
    EXPECT_TRUE(list.CountsMatchEntries());
    for (const std::string& text : c.unique) EXPECT_EQ(list.OccurrenceCount(text), 1) << text;
  }
}

TEST(NumberList, RemovalsKeepCountsInStep) {
  NumberList list = ListOf({"a", "138", "a", "139"});
  list.RemoveAt(0);
  EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"138", "a", "139"}));
  // Counts were still stale at the first RemoveAt, which therefore had nothing to adjust; they are
  // derived here from the three entries left.
  EXPECT_EQ(list.OccurrenceCount("a"), 1);
  // Now the counts are fresh and RemoveAt lowers them itself. The count of "a" goes from 1 to 0
  // and the number of distinct texts from 3 to 2, while the key stays in the array with count 0.
  // The three checks below make sure that such a key is reported nowhere.
  list.RemoveAt(1);
  EXPECT_EQ(list.OccurrenceCount("a"), 0);
  EXPECT_EQ(list.KeyCount(), 2);
  EXPECT_EQ(Counts(list), (std::vector<std::pair<std::string, int>>{{"138", 1}, {"139", 1}}));

  list.Append("140");
  list.Append("138");
  // The list is 138, 139, 140, 138 at this point, so the marks take both copies of 138 and the
  // text must vanish from the counts too.
  list.RemoveMarked(std::vector<bool>{true, false, false, true});
  EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"139", "140"}));
  EXPECT_TRUE(list.CountsMatchEntries());
}

TEST(NumberList, RemoveOneOccurrenceOfEachRemovesOneCopyPerEntryAndSorts) {
  struct Case {
    std::vector<std::string> list;
    std::vector<std::string> texts;
    std::vector<std::string> result;
  };
  // In the first case the count of 138 goes from 2 to 1 and that of 140 from 1 to 0, while 141 and
  // abc are not held and change nothing. The rebuild then writes 138, 139. In the second, three
  // removals meet two copies of 138, and the subtraction stops at 0 instead of wrapping round the
  // unsigned count.
  const Case cases[] = {
      {{"138", "139", "138", "140"}, {"138", "141", "abc", "140"}, {"138", "139"}},
      {{"138", "139", "138", "140"}, {"138", "138", "138"}, {"139", "140"}},  // never below none
      {{"号码", "b", "号码"}, {"号码"}, {"b", "号码"}},
      {{"139", "138"}, {}, {"138", "139"}},  // nothing to remove: still sorted
      {{}, {"138"}, {}},
  };
  for (const Case& c : cases) {
    NumberList list = ListOf(c.list);
    RecordingProgress progress;
    list.RemoveOneOccurrenceOfEach(ListOf(c.texts), progress);
    EXPECT_EQ(EntriesOf(list), c.result);
    EXPECT_TRUE(list.CountsMatchEntries());
    EXPECT_EQ(static_cast<int>(progress.positions.size()), list.KeyCount());  // once per text, as a rebuild
  }
  // Counts kept fresh by RemoveAt take part too.
  NumberList list = ListOf({"138", "139", "138"});
  // Called for its side effect: it derives the counts, so that the RemoveAt below lowers the count
  // of 138 from 2 to 1 in place. The removal after it then takes that last copy and leaves 139
  // alone.
  list.KeyCount();
  list.RemoveAt(0);
  NullProgress progress;
  list.RemoveOneOccurrenceOfEach(ListOf({"138"}), progress);
  EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"139"}));
  EXPECT_TRUE(list.CountsMatchEntries());
}

TEST(NumberList, TruncateTakesBackWhatWasAppended) {
  NumberList list = ListOf({"138", "号码"});
  list.KeyCount();
  list.Append("139");
  list.Append("文字");
  // Truncate cannot tell which counts the dropped entries had changed, so it marks the counts
  // stale; the checks below derive them again from the two entries left.
  list.Truncate(2);
  EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"138", "号码"}));
  EXPECT_EQ(list.OccurrenceCount("文字"), 0);
  EXPECT_TRUE(list.CountsMatchEntries());
  {
    // The scope ends without Commit, so the destructor cuts the list back to the two entries it
    // held when the transaction was constructed.
    AppendTransaction appends(list);
    list.Append("140");
  }
  EXPECT_EQ(list.Size(), 2);
  {
    AppendTransaction appends(list);
    list.Append("140");
    appends.Commit();
  }
  EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"138", "号码", "140"}));
}

TEST(NumberList, ClearEmptiesEntriesAndCounts) {
  NumberList list = ListOf({"138", "x"});
  list.Clear();
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(list.KeyCount(), 0);
  EXPECT_EQ(list.OccurrenceCount("x"), 0);
  // Clear drops the stored texts as well as the entries, so "x" has to be stored afresh and must
  // be counted from 1 again.
  list.Append("x");
  EXPECT_EQ(list.OccurrenceCount("x"), 1);
}

// Entries appended since the counts were derived are sorted first: the sort moves the bar to 80, the
// counting to 90, then each text moves it on.
TEST(NumberList, RebuildReportsProgressThroughTheSortThenPerText) {
  NumberList list = ListOf({"3", "1", "2", "1"});
  RecordingProgress progress;
  list.RebuildFromCounts(progress);
  ASSERT_FALSE(progress.positions.empty());
  EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
  // The counting ends at 90. Three distinct texts then report 100 / 3 = 33, 200 / 3 = 66 and 100
  // percent of the last tenth of the bar, which gives 93, 96 and 100.
  EXPECT_EQ(std::vector<int>(progress.positions.end() - 4, progress.positions.end()),
            (std::vector<int>{90, 93, 96, 100}));
  // Counts already derived: no sort, the texts alone move the bar.
  progress.positions.clear();
  // Leaves 1, 1, 3 with fresh counts. Its own reports are discarded, and the rebuild that follows
  // has two texts to report, at 50 and 100.
  list.RemoveOneOccurrenceOfEach(ListOf({"2"}), progress);
  progress.positions.clear();
  list.RebuildFromCounts(progress);
  EXPECT_EQ(progress.positions, (std::vector<int>{50, 100}));
}

TEST(NumberList, FirstCopyCountsMarkEachTextOnce) {
  NumberList list = ListOf({"A", "B", "A", "C", "A", "B"});
  // A stands at 0, 2 and 4, so index 0 carries its count 3 and the two later copies carry 0. B is
  // first met at index 1 with count 2, and C occurs once, at index 3.
  EXPECT_EQ(list.FirstCopyCounts(), (std::vector<int>{3, 2, 0, 1, 0, 0}));
  EXPECT_TRUE(NumberList().FirstCopyCounts().empty());
}

TEST(NumberList, CopyEntryCutsToTheBuffer) {
  NumberList list = ListOf({"13800000000", "号码"});
  // Room for five bytes of text and the closing zero, so the eleven digits are cut to 13800. The
  // second text takes four bytes in GBK and fits whole; in UTF-8 it would take six and be cut, so
  // this expectation depends on the encoding of the literals.
  char buffer[6];
  list.CopyEntry(0, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "13800");
  list.CopyEntry(1, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "号码");
}

TEST(NumberList, ShuffleKeepsTheMultiset) {
  NumberList list = ListOf({"1", "2", "2", "x", "3"});
  // Reversing choice: swap each element with the first.
  list.Shuffle([](size_t) { return 0; }, *std::make_unique<NullProgress>());
  // Swapping positions 1 to 4 in turn with position 0 gives 2 1 2 x 3, then the same again as two
  // equal texts trade places, then x 1 2 2 3, and finally 3 1 2 2 x.
  EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"3", "1", "2", "2", "x"}));
  EXPECT_TRUE(list.CountsMatchEntries());
  EXPECT_EQ(list.OccurrenceCount("2"), 2);
}

TEST(NumberList, AppendEntryOfCopiesBetweenLists) {
  NumberList from = ListOf({"13800000000", "号码"});
  NumberList to;
  to.AppendEntryOf(from, 1);
  to.AppendEntryOf(from, 0);
  // Clearing the source drops the texts it stored. The copy must still read correctly, which holds
  // because AppendEntryOf gives a stored text a key of the destination's own instead of copying
  // the source's key.
  from.Clear();
  EXPECT_EQ(EntriesOf(to), (std::vector<std::string>{"号码", "13800000000"}));
  EXPECT_TRUE(to.CountsMatchEntries());
}

namespace {

// The list as the simplest code would keep it: an array of texts and an ordered map of counts.
struct ModelList {
  std::vector<std::string> entries;
  std::map<std::string, int> counts;  // std::string orders by unsigned bytes, as the list does

  void Append(const std::string& text) {
    entries.push_back(text);
    ++counts[text];
  }
  // A text whose count reaches 0 is erased, whereas the list may keep its key with count 0. The
  // size of the map is thus the number that KeyCount has to return.
  void DropOne(const std::string& text) {
    auto it = counts.find(text);
    if (it != counts.end() && --it->second == 0) counts.erase(it);
  }
  // The loop binds to the map's own values, so setting `count` to 1 changes the stored count as
  // well as the number of copies written.
  void Rebuild(bool unique) {
    entries.clear();
    for (auto& [text, count] : counts) {
      if (unique) count = 1;
      entries.insert(entries.end(), count, text);
    }
  }
};

}  // namespace

// Random sequences of every operation, compared step by step with the simple model: the list's lazily
// derived counts must agree with it whatever came before.
// A move of thousands of entries, digits and texts mixed, from a list whose counts are fresh into one
// whose counts are fresh: batches fill and flush, texts go one by one in between.
TEST(NumberList, MoveWhereKeepsOrderAcrossBatchesAndTexts) {
  NumberList origin, destination = ListOf({"first"});
  std::vector<std::string> expected_moved = {"first"}, expected_kept;
  // The texts fall at 0, 997, 1994 and 2991. The predicate below moves 997 and 1994 and leaves the
  // other two, so stored texts are met on both sides of the move. From 2999 down to 1995 it moves
  // 670 digit entries: two full batches of 256 and a part of 158, which must be flushed before
  // text 1994 to keep the order.
  for (int i = 0; i < 3000; ++i)
    origin.Append(i % 997 == 0 ? "text " + std::to_string(i) : std::to_string(13800000000LL + i));
  origin.KeyCount();
  destination.KeyCount();
  // The expected orders are read before the move, since the move renumbers the origin's entries.
  // Moved entries arrive from the last index to the first, after the entry the destination already
  // held; kept ones stay ascending.
  for (int i = 2999; i >= 0; --i) {
    if (i % 3 != 0) expected_moved.push_back(origin.EntryAt(i));
  }
  for (int i = 0; i < 3000; i += 3) expected_kept.push_back(origin.EntryAt(i));
  origin.MoveWhere(destination, [](int i, NumberList::Key) { return i % 3 != 0; });
  EXPECT_EQ(EntriesOf(destination), expected_moved);
  EXPECT_EQ(EntriesOf(origin), expected_kept);
  EXPECT_TRUE(destination.CountsMatchEntries());
  EXPECT_TRUE(origin.CountsMatchEntries());
  EXPECT_EQ(destination.OccurrenceCount("text 997"), 1);
  EXPECT_EQ(origin.OccurrenceCount("text 997"), 0);
}

TEST(NumberList, AgreesWithASimpleModelUnderRandomOperations) {
  const std::vector<std::string> texts = {
      "138", "1380", "139",  "14",   "13800000000", "13800000001",      "0",
      "00",  "abc",  "138a", " 138", "号码",        "1234567890123456", "13a45678901"};
  // The fixed seed makes every run draw the same sequence, so a step number in a failure message
  // can be reached again.
  std::mt19937 random(12345);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  // `other` keeps its two entries throughout, one stored text and one digit text, as the source
  // for AppendEntryOf. `moved_to` only ever receives entries from MoveWhere, so it is checked in
  // that case alone.
  NumberList list, other, moved_to;
  ModelList model, moved_model;
  other.Append("号码");
  other.Append("13900000000");
  NullProgress progress;
  for (int step = 0; step < 4000; ++step) {
    switch (pick(10)) {
      case 0: {  // RemoveOneOccurrenceOfEach: one copy per entry of the texts, then the rebuild
        std::vector<std::string> removed;
        for (size_t i = pick(4); i > 0; --i) removed.push_back(texts[pick(texts.size())]);
        list.RemoveOneOccurrenceOfEach(ListOf(removed), progress);
        for (const std::string& text : removed) model.DropOne(text);
        model.Rebuild(false);
        break;
      }
      case 1:
        list.RebuildFromCounts(progress);
        model.Rebuild(false);
        break;
      case 2:
        list.MakeUnique(progress);
        model.Rebuild(true);
        break;
      case 3:
      case 4: {
        int times = 1 + static_cast<int>(pick(4));
        for (int i = 0; i < times; ++i) {
          std::string text = texts[pick(texts.size())];
          list.Append(text);
          model.Append(text);
        }
        break;
      }
      case 5:
        // An empty list is skipped because pick(0) would take a remainder by zero and RemoveAt
        // needs an existing index.
        if (!model.entries.empty()) {
          int index = static_cast<int>(pick(model.entries.size()));
          list.RemoveAt(index);
          model.DropOne(model.entries[static_cast<size_t>(index)]);
          model.entries.erase(model.entries.begin() + index);
        }
        break;
      case 6: {
        std::vector<bool> marked(model.entries.size());
        std::vector<std::string> kept;
        for (size_t i = 0; i < marked.size(); ++i) {
          marked[i] = pick(3) == 0;
          if (marked[i]) {
            // The counts must be lowered while model.entries still holds the removed text; the
            // entries are replaced only after the loop.
            model.DropOne(model.entries[i]);
          } else {
            kept.push_back(model.entries[i]);
          }
        }
        list.RemoveMarked(marked);
        model.entries = kept;
        break;
      }
      case 7: {
        int index = static_cast<int>(pick(2));
        list.AppendEntryOf(other, index);
        model.Append(other.EntryAt(index));
        break;
      }
      case 8:
        if (pick(10) == 0) {
          list.Clear();
          model = ModelList();
        } else {
          // The list draws its choices while it shuffles, so they are recorded and replayed on the
          // model. Shuffle starts at element 1, which puts the choice for element i at choices[i -
          // 1]; pick(i + 1) keeps each within 0 to i, as Shuffle requires.
          std::vector<size_t> choices;
          list.Shuffle(
              [&](size_t i) {
                choices.push_back(pick(i + 1));
                return choices.back();
              },
              progress);
          for (size_t i = 1; i < model.entries.size(); ++i)
            std::swap(model.entries[i], model.entries[choices[i - 1]]);
        }
        break;
      case 9: {  // MoveWhere: asked from the last entry to the first, the moved arrive in that order
        std::vector<bool> taken(model.entries.size());
        for (size_t i = 0; i < taken.size(); ++i) taken[i] = pick(2) == 0;
        std::vector<std::string> kept;
        for (size_t i = model.entries.size(); i-- > 0;) {
          if (taken[i]) {
            moved_model.Append(model.entries[i]);
            model.DropOne(model.entries[i]);
          }
        }
        for (size_t i = 0; i < taken.size(); ++i) {
          if (!taken[i]) kept.push_back(model.entries[i]);
        }
        std::vector<int> asked;
        list.MoveWhere(moved_to, [&](int i, NumberList::Key) {
          asked.push_back(i);
          // Indexing a vector<bool> yields a proxy object; the cast makes the lambda return a
          // plain bool.
          return static_cast<bool>(taken[static_cast<size_t>(i)]);
        });
        model.entries = kept;
        ASSERT_EQ(asked.size(), taken.size());
        // Read backwards the indexes must ascend, which means they were asked in descending order.
        ASSERT_TRUE(std::is_sorted(asked.rbegin(), asked.rend()));
        ASSERT_EQ(EntriesOf(moved_to), moved_model.entries) << "step " << step;
        std::vector<std::pair<std::string, int>> moved_counts(moved_model.counts.begin(),
                                                              moved_model.counts.end());
        ASSERT_EQ(Counts(moved_to), moved_counts) << "step " << step;
        break;
      }
    }
    // This derives whatever the step left stale, so the next step starts with fresh counts.
    ASSERT_EQ(list.KeyCount(), static_cast<int>(model.counts.size())) << "step " << step;
    std::vector<std::pair<std::string, int>> expected(model.counts.begin(), model.counts.end());
    ASSERT_EQ(Counts(list), expected) << "step " << step;
    ASSERT_EQ(EntriesOf(list), model.entries) << "step " << step;
    ASSERT_TRUE(list.CountsMatchEntries()) << "step " << step;
    const std::string& probe = texts[pick(texts.size())];
    ASSERT_EQ(list.OccurrenceCount(probe), model.counts.count(probe) ? model.counts.at(probe) : 0) << probe;
  }
}

namespace {

struct ListsState {
  std::vector<std::string> entries, other_entries;
  std::vector<std::pair<std::string, int>> counts, other_counts;
  bool operator==(const ListsState&) const = default;
};

// The invariant is checked before the snapshot is taken. Both derive the counts, so lists that
// were stale are fresh afterwards and must be filled again before an operation is to meet stale
// counts.
ListsState StateOf(const NumberList& list, const NumberList& other) {
  EXPECT_TRUE(list.CountsMatchEntries());
  EXPECT_TRUE(other.CountsMatchEntries());
  return {EntriesOf(list), EntriesOf(other), Counts(list), Counts(other)};
}

// Two lists of digits and stored texts with repeats; `fresh` derives their counts first.
void FillLists(NumberList& list, NumberList& other, bool fresh) {
  list = NumberList();
  other = NumberList();
  for (int i = 0; i < 2000; ++i) {
    // Every fiftieth entry is one of three stored texts, ending in 0, 50 or 100. The digit texts
    // repeat every 700 entries: 1, 701 and 1401 give the same number.
    list.Append(i % 50 == 0 ? "号码" + std::to_string(i % 150) : std::to_string(13800000000LL + i % 700));
    if (i % 4 == 0) other.Append(i % 40 == 0 ? "号码" + std::to_string(i) : std::to_string(13800000000LL + i));
  }
  if (fresh) {
    list.KeyCount();
    other.KeyCount();
  }
}

}  // namespace

// Every operation that changes a list has what it needs before it changes anything: when any one of its
// allocations fails, both lists are as they were, entries, order and counts; otherwise the operation
// is whole. Swept over every allocation, with counts waiting to be derived and with fresh ones.
TEST(NumberList, AFailedAllocationLeavesBothListsAsTheyWere) {
  // States when an operation is expected to allocate: not at all, in any case, or only while the
  // counts are stale. The sweep checks the expectation too, so a new allocation in an operation
  // marked kNone fails the test.
  enum Memory { kNone, kAlways, kToDeriveCounts };
  struct Operation {
    const char* name;
    Memory memory;
    std::function<void(NumberList&, NumberList&)> run;
  };
  NullProgress progress;
  const Operation operations[] = {
      {"append", kAlways,
       [](NumberList& list, NumberList&) {
         // A single failed Append leaves the list intact, but the entries appended before it would
         // remain. The transaction takes those back when the exception leaves the scope, and makes
         // the whole loop one operation.
         AppendTransaction appends(list);
         for (int i = 0; i < 3000; ++i) list.Append(i % 7 ? std::to_string(15000000000LL + i) : "新" + std::to_string(i));
         appends.Commit();
       }},
      {"append entries of the other list", kAlways,
       [](NumberList& list, NumberList& other) {
         AppendTransaction appends(list);
         for (int i = 0; i < other.Size(); ++i) list.AppendEntryOf(other, i);
         appends.Commit();
       }},
      {"sort", kToDeriveCounts, [&](NumberList& list, NumberList&) { list.RebuildFromCounts(progress); }},
      {"unique", kToDeriveCounts, [&](NumberList& list, NumberList&) { list.MakeUnique(progress); }},
      {"shuffle", kAlways,
       [&](NumberList& list, NumberList&) { list.Shuffle([](size_t i) { return i / 2; }, progress); }},
      {"filter", kAlways, [&](NumberList& list, NumberList& other) { list.RemoveOneOccurrenceOfEach(other, progress); }},
      {"move down", kAlways,
       [](NumberList& list, NumberList& other) {
         list.MoveWhere(other, [](int i, NumberList::Key) { return i % 3 != 1; });
       }},
      {"move up", kAlways,
       [](NumberList& list, NumberList& other) { other.MoveWhere(list, [](int i, NumberList::Key) { return i % 2; }); }},
      {"remove marked", kNone,
       [](NumberList& list, NumberList&) {
         std::vector<bool> marked(static_cast<size_t>(list.Size()));
         for (size_t i = 0; i < marked.size(); i += 3) marked[i] = true;
         list.RemoveMarked(marked);
       }},
      {"remove first", kNone, [](NumberList& list, NumberList&) { list.RemoveFirst(777); }},
      {"remove at", kNone, [](NumberList& list, NumberList&) { list.RemoveAt(5); }},
      {"clear", kNone, [](NumberList& list, NumberList&) { list.Clear(); }},
  };
  for (bool fresh : {false, true}) {
    for (const Operation& operation : operations) {
      SCOPED_TRACE(std::string(operation.name) + (fresh ? ", counts fresh" : ", counts to be derived"));
      NumberList list, other;
      FillLists(list, other, fresh);
      const ListsState before = StateOf(list, other);
      ListsState after;
      int failures = 0;
      const int64_t allocations = SweepAllocationFailures(
          [&] { FillLists(list, other, fresh); }, [&] { operation.run(list, other); },
          [&](bool failed, int64_t nth) {
            const ListsState now = StateOf(list, other);
            // In the run numbered 0 the operation must succeed, and its result becomes the
            // reference for a completed run. It must also differ from the starting state, or the
            // comparison after a failure could not tell an untouched list from a changed one.
            if (nth == 0) {
              ASSERT_FALSE(failed);
              ASSERT_NE(now, before);
              after = now;
            }
            failures += failed;
            EXPECT_TRUE(now == (failed ? before : after));
          });
      EXPECT_EQ(allocations > 0, operation.memory == kAlways || (operation.memory == kToDeriveCounts && !fresh))
          << allocations;
      // Each allocation made to fail has to surface as a failure of the whole operation; one that
      // was swallowed would leave this count short.
      EXPECT_EQ(failures, allocations);
    }
  }
}

// A sort of millions of keys is seconds of work: the bar climbs through it instead of waiting at 0.
TEST(RadixSort, MovesTheBarStepByStepAsItSorts) {
  std::mt19937_64 random(7);
  LargeVector<uint64_t> keys;
  // Draws 300000 numbers from 13000000000 to 18999999999, all of eleven digits, and sorts their
  // packed keys directly, without a list.
  for (int i = 0; i < 300000; ++i) {
    PackedKey key = 0;
    PackDigits(std::to_string(13000000000ULL + random() % 6000000000ULL), key);
    keys.push_back(key);
  }
  RecordingProgress progress;
  RadixSort(keys, progress);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // The bar may pause but must not move back, and it has to end at exactly 100.
  EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
  EXPECT_EQ(progress.positions.back(), 100);
  // The estimate is the most work the keys can need, so the bar may jump to 100 at the end, but it has
  // climbed step by step until then.
  EXPECT_GE(progress.positions.size(), 40u) << "the bar jumps";
}
