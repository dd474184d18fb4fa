/*
 * Checks the equipment formulas at the tonnages where their rounding changes, together with the
 * formula texts they write. Some tests use table rows as they are; others copy a row and change a
 * field to reach a case directly. The last tests sweep the whole table, so a new row is covered as
 * soon as it is added. Masses are in kg throughout, and -1 stands for an unknown cost, combat
 * value or point value.
 */
#include "tables/equipment_table.h"

#include <gtest/gtest.h>

#include "tables/table_test_helpers.h"

namespace {

const equipment_row& item(const char* code) { return equipment_table[index_of(equipment_code::find, code)]; }

// The cases sit in pairs on both sides of a threshold. C-masc at 62 tons is 2 * 25 with 12 left,
// which rounds up to 3, and at 61 tons it stays at 2. Shield at 82 tons is 5 * 15 with 7 left, so
// 6 shares of 2000 kg. C-tarcomp takes one ton per begun 5 tons of weapons, so a single kilogram
// over 10000 makes 3.
TEST(EquipmentWeight, FormulasAndTheirRoundingThresholds) {
  struct {
    const char* code;
    int tonnage;
    int served;
    int kg;
    int slots;
  } cases[] = {
      {"jumpjets", 55000, 0, 500, 1},     {"jumpjets", 55999, 0, 500, 1},   {"jumpjets", 56000, 0, 1000, 1},
      {"jumpjets", 85000, 0, 1000, 1},    {"jumpjets", 86000, 0, 2000, 1},  {"masc", 75000, 0, 4000, 4},
      {"masc", 70000, 0, 4000, 4},        {"masc", 69000, 0, 3000, 3},      {"masc", 65000, 0, 3000, 3},
      {"c-masc", 75000, 0, 3000, 3},      {"c-masc", 62000, 0, 3000, 3},    {"c-masc", 61000, 0, 2000, 2},
      {"c-tarcomp", 50000, 10000, 2000, 2}, {"c-tarcomp", 50000, 10001, 3000, 3}, {"c-tarcomp", 50000, 0, 0, 0},
      {"jumpbooster1", 55000, 0, 11000, 0}, {"jumpbooster2", 55000, 0, 16500, 0},
      {"shield", 80000, 0, 10000, 5},     {"shield", 82000, 0, 12000, 6},   {"shield", 81000, 0, 10000, 5},
      {"ap", 100000, 0, 1500, 2},         {"bs", 50000, 0, 3000, -5},
  };
  for (auto& c : cases) {
    const equipment_row& row = item(c.code);
    EXPECT_EQ(equipment_code::weight(row, c.tonnage, c.served), c.kg) << c.code << " " << c.tonnage;
    EXPECT_EQ(equipment_code::slots(row, c.tonnage, c.served), c.slots) << c.code << " " << c.tonnage;
  }
}

TEST(EquipmentWeightDeathTest, UnknownFormulaCodeIsAnInternalError) {
  // The table is constant, so a copy is spoiled instead. -8, -6 and 4 each lie one step past the
  // last defined code of their field.
  equipment_row row = item("ap");
  row.weight = -8;
  EXPECT_EXIT(equipment_code::weight(row, 50000, 0), testing::ExitedWithCode(255), "^panic in .* in line [0-9]+\n$");
  // The row is fetched anew each time, so one wrong field at a time can cause the panic.
  row = item("ap");
  row.slots = -6;
  EXPECT_EXIT(equipment_code::slots(row, 50000, 0), testing::ExitedWithCode(255), "^panic in .* in line [0-9]+\n$");
  row = item("ap");
  row.cost_kind = 4;
  string2 text;
  EXPECT_EXIT(equipment_code::cost_formula(row, 1, 50000, 0, 0, text), testing::ExitedWithCode(255),
              "^panic in .* in line [0-9]+\n$");
}

// The text shows the same factors that make the result: 50*10^2*200 is 50 tons times 100 times
// 200, 1000000. For c-tarcomp 4000 kg of weapons need one ton per item, so two items give
// 2*1.00*10000.
TEST(EquipmentCost, FormulaTextsAndResults) {
  struct {
    const char* code;
    int count;
    int tonnage;
    int served;
    int factor;
    const char* text;
    int cost;
  } cases[] = {
      {"ap", 1, 50000, 0, 0, "1*200000", 200000},
      {"jumpjets", 10, 50000, 0, 0, "50*10^2*200", 1000000},
      {"masc", 1, 75000, 0, 300, "1*300*4.00*1000", 1200000},
      {"c-tarcomp", 1, 50000, 12000, 0, "1*3.00*10000", 30000},
      {"c-tarcomp", 2, 50000, 4000, 0, "2*1.00*10000", 20000},
      {"angelecm", 1, 50000, 0, 0, "1?", -1},
  };
  for (auto& c : cases) {
    string2 text;
    EXPECT_EQ(equipment_code::cost_formula(item(c.code), c.count, c.tonnage, c.served, c.factor, text), c.cost)
        << c.code;
    EXPECT_STREQ(text.text, c.text) << c.code;
  }
}

// The costs by weight divide by 1000 only at the end, so half tons count.
TEST(EquipmentCost, WeightCostsDivideAtTheEnd) {
  struct {
    int cost_kind;
    int count;
    int factor;
    const char* text;
    int cost;
  } cases[] = {
      {cost_per_weight_and_factor, 1, 3, "1*3*1.50*10", 40},  // 4.5 C-Bills truncated, then times 10
      {cost_per_weight, 3, 0, "3*1.50*10", 40},
  };
  for (auto& c : cases) {
    equipment_row row = item("ap");
    // 1500 kg gives a half ton on purpose: 3 * 1500 / 1000 is cut to 4 before the price of 10, so
    // 40 and not 45.
    row.weight = 1500;
    row.cost = 10;
    row.cost_kind = c.cost_kind;
    string2 text;
    EXPECT_EQ(equipment_code::cost_formula(row, c.count, 50000, 0, c.factor, text), c.cost) << c.cost_kind;
    EXPECT_STREQ(text.text, c.text) << c.cost_kind;
  }
}

// Count 0 leaves the multiplier out of the text but still gives the value of one item. An unknown
// value keeps the count, as in "1*?".
TEST(EquipmentCombatValue, TermsPerTonAndUnknown) {
  struct {
    const char* code;
    int count;
    int tonnage;
    const char* text;
    int value;
  } cases[] = {
      {"ap", 0, 50000, "50", 50},          {"ap", 2, 50000, "2*50", 100},
      {"jumpjets", 0, 50000, "50*1", 50},  {"jumpjets", 3, 50000, "3*50*1", 150},
      {"c3master", 1, 60000, "1*60*3", 180}, {"amlds", 1, 50000, "1*?", -1},
  };
  for (auto& c : cases) {
    // Starts with old contents to show that the formula replaces them even when count is 0.
    string2 text("left over");
    EXPECT_EQ(equipment_code::cv_formula(item(c.code), c.count, c.tonnage, text), c.value) << c.code;
    EXPECT_STREQ(text.text, c.text) << c.code;
  }
}

TEST(EquipmentPointValue, ValuesAndTheCodesThatPassThrough) {
  EXPECT_EQ(equipment_code::bpv(item("ap"), 2, 50000), 40);
  EXPECT_EQ(equipment_code::bpv(item("ap"), 0, 50000), 20);
  // The count must not multiply a code: -2 times 3 would no longer match the constant.
  EXPECT_EQ(equipment_code::bpv(item("tarcomp"), 3, 50000), bpv_targeting_computer);
  EXPECT_EQ(equipment_code::bpv(item("c-tarcomp"), 1, 50000), bpv_targeting_computer);
  EXPECT_EQ(equipment_code::bpv(item("masc"), 1, 50000), bpv_walk_bonus);
  EXPECT_EQ(equipment_code::bpv(item("c-masc"), 2, 50000), bpv_walk_bonus);
  EXPECT_EQ(equipment_code::bpv(item("blap"), 2, 50000), bpv_unknown);
  // A value per ton of the item's own weight, truncated toward zero.
  equipment_row row = item("blap");
  // Gives 15 per item and 30 for two, because a per-ton value takes over from the unknown code.
  row.bpv_per_ton = 3;
  EXPECT_EQ(equipment_code::bpv(row, 2, 50000), 30);
  row = item("ap");
  row.bpv = -1;
  row.bpv_per_ton = 5;
  // Ap weighs 1500 kg, so 1.5 * 5 = 7.5 is cut to 7.
  EXPECT_EQ(equipment_code::bpv(row, 1, 50000), 7);
}

TEST(EquipmentTable, MarksThatLaterStepsRead) {
  EXPECT_TRUE(item("jumpjets").special & equipment_jump);
  EXPECT_TRUE(item("jumpjets").special & equipment_structure_priced);
  EXPECT_TRUE(item("c-jumpjets").special & equipment_jump);
  EXPECT_TRUE(item("masc").special & equipment_masc);
  EXPECT_TRUE(item("c-masc").special & equipment_masc);
  for (const char* code : {"case", "c-case", "dynamiccase", "c-dynamiccase"})
    EXPECT_TRUE(item(code).special & equipment_case) << code;
  // The comparisons work in both directions: a missing mark fails as well as a mark on the wrong
  // row. The tech prefix is stripped first, so both forms of an item must agree.
  for (int i = 0; i < equipment_count; ++i) {
    const equipment_row& row = equipment_table[i];
    // Each item with the jump mark is one jumping point, so only jump jets
    // carry it; only jump jets are priced with the structure, only MASC
    // shows as MASC.
    EXPECT_EQ((row.special & equipment_jump) != 0, equal_ignoring_case(strip_tech_prefix(row.code), "jumpjets"))
        << row.code;
    EXPECT_EQ((row.special & equipment_structure_priced) != 0,
              equal_ignoring_case(strip_tech_prefix(row.code), "jumpjets"))
        << row.code;
    EXPECT_EQ((row.special & equipment_masc) != 0, equal_ignoring_case(strip_tech_prefix(row.code), "masc")) << row.code;
  }
}

// The quiet lookup also accepts the mechlist spelling of a row, such as "c3m" for c3master, and
// ignores case. Unknown or empty text gives -1 instead of ending the program, so callers have to
// test the result before using it as an index.
TEST(EquipmentTable, MechlistLookups) {
  EXPECT_STREQ(equipment_table[equipment_code::find_base_quiet("c3m")].code, "c3master");
  EXPECT_STREQ(equipment_table[equipment_code::find_base_quiet("TARCOMP")].code, "tarcomp");
  EXPECT_STREQ(equipment_table[equipment_code::find_base_quiet("()")].code, "case");
  EXPECT_EQ(equipment_code::find_base_quiet("c3x"), -1);
  EXPECT_EQ(equipment_code::find_base_quiet(""), -1);
}

// Every formula of every row answers for every unit it can meet.
TEST(EquipmentTable, FormulasRunForEveryRow) {
  for (int i = 0; i < equipment_count; ++i) {
    const equipment_row& row = equipment_table[i];
    SCOPED_TRACE(row.code);
    for (int tonnage = 0; tonnage <= 300000; tonnage += 1000) {
      // 5000 and 5001 lie on both sides of a begun 5 tons; 0 stands for an item that serves no
      // weapons.
      for (int served : {0, 1, 5000, 5001, 60000}) {
        int w = equipment_code::weight(row, tonnage, served);
        EXPECT_GE(w, 0);
        int s = equipment_code::slots(row, tonnage, served);
        EXPECT_TRUE(s >= 0 || s == slots_by_caller);
        string2 text;
        int cost = equipment_code::cost_formula(row, 3, tonnage, served, 300, text);
        // Holds in both directions: a known price never yields -1, and an unknown one yields
        // nothing else.
        EXPECT_EQ(cost == -1, row.cost < 0);
      }
      string2 text;
      EXPECT_EQ(equipment_code::cv_formula(row, 2, tonnage, text) == -1, row.cv_term_count == 0 && row.cv_per_ton < 0);
      int bpv = equipment_code::bpv(row, 2, tonnage);
      // bpv_walk_bonus is the lowest code, so a code wrongly multiplied by the count of 2 could
      // fall below it and fail here.
      EXPECT_GE(bpv, bpv_walk_bonus);
    }
  }
}

// A code that is not in the table ends the program with status 1 and a message quoting the text,
// not with a panic.
TEST(EquipmentTableDeathTest, UnknownCode) {
  string2 text("warpdrive");
  char* cursor = text.text;
  EXPECT_EXIT(equipment_code::find(&cursor, nullptr), testing::ExitedWithCode(1), "^Unknown equipment \"warpdrive\"\n$");
}

}  // namespace
