// Who a peer is: the server asks the peer's ident service on port 113 while it
// serves everyone else, and takes the answer or the time-out when it comes.
// A fake service gives odd answers; oidentd is the real peer.

#include <gmock/gmock.h>
#include <pwd.h>

#include <atomic>
#include <map>
#include <mutex>

#include "tests/server/server_harness.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// An ident service on 127.0.0.1:113 that answers each query with the reply
// chosen for the asking connection's client port (the query's first
// number), or stays silent.
class fake_ident_service {
 public:
  fake_ident_service() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int reuse = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_port = htons(113);
    inet_pton(AF_INET, "127.0.0.1", &at.sin_addr);
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    EXPECT_EQ(listen(listener_, 16), 0);
    worker_ = std::thread([this] { serve(); });
  }
  ~fake_ident_service() {
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    worker_.join();
    for (int fd : held_) close(fd);
  }

  // The text after "<ports> : " for the connection from client port; an
  // empty reply keeps silent. Replies are sent as they are, line end
  // included; after one without a line end the connection stays open.
  void answer(int client_port, const std::string& reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[client_port] = reply;
  }
  // As answer, and the connection is closed after the reply, line end or not.
  void answer_and_close(int client_port, const std::string& reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[client_port] = reply;
    closing_[client_port] = true;
  }
  std::string queries() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queries_;
  }

 private:
  void serve() {
    while (!stopping_) {
      int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      char buffer[256] = {};
      ssize_t n = recv(fd, buffer, sizeof buffer - 1, 0);
      if (n <= 0) {
        close(fd);
        continue;
      }
      int server_side = 0, client_side = 0;
      sscanf(buffer, "%d , %d", &client_side, &server_side);
      std::string reply;
      bool closing = false;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        queries_ += buffer;
        reply = replies_[client_side];
        closing = closing_[client_side];
      }
      if (reply.empty()) {
        held_.push_back(fd);  // silence: the connection stays open, unanswered
        continue;
      }
      std::string text = std::to_string(client_side) + " , " + std::to_string(server_side) + " : " + reply;
      send(fd, text.data(), text.size(), MSG_NOSIGNAL);
      if (text.back() == '\n' || closing) {
        close(fd);
      } else {
        held_.push_back(fd);
      }
    }
  }

  int listener_ = -1;
  std::thread worker_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<int, std::string> replies_;
  std::map<int, bool> closing_;
  std::string queries_;
  std::vector<int> held_;
};

class ident : public testing::Test {
 protected:
  server_process server;
  fake_ident_service service;
  int next_port = 40000;

  void SetUp() override { server.start(); }

  // Connects from a fixed port whose ident reply is already chosen; the
  // service closes its connection after the reply when asked to.
  std::unique_ptr<line_client> connect_as(const std::string& reply, int port = 4000, bool then_close = false) {
    int local = next_port++;
    if (then_close) {
      service.answer_and_close(local, reply);
    } else {
      service.answer(local, reply);
    }
    auto client = std::make_unique<line_client>();
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int reuse = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in from = {};
    from.sin_family = AF_INET;
    from.sin_port = htons(static_cast<uint16_t>(local));
    inet_pton(AF_INET, "127.0.0.1", &from.sin_addr);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
    sockaddr_in to = from;
    to.sin_port = htons(static_cast<uint16_t>(port));
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    client->adopt(fd);
    return client;
  }
};

