/*
 * Exercises memarr, whose block holds pointers to elements it owns, and valarr, whose block holds
 * the records themselves. The tests build small lists with insert(-1), change them, and compare
 * addresses, block and capacity as well as values, since a wrong copy or move can leave the values
 * right. Ownership shows in the live counters of Counted and Named, set to zero before a list is
 * built and expected at zero after its scope closes. The debug flags are global, so a test that
 * sets the trace bit restores them. Failing calls run as death tests, in a child process.
 */
#include "memarr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "lib/error_core.h"
#include "lib/exact_stderr.h"
#include "string2.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::KilledBySignal;

// Counts live objects, so that ownership mistakes (leaks, double deletes,
// missing copies) show.
struct Counted {
  static int alive;
  int value = 0;
  Counted() { ++alive; }
  // A declared copy constructor keeps the compiler from adding a move constructor, so an element
  // passed on by value in any way is counted as one more object. Assignment makes no object and
  // leaves the count alone.
  Counted(const Counted& other) : value(other.value) { ++alive; }
  Counted& operator=(const Counted& other) = default;
  ~Counted() { --alive; }
};
int Counted::alive = 0;

// Reads through the const operator[] into a separate vector, so the result can be compared as a
// whole and later changes to the list do not reach it.
std::vector<int> values_of(const memarr<int>& a) {
  std::vector<int> values;
  for (int i = 0; i < a.count; ++i) values.push_back(a[i]);
  return values;
}

memarr<int> array_of(std::initializer_list<int> values) {
  memarr<int> a;
  for (int v : values) a.insert(-1) = v;
  return a;
}

// The block is given up with the last element: items is null before the first insertion and again
// after the removal, not a block with nothing in it.
TEST(MemarrTest, InsertAndRemoveKeepExactCount) {
  memarr<int> a;
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.items, nullptr);
  a.insert(-1) = 7;
  ASSERT_EQ(a.count, 1);
  EXPECT_EQ(a[0], 7);
  a.remove(0);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.items, nullptr);
}

// From 1 2 3, insert(0) gives 0 1 2 3 and insert(2) gives 0 1 15 2 3. The removals then take out
// the 15, the 0 and the 4, each index counted in the array as the removal before it left it.
TEST(MemarrTest, InsertAtIndexMovesLaterElementsUp) {
  memarr<int> a = array_of({1, 2, 3});
  a.insert(0) = 0;
  a.insert(2) = 15;
  a.insert(5) = 4;  // at count: appends
  EXPECT_EQ(values_of(a), (std::vector<int>{0, 1, 15, 2, 3, 4}));
  a.remove(2);
  a.remove(0);
  a.remove(a.count - 1);
  EXPECT_EQ(values_of(a), (std::vector<int>{1, 2, 3}));
}

// insert returns a reference to the new element, so these checks read it before anything has been
// assigned.
TEST(MemarrTest, NewElementIsDefaultConstructedAndZeroForInts) {
  memarr<int> a;
  EXPECT_EQ(a.insert(-1), 0);
  memarr<string2> texts;
  EXPECT_STREQ(texts.insert(-1).text, "");
}

// A hundred insertions at the front push the first element from index 0 to 100, and fifty removals
// there bring it to 50. Its address holds because the block's pointers are shifted, not the
// elements.
TEST(MemarrTest, ElementsKeepTheirAddressWhileTheArrayChanges) {
  memarr<int> a;
  int* first = &a.insert(-1);
  *first = 42;
  for (int i = 0; i < 100; ++i) a.insert(0);
  for (int i = 0; i < 50; ++i) a.remove(0);
  EXPECT_EQ(&a[50], first);
  EXPECT_EQ(*first, 42);
}

// The count goes 3, then 2 after the removal, 4 once the copy has made its own two, and 2 when the
// copy is cleared. A copy that shared pointers would stay at 2 in the third step and delete the
// same elements twice later.
TEST(MemarrTest, ArrayOwnsItsElements) {
  Counted::alive = 0;
  {
    memarr<Counted> a(3);
    EXPECT_EQ(Counted::alive, 3);
    a.remove(1);
    EXPECT_EQ(Counted::alive, 2);
    memarr<Counted> copy(a);
    EXPECT_EQ(Counted::alive, 4);
    copy.clear();
    EXPECT_EQ(Counted::alive, 2);
    EXPECT_EQ(copy.items, nullptr);
  }
  EXPECT_EQ(Counted::alive, 0);
}

