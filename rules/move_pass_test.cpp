#include "rules/move_pass.h"

#include <gtest/gtest.h>

#include "framework/testing/recording_progress.h"
#include "lists/testing/list_helpers.h"

TEST(MovePass, MovedEntriesArriveReversedAndTheRestKeepsItsOrder) {
  NumberList source, target;
  for (const char* t : {"13800000001", "13900000002", "13800000003", "x"}) source.Append(t);
  target.Append("first");
  RecordingProgress progress;
  MovePass(
      source, target, [](const std::string& e) { return e.size() == 11 && e[2] == '8'; }, progress);
  EXPECT_EQ(EntriesOf(source), (std::vector<std::string>{"13900000002", "x"}));
  EXPECT_EQ(EntriesOf(target), (std::vector<std::string>{"first", "13800000003", "13800000001"}));
  EXPECT_EQ(progress.positions, (std::vector<int>{25, 50, 75, 100}));
  EXPECT_TRUE(source.CountsMatchEntries());
  EXPECT_TRUE(target.CountsMatchEntries());
}

TEST(MovePass, AllCopiesOfAMatchingTextMoveTogether) {
  NumberList source, target;
  for (const char* t : {"a", "b", "a", "a"}) target.Append(t);
  source.Append("a");
  NullProgress progress;
  MovePass(
      target, source, [](const std::string& e) { return e == "a"; }, progress);
  EXPECT_EQ(source.OccurrenceCount("a"), 4);
  EXPECT_EQ(target.OccurrenceCount("a"), 0);
  EXPECT_EQ(EntriesOf(target), (std::vector<std::string>{"b"}));
}

TEST(MovePass, EmptyOriginDoesNothing) {
  NumberList source, target;
  RecordingProgress progress;
  MovePass(
      source, target, [](const std::string&) { return true; }, progress);
  EXPECT_EQ(target.Size(), 0);
  EXPECT_TRUE(progress.positions.empty());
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
  EXPECT_EQ(progress.positions, (std::vector<int>{0, 33, 66}));
}