// The cases connect from ports 40000, 40001 and on, in their order.
TEST_F(ident, odd_answers_are_logged_and_only_a_named_user_joins_the_identity) {
  struct {
    const char* reply;
    const char* log_line;
  } cases[] = {
      {"USERID : UNIX : alice\r\n", ":: ident successful: user \"alice\" os \"UNIX\"\n"},
      {"USERID : UNIX , UTF-8 : bob\r\n", ":: ident successful: user \"bob\" os \"UNIX\" charset \"UTF-8\"\n"},
      {"USERID : UNIX : \r\n", ":: ident successful: os \"UNIX\"\n"},
      // A service that answers without a user is logged with what it said.
      {"ERROR : NO-USER\r\n", ":: ident failed, the ident service answered \"40003 , 4000 : ERROR : NO-USER\"\n"},
      {"garbage without colons\r\n",
       ":: ident failed, the ident service answered \"40004 , 4000 : garbage without colons\"\n"},
      {"USERID : UNIX : %s%n%s\r\n", ":: ident successful: user \"%s%n%s\" os \"UNIX\"\n"},
  };
  std::vector<std::unique_ptr<line_client>> players;
  for (const auto& c : cases) {
    players.push_back(connect_as(c.reply));
    players.back()->read_until("add>> ");
    EXPECT_THAT(server.log(), HasSubstr(c.log_line)) << c.reply;
  }
  // The query names the peer's port first, then the server's.
  EXPECT_THAT(service.queries(), HasSubstr("40000 , 4000\r\n"));
  // Every line of the log is a whole log line, none empty.
  EXPECT_THAT(server.log(), Not(HasSubstr("\n\n")));
}

// A service that closes its connection after its answer, without a line
// end, said what it sent: that is logged, or taken, as a line that ends.
TEST_F(ident, an_answer_ended_by_closing_is_taken_as_said) {
  struct {
    const char* reply;
    const char* log_line;
  } cases[] = {
      {"ERROR : NO-USER", ":: ident failed, the ident service answered \"40000 , 4000 : ERROR : NO-USER\"\n"},
      {"ERROR : HIDDEN-USER\r", ":: ident failed, the ident service answered \"40001 , 4000 : ERROR : HIDDEN-USER\"\n"},
      {"USERID : UNIX : carol", ":: ident successful: user \"carol\" os \"UNIX\"\n"},
  };
  std::vector<std::unique_ptr<line_client>> players;
  for (const auto& c : cases) {
    players.push_back(connect_as(c.reply, 4000, true));
    players.back()->read_until("add>> ");
    EXPECT_THAT(server.log(), HasSubstr(c.log_line)) << c.reply;
  }
  EXPECT_THAT(server.log(), Not(HasSubstr("proably no identd")));
}

// An answer line is short: one that runs past 1,000 bytes (its line end
// included) without ending is refused at once, and the peer joins under its
// address; the server neither reads past its buffer nor spins on it.
TEST_F(ident, an_answer_line_longer_than_its_limit_is_refused) {
  const std::string prefix = "USERID : UNIX : ";
  // The fake puts "<5 digits> , 4000 : " in front: 15 bytes.
  const size_t room = 1000 - 15 - prefix.size();
  struct {
    std::string reply;
    const char* log_line;
  } cases[] = {
      {prefix + std::string(room - 2, 'u') + "\r\n", ":: ident successful: user \"uuuuuuuu"},
      {prefix + std::string(room - 1, 'v') + "\r\n", ":: ident answer refused: no line end within 1000 bytes\n"},
      {prefix + std::string(4000, 'w'), ":: ident answer refused: no line end within 1000 bytes\n"},
      {prefix + std::string("nul") + '\0' + "byte\r\n", ":: ident answer refused: it holds a NUL byte\n"},
  };
  std::vector<std::unique_ptr<line_client>> players;
  for (const auto& c : cases) {
    players.push_back(connect_as(c.reply));
    EXPECT_THAT(players.back()->read_until("add>> ", 3000ms), HasSubstr("you are team#"));
    EXPECT_THAT(server.log(), HasSubstr(c.log_line)) << c.reply.size();
  }
  EXPECT_THAT(server.log(), Not(HasSubstr("vvvvvvvv")));
  EXPECT_TRUE(server.running());
}