// Three texts over five: the first three places take new values and the two surplus elements have
// to go. The write to five[0] and the address comparison tell real copies from shared pointers.
TEST(MemarrTest, AssignmentLeavesExactCopies) {
  memarr<string2> three;
  for (const char* t : {"lrm", "ac", "ppc"}) three.insert(-1) = t;
  memarr<string2> five;
  for (int i = 0; i < 5; ++i) five.insert(-1) = "old";
  five = three;
  ASSERT_EQ(five.count, 3);
  EXPECT_STREQ(five[0].text, "lrm");
  EXPECT_STREQ(five[1].text, "ac");
  EXPECT_STREQ(five[2].text, "ppc");
  five[0] = "changed";  // copies, not shared elements
  EXPECT_STREQ(three[0].text, "lrm");
  EXPECT_NE(&five[1], &three[1]);
}

// Deleting the target's elements before reading the source would lose both values here. An append
// that compared its index with the growing count would not end, so the number to append has to be
// settled first.
TEST(MemarrTest, SelfAssignmentAndSelfAppendKeepElements) {
  memarr<int> a = array_of({1, 2});
  memarr<int>& same = a;
  a = same;
  EXPECT_EQ(values_of(a), (std::vector<int>{1, 2}));
  a.append_all(a);
  EXPECT_EQ(values_of(a), (std::vector<int>{1, 2, 1, 2}));
}

TEST(MemarrMoveTest, MovesTakeOverTheElementsAndLeaveTheSourceEmpty) {
  Counted::alive = 0;
  {
    memarr<Counted> source(3);
    for (int i = 0; i < 3; ++i) source[i].value = 10 + i;
    // This address is followed through every move below. It can stay the same only if the pointers
    // are handed on; copied elements would have new addresses.
    Counted* second = &source[1];

    memarr<Counted> built(std::move(source));
    EXPECT_EQ(Counted::alive, 3);  // nothing copied
    ASSERT_EQ(built.count, 3);
    EXPECT_EQ(&built[1], second);
    EXPECT_EQ(built[2].value, 12);
    EXPECT_EQ(source.count, 0);
    EXPECT_EQ(source.capacity, 0);
    EXPECT_EQ(source.items, nullptr);

    memarr<Counted> assigned(2);  // its own elements are deleted
    // Three elements in built and two in assigned. The move deletes those two and takes over the
    // three, so the count falls to 3.
    EXPECT_EQ(Counted::alive, 5);
    assigned = std::move(built);
    EXPECT_EQ(Counted::alive, 3);
    ASSERT_EQ(assigned.count, 3);
    EXPECT_EQ(&assigned[1], second);
    EXPECT_EQ(assigned[0].value, 10);
    EXPECT_EQ(built.count, 0);
    EXPECT_EQ(built.items, nullptr);

    memarr<Counted>& same = assigned;
    // A move onto itself must not release the block before taking it over: the three elements have
    // to survive at their addresses.
    assigned = std::move(same);
    EXPECT_EQ(assigned.count, 3);
    EXPECT_EQ(&assigned[1], second);

    // a moved-from array is an empty array like any other
    source.insert(-1).value = 7;
    // source holds one new element at this point, so four are alive. The move deletes it and
    // brings back the original three, with the 11 that was set at index 1 in the beginning.
    source = std::move(assigned);
    EXPECT_EQ(Counted::alive, 3);
    EXPECT_EQ(source[1].value, 11);
  }
  EXPECT_EQ(Counted::alive, 0);
}

