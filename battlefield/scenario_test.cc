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

// is_leaf keeps its default of 1. The caller owns the node until a parent, a team or
// condition_text takes it.
force_condition* leaf(int quantity, int comparison, int value) {
  force_condition* node = new force_condition;
  node->quantity = quantity;
  node->comparison = comparison;
  node->value = value;
  return node;
}

// The new node owns both operands. Operands come in reading order here, and "!" takes nullptr on
// the left and its operand on the right.
force_condition* inner(int op, force_condition* left, force_condition* right) {
  force_condition* node = new force_condition;
  node->is_leaf = 0;
  node->op = op;
  node->left = left;
  node->right = right;
  return node;
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Frees the condition after writing it, so a tree can be built right in the call.
std::string condition_text(const force_condition* condition) {
  std::string text = written([&](FILE* f) { condition->write(f); });
  delete condition;
  return text;
}

// Between them the cases use each comparison code from 0 to 5, in the order <, <=, ==, !=, >, >=,
// and each of the three operators.
TEST(force_condition, every_node_is_parenthesised_without_blanks) {
  EXPECT_EQ(condition_text(leaf(quantity_tonnage, 5, 200)), "(tonnage>=200)");
  EXPECT_EQ(condition_text(inner(condition_and, leaf(quantity_mechs, 5, 4), leaf(quantity_tonnage, 1, 300))),
            "((mechs>=4)&&(tonnage<=300))");
  EXPECT_EQ(condition_text(inner(condition_not, nullptr, leaf(quantity_combat_value, 0, 5))), "(!(cv<5))");
  EXPECT_EQ(condition_text(inner(condition_or, leaf(quantity_mechs, 2, -1), leaf(quantity_mechs, 3, 0))),
            "((mechs==-1)||(mechs!=0))");
  EXPECT_EQ(condition_text(leaf(quantity_mechs, 4, 7)), "(mechs>7)");
}

// Chains as long as a file can make them: a left-deep chain of "&&" and
// "||" as the parser builds it, and a right-deep chain of "!". Copying,
// assigning, writing and freeing them must not need a stack frame per level.
TEST(force_condition, chains_of_300000_operators_are_copied_written_and_freed) {
  const int terms = 300000;
  force_condition* chain = leaf(quantity_mechs, 0, 0);
  for (int i = 1; i < terms; ++i) {
    chain = inner(i % 2 ? condition_and : condition_or, chain, leaf(quantity_mechs, 0, i % 10));
  }
  // Each operator opens one parenthesis before the innermost leaf and closes it after its right
  // operand. Three terms would give (((mechs<0)&&(mechs<1))||(mechs<2)).
  std::string expected(terms - 1, '(');
  expected += "(mechs<0)";
  for (int i = 1; i < terms; ++i) {
    expected += i % 2 ? "&&" : "||";
    expected += "(mechs<" + std::to_string(i % 10) + "))";
  }
  force_condition copy(*chain);
  // The original goes before the copy is written, so the copy must not share any node with it.
  delete chain;
  EXPECT_EQ(written([&](FILE* f) { copy.write(f); }), expected);
  force_condition assigned;
  assigned = copy;
  copy = assigned;  // the whole chain replaced by a copy of it
  EXPECT_EQ(written([&](FILE* f) { copy.write(f); }), expected);

  scenario_team team;
  team.name = "deep";
  team.condition = leaf(quantity_tonnage, 4, 1);
  // Here the depth runs through the right operand, where the chain above ran through the left; the
  // walks have to manage both.
  for (int i = 1; i < terms; ++i) team.condition = inner(condition_not, nullptr, team.condition);
  scenario_team copied_team(team);
  EXPECT_EQ(written([&](FILE* f) { copied_team.write(f); }),
            "team deep {\nforcestrength " + repeated("(!", terms - 1) + "(tonnage>1)" +
                std::string(terms - 1, ')') + ";\n}\n");
}

TEST(scenario, writes_its_teams_between_its_own_lines) {
  scenario empty;
  // The name carries the keyword before its first blank, and write prints only what follows that
  // blank.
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
  // The operand under "!" gives the copy a second level to duplicate.
  s.teams.insert(-1).condition = inner(condition_not, nullptr, leaf(quantity_mechs, 0, 2));
  scenario copy(s);
  ASSERT_EQ(copy.teams.count, 1);
  EXPECT_NE(copy.teams[0].condition, s.teams[0].condition);
  // A copy of the top node alone would pass the check above and still share this operand, which
  // both scenarios would then delete.
  EXPECT_NE(copy.teams[0].condition->right, s.teams[0].condition->right);
  EXPECT_STREQ(copy.name.text, s.name.text);
  EXPECT_EQ(written([&](FILE* f) { copy.write(f); }), written([&](FILE* f) { s.write(f); }));
}

}  // namespace