// What a peer's service names goes into the log with its control
// characters shown, never as bytes that act on the terminal; so does a
// line the player sends.
TEST_F(ident, outside_text_is_logged_with_its_control_characters_visible) {
  auto player = connect_as("USERID : UNIX\x7f , \x1b[2J : eve\x1b]0;owned\x07\\x\x9b" "1m\r\n");
  player->read_until("add>> ");
  player->send_text("teams\x1b[31m\x08\x9b" "2J\x90\x9d\n");
  player->read_until("add>> ");
  std::string log = server.log();
  EXPECT_THAT(log, HasSubstr(":: ident successful: user \"eve\\x1b]0;owned\\x07\\\\x\\x9b1m\" os \"UNIX\\x7f\" "
                             "charset \"\\x1b[2J\"\n"));
  EXPECT_THAT(log, HasSubstr(":: received (0) team#1:teams\\x1b[31m\\x08\\x9b2J\\x90\\x9d\n"));
  for (char c : log) {
    unsigned char byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte != 0x7f && (byte < 0x80 || byte > 0x9f))) << static_cast<int>(byte);
  }
}

TEST_F(ident, a_display_attaches_by_ident_user_and_address) {
  auto alice = connect_as("USERID : UNIX : alice\r\n");
  alice->read_until("add>> ");
  auto anonymous = connect_as("ERROR : NO-USER\r\n");
  anonymous->read_until("add>> ");

  auto mallory = connect_as("USERID : UNIX : mallory\r\n", 4001);
  std::string refusal;
  EXPECT_TRUE(mallory->closed_within(3000ms, &refusal));
  EXPECT_EQ(refusal, "disconnected:  No client connected from your site\n");

  auto display = connect_as("USERID : UNIX : alice\r\n", 4001);
  EXPECT_THAT(display->read_until("landend\n"), testing::StartsWith("version 0\nlandbegin\n"));
  // The player without an ident user is matched on its address alone.
  auto plain = connect_as("ERROR : NO-USER\r\n", 4001);
  EXPECT_THAT(plain->read_until("landend\n"), testing::StartsWith("version 0\n"));
}

TEST_F(ident, a_silent_service_holds_up_only_its_own_peer_until_the_time_out) {
  auto start = test_clock::now();
  auto waiting = connect_as("");  // never answered
  std::this_thread::sleep_for(200ms);
  auto other = connect_as("USERID : UNIX : carol\r\n");
  EXPECT_EQ(other->read_until("add>> ", 2000ms), welcome_of(1, "you are the first team in this game.\n") + "\nadd>> ");
  other->send_text("wind\n");
  EXPECT_THAT(other->read_until("add>> ", 2000ms), testing::StartsWith("wind is coming from "));
  EXPECT_EQ(waiting->read_for(500ms), "");

  // It joins when the thirty seconds are over.
  EXPECT_THAT(waiting->read_until("add>> ", 35000ms), HasSubstr("you are team#2\n"));
  EXPECT_GE(test_clock::now() - start, 29s);
  EXPECT_THAT(server.log(), HasSubstr(":: ident failed, proably no identd running on remote site.\n"));
}

TEST(ident_real_service, oidentd_names_the_user_of_a_peer_run_as_nobody) {
  server_process server;
  server.start();
  pid_t daemon = fork();
  if (daemon == 0) {
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execlp("oidentd", "oidentd", "-i", "-q", "-a", "127.0.0.1", nullptr);
    _exit(121);
  }
  passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  // Wait until the service listens.
  line_client probe;
  ASSERT_TRUE(probe.connect_to(113));
  probe.close_now();

  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t peer = fork();
  if (peer == 0) {
    close(report[0]);
    if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(122);
    line_client player(4000);
    std::string welcome = player.read_until("add>> ", 10000ms);
    (void)!write(report[1], welcome.data(), welcome.size());
    _exit(0);
  }
  close(report[1]);
  std::string welcome;
  char buffer[512];
  ssize_t n;
  while ((n = read(report[0], buffer, sizeof buffer)) > 0) welcome.append(buffer, static_cast<size_t>(n));
  close(report[0]);
  int status = 0;
  waitpid(peer, &status, 0);
  kill(daemon, SIGTERM);
  waitpid(daemon, nullptr, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_THAT(welcome, HasSubstr("you are team#1\n"));
  EXPECT_THAT(server.log(), HasSubstr(":: ident successful: user \"nobody\""));
}

}  // namespace