// The elements of the outer list are lists themselves. append_moved adds one at the end and lets
// it take over the argument's block, so three objects stay alive where a copy would have made six.
TEST(MemarrMoveTest, AppendMovedTakesOverTheValuesElements) {
  Counted::alive = 0;
  {
    memarr<memarr<Counted>> lists;
    // An empty list goes in first, so that the appended one must land at index 1 and the returned
    // reference is checked against a place other than the first.
    lists.insert(-1);
    memarr<Counted> moved(3);
    moved[2].value = 12;
    Counted* last = &moved[2];
    memarr<Counted>& appended = lists.append_moved(std::move(moved));
    EXPECT_EQ(&appended, &lists[1]);
    ASSERT_EQ(lists.count, 2);
    ASSERT_EQ(appended.count, 3);
    EXPECT_EQ(&appended[2], last);  // taken over, not copied
    EXPECT_EQ(appended[2].value, 12);
    EXPECT_EQ(Counted::alive, 3);
    EXPECT_EQ(moved.count, 0);
  }
  EXPECT_EQ(Counted::alive, 0);
}

// There is no block to hand on, so the target ends with null. Its capacity has to fall to 0 along
// with its count, or it would promise room that does not exist.
TEST(MemarrMoveTest, EmptyArraysMoveWithoutABlock) {
  memarr<int> empty;
  memarr<int> built(std::move(empty));
  EXPECT_EQ(built.items, nullptr);
  memarr<int> target = array_of({1, 2});
  target = std::move(built);
  EXPECT_EQ(target.count, 0);
  EXPECT_EQ(target.capacity, 0);
  EXPECT_EQ(target.items, nullptr);
}

// Building from source creates and deletes nothing, so it writes no line; the assignment deletes
// the target's single old element. That address is taken beforehand, and the trace is on just for
// the two moves, so the lists' setup adds no lines.
TEST(MemarrMoveTest, TraceNamesOnlyTheTargetsOldElements) {
  memarr<int> source = array_of({1, 2});
  memarr<int> target = array_of({3});
  int* old = &target[0];
  int saved = memarr_debug_flags;
  memarr_debug_flags = memarr_check_removal | memarr_trace;
  testing::internal::CaptureStderr();
  memarr<int> built(std::move(source));
  target = std::move(built);
  memarr_debug_flags = saved;
  char expected[100];
  snprintf(expected, sizeof expected, "delete %p\n", static_cast<void*>(old));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
  EXPECT_EQ(values_of(target), (std::vector<int>{1, 2}));
}

// sort passes the addresses of entries in the block, and each entry is an int*, so it takes two
// dereferences to reach the values. The small values used here keep the difference within an int.
int compare_int_pointers(const void* a, const void* b) {
  return **static_cast<int* const*>(a) - **static_cast<int* const*>(b);
}

