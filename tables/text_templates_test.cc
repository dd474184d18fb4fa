/*
 * Runs the template expanders over tables of inputs with the exact text or value expected, and
 * checks broken input by the message and exit code it ends with. Small wrappers lend the expanders
 * a 256-byte local buffer and return its text as a string, so the cases stay plain data. Cutting
 * to a smaller buffer is tested apart, straight on the expanders, since the wrappers leave ample
 * room for these texts.
 */
#include "tables/text_templates.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/exact_stderr.h"
#include "tables/location_table.h"

namespace {

std::string plural(const char* text, int count) {
  char buffer[256];
  expand_plural(buffer, text, count);
  return buffer;
}

std::string conditions(const char* label, int location, int slot) {
  char buffer[256];
  expand_conditions(buffer, label, location, slot);
  return buffer;
}

// Evaluation overwrites its text as it folds groups into '0' or '1', so the constant condition is
// copied to a writable buffer first.
int evaluated(const char* condition, int location, int slot) {
  char buffer[256];
  snprintf(buffer, sizeof buffer, "%s", condition);
  return evaluate_condition(buffer, location, slot);
}

std::string slot_label(const char* label, int slot, int slot_count) {
  // The preset text shows whether the expander wrote at all, which the slot 0 case relies on.
  char buffer[256] = "unchanged";
  expand_slot_label(label, slot, slot_count, buffer);
  return buffer;
}

TEST(PluralTemplateTest, OptionsFollowTheCount) {
  // A count of -1 drops the 'd' and 'p' options and keeps 's', so "[s:one][p:many]" gives "one".
  // The lowest int is spelled as a subtraction because 2147483648 does not fit an int.
  struct plural_case {
    const char* text;
    int count;
    const char* expanded;
  } cases[] = {
      {"[d:%d ]Heat Sink[p:s]", 3, "3 Heat Sinks"},
      {"[d:%d ]Heat Sink[p:s]", 1, "1 Heat Sink"},
      {"[d:%d ]Heat Sink[p:s]", 0, "0 Heat Sinks"},
      {"[d:%d ]Heat Sink[p:s]", -1, "Heat Sink"},
      {"[s:a ]Jump Jet[p:s]", 2, "Jump Jets"},
      {"[s:a ]Jump Jet[p:s]", 1, "a Jump Jet"},
      {"[s:one][p:many]", -1, "one"},
      {"[d:%d%%] armor", 50, "50% armor"},
      {"[d:%s %x %n]", 2, "%s %x %n"},  // only %d and %% mean anything
      {"plain", 7, "plain"},
      {"[d:]x", 1, "x"},
      {"[s:%d left]", -12, "-12 left"},
      {"[d:%d]", 2147483647, "2147483647"},
      {"[s:%d]", -2147483647 - 1, "-2147483648"},
      {"[d:5%]", 1, "5%"},  // a lone '%' at the end of an option stays
  };
  for (const plural_case& c : cases) {
    EXPECT_EQ(plural(c.text, c.count), c.expanded) << c.text << " " << c.count;
  }
}

TEST(PluralTemplateTest, ResultIsCutToTheBuffer) {
  // Six bytes hold five characters and the terminator, so "12 Heat Sinks" stops after "12 He".
  char buffer[6];
  expand_plural(buffer, "[d:%d ]Heat Sink[p:s]", 12);
  EXPECT_STREQ(buffer, "12 He");
}

TEST(PluralTemplateDeathTest, BadOptionsAreReported) {
  // The message quotes the text from just after the '[', so the "a" before the bracket in the next
  // case is not in it. The third case has a valid letter and colon but no ']', which the cursor
  // reader reports instead.
  EXPECT_EXIT(plural("[q:x]", 1), testing::ExitedWithCode(1), exact_stderr("wrong plural option: q:x]\n"));
  EXPECT_EXIT(plural("a[d%d]", 1), testing::ExitedWithCode(1), exact_stderr("wrong plural option: d%d]\n"));
  EXPECT_EXIT(plural("a[p:s", 1), testing::ExitedWithCode(1), exact_stderr("] expected"));
}

TEST(SlotConditionTest, ConditionsEvaluateLeftToRight) {
  // In the long condition, the left torso at slot 2 makes the inner group 0 and fails the three
  // bounds, giving 0; at slot 3 ">2lt" holds and gives 1. Both bounds are strict. A term mixing
  // '!', '<' and '>' is 0 even where each mark alone would hold, as "<5>1ct" shows at slot 3.
  struct condition_case {
    const char* condition;
    int location;
    int slot;
    int value;
  } cases[] = {
      {"1|0&0", loc_ct, 1, 0},  // (1 or 0) and 0
      {"0&0|1", loc_ct, 1, 1},
      {"1|(0&0)", loc_ct, 1, 1},
      {"!ra&!la", loc_ra, 1, 0},
      {"!ra&!la", loc_ct, 1, 1},
      {"<3ct", loc_ct, 2, 1},
      {"<3ct", loc_ct, 3, 0},
      {">2ct", loc_ct, 3, 1},
      {">2ct", loc_lt, 3, 0},
      {"!<3ct", loc_lt, 1, 0},  // '!' with '<' never holds
      {"<3!ct", loc_lt, 1, 0},
      {"<5>1ct", loc_ct, 3, 0},
      {"CT", loc_ct, 1, 1},
      {"((!rt&!lt&!ct)|>2lt|>2rt|<6ct)", loc_la, 1, 1},
      {"((!rt&!lt&!ct)|>2lt|>2rt|<6ct)", loc_lt, 2, 0},
      {"((!rt&!lt&!ct)|>2lt|>2rt|<6ct)", loc_lt, 3, 1},
      {"((!rt&!lt&!ct)|>2lt|>2rt|<6ct)", loc_ct, 5, 1},
      {"((!rt&!lt&!ct)|>2lt|>2rt|<6ct)", loc_ct, 6, 0},
  };
  for (const condition_case& c : cases) {
    EXPECT_EQ(evaluated(c.condition, c.location, c.slot), c.value)
        << c.condition << " in " << location_table[c.location].code << " slot " << c.slot;
  }
}

TEST(SlotConditionTest, LabelsKeepTheTextsWhoseConditionsHold) {
  // Groups are judged one by one and their texts joined, so a label may expand to nothing.
  // "(AC/20)" closes before a ':' is met and is copied as it stands, while the group after it is
  // still evaluated.
  struct label_case {
    const char* label;
    int location;
    int slot;
    const char* expanded;
  } cases[] = {
      {"(!h:Sensor)", loc_ct, 1, "Sensor"},
      {"(!h:Sensor)", loc_h, 1, ""},
      {"(<3ct:A)(>2ct:B)", loc_ct, 1, "A"},
      {"(<3ct:A)(>2ct:B)", loc_ct, 2, "A"},
      {"(<3ct:A)(>2ct:B)", loc_ct, 3, "B"},
      {"(<3ct:A)(>2ct:B)", loc_lt, 1, ""},
      {"#l(!ra&!la:Hand Actuator)", loc_ll, 4, "#lHand Actuator"},
      {"((!rt&!lt&!ct)|>2lt|>2rt|<6ct:XL Engine)", loc_rt, 3, "XL Engine"},
      {"Gyro", loc_ct, 4, "Gyro"},
      // A parenthesis that holds no condition is text.
      {"[d:%d ]Ammo (AC/20)", loc_lt, 2, "[d:%d ]Ammo (AC/20)"},
      {"(AC/20)(!h:Sensor)", loc_ct, 1, "(AC/20)Sensor"},
      {"Open (", loc_ct, 1, "Open ("},
  };
  for (const label_case& c : cases) {
    EXPECT_EQ(conditions(c.label, c.location, c.slot), c.expanded)
        << c.label << " in " << location_table[c.location].code << " slot " << c.slot;
  }
}

TEST(SlotConditionDeathTest, BrokenConditionsAreReported) {
  // A stray ')' is caught while groups are being folded; a lone '(' is noticed once no ')' is
  // left. The label case has its ':' and so counts as a condition, and fails when its text finds
  // no ')'.
  EXPECT_EXIT(evaluated("ct)", loc_ct, 1), testing::ExitedWithCode(1), exact_stderr("wrong klammer 1 : ct)\n"));
  EXPECT_EXIT(evaluated("(ct", loc_ct, 1), testing::ExitedWithCode(1), exact_stderr("wrong klammer 2 : (ct\n"));
  EXPECT_EXIT(evaluated("!zz", loc_ct, 1), testing::ExitedWithCode(1), exact_stderr("Unknown location \"zz\"\n"));
  EXPECT_EXIT(conditions("(ct:Sensor", loc_ct, 1), testing::ExitedWithCode(1), exact_stderr(") expected"));
}

TEST(SlotLabelTest, SplitLabelsNameEachSlot) {
  // X gets the slot count less the other parts: 4 - 1 = 3 slots in the second case, and 2 - 2 = 0
  // in the fourth, where it is passed over and both slots go to B.
  struct split_case {
    const char* label;
    int slot_count;
    const char* names;  // slots 1, 2, ... joined by '/'
  } cases[] = {
      {"X:LRM-5 Artemis IV;1:Artemis IV FCS", 2, "LRM-5 Artemis IV/Artemis IV FCS"},
      {"X:LRM-5 Artemis IV;1:Artemis IV FCS", 4, "LRM-5 Artemis IV/LRM-5 Artemis IV/LRM-5 Artemis IV/Artemis IV FCS"},
      {"2:A;1:B", 3, "A/A/B"},
      {"X:A;2:B", 2, "B/B"},  // nothing left for X
      {"1:A;1:B", 3, "A/B/B"},  // past the parts: the last name
      {"Heat Sink", 2, "Heat Sink/Heat Sink"},
      {"10 Tons", 1, "10 Tons"},  // no ':' after the number: a plain label
  };
  for (const split_case& c : cases) {
    std::string names;
    // Slots count from 1; slot 0 writes nothing and is checked after the loop.
    for (int slot = 1; slot <= c.slot_count; ++slot) {
      if (slot > 1) names += '/';
      names += slot_label(c.label, slot, c.slot_count);
    }
    EXPECT_EQ(names, c.names) << c.label;
  }
  EXPECT_EQ(slot_label("2:A;1:B", 0, 3), "unchanged");
}

TEST(SlotLabelTest, LabelsAreCutToTheBuffer) {
  char buffer[6];
  EXPECT_STREQ(expand_slot_label("Heat Sink", 1, 1, buffer), "Heat ");
  EXPECT_STREQ(expand_slot_label("X:LRM-5 Artemis IV;1:Artemis IV FCS", 1, 2, buffer), "LRM-5");
  // The size is passed by hand because the array overload would deduce 1, which leaves room for
  // the terminator and would overwrite the 'x'.
  char empty[1] = {'x'};
  expand_slot_label("Heat Sink", 1, 1, empty, 0);
  EXPECT_EQ(empty[0], 'x');  // a buffer without room is left alone
}

TEST(SlotLabelDeathTest, LowercaseRestCountCannotBeRead) {
  // Either case of the letter marks a split label, but just the capital takes the leftover slots.
  // After a lowercase one a number is read at once, and the letter stops it.
  EXPECT_EXIT(slot_label("x:A;1:B", 1, 2), testing::ExitedWithCode(1), exact_stderr("digit expected (x:A;1:B)\n"));
}

}  // namespace
