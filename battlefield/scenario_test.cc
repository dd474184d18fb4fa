// The text form of scenarios, teams and force-strength conditions.

#include "battlefield/scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lib/output_check.h"

namespace {

template <typename Writer>
std::string written(Writer write) {
  captured_stream out;
  write(out.file());
  return out.text();
}

force_condition* leaf(int quantity, int comparison, int value) {
  force_condition* node = new force_condition;
  node->quantity = quantity;
  node->comparison = comparison;
  node->value = value;
  return node;
}

force_condition* inner(int op, force_condition* left, force_condition* right) {
  force_condition* node = new force_condition;
  node->is_leaf = 0;
  node->op = op;
  node->left = left;
  node->right = right;
  return node;
}

std::string condition_text(const force_condition* condition) {
  std::string text = written([&](FILE* f) { condition->write(f); });
  delete condition;
  return text;
}

TEST(force_condition, every_node_is_parenthesised_without_blanks) {
  EXPECT_EQ(condition_text(leaf(quantity_tonnage, 5, 200)), "(tonnage>=200)");
  EXPECT_EQ(condition_text(inner(condition_and, leaf(quantity_mechs, 5, 4), leaf(quantity_tonnage, 1, 300))),
            "((mechs>=4)&&(tonnage<=300))");
  EXPECT_EQ(condition_text(inner(condition_not, nullptr, leaf(quantity_combat_value, 0, 5))), "(!(cv<5))");
  EXPECT_EQ(condition_text(inner(condition_or, leaf(quantity_mechs, 2, -1), leaf(quantity_mechs, 3, 0))),
            "((mechs==-1)||(mechs!=0))");
  EXPECT_EQ(condition_text(leaf(quantity_mechs, 4, 7)), "(mechs>7)");
}

TEST(scenario, writes_its_teams_between_its_own_lines) {
  scenario empty;
  empty.name = "scenario lonely";
  EXPECT_EQ(written([&](FILE* f) { empty.write(f); }), "scenario lonely {\n}\n");

  scenario s;
  s.name = "scenario border_clash";
  s.teams.insert(-1);  // neither name nor condition
  scenario_team& named = s.teams.insert(-1);
  named.name = "north";
  named.condition = inner(condition_and, leaf(quantity_mechs, 5, 4), leaf(quantity_tonnage, 1, 300));
  EXPECT_EQ(written([&](FILE* f) { s.write(f); }),
            "scenario border_clash {\n"
            "team {\n}\n"
            "team north {\nforcestrength ((mechs>=4)&&(tonnage<=300));\n}\n"
            "}\n");

  scenario nameless;
  EXPECT_EQ(written([&](FILE* f) { nameless.write(f); }), "scenario {\n}\n");
}

TEST(scenario, copies_own_their_conditions) {
  scenario s;
  s.name = "scenario a";
  s.teams.insert(-1).condition = inner(condition_not, nullptr, leaf(quantity_mechs, 0, 2));
  scenario copy(s);
  ASSERT_EQ(copy.teams.count, 1);
  EXPECT_NE(copy.teams[0].condition, s.teams[0].condition);
  EXPECT_NE(copy.teams[0].condition->right, s.teams[0].condition->right);
  EXPECT_STREQ(copy.name.text, s.name.text);
  EXPECT_EQ(written([&](FILE* f) { copy.write(f); }), written([&](FILE* f) { s.write(f); }));
}

}  // namespace