// The 3 starts at index 0 and ends at index 2 with its old address. An empty array is sorted as
// well, since it has no block to pass on.
TEST(MemarrTest, SortOrdersElementPointers) {
  memarr<int> a = array_of({3, 1, 2});
  int* three = &a[0];
  a.sort(compare_int_pointers);
  EXPECT_EQ(values_of(a), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(&a[2], three);  // the elements themselves do not move
  memarr<int> empty;
  empty.sort(compare_int_pointers);
  EXPECT_EQ(empty.count, 0);
}

TEST(MemarrTest, IndexOfFindsFirstEqualElement) {
  memarr<int> a = array_of({4, 5, 4});
  EXPECT_EQ(a.index_of(4), 0);
  EXPECT_EQ(a.index_of(5), 1);
  EXPECT_EQ(a.index_of(6), -1);
  // A list without a block: the search has to stop at the count of 0 before it reads anything.
  EXPECT_EQ(memarr<int>().index_of(0), -1);

  int x = 1, y = 1;  // equal values, different objects
  // With int* as the element type, == compares addresses. A search that compared the ints pointed
  // at would stop at index 0, since x is 1 too; the right answer is 1.
  memarr<int*> pointers;
  pointers.insert(-1) = &x;
  pointers.insert(-1) = &y;
  EXPECT_EQ(pointers.index_of(&y), 1);
  EXPECT_EQ(pointers.count, 2);
}

TEST(MemarrTest, TraceNamesEveryCreationAndDeletion) {
  int saved = memarr_debug_flags;
  memarr_debug_flags = memarr_check_removal | memarr_trace;
  testing::internal::CaptureStderr();
  {
    memarr<int> a;
    int* first = &a.insert(-1);
    int* second = &a.insert(-1);
    // Inserted between the other two, so the order is first, third, second. remove(1) therefore
    // deletes third, and clear works from the end: second, then first.
    int* third = &a.insert(1);
    a.remove(1);
    a.clear();
    memarr_debug_flags = saved;
    char expected[300];
    snprintf(expected, sizeof expected, "new %p\nnew %p\nnew %p\ndelete %p\ndelete %p\ndelete %p\n",
             static_cast<void*>(first), static_cast<void*>(second), static_cast<void*>(third),
             static_cast<void*>(third), static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
  }
}

// Depends on the flags standing at their default, which lacks the trace bit, and so on the other
// tests having restored them.
TEST(MemarrTest, NoTraceWithoutItsBit) {
  testing::internal::CaptureStderr();
  {
    memarr<int> a(2);
    a.remove(0);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Both the const and the plain operator[] are tried. last() on an empty array asks for index count
// - 1, which is why the message names element -1 of 0. remove reports a bad index in the same
// words.
TEST(MemarrDeathTest, AccessOutsideTheArrayFails) {
  memarr<int> a = array_of({1, 2, 3});
  const memarr<int>& reader = a;
  memarr<int> empty;
  EXPECT_EXIT(a[-1], KilledBySignal(SIGABRT), exact_stderr("cannot access element -1 of 3\n"));
  EXPECT_EXIT(a[3], KilledBySignal(SIGABRT), exact_stderr("cannot access element 3 of 3\n"));
  EXPECT_EXIT(reader[7], KilledBySignal(SIGABRT), exact_stderr("cannot access element 7 of 3\n"));
  EXPECT_EXIT(empty.last(), KilledBySignal(SIGABRT), exact_stderr("cannot access element -1 of 0\n"));
  EXPECT_EXIT(a.remove(3), KilledBySignal(SIGABRT), exact_stderr("cannot access element 3 of 3\n"));
}

// Valid places are 0 to count, and -1 to append, so 4 and -2 are the nearest wrong ones for three
// elements. The failure is a panic with status 255, not the abort that a bad access causes.
TEST(MemarrDeathTest, InsertBeyondTheCountPanics) {
  memarr<int> a = array_of({1, 2, 3});
  EXPECT_EXIT(a.insert(4), ExitedWithCode(255), stderr_then_panic("new at 4 size 3\n", "memarr.h"));
  EXPECT_EXIT(a.insert(-2), ExitedWithCode(255), stderr_then_panic("new at -2 size 3\n", "memarr.h"));
}

TEST(MemarrTest, GrowingKeepsElementsAndTheirAddresses) {
  memarr<int> a;
  std::vector<int*> addresses;
  for (int i = 0; i < 1000; ++i) {
    a.insert(-1) = i;
    // Recorded as soon as the element exists, before later growth can replace the block, so the
    // second loop compares addresses across every growth that followed.
    addresses.push_back(&a[i]);
    ASSERT_GE(a.capacity, a.count);
  }
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(a[i], i);
    ASSERT_EQ(&a[i], addresses[i]);
  }
  // For 1000 elements the capacity may be at most 2003, about one spare place for each element
  // held.
  EXPECT_LT(a.capacity, 2 * a.count + 4);  // doubling, not one block per element
}

TEST(MemarrTest, ReserveGivesRoomWithoutChangingTheElements) {
  memarr<int> a = array_of({1, 2, 3});
  a.reserve(0);  // below the count: nothing happens
  EXPECT_EQ(values_of(a), (std::vector<int>{1, 2, 3}));
  a.reserve(100);
  ASSERT_GE(a.capacity, 100);
  int** block = a.items.raw;
  // Three elements and 97 more make 100, the least room that was reserved. Each goes in at the
  // front, so the last one, -96, is at index 0 and the old 3 has moved from index 2 to 99.
  for (int i = 0; i < 97; ++i) a.insert(0) = -i;
  EXPECT_EQ(a.items, block);  // all within the reserved room
  EXPECT_EQ(a.count, 100);
  EXPECT_EQ(a[99], 3);
  EXPECT_EQ(a[0], -96);

  memarr<int> empty;
  // Here a block exists while the count is 0. clear has to release it even though there is no
  // element to delete.
  empty.reserve(5);
  EXPECT_EQ(empty.count, 0);
  EXPECT_GE(empty.capacity, 5);
  empty.clear();
  EXPECT_EQ(empty.items, nullptr);
  EXPECT_EQ(empty.capacity, 0);
}

TEST(MemarrTest, ShrinkingKeepsTheRestAndReleasesAtZero) {
  memarr<int> a;
  for (int i = 0; i < 64; ++i) a.insert(-1) = i;
  // The capacity at 64 elements. Removing 61 of them must bring it down, though not below the
  // count.
  int full = a.capacity;
  while (a.count > 3) a.remove(0);  // removing from the front moves the rest down
  EXPECT_LT(a.capacity, full);
  EXPECT_GE(a.capacity, a.count);
  EXPECT_EQ(values_of(a), (std::vector<int>{61, 62, 63}));
  a.insert(1) = 100;  // the smaller block still takes insertions
  EXPECT_EQ(values_of(a), (std::vector<int>{61, 100, 62, 63}));
  while (a.count > 0) a.remove(a.count - 1);
  EXPECT_EQ(a.items, nullptr);
  EXPECT_EQ(a.capacity, 0);
  a.insert(-1) = 5;  // and an emptied array grows again
  EXPECT_EQ(values_of(a), (std::vector<int>{5}));
}

TEST(MemarrTest, CopiesHaveTheirOwnElementsAfterGrowth) {
  Counted::alive = 0;
  {
    memarr<Counted> a;
    for (int i = 0; i < 20; ++i) a.insert(-1).value = i;
    memarr<Counted> copy(a);
    EXPECT_EQ(copy.count, 20);
    EXPECT_GE(copy.capacity, 20);
    copy.append_all(copy);  // the source grows while it is read
    ASSERT_EQ(copy.count, 40);
    // The second half repeats the first: index 25 holds 5, as index 5 does. With 20 elements in a
    // and 40 in copy, 60 are alive below.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(copy[i].value, i % 20);
    EXPECT_EQ(Counted::alive, 60);
  }
  EXPECT_EQ(Counted::alive, 0);
}

// A plain record with member defaults, copied and assigned in place.
struct Slot {
  // The default is not zero, so an element that was merely zero-filled instead of constructed
  // would show.
  int number = -1;
  char label[16] = "";
};

// A record that opts in to assignment in place and counts its live objects.
struct Named {
  static int alive;
  string2 name;
  int value = 0;
  Named() { ++alive; }
  Named(const Named& other) : name(other.name), value(other.value) { ++alive; }
  Named& operator=(const Named& other) = default;
  ~Named() { --alive; }
};
int Named::alive = 0;

}  // namespace

// A specialization must stand in a namespace that encloses the template, so the unnamed namespace
// is closed around it. It also has to come before the first use of memarr<Named> that depends on
// it. Slot, a plain record, needs no such line.
template <>
inline constexpr bool memarr_assigns_in_place<Named> = true;

namespace {

// For example, slots_numbered(3, 5) gives the numbers 5, 6 and 7 with the labels "slot 5" to "slot
// 7". snprintf keeps each label within its 16 bytes, the terminator included.
memarr<Slot> slots_numbered(int n, int first) {
  memarr<Slot> a;
  for (int i = 0; i < n; ++i) {
    Slot& slot = a.insert(-1);
    slot.number = first + i;
    snprintf(slot.label, sizeof slot.label, "slot %d", first + i);
  }
  return a;
}

// The sixteen pairs cover growing, shrinking, equal sizes and empty on either side. Sources are
// numbered from 100 and targets from 0, so a value left over from the target is recognised.
TEST(MemarrAssignInPlaceTest, PlainRecordsOfEverySizeBecomeExactCopies) {
  for (int from : {0, 1, 3, 9}) {
    for (int to : {0, 1, 3, 9}) {
      SCOPED_TRACE(testing::Message() << from << " over " << to);
      memarr<Slot> source = slots_numbered(from, 100);
      memarr<Slot> target = slots_numbered(to, 0);
      std::vector<Slot*> before;
      for (int i = 0; i < target.count; ++i) before.push_back(&target[i]);
      target = source;
      ASSERT_EQ(target.count, from);
      ASSERT_GE(target.capacity, from);
      if (from == 0) {
        EXPECT_EQ(target.items, nullptr);
      }
      for (int i = 0; i < from; ++i) {
        EXPECT_EQ(target[i].number, 100 + i);
        EXPECT_EQ(std::string(target[i].label), "slot " + std::to_string(100 + i));
        EXPECT_NE(&target[i], &source[i]);
        // before has just `to` entries, so the test also keeps the index in range. For 9 over 3,
        // elements 0 to 2 are the old objects and 3 to 8 are new ones.
        if (i < to) {
          EXPECT_EQ(&target[i], before[i]);  // the element was reused
        }
      }
      if (from > 0) {
        target[0].number = 7;  // own elements, not shared ones
        EXPECT_EQ(source[0].number, 100);
      }
    }
  }
}

TEST(MemarrAssignInPlaceTest, CopiesOfPlainRecordsKeepEveryField) {
  memarr<Slot> source = slots_numbered(3, 5);
  source[1] = Slot();  // member defaults, as a new element has them
  memarr<Slot> copy(source);
  ASSERT_EQ(copy.count, 3);
  EXPECT_EQ(copy[0].number, 5);
  EXPECT_STREQ(copy[0].label, "slot 5");
  EXPECT_EQ(copy[1].number, -1);
  EXPECT_STREQ(copy[1].label, "");
  EXPECT_STREQ(copy[2].label, "slot 7");
}

TEST(MemarrAssignInPlaceTest, OptedInElementsAreNeitherLostNorLeaked) {
  Named::alive = 0;
  {
    memarr<Named> three;
    for (const char* t : {"alpha", "beta", "gamma"}) three.insert(-1).name = t;
    memarr<Named> target;
    for (int i = 0; i < 5; ++i) target.insert(-1).name = "old";
    target = three;  // shrinking
    // Three in each list: three of the five old elements were overwritten and the other two
    // deleted.
    EXPECT_EQ(Named::alive, 6);
    ASSERT_EQ(target.count, 3);
    EXPECT_STREQ(target[2].name.text, "gamma");
    three.insert(-1).name = "delta";
    target = three;  // growing
    // Four in each list. Three of the target's were overwritten again and one was added.
    EXPECT_EQ(Named::alive, 8);
    ASSERT_EQ(target.count, 4);
    EXPECT_STREQ(target[0].name.text, "alpha");
    EXPECT_STREQ(target[3].name.text, "delta");
    // The right side is a temporary, so this is a move assignment from an empty list. The target's
    // four elements go, and the four in three remain.
    target = memarr<Named>();  // to empty
    EXPECT_EQ(Named::alive, 4);
    EXPECT_EQ(target.items, nullptr);
    EXPECT_EQ(target.capacity, 0);
  }
  EXPECT_EQ(Named::alive, 0);
}

// The 4 is overwritten where it stands, which creates and deletes nothing and so leaves no trace.
// The surplus two are deleted from the end, third before second.
TEST(MemarrAssignInPlaceTest, TraceNamesTheElementsAnAssignmentRemoves) {
  memarr<int> source = array_of({1});
  memarr<int> target = array_of({4, 5, 6});
  int* second = &target[1];
  int* third = &target[2];
  int saved = memarr_debug_flags;
  memarr_debug_flags = memarr_check_removal | memarr_trace;
  testing::internal::CaptureStderr();
  target = source;
  memarr_debug_flags = saved;
  char expected[100];
  snprintf(expected, sizeof expected, "delete %p\ndelete %p\n", static_cast<void*>(third),
           static_cast<void*>(second));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
  EXPECT_EQ(values_of(target), (std::vector<int>{1}));
}

// There are no member defaults here, so the zeros that the tests find in new records come from
// valarr's own filling.
struct Record {
  int code;
  double weight;
};

TEST(ValarrTest, ResizeKeepsRecordsAndZeroFillsNewOnes) {
  valarr<Record> a;
  a.resize(2);
  a[0] = {1, 1.5};
  a[1] = {2, 2.5};
  a.resize(5);
  ASSERT_EQ(a.count, 5);
  EXPECT_EQ(a[1].code, 2);
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(a[i].code, 0);
    EXPECT_EQ(a[i].weight, 0.0);
  }
  a[4] = {9, 9.0};
  a.resize(2);
  a.resize(3);  // what was dropped does not come back
  EXPECT_EQ(a[0].code, 1);
  EXPECT_EQ(a[1].weight, 2.5);
  EXPECT_EQ(a[2].code, 0);
  a.resize(0);
  EXPECT_EQ(a.items, nullptr);
}

TEST(ValarrTest, InsertMovesRecordsUpAndReturnsZeroedRecord) {
  valarr<Record> a;
  a.insert(-1) = {1, 1.0};
  a.insert(-1) = {2, 2.0};
  a[0].code = 1;
  // The records themselves move up here, unlike memarr's elements, so a reference from an earlier
  // insert does not follow its record. Index 0 held code 1 until now; without clearing, the new
  // record would still read 1.
  Record& first = a.insert(0);
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(first.weight, 0.0);
  ASSERT_EQ(a.count, 3);
  EXPECT_EQ(a[1].code, 1);
  EXPECT_EQ(a[2].code, 2);
  EXPECT_EQ(a.last().weight, 2.0);
}

// Removing index 1 brings the 3 down into its place. The last removal gives up the block, as in
// memarr.
TEST(ValarrTest, RemoveMovesRecordsDown) {
  valarr<int> a;
  for (int v : {1, 2, 3}) a.insert(-1) = v;
  a.remove(1);
  ASSERT_EQ(a.count, 2);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[1], 3);
  a.remove(1);
  a.remove(0);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.items, nullptr);
}

