/*
 * Checks the command table against the executors that look commands up in it. The first two tests
 * walk the tables themselves: codes, layout of the help lines and the match between own-mech rows
 * and the prefixes they admit. The others call the usage reply and both executors for red and look
 * at the return value and at what red was sent.
 */
#include "server/mech_commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/game_fixture.h"
#include "server/command_table.h"

namespace {

TEST(command_table, thirty_rows_with_each_code_once_and_padded_usage_lines) {
  std::set<int> codes;
  for (const command_row& row : command_table) {
    codes.insert(row.code);
    std::string usage = row.usage;
    // Fatal, because back() below may not be called on an empty string.
    ASSERT_FALSE(usage.empty()) << row.name;
    EXPECT_EQ(usage.back(), '\n') << row.name;
    // Every line: the synopsis in 38 columns, " : ", the description.
    for (size_t start = 0; start < usage.size();) {
      size_t end = usage.find('\n', start);
      std::string line = usage.substr(start, end - start);
      // For example "<mech>: mechinfo" has 16 characters and is padded with blanks up to column
      // 38, where " : " begins.
      EXPECT_EQ(line.substr(38, 3), " : ") << row.name << ": " << line;
      start = end + 1;
    }
    EXPECT_NE(row.phase_mask, 0u) << row.name;
    EXPECT_NE(row.use_mask, 0u) << row.name;
  }
  // Thirty different codes with 0 as the lowest and 29 as the highest leave no gap: each code from
  // 0 to 29 is there.
  EXPECT_EQ(codes.size(), 30u);
  EXPECT_EQ(*codes.begin(), 0);
  EXPECT_EQ(*codes.rbegin(), 29);
  EXPECT_STREQ(command_table[0].name, "help");
  // ammofeed has code 27 but stands in row 29, so rows do not follow the codes; a row must be
  // searched for by its code, not indexed with it.
  EXPECT_STREQ(command_table[29].name, "ammofeed");
}

TEST(command_table, every_own_mech_command_admits_the_prefix_of_an_own_mech) {
  std::set<int> handled;
  for (const mech_command_row& own : own_mech_commands) {
    handled.insert(own.code);
    const command_row* row = nullptr;
    for (const command_row& candidate : command_table) {
      if (candidate.code == own.code) row = &candidate;
    }
    ASSERT_NE(row, nullptr) << own.code;
    EXPECT_NE(row->use_mask & own_mech, 0u) << row->name;
  }
  // The set drops duplicates, so equal sizes prove that no code has two rows among the own-mech
  // commands.
  EXPECT_EQ(handled.size(), static_cast<size_t>(own_mech_command_count));
  // The commands without a mech never reach the mech executors' bodies.
  for (const command_row& row : command_table) {
    if (row.use_mask == no_prefix) {
      EXPECT_EQ(handled.count(row.code), 0u) << row.name;
    }
  }
}

class mech_executors : public two_sides {
 protected:
  void SetUp() override {
    two_sides::SetUp();
    teams[red].name_on_sight(crow);
  }
};

TEST_F(mech_executors, the_usage_reply_is_the_rows_usage_after_syntax_error) {
  send_usage_reply(red, command_fire);
  EXPECT_EQ(sent_to(red),
            "syntax error:\n"
            "<mech>: fire [<target> [weapons]]      : set target for [weapons]/all possible weapons\n"
            "                                       : show tohit modifiers of all aimed weapons\n");
  send_usage_reply(red, command_mechinfo);
  EXPECT_EQ(sent_to(red), "syntax error:\n<mech>: mechinfo                       : lists stats of a mech\n");
}

TEST_F(mech_executors, a_usage_reply_for_a_code_outside_the_table_is_an_internal_error) {
  // 30 is one past the highest code. The panic ends the process, so the check runs it in a child
  // process and leaves the other tests unharmed.
  EXPECT_EXIT(send_usage_reply(red, 30), testing::ExitedWithCode(255), "panic in .*command_own.cc in line [0-9]+");
}

TEST_F(mech_executors, codes_of_commands_without_a_mech_are_not_handled) {
  memarr<string2> none;
  for (int code : {command_help, command_quit, command_ready, command_addmech, command_wind}) {
    EXPECT_EQ(run_own_mech_command(red, code, none, hawk), 0) << code;
    EXPECT_EQ(run_foreign_mech_command(red, code, none, crow), 0) << code;
  }
  // Returning 0 must go with silence, as the executor has not answered the player.
  EXPECT_EQ(sent_to(red), "");
}

TEST_F(mech_executors, another_teams_mech_takes_mechinfo_only_and_without_words) {
  memarr<string2> none;
  memarr<string2> words;
  words.insert(-1) = "extra";
  // The extra word brings no usage reply here: the code is turned down before the words are
  // counted.
  EXPECT_EQ(run_foreign_mech_command(red, command_los, words, crow), 0);
  EXPECT_EQ(run_foreign_mech_command(red, command_fire, none, crow), 0);
  EXPECT_EQ(sent_to(red), "");
  EXPECT_EQ(run_foreign_mech_command(red, command_mechinfo, words, crow), 1);
  EXPECT_EQ(sent_to(red), "syntax error:\n<mech>: mechinfo                       : lists stats of a mech\n");
}

}  // namespace
