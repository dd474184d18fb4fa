// The reverse lookup of a new peer's host name while the name server never
// answers: the test runs in a mount namespace of its own, whose resolver
// configuration names a local socket that takes the queries and answers
// none, and whose hosts file names only the loopback address.

#include <gmock/gmock.h>
#include <sched.h>
#include <sys/mount.h>

#include "tests/server/server_harness.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Puts a file of the given text over the system's file of that path, for
// this process and the programs it starts.
void cover_file(const std::string& directory, const char* path, const std::string& text) {
  std::string own = directory + "/" + std::to_string(std::hash<std::string>()(path));
  std::ofstream(own) << text;
  ASSERT_EQ(mount(own.c_str(), path, nullptr, MS_BIND, nullptr), 0) << path;
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class lookup : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(unshare(CLONE_NEWNS), 0);
    ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    char pattern[] = "/tmp/voksim_resolver_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
    cover_file(directory, "/etc/resolv.conf", "nameserver 127.0.0.1\n");
    // The server looks its own host name up when it starts.
    char host_name[256] = {};
    ASSERT_EQ(gethostname(host_name, sizeof host_name - 1), 0);
    cover_file(directory, "/etc/hosts", std::string("127.0.0.1 localhost ") + host_name + "\n");
    cover_file(directory, "/etc/nsswitch.conf", "hosts: files dns\n");

    name_server = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(name_server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    server.start();
  }
  void TearDown() override {
    close(name_server);
    (void)!system(("rm -rf " + directory).c_str());
  }

  std::string directory;
  int name_server = -1;  // takes the queries, answers none
  server_process server;
};

TEST_F(lookup, a_silent_name_server_holds_up_only_the_peer_it_names) {
  line_client player(4000);
  player.read_until("add>> ");

  auto start = test_clock::now();
  line_client waiting;
  waiting.adopt(connect_from("127.0.0.9", 4000));
  // The other player is answered again and again meanwhile, each time
  // before the peer is greeted: a lookup that held up the server would
  // have it greeted first, when the time is over.
  for (int round = 0; round < 5; ++round) {
    player.send_text("teams\n");
    EXPECT_EQ(player.read_until("add>> ", 20000ms), "teams in the game are:\nteam#1 (yourself)\n\nadd>> ");
    EXPECT_EQ(waiting.read_for(10ms), "") << "round " << round;
    std::this_thread::sleep_for(300ms);
  }

  // When the time is over the peer is greeted under its address.
  EXPECT_THAT(waiting.read_until("add>> ", 10000ms), HasSubstr("you are team#2\n"));
  EXPECT_GE(test_clock::now() - start, 4900ms);
  std::string log = server.log();
  EXPECT_THAT(log, HasSubstr(":: new connection from localhost on port 0\n"));
  EXPECT_THAT(log, HasSubstr(":: new connection from 127.0.0.9 on port 0\n"));
  EXPECT_EQ(occurrences(log, "no host name for 127.0.0.9"), 1) << log;
  EXPECT_THAT(log, HasSubstr(":: no host name for 127.0.0.9: no answer within 5 seconds\n"));
  EXPECT_THAT(log, Not(HasSubstr("gethostbyaddr")));

  // The question did go to the name server of the test's configuration.
  char query[512];
  EXPECT_GT(recv(name_server, query, sizeof query, MSG_DONTWAIT), 0);
}

}  // namespace