TEST(ValarrTest, GrowthAndShrinkingKeepRecords) {
  valarr<Record> a;
  for (int i = 0; i < 500; ++i) a.insert(-1) = {i, i * 0.5};
  ASSERT_EQ(a.count, 500);
  EXPECT_GE(a.capacity, 500);
  EXPECT_LT(a.capacity, 1004);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(a[i].code, i);
  while (a.count > 2) a.remove(0);
  EXPECT_LT(a.capacity, 500);
  // 498 removals from the front leave records 498 and 499, and the second weighs 499 * 0.5 =
  // 249.5.
  EXPECT_EQ(a[0].code, 498);
  EXPECT_EQ(a[1].weight, 249.5);
  a.reserve(50);
  EXPECT_GE(a.capacity, 50);
  EXPECT_EQ(a.count, 2);
  a.resize(4);  // within the room: the new records are zero-filled all the same
  EXPECT_EQ(a[3].code, 0);
  EXPECT_EQ(a[1].code, 499);
  a.resize(0);
  EXPECT_EQ(a.items, nullptr);
  EXPECT_EQ(a.capacity, 0);
}

// valarr's block holds the values, so sort passes their own addresses and one dereference is
// enough, where memarr's comparator needs two.
int compare_ints(const void* a, const void* b) { return *static_cast<const int*>(a) - *static_cast<const int*>(b); }

