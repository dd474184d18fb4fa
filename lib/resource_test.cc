/*
 * Tests the resource base class directly and through a derived class that counts its checks, and
 * name normalizing on a small table. The load helper walks an object through finish, an emptied
 * needed list and the optional check, so no database is needed. The death test expects panic to
 * end the process.
 */
#include "lib/resource.h"

#include <gtest/gtest.h>

#include <cstring>


namespace {

// A resource that counts its checks, as a landscape or design would, and
// tells when its own destructor has run.
class checked_resource : public resource {
 public:
  int checks = 0;
  // May stay null; otherwise it must point to a bool that outlives the object.
  bool* destroyed = nullptr;
  // Not marked override: with a base destructor that is not virtual this
  // still builds, and the test below fails.
  ~checked_resource() {
    if (destroyed != nullptr) *destroyed = true;
  }
  string2 check(output_settings*) override {
    ++checks;
    // Not empty, so a check that ran can be told from the empty text load returns without one.
    return string2("broken");
  }
};

// What the resource database does with a freshly parsed resource: finish,
// load what is needed, and check only when asked to.
string2 load(resource& r) {
  r.finish();
  // No slot is filled here: the list is just emptied before the check, which gets null settings.
  r.needed.clear();
  return r.check_when_loaded ? r.check(nullptr) : string2();
}

TEST(Resource, StartsEmptyWithBothFlagsClear) {
  resource r;
  EXPECT_STREQ(r.name.text, "");
  EXPECT_EQ(r.needed.count, 0);
  EXPECT_EQ(r.read_only, 0);
  EXPECT_EQ(r.check_when_loaded, 0);
}

TEST(Resource, CopyHasItsOwnNeededListWithSameKeysAndSlots) {
  resource* first_target = nullptr;
  resource* second_target = nullptr;
  resource original;
  original.name = "mech Scout";
  original.read_only = 1;
  original.check_when_loaded = 1;
  needed_resource& a = original.needed.insert(-1);
  a.name = "map alpha";
  // The slots point at locals that stay null; only their addresses are compared.
  a.slot = &first_target;
  needed_resource& b = original.needed.insert(-1);
  b.name = "mech Heavy_Scout";
  b.slot = &second_target;

  resource copy(original);
  resource assigned;
  assigned = original;
  for (resource* r : {&copy, &assigned}) {
    EXPECT_STREQ(r->name.text, "mech Scout");
    EXPECT_EQ(r->read_only, 1);
    EXPECT_EQ(r->check_when_loaded, 1);
    ASSERT_EQ(r->needed.count, 2);
    EXPECT_STREQ(r->needed[0].name.text, "map alpha");
    EXPECT_EQ(r->needed[0].slot, &first_target);
    EXPECT_STREQ(r->needed[1].name.text, "mech Heavy_Scout");
    EXPECT_EQ(r->needed[1].slot, &second_target);
    // Different addresses show that the entries and their texts were duplicated, while the slots
    // above still lead to the same targets.
    EXPECT_NE(&r->needed[0], &original.needed[0]);
    EXPECT_NE(r->needed[0].name.text, original.needed[0].name.text);
  }
  // Changing the original afterwards must leave both copies as they were.
  original.needed.clear();
  original.name = "gone";
  EXPECT_EQ(copy.needed.count, 2);
  EXPECT_STREQ(copy.needed[1].name.text, "mech Heavy_Scout");
  EXPECT_STREQ(assigned.name.text, "mech Scout");
}

TEST(Resource, DeletedThroughTheBaseRunsTheDerivedDestructor) {
  bool destroyed = false;
  checked_resource* derived = new checked_resource;
  derived->destroyed = &destroyed;
  resource* r = derived;
  r->needed.insert(-1).name = "map x";
  delete r;
  EXPECT_TRUE(destroyed);
}

TEST(Resource, CheckedOnlyWhenItAsks) {
  checked_resource quiet;
  // The flag is still 0 from the base constructor, so check is skipped and the count stays 0.
  EXPECT_STREQ(load(quiet).text, "");
  EXPECT_EQ(quiet.checks, 0);

  checked_resource asking;
  asking.check_when_loaded = 1;
  EXPECT_STREQ(load(asking).text, "broken");
  EXPECT_EQ(asking.checks, 1);
}

TEST(ResourceDeathTest, BaseCheckAndWriteAreInternalErrors) {
  resource r;
  // The leading directories are optional because __FILE__ holds the path as the compiler was given
  // it; any line number matches.
  const char* panic_here = "^panic in (.*/)?lib/resource\\.cc in line [0-9]+\n$";
  // The statement runs in a child process, so r is still usable for the next one.
  EXPECT_EXIT(r.check(nullptr), testing::ExitedWithCode(255), panic_here);
  EXPECT_EXIT(r.write(stdout), testing::ExitedWithCode(255), panic_here);
}

TEST(NormalizeResourceName, BlanksBecomeUnderscores) {
  struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"Heavy Scout 2", "Heavy_Scout_2"},
      {"Scout", "Scout"},
      {" two  blanks ", "_two__blanks_"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(normalize_resource_name(string2(c.name)).text, c.expected) << c.name;
  }
}

}  // namespace
