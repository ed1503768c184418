/*
 * Checks which entries the two moves take, the order they arrive in, the occurrence counts of both
 * lists and the positions sent to the progress bar. Most tests state their condition as a rule on
 * text, while one uses a test whose answer depends only on whether it was asked by key or by text.
 */
#include "rules/move_pass.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/testing/recording_progress.h"
#include "lists/testing/list_helpers.h"

namespace {

// A test given as a rule on the entry's text, asked the same way for packed entries.
class TextRule : public EntryTest {
 public:
  explicit TextRule(std::function<bool(std::string_view)> rule) : rule_(std::move(rule)) {}
  bool MatchesPacked(PackedKey key) const override {
    DigitBuffer digits;
    // The packed key is turned back into its digits, so the rule gives the same answer for an
    // entry however the list holds it.
    return rule_(std::string_view(digits, UnpackDigits(key, digits)));
  }
  bool MatchesText(std::string_view entry) const override { return rule_(entry); }

 private:
  std::function<bool(std::string_view)> rule_;
};

// Says which way each entry was asked.
class WhichWay : public EntryTest {
 public:
  // The two answers differ, so an entry that moves was asked by its key and one that stays was
  // asked by its text.
  bool MatchesPacked(PackedKey) const override { return true; }
  bool MatchesText(std::string_view) const override { return false; }
};

}  // namespace

TEST(MovePass, MovedEntriesArriveReversedAndTheRestKeepsItsOrder) {
  NumberList source, target;
  for (const char* t : {"13800000001", "13900000002", "13800000003", "x"}) source.Append(t);
  target.Append("first");
  RecordingProgress progress;
  // The length is compared first, because "x" has no third byte to look at.
  MovePass(source, target, TextRule([](std::string_view e) { return e.size() == 11 && e[2] == '8'; }),
           progress);
  EXPECT_EQ(EntriesOf(source), (std::vector<std::string>{"13900000002", "x"}));
  EXPECT_EQ(EntriesOf(target), (std::vector<std::string>{"first", "13800000003", "13800000001"}));
  // The scan starts at the last entry: i = 3 gives (4 - 3) * 100 / 4 = 25, and i = 0 gives 100.
  EXPECT_EQ(progress.positions, (std::vector<int>{25, 50, 75, 100}));
  EXPECT_TRUE(source.CountsMatchEntries());
  EXPECT_TRUE(target.CountsMatchEntries());
}

TEST(MovePass, AllCopiesOfAMatchingTextMoveTogether) {
  NumberList source, target;
  for (const char* t : {"a", "b", "a", "a"}) target.Append(t);
  source.Append("a");
  NullProgress progress;
  MovePass(target, source, TextRule([](std::string_view e) { return e == "a"; }), progress);
  // One copy was there before the pass and three arrive from the other list.
  EXPECT_EQ(source.OccurrenceCount("a"), 4);
  EXPECT_EQ(target.OccurrenceCount("a"), 0);
  EXPECT_EQ(EntriesOf(target), (std::vector<std::string>{"b"}));
}

TEST(MovePass, EmptyOriginDoesNothing) {
  NumberList source, target;
  RecordingProgress progress;
  // The rule accepts everything, so only the empty origin can explain that nothing moves.
  MovePass(source, target, TextRule([](std::string_view) { return true; }), progress);
  EXPECT_EQ(target.Size(), 0);
  EXPECT_TRUE(progress.positions.empty());
}

// Digit entries are answered from their keys, every other entry from its text.
TEST(MovePass, DigitEntriesAreTestedOnTheirKeys) {
  // A key holds up to 15 digits, so the 12-digit entry is packed, while the 16-digit one and " 1"
  // with its blank stay texts.
  NumberList source = ListOf({"13800000001", "x", "138000000011", " 1", "1234567890123456", "7"}), target;
  NullProgress progress;
  MovePass(source, target, WhichWay(), progress);
  EXPECT_EQ(EntriesOf(target), (std::vector<std::string>{"7", "138000000011", "13800000001"}));
  EXPECT_EQ(EntriesOf(source), (std::vector<std::string>{"x", " 1", "1234567890123456"}));
}

TEST(MoveAll, KeepsOrderAndDuplicatesAndEmptiesTheOrigin) {
  NumberList source, target;
  for (const char* t : {"13800000001", "13800000001", "13900000002"}) source.Append(t);
  target.Append("x");
  RecordingProgress progress;
  MoveAll(source, target, progress);
  EXPECT_EQ(EntriesOf(target), (std::vector<std::string>{"x", "13800000001", "13800000001", "13900000002"}));
  EXPECT_EQ(target.OccurrenceCount("13800000001"), 2);
  EXPECT_EQ(source.Size(), 0);
  EXPECT_EQ(source.KeyCount(), 0);
  // The bar is set before each entry is appended, so with three entries it stops at 2 * 100 / 3 =
  // 66 and does not reach 100.
  EXPECT_EQ(progress.positions, (std::vector<int>{0, 33, 66}));
}