// The copy is made before the sort and must still begin with 3 after it. The assignment then
// brings the sorted order over while the two blocks stay separate.
TEST(ValarrTest, SortAndCopy) {
  valarr<int> a;
  for (int v : {3, 1, 2}) a.insert(-1) = v;
  valarr<int> copy(a);
  a.sort(compare_ints);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[2], 3);
  EXPECT_EQ(copy[0], 3);  // the copy has its own block
  copy = a;
  EXPECT_EQ(copy[0], 1);
  EXPECT_NE(copy.items, a.items);
}

TEST(ValarrTest, MovesTakeOverTheBlockAndLeaveTheSourceEmpty) {
  valarr<Record> source;
  for (int i = 0; i < 3; ++i) source.insert(-1) = {i, i + 0.5};
  // The plain pointer to the block, kept to recognise it after source has given it up. Finding it
  // again in built and then in assigned shows that no record was copied.
  Record* block = source.items.raw;

  valarr<Record> built(std::move(source));
  EXPECT_EQ(built.items, block);
  ASSERT_EQ(built.count, 3);
  EXPECT_EQ(built[2].weight, 2.5);
  EXPECT_EQ(source.items, nullptr);
  EXPECT_EQ(source.count, 0);
  EXPECT_EQ(source.capacity, 0);

  valarr<Record> assigned(4);
  assigned = std::move(built);
  EXPECT_EQ(assigned.items, block);
  EXPECT_EQ(assigned.count, 3);
  EXPECT_EQ(built.items, nullptr);
  EXPECT_EQ(built.count, 0);

  valarr<Record>& same = assigned;
  assigned = std::move(same);
  EXPECT_EQ(assigned.items, block);
  EXPECT_EQ(assigned[1].code, 1);

  source.insert(-1) = {9, 9.5};  // a moved-from array takes records again
  EXPECT_EQ(source.count, 1);
  EXPECT_EQ(source[0].code, 9);
}

