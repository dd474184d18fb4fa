// The news of joins and leaves while a storm of newcomers has spent its
// rate: what waits goes out by host in turns, and a newcomer's own news
// follows the news that it joined.

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/server/server_harness.h"

namespace {

using testing::HasSubstr;

constexpr char joined_line[] = " has joined your game.\n";

// Eight hosts open the thirty-two connections each may hold, and stay:
// their joins wait for the rate. A newcomer of a ninth host comes after
// them and at once changes its name. The reader, there before all of them,
// is told of the newcomer's join before its new name, and ahead of most of
// the storm's joins.
TEST(join_news, a_newcomer_of_another_host_is_told_in_turns_and_its_new_name_after_its_join) {
  server_process server;
  server.start();
  line_client reader(4000);
  reader.read_until("add>> ");
  constexpr int hosts = 8;
  constexpr int per_host = 32;
  std::vector<std::unique_ptr<line_client>> storm;
  for (int k = 0; k < per_host; ++k) {
    for (int h = 1; h <= hosts; ++h) {
      storm.push_back(std::make_unique<line_client>());
      storm.back()->adopt(connect_from(("127.0.8." + std::to_string(h)).c_str(), 4000));
    }
  }
  // The last of them is a player: all of them are.
  storm.back()->read_until("add>> ", 30000ms);
  line_client newcomer;
  newcomer.adopt(connect_from("127.0.9.1", 4000));
  std::string welcome = newcomer.read_until("add>> ", 30000ms);
  size_t at = welcome.find("you are team#");
  ASSERT_NE(at, std::string::npos);
  std::string name = welcome.substr(at + 8, welcome.find('\n', at) - at - 8);
  newcomer.send_text("teamname newcomer\n");
  EXPECT_THAT(newcomer.read_until("add>> ", 60000ms), HasSubstr("ok. you change your teamname to \"newcomer\"."));

  std::string renamed = "\"" + name + "\" changes the teamname to \"newcomer\".\n";
  std::string told = reader.read_until(renamed, 60000ms);
  std::string its_join = name + joined_line;
  size_t join_at = told.find(its_join);
  EXPECT_NE(join_at, std::string::npos) << "the new name came before the join";
  // The storm's joins told after the newcomer's.
  auto end = test_clock::now() + 60s;
  while (count_of(told, joined_line) < hosts * per_host + 1 && test_clock::now() < end) told += reader.read_for(200ms);
  ASSERT_EQ(count_of(told, joined_line), hosts * per_host + 1);
  join_at = told.find(its_join);
  ASSERT_NE(join_at, std::string::npos);
  EXPECT_GE(count_of(told.substr(join_at), joined_line), per_host);
  EXPECT_THAT(server.log(), testing::Not(HasSubstr(" stopped: ")));
}

}  // namespace
