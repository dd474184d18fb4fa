/*
 * Checks the availability section on two levels. The parameterised cases hand a list straight to
 * print_availability_list and compare the raw texts, markup included, that a capturing writer
 * keeps in order. The fixture tests print through design_ and read back what reached the output or
 * the message file. Those for whole designs first fill config_, since print_availability narrows
 * one list by the design's own entries and then by each component's.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/test_case_names.h"
#include "readout/availability_test_support.h"
#include "readout/readout_test_support.h"

namespace {

// A design that keeps every text its printing writes.
class capturing_design : public mech_design {
 public:
  std::vector<std::string> texts;
  void capture(string2 text) { texts.push_back(text.text); }
  // The cast turns a member of the derived class into the base's pointer type. Calling through it
  // is valid only on a capturing_design, which holds here because the printing calls the writer on
  // its own object.
  text_writer writer() { return static_cast<text_writer>(&capturing_design::capture); }
};

struct print_case {
  const char* name;
  const char* entries;  // put into shape as design completion does
  std::vector<std::string> texts;
};
// GoogleTest finds this by argument type and shows the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const print_case& c, std::ostream* out) { *out << c.name; }

// The printing puts "<dt>" before a title that is not empty, and writes it only when the list has
// entries.
const char* const title = "<dt><bold>Availability:</bold>";

// In the entries, "!" marks a point in time, "all" every group and "-" no group. Lines are sorted
// by name, so the nameless line of every group comes first. A period ends the day before the entry
// that drops its group: with "com,tar@3025 tar@3050", com is missing at 3050 and prints 3025 -
// 3049, while tar is listed again and stays open.
const print_case print_cases[] = {
    {"Star League, one group, everyone again",
     "all@2750! com@3025 all@3052/7",
     {title, "<dl><dt>Star League, July 3052", "<dt>Conclave of Messengers (3025)</dl>"}},
    {"a group that leaves the list closes its period the year before",
     "com,tar@3025 tar@3050",
     {title, "<dl><dt>Conclave of Messengers (3025 - 3049)", "<dt>Tarsis Concordat (3025)</dl>"}},
    {"the next incarnation continues the period under the first name",
     "ost@3000",
     {title, "<dl><dt>Ostrel Marches (3000)</dl>"}},
    {"dates with days; the day before 1 March of a leap year",
     "com@3025 tar@3052/3/1",
     {title, "<dl><dt>Conclave of Messengers (3025 - 29. February 3052)", "<dt>Tarsis Concordat (1. March 3052)</dl>"}},
    {"every group until another period starts",
     "all@3025 com@3040",
     {title, "<dl><dt>3025 - 3039", "<dt>Conclave of Messengers (3040)</dl>"}},
    {"a point in time of one group",
     "com@3030!",
     {title, "<dl><dt>Conclave of Messengers (in 3030)</dl>"}},
    {"both sub-groups of a realm print as the realm",
     "snm,ssm,tar@3025",
     {title, "<dl><dt>Solan Dominion (3025)", "<dt>Tarsis Concordat (3025)</dl>"}},
    // everyone from 3030 continues both periods
    {"all kindreds print as their root, alone they are everyone",
     "ash,brm,cin,dun,ebr,fal,gal,har,irw,jun,ksw,lrk,nwk,owl,com@3025 "
     "ash,brm,cin,dun,ebr,fal,gal,har,irw,jun,ksw,lrk,nwk,owl@3030",
     {title, "<dl><dt>3030", "<dt>Conclave of Messengers (3025)", "<dt>Wayfarer Kindreds (3025)</dl>"}},
    {"a kindred missing: no root",
     "ash,brm,cin,dun,ebr,fal,gal,har,irw,jun,ksw,lrk,nwk@3025",
     {title, "<dl><dt>Kindred Ashfall (3025)", "<dt>Kindred Bramble (3025)", "<dt>Kindred Cinder (3025)",
      "<dt>Kindred Dunmere (3025)", "<dt>Kindred Ebonreach (3025)", "<dt>Kindred Fallow (3025)",
      "<dt>Kindred Gallant (3025)", "<dt>Kindred Harrow (3025)", "<dt>Kindred Ironwood (3025)",
      "<dt>Kindred Juniper (3025)", "<dt>Kindred Kestrow (3025)", "<dt>Kindred Larkspur (3025)",
      "<dt>Kindred Nightwake (3025)</dl>"}},
    {"a gap inside the list ends the periods before it and prints nothing of its own",
     "com@3035 -@3045 smu@3048 all@3052/7",
     {title, "<dl><dt>July 3052", "<dt>Conclave of Messengers (3035 - 3044)", "<dt>Solan-Meridian Union (3048)</dl>"}},
    {"a gap in the periods of everyone",
     "all@3025 -@3040 all@3050",
     {title, "<dl><dt>3025 - 3039, 3050</dl>"}},
    {"nothing known, nothing printed", "", {}},
};

class AvailabilityPrintTest : public testing::TestWithParam<print_case> {};

TEST_P(AvailabilityPrintTest, Lines) {
  capturing_design design;
  availability_list list;
  intersect_availability(list, availability_of(GetParam().entries));
  design.print_availability_list("<bold>Availability:</bold>", list, design.writer());
  EXPECT_EQ(design.texts, GetParam().texts);
}

// Test names must be unique and free of spaces and punctuation, so the descriptions go through
// case_name.
INSTANTIATE_TEST_SUITE_P(Lists, AvailabilityPrintTest, testing::ValuesIn(print_cases),
                         [](const testing::TestParamInfo<print_case>& info) { return case_name(info.param.name); });

// A first entry that names no group prints "not available", and an empty title leaves out the
// title line. With a count of 0 the entries are not read, so a null pointer will do.
TEST(AvailabilityPrint, NoGroupAtAllAndNoTitle) {
  capturing_design design;
  design.print_availability_list("", availability_of("-@0"), design.writer());
  EXPECT_EQ(design.texts, std::vector<std::string>{"<dl><dt>not available</dl>"});
  design.texts.clear();
  design.print_entries_availability("x", nullptr, 0, design.writer());
  EXPECT_TRUE(design.texts.empty());
}

// A design file can hold entries the printing cannot show: the design gets
// a message and the section prints nothing.
TEST_F(SectionTest, EntriesThePrintingCannotShowAreRefused) {
  struct {
    const char* entries;
    int flag;  // given to the last entry when not -1
    const char* message;
  } cases[] = {
      {"com@0!", -1, "availability entry \"com\" of 0/0/0 cannot be printed: a point in time needs a year."},
      {"com@3025", 2, "availability entry \"com\" of 3025/0/0 cannot be printed: its flag is neither 0 nor 1."},
      {"com@3025/0/5", -1,
       "availability entry \"com\" of 3025/0/5 cannot be printed: a date of its period cannot be printed."},
      {"com@3025/13", -1,
       "availability entry \"com\" of 3025/13/0 cannot be printed: a date of its period cannot be printed."},
      // the period would end on the day before the year 1
      {"com@1 tar@1", -1,
       "availability entry \"com\" of 1/0/0 cannot be printed: a date of its period cannot be printed."},
  };
  collect_messages();
  open("avail");
  std::string expected;
  for (const auto& c : cases) {
    availability_list list = availability_of(c.entries);
    // Overwrites the parsed flag, here with 2, to reach the check that accepts only 0 and 1.
    if (c.flag != -1) list.last().flag = c.flag;
    design_.print_availability_list("<bold>Availability:</bold>", list, &mech_design::print_readout);
    // Messages pile up in one file over all cases, so the expected text grows in the same order
    // and is compared once at the end.
    expected += std::string("an error occured:\n") + c.message + "\n";
  }
  // A refusal returns before the title is written, so not even that may appear.
  EXPECT_EQ(written(), "");
  EXPECT_EQ(contents("messages"), expected);
}

// The first ammunition row that becomes available to everyone only after
// 3052, in one entry.
int late_ammo() {
  for (int i = 0; i < ammo_count; ++i) {
    const ammo_row& row = ammo_table.row(i);
    // A year after 3052 matters because the launcher in these tests is open to everyone from 3052:
    // if this row restricts the list, the printed year changes.
    if (row.availability_count == 1 && row.availability[0].groups[0] == '\0' && row.availability[0].year > 3052 &&
        row.availability[0].flag == 0) {
      return i;
    }
  }
  // Marks the test as failed but does not leave it, so row 0 is returned to give the caller a
  // valid index.
  ADD_FAILURE() << "no such ammunition row";
  return 0;
}

class DesignAvailabilityTest : public SectionTest {
 protected:
  // The standard rows of make_walker carry no availability entries.
  void SetUp() override {
    SectionTest::SetUp();
    make_walker(config_, 50, 250, 10);
    open("");
  }
};

TEST_F(DesignAvailabilityTest, NothingKnownPrintsNothing) {
  // Design class 1 is a mech, so cockpit, muscles and internal structure are consulted too.
  design_.print_availability(1);
  EXPECT_EQ(written(), "");
}

TEST_F(DesignAvailabilityTest, TheLoadOfAOneShotLauncherComesWithIt) {
  int ammo = late_ammo();
  add_weapon(config_, "lrm5os", ammo);
  // The same code as the launcher's load, so the ammunition counts as built in and its later date
  // is ignored.
  config_.ammunition.insert(-1).code = ammo;
  design_.print_availability(1);
  // The launcher's own entries: a point in 2676, its group from 2900,
  // everyone from 3052.
  EXPECT_EQ(written(), "Availability:\nin 2676, 3052\nConclave of Messengers (2900)\n");
}

TEST_F(DesignAvailabilityTest, EveryComponentRestricts) {
  int ammo = late_ammo();
  // The launchers carry another load than the ammunition below, which therefore restricts the
  // list. Its single entry starts after 3052, so the launcher's earlier periods drop out and one
  // year for everyone remains. The second launcher is the same kind and is skipped.
  add_weapon(config_, "lrm5os", ammo_of("lrm5"));
  add_weapon(config_, "lrm5os", ammo_of("lrm5"));
  config_.ammunition.insert(-1).code = ammo;
  design_.print_availability(1);
  std::string year = std::to_string(ammo_table.row(ammo).availability[0].year);
  EXPECT_EQ(written(), "Availability:\n" + year + "\n");
}

TEST_F(DesignAvailabilityTest, TheDesignsOwnListAndItsComponents) {
  // Each group starts at the later of two dates: com has the launcher from 2900 but the design
  // from 3030, tar the design from 3030 but the launcher from 3052.
  config_.availability = availability_of("com,tar@3030");
  add_weapon(config_, "lrm5os");
  design_.print_availability(1);
  // The launcher reaches everyone in 3052; the design names two groups.
  EXPECT_EQ(written(), "Availability:\nConclave of Messengers (3030)\nTarsis Concordat (3052)\n");
}

TEST_F(DesignAvailabilityTest, OutputOffPrintsNothing) {
  // An entry that would print a line if output were on, so the empty result comes from the switch
  // alone.
  config_.availability = availability_of("com@3030");
  design_.output_enabled = 0;
  design_.print_availability(1);
  EXPECT_EQ(written(), "");
}

}  // namespace