// A record too large for the block pool, so that its room comes from
// operator new, which can be made to fail.
struct large_record {
  // The size of one element, and so the number of bytes named in the message that the failing
  // insertion must write.
  char room[4096] = {};
};
// An array that lives until the program ends, as the game's lists do.
memarr<large_record> records_at_exit;

// An insertion whose element cannot be made ends the program with the one
// message; the array, destroyed at exit, holds each of its elements once
// (an insertion in the middle had moved the later ones up and counted the
// new one already: the element after it was destroyed twice).
TEST(MemarrDeathTest, AnInsertionThatCannotAllocateLeavesTheArrayWhole) {
  // With two elements present, -1 appends, 0 goes in front of both and 1 between them. Room for
  // eight is reserved first, so the insertion needs no larger block and the allocation that fails
  // is the element's own. Each round runs in its own child process and leaves the parent's list
  // empty.
  for (int at : {-1, 0, 1}) {
    EXPECT_EXIT(
        {
          records_at_exit.reserve(8);
          records_at_exit.insert(-1);
          records_at_exit.insert(-1);
          fail_allocation_after(0);
          records_at_exit.insert(at);
        },
        testing::ExitedWithCode(1), exact_stderr("cannot alloc 4096 bytes\n"))
        << "at " << at;
  }
}

}  // namespace

// Code outside a list that reaches its elements straight through its block
// looks at them as code using the list's accessors does: a walk by index
// over `items` counts a look an element, and a sort over the block counts
// the elements it reaches; only `raw` reaches them uncounted.
TEST(ListLooksTest, WalksAndSortsOverTheBlockCountLooks) {
  memarr<int> pointers;
  valarr<int> values;
  for (int value : {30, 10, 20, 10}) {
    pointers.insert(-1) = value;
    values.insert(-1) = value;
  }
  // Returns how far the walk raised the calling thread's counter. The difference is needed because
  // earlier tests have raised it already.
  auto looks_of = [](auto walk) {
    long long before = list_element_looks;
    walk();
    return list_element_looks - before;
  };
  int sum = 0;
  EXPECT_EQ(looks_of([&] { for (int i = 0; i < pointers.count; ++i) sum += *pointers.items[i]; }), 4);
  EXPECT_EQ(looks_of([&] { for (int i = 0; i < values.count; ++i) sum += values.items[i]; }), 4);
  // Moving and comparing the position counts nothing; the dereference does, once for each of the
  // four values.
  EXPECT_EQ(looks_of([&] { for (auto at = values.items; at != values.items + values.count; ++at) sum += *at; }), 4);
  EXPECT_EQ(looks_of([&] { for (int i = 0; i < values.count; ++i) sum += values.items.raw[i]; }), 0);
  // 30 + 10 + 20 + 10 is 70, and the four walks add to the same sum, which makes 280. A walk that
  // gave the right count but read a wrong element would show here.
  EXPECT_EQ(sum, 4 * 70);  // every walk reached every element

  // A lower bound, because how often a sort reads an element is up to the standard library. The
  // entries being sorted are pointers, so the comparison has to dereference them.
  EXPECT_GE(looks_of([&] {
              std::stable_sort(pointers.items, pointers.items + pointers.count,
                               [](const int* a, const int* b) { return *a < *b; });
            }),
            4);
  EXPECT_GE(looks_of([&] { std::sort(values.items, values.items + values.count); }), 4);
  std::vector<int> sorted_pointers, sorted_values;
  for (int i = 0; i < pointers.count; ++i) sorted_pointers.push_back(pointers[i]);
  for (int i = 0; i < values.count; ++i) sorted_values.push_back(values[i]);
  EXPECT_EQ(sorted_pointers, (std::vector<int>{10, 10, 20, 30}));
  EXPECT_EQ(sorted_values, (std::vector<int>{10, 10, 20, 30}));
}
