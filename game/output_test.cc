#include "game/output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game_fixture.h"

namespace {

using namespace std::chrono_literals;

class output : public game_fixture {
 protected:
  // Reads the peer's end and lets the main loop's writing run until the
  // text has come or nothing more comes.
  std::string read_along(int peer_end, size_t wanted);
};

std::string pattern(int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

TEST_F(output, text_of_exactly_the_free_space_is_queued_without_a_flush) {
  int red = add_team("red");
  client_channel& channel = clients[red].channels[0];
  queue_text(red, pattern(96).c_str(), 0);
  queue_text(red, pattern(4000).c_str(), 0);
  EXPECT_EQ(channel.output_length, 4096);
  EXPECT_EQ(read_peer(peers[red]), "");  // nothing written yet

  // One byte more: a flush first, then the byte.
  queue_text(red, "!", 0);
  EXPECT_EQ(channel.output_length, 1);
  EXPECT_EQ(read_peer(peers[red]), pattern(96) + pattern(4000));
  EXPECT_EQ(sent_to(red), "!");
}

TEST_F(output, a_long_text_arrives_whole_and_in_order_through_intermediate_flushes) {
  int red = add_team("red");
  std::string text = pattern(10000);
  queue_text(red, text.c_str(), 0);
  EXPECT_EQ(sent_to(red), text);
  EXPECT_EQ(clients[red].channels[0].lost, 0);
}

TEST_F(output, text_for_a_closed_channel_is_dropped) {
  int red = add_team("red");
  queue_text(red, "to the display\n", display_channel);
  EXPECT_EQ(clients[red].channels[display_channel].output_length, 0);
  send_to_team(red, "hello\n", 0);
  EXPECT_EQ(sent_to(red), "hello\n");
}

TEST_F(output, addressing_by_team_reaches_all_others_or_one) {
  int red = add_team("red");
  int blue = add_team("blue");
  int green = add_team("green");
  send_to_all("all\n", 0);
  send_to_others(blue, "others\n", 0);
  send_to_team(green, "green\n", 0);
  EXPECT_EQ(sent_to(red), "all\nothers\n");
  EXPECT_EQ(sent_to(blue), "all\n");
  EXPECT_EQ(sent_to(green), "all\nothers\ngreen\n");
}

TEST_F(output, owner_text_gets_the_mech_name_before_every_line) {
  int red = add_team("red");
  int blue = add_team("blue");
  int hawk = add_mech(red, "hawk");
  teams[blue].name_on_sight(hawk);
  struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"\n\nfirst line\nsecond line\n", "\n\nhawk: first line\nhawk: second line\n"},
      {"no line end", "hawk: no line end"},
      {"a\n\nb", "hawk: a\nhawk: \nhawk: b"},
      {"\n", "\n"},
      {"", ""},
      {"100% %s %n\n", "hawk: 100% %s %n\n"},
  };
  for (const auto& c : cases) {
    send_to_mech_owner(hawk, c.text);
    EXPECT_EQ(sent_to(red), c.expected) << c.text;
  }
  EXPECT_EQ(sent_to(blue), "");
}

// Queues and flushes full buffers to a socket that takes little at a time
// until a flush leaves part of the output queued; the text queued.
std::string fill_until_partial(int client_index) {
  client_channel& channel = clients[client_index].channels[0];
  int small = 4096;
  setsockopt(channel.fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  std::string text;
  for (int i = 0; i < 100 && channel.output_length == 0; ++i) {
    std::string piece = pattern(channel_buffer_size - i);
    queue_text(client_index, piece.c_str(), 0);
    text += piece;
    flush_channel(client_index, 0);
  }
  return text;
}

// Output the socket took only part of: the prompt waits for the rest, each
// pass of the main loop offering it again, and follows it once it is all
// gone; it never cuts into the output.
TEST_F(output, the_prompt_waits_for_output_the_socket_did_not_take) {
  int red = add_team("red");
  client_channel& channel = clients[red].channels[0];
  std::string text = fill_until_partial(red);
  ASSERT_GT(channel.output_length, 0);  // only part was taken
  std::string got;
  for (int pass = 0; pass < 100 && !channel.prompted; ++pass) {
    flush_channel_and_prompt(red, 0, "movement> ");
    got += read_peer(peers[red]);
  }
  EXPECT_EQ(channel.prompted, 1);
  EXPECT_EQ(got, text + "movement> ");
  EXPECT_EQ(channel.lost, 0);
}

TEST_F(output, the_prompt_goes_in_the_write_of_output_the_socket_takes_whole) {
  int red = add_team("red");
  client_channel& channel = clients[red].channels[0];
  send_to_team(red, "teams in the game are:\nred (yourself)\n", 0);
  flush_channel_and_prompt(red, 0, "\nadd>> ");
  EXPECT_EQ(channel.output_length, 0);
  EXPECT_EQ(channel.prompted, 1);
  EXPECT_EQ(read_peer(peers[red]), "teams in the game are:\nred (yourself)\n\nadd>> ");

  // Without a prompt it is a flush, which leaves the prompt to come.
  send_to_team(red, "x\n", 0);
  flush_channel_and_prompt(red, 0, nullptr);
  EXPECT_EQ(channel.prompted, 0);
  EXPECT_EQ(read_peer(peers[red]), "x\n");
}

TEST_F(output, a_flush_with_nothing_queued_keeps_the_prompt_flag) {
  int red = add_team("red");
  write_prompt(red, "> ", 0);
  flush_channel(red, -1);
  EXPECT_EQ(clients[red].channels[0].prompted, 1);
  send_to_team(red, "x\n", 0);
  flush_channel(red, -1);
  EXPECT_EQ(clients[red].channels[0].prompted, 0);
}

TEST_F(output, a_peer_that_never_reads_is_marked_lost_and_holds_up_nobody) {
  int red = add_team("red");
  int blue = add_team("blue");
  std::string line = pattern(1000) + "\n";
  std::string blue_got;
  // Far more than red's socket and buffer hold together; blue reads along.
  // A second goes by with each line.
  for (int i = 0; i < 2000 && !clients[red].channels[0].lost; ++i) {
    for (int team : {red, blue}) clients[team].channels[0].last_taken -= 1s;
    send_to_all(line.c_str(), 0);
    blue_got += sent_to(blue);
  }
  EXPECT_EQ(clients[red].channels[0].lost, 1);
  EXPECT_EQ(clients[red].channels[0].output_length, 0);
  // Later output to the lost peer is dropped at once.
  send_to_team(red, "more\n", 0);
  EXPECT_EQ(clients[red].channels[0].output_length, 0);
  flush_team(red, -1);
  // The reading peer is not lost and got every line.
  send_to_team(blue, "still here\n", 0);
  blue_got += sent_to(blue);
  EXPECT_EQ(clients[blue].channels[0].lost, 0);
  EXPECT_EQ(blue_got.size() % line.size(), 11u);
  EXPECT_EQ(blue_got.substr(blue_got.size() - 11), "still here\n");
}

TEST_F(output, flushing_fully_stops_without_waiting_and_loses_nothing_that_is_not_full) {
  int red = add_team("red");
  client_channel& channel = clients[red].channels[0];
  std::string text = fill_until_partial(red);
  flush_channel_fully(red, 0);
  // The socket took part and then nothing: the rest waits for the main loop.
  EXPECT_GT(channel.output_length, 0);
  EXPECT_EQ(channel.lost, 0);
  std::string got;
  for (int pass = 0; pass < 100 && channel.output_length > 0; ++pass) {
    got += read_peer(peers[red]);
    flush_channel_fully(red, 0);
  }
  got += read_peer(peers[red]);
  EXPECT_EQ(got, text);
}

TEST_F(output, a_socket_whose_peer_is_gone_is_lost_without_a_signal) {
  int red = add_team("red");
  close(peers[red]);
  peers[red] = -1;
  send_to_team(red, "anyone?\n", 0);
  flush_team(red, -1);
  EXPECT_EQ(clients[red].channels[0].lost, 1);
  EXPECT_EQ(clients[red].channels[0].output_length, 0);
}

// The channel writes to one end of a socket pair; the test reads the other.
void attach_socket_pair(client_channel& channel, int ends[2]) {
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends), 0);
  channel.fd = ends[0];
}

// One pass of the main loop's writing: the channels it watches whose
// sockets have room now are written to.
void write_what_has_room() {
  fd_set writable;
  FD_ZERO(&writable);
  int highest = -1;
  watch_backlogs(writable, highest);
  if (highest == -1) return;
  timeval now = {0, 0};
  ASSERT_GE(select(highest + 1, nullptr, &writable, nullptr, &now), 0);
  for (int i = 0; i < clients.count; ++i) {
    for (int c = 0; c < 2; ++c) {
      if (clients[i].channels[c].fd != -1 && FD_ISSET(clients[i].channels[c].fd, &writable)) write_backlog(i, c);
    }
  }
}

// The output of a peer that is gone is lost once, and said once, through
// the hook the server logs by, however often the peer is written to
// afterwards; and a peer the main loop found gone (it sets the flag
// itself, its output still queued) is not said lost again when its queue
// is found stalled past the limit.
std::vector<std::string> lost_lines;
void note_lost(int client_index, const string2& text) {
  lost_lines.push_back(std::to_string(client_index) + " " + text.text);
}

TEST_F(output, a_lost_peer_is_told_to_the_hook_once) {
  lost_lines.clear();
  set_output_lost_hook(note_lost);
  int red = add_team("red");
  int blue = add_team("blue");
  close(peers[blue]);
  peers[blue] = -1;
  for (int k = 0; k < 5; ++k) {
    send_to_all("anyone?\n", 0);
    flush_team(blue, -1);
    write_what_has_room();
    lose_stopped_readers();
  }
  int green = add_team("green");
  client_channel& gone = clients[green].channels[0];
  const std::string text = pattern(static_cast<int>(unread_output_limit) / 4);
  for (int i = 0; i < 100 && gone.own_waiting <= unread_output_limit; ++i) queue_text(green, text.c_str(), 0);
  ASSERT_GT(gone.own_waiting, unread_output_limit);
  gone.lost = 1;
  gone.last_taken -= stalled_reader_time;
  lose_stopped_readers();
  set_output_lost_hook(nullptr);
  EXPECT_EQ(clients[blue].channels[0].lost, 1);
  EXPECT_EQ(clients[red].channels[0].lost, 0);
  ASSERT_EQ(lost_lines.size(), 1u);
  EXPECT_THAT(lost_lines[0], testing::StartsWith(std::to_string(blue) + " output to " + std::to_string(blue) +
                                                 " on port 0 failed: "));
}

std::string output::read_along(int peer_end, size_t wanted) {
  std::string got;
  for (int pass = 0; pass < 100000 && got.size() < wanted; ++pass) {
    got += read_peer(peer_end);
    write_what_has_room();
  }
  return got + read_peer(peer_end);
}

// Lines numbered from 0, made as they are asked for; counts the lines made.
class numbered_lines : public line_source {
 public:
  explicit numbered_lines(size_t count) : count_(count) {}
  size_t line_count() const override { return count_; }
  void append_line(size_t line, std::string& text) const override {
    text += "line " + std::to_string(line) + "\n";
    ++made;
  }
  std::string whole() const {
    std::string text;
    for (size_t line = 0; line < count_; ++line) text += "line " + std::to_string(line) + "\n";
    return text;
  }
  size_t byte_count() const override {
    size_t bytes = 0;
    for (size_t line = 0; line < count_; ++line) bytes += 6 + std::to_string(line).size();
    return bytes;
  }
  mutable size_t made = 0;

 private:
  size_t count_;
};

// Texts far longer than the socket takes at once, each queued the way the
// server queues such a text: of the channel's own, shared by many channels,
// or made a line at a time. None loses the peer; each waits behind the
// buffer, output queued meanwhile follows it, and the main loop's writes
// deliver all of it in order as the peer reads.
TEST_F(output, a_text_longer_than_the_socket_takes_goes_as_the_peer_reads_and_later_output_follows) {
  auto lines = std::make_shared<numbered_lines>(200000);
  const std::string own = pattern(200000);
  const auto shared = std::make_shared<const std::string>(pattern(2000000));
  struct {
    const char* kind;
    std::function<void(int)> queue;
    std::string text;
  } cases[] = {
      {"own", [&](int player) { queue_text(player, own.c_str(), display_channel); }, own},
      {"shared", [&](int player) { queue_shared_in_pieces(player, shared, display_channel); }, *shared},
      {"lines", [&](int player) { queue_lines_in_pieces(player, lines, display_channel); }, lines->whole()},
  };
  for (auto& c : cases) {
    int red = add_team(c.kind);
    client_channel& channel = clients[red].channels[display_channel];
    int ends[2];
    ASSERT_NO_FATAL_FAILURE(attach_socket_pair(channel, ends));
    c.queue(red);
    EXPECT_EQ(channel.lost, 0) << c.kind;
    EXPECT_TRUE(output_waits(channel)) << c.kind;
    queue_text(red, "fire 3,4 1\n", display_channel);
    std::string got = read_along(ends[1], c.text.size() + 11);
    EXPECT_EQ(channel.lost, 0) << c.kind;
    EXPECT_TRUE(got == c.text + "fire 3,4 1\n") << c.kind << ": " << got.size() << " bytes";
    // All gone: nothing is watched any more.
    EXPECT_FALSE(output_waits(channel)) << c.kind;
    EXPECT_EQ(channel.own_waiting, 0u) << c.kind;
    EXPECT_EQ(channel.reports_waiting, 0u) << c.kind;
    fd_set writable;
    FD_ZERO(&writable);
    int highest = -1;
    watch_backlogs(writable, highest);
    EXPECT_EQ(highest, -1) << c.kind;
    close(ends[1]);
  }
}

// Lines made as the peer reads: a peer that has read nothing has had only
// what its socket holds made, not the whole text.
TEST_F(output, lines_are_made_only_as_the_socket_takes_them) {
  int red = add_team("red");
  client_channel& channel = clients[red].channels[display_channel];
  int ends[2];
  ASSERT_NO_FATAL_FAILURE(attach_socket_pair(channel, ends));
  auto lines = std::make_shared<numbered_lines>(1000000);
  queue_lines_in_pieces(red, lines, display_channel);
  for (int pass = 0; pass < 10; ++pass) write_what_has_room();
  EXPECT_GT(lines->made, 0u);
  EXPECT_LT(lines->made, 100000u);
  EXPECT_EQ(channel.own_waiting, 0u);
  close(ends[1]);
}

// A peer that takes all it is sent at once holds neither the queueing of a
// long text nor a pass of the main loop for more than a few buffers' worth:
// what its socket would still take goes in later passes. A shared text
// goes straight from where it is held, beside the buffer, within the same
// bound.
TEST_F(output, one_call_writes_a_long_text_a_few_buffers_at_a_time_however_much_the_socket_takes) {
  auto lines = std::make_shared<numbered_lines>(200000);
  const std::string whole = lines->whole();
  auto shared = std::make_shared<const std::string>(whole);
  const struct {
    const char* name;
    std::function<void(int team)> queue;
  } kinds[] = {
      {"lines", [&](int team) { queue_lines_in_pieces(team, lines, display_channel); }},
      {"shared", [&](int team) { queue_shared_in_pieces(team, shared, display_channel); }},
  };
  const size_t most = static_cast<size_t>(writes_per_pass) * channel_buffer_size;
  for (const auto& kind : kinds) {
    int red = add_team(kind.name);
    client_channel& channel = clients[red].channels[display_channel];
    int ends[2];
    ASSERT_NO_FATAL_FAILURE(attach_socket_pair(channel, ends));
    int room = 4 * 1024 * 1024;
    ASSERT_EQ(setsockopt(ends[0], SOL_SOCKET, SO_SNDBUFFORCE, &room, sizeof room), 0);
    kind.queue(red);
    std::string got = read_peer(ends[1]);
    EXPECT_GT(got.size(), 0u) << kind.name;
    EXPECT_LE(got.size(), most) << kind.name;
    write_what_has_room();
    std::string pass = read_peer(ends[1]);
    EXPECT_GT(pass.size(), 0u) << kind.name;
    EXPECT_LE(pass.size(), most) << kind.name;
    // The text goes on, in order, pass by pass.
    got += pass + read_along(ends[1], whole.size() - got.size() - pass.size());
    EXPECT_TRUE(got == whole) << kind.name << ": " << got.size() << " bytes";
    EXPECT_FALSE(output_unsent(channel)) << kind.name;
    close(ends[1]);
  }
}

// A peer whose socket takes nothing may have the first report it has to
// read wait for it without end, a shared text or lines to make, however
// long. Its own output piles up behind it: past the limit it is lost once
// its socket has taken nothing for the stalled time, and past the far
// bound however lately it took some; the log says which.
TEST_F(output, a_peer_is_lost_once_its_own_output_passes_the_limit_and_its_socket_stalls) {
  // A peer that took output a little before the stalled time is not
  // stalled yet: a few seconds before, so that a test held up between
  // setting the time and the look still finds it so.
  struct {
    std::chrono::seconds since_taken;
    size_t lost_past;
    const char* why;
  } cases[] = {
      {stalled_reader_time, unread_output_limit, "of its output and 0 of news unread and nothing taken for"},
      {stalled_reader_time - 5s, most_unread_output, "of its output unread, more than a reader is let fall behind"},
      {0s, most_unread_output, "of its output unread, more than a reader is let fall behind"},
  };
  const struct {
    const char* name;
    std::function<void(int)> queue;
  } first_reports[] = {
      {"shared",
       [](int red) {
         queue_shared_in_pieces(red, std::make_shared<const std::string>(pattern(20000000)), display_channel);
       }},
      {"lines", [](int red) { queue_lines_in_pieces(red, std::make_shared<numbered_lines>(2000000), display_channel); }},
  };
  const std::string line = pattern(999) + "\n";
  for (const auto& first : first_reports) {
    for (const auto& c : cases) {
      int red = add_team("red");
      client_channel& channel = clients[red].channels[display_channel];
      int ends[2];
      ASSERT_NO_FATAL_FAILURE(attach_socket_pair(channel, ends));
      first.queue(red);
      size_t queued = 0;
      testing::internal::CaptureStderr();
      while (!channel.lost && queued <= most_unread_output + 10 * line.size()) {
        channel.last_taken = std::chrono::steady_clock::now() - c.since_taken;
        queue_text(red, line.c_str(), display_channel);
        if (!channel.lost) queued += line.size();
      }
      std::string log = testing::internal::GetCapturedStderr();
      EXPECT_EQ(channel.lost, 1) << first.name;
      EXPECT_GT(queued + line.size(), c.lost_past) << first.name << " " << c.since_taken.count();
      EXPECT_LE(queued, c.lost_past) << first.name << " " << c.since_taken.count();
      EXPECT_EQ(channel.output_length, 0);
      EXPECT_FALSE(output_waits(channel));
      EXPECT_THAT(log, testing::HasSubstr("output to " + std::to_string(red) + " on port 1 stopped: " +
                                          std::to_string(queued + line.size()) + " bytes " + c.why))
          << first.name << " " << c.since_taken.count();
      close(ends[1]);
    }
  }
}

// A stalled peer past the limit is lost by the main loop's look at every
// channel, though nothing more is queued for it; one that took something
// lately is not. Its own output and the news of others have limits apart.
TEST_F(output, the_main_loop_loses_a_stalled_peer_past_the_limit_without_more_output) {
  struct {
    const char* kind;
    size_t limit;
    std::function<void(int, int, const std::string&)> queue;
    std::function<size_t(const client_channel&)> waiting;
  } cases[] = {
      {"own", unread_output_limit,
       [](int red, int blue, const std::string& text) {
         for (int p : {red, blue}) queue_text(p, text.c_str(), 0);
       },
       [](const client_channel& c) { return c.own_waiting; }},
      {"news", unread_news_limit, [](int, int, const std::string& text) { send_to_all(text.c_str(), 0); },
       [](const client_channel& c) { return c.news_waiting; }},
  };
  for (const auto& c : cases) {
    int red = add_team("red");
    int blue = add_team("blue");
    std::string text = pattern(static_cast<int>(c.limit) / 4);
    // Past what the sockets hold and then past the limit.
    for (int i = 0; i < 100 && c.waiting(clients[red].channels[0]) <= c.limit; ++i) c.queue(red, blue, text);
    ASSERT_GT(c.waiting(clients[red].channels[0]), c.limit) << c.kind;
    lose_stopped_readers();
    EXPECT_EQ(clients[red].channels[0].lost, 0) << c.kind;
    clients[red].channels[0].last_taken -= stalled_reader_time;
    lose_stopped_readers();
    EXPECT_EQ(clients[red].channels[0].lost, 1) << c.kind;
    EXPECT_EQ(clients[blue].channels[0].lost, 0) << c.kind;
  }
}

// A reader that takes from its socket, however slowly, has not stalled,
// though the socket has taken no write for the stalled time: what it read
// out of the socket's buffer since the last write counts. Once it stops
// reading it is lost as any other.
TEST_F(output, a_slow_reader_emptying_its_socket_without_a_write_is_not_lost) {
  int red = add_team("red");
  client_channel& channel = clients[red].channels[0];
  int ends[2];
  ASSERT_NO_FATAL_FAILURE(attach_socket_pair(channel, ends));
  const std::string text = pattern(static_cast<int>(unread_output_limit) / 4);
  for (int i = 0; i < 100 && channel.own_waiting <= unread_output_limit; ++i) queue_text(red, text.c_str(), 0);
  ASSERT_GT(channel.own_waiting, unread_output_limit);
  channel.last_taken -= stalled_reader_time;
  char taken[4096];
  ASSERT_EQ(read(ends[1], taken, sizeof taken), static_cast<ssize_t>(sizeof taken));
  lose_stopped_readers();
  EXPECT_EQ(channel.lost, 0);
  channel.last_taken -= stalled_reader_time;
  lose_stopped_readers();
  EXPECT_EQ(channel.lost, 1);
  close(ends[1]);
}

// The part of a shared text that a piece sends.
std::string part_of(const output_piece& piece) {
  return piece.shared->substr(piece.at, std::min(piece.end, piece.shared->size()) - piece.at);
}

// News a player's line causes for many readers is one text in every
// reader's queue, counted apart from each reader's own output, and charged
// once to the player that caused it; what it queues for itself is its own.
TEST_F(output, news_is_one_text_in_every_queue_and_charged_once_to_its_cause) {
  int red = add_team("red");
  int blue = add_team("blue");
  int green = add_team("green");
  // Something long waits in each queue, so that the news waits behind it.
  auto report = std::make_shared<const std::string>(pattern(1000000));
  for (int p : {red, blue, green}) queue_shared_in_pieces(p, report, 0);
  const std::string news = "\"red\" changes the teamname to \"crimson\".\n";
  const std::string answer = "the setup may be run once a second.\n";
  size_t charged;
  {
    output_cause cause(clients[red].serial);
    send_to_others(red, news.c_str(), 0);
    send_to_team(blue, answer.c_str(), 0);
    send_to_team(red, answer.c_str(), 0);
    charged = cause.bytes_for_others();
  }
  EXPECT_EQ(charged, news.size() + answer.size());
  const client_channel& to_blue = clients[blue].channels[0];
  const client_channel& to_green = clients[green].channels[0];
  ASSERT_EQ(to_blue.waiting.size(), 3u);
  ASSERT_EQ(to_green.waiting.size(), 2u);
  EXPECT_EQ(to_blue.waiting[1].shared.get(), to_green.waiting[1].shared.get());
  EXPECT_EQ(part_of(to_blue.waiting[1]), news);
  EXPECT_EQ(part_of(to_green.waiting[1]), news);
  EXPECT_TRUE(to_blue.waiting[1].news && to_blue.waiting[2].news && to_green.waiting[1].news);
  EXPECT_EQ(to_blue.waiting[2].own, answer);
  for (const client_channel* c : {&to_blue, &to_green}) {
    EXPECT_EQ(c->own_waiting, 0u);
    EXPECT_GT(c->news_waiting, 0u);
  }
  EXPECT_EQ(clients[red].channels[0].own_waiting, answer.size());
  EXPECT_EQ(clients[red].channels[0].news_waiting, 0u);
  // The game itself speaking is charged to nobody.
  output_cause none(0);
  send_to_all("spotting mechs. this may take a while.\n", 0);
  EXPECT_EQ(none.bytes_for_others(), 0u);
  EXPECT_EQ(clients[red].channels[0].waiting.back().shared.get(), to_green.waiting.back().shared.get());
}

// A reader that does not take its news holds one piece for all the texts
// that came one after the other, however many (news comes as many short
// texts, to every reader at once), not a piece for each; a text of its own
// between them starts a new one. All of it arrives whole and in order once
// it reads. So it is again once it has read: the news read before leaves
// no block half full that would cut the next.
TEST_F(output, news_waiting_in_a_row_is_one_piece_however_many_texts) {
  int red = add_team("red");
  int blue = add_team("blue");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A long report waits first, so that the news waits behind it.
    auto report = std::make_shared<const std::string>(pattern(1000000));
    queue_shared_in_pieces(blue, report, 0);
    std::string expected, news_bytes;
    {
      output_cause cause(clients[red].serial);
      for (int k = 0; k < 1000; ++k) {
        std::string news = "\"red\" changes the teamname to \"red" + std::to_string(k) + "\".\n";
        send_to_others(red, news.c_str(), 0);
        expected += news;
        news_bytes += news;
        if (k % 250 == 249) {
          std::string own = "your own line " + std::to_string(k) + "\n";
          output_cause own_cause(clients[blue].serial);
          send_to_team(blue, own.c_str(), 0);
          expected += own;
        }
      }
    }
    const client_channel& to_blue = clients[blue].channels[0];
    // The report, and four times the news and a line of its own.
    ASSERT_EQ(to_blue.waiting.size(), 9u);
    EXPECT_EQ(to_blue.news_waiting, news_bytes.size() + 4 * sizeof(output_piece));
    EXPECT_EQ(read_peer(peers[red]), "");
    std::string got = read_along(peers[blue], report->size() + expected.size());
    EXPECT_TRUE(got == *report + expected) << got.size() << " bytes of " << report->size() + expected.size();
    EXPECT_EQ(to_blue.news_waiting, 0u);
  }
}

// Texts for a few readers between those for all (the newest players'
// share of each batch of joins) do not cut the part of the news the others
// hold: a reader that does not take its news still holds one piece for
// it, and the few get theirs whole and in order.
TEST_F(output, news_for_a_few_between_news_for_all_leaves_the_others_one_piece) {
  int blue = add_team("blue");
  int green = add_team("green");
  int newest = add_team("newest");
  int latest = add_team("latest");
  auto report = std::make_shared<const std::string>(pattern(1000000));
  queue_shared_in_pieces(blue, report, 0);
  std::string to_all, to_newest;
  for (int k = 0; k < 200; ++k) {
    std::string all = "team#" + std::to_string(k) + " has joined your game.\n";
    send_to_all(all.c_str(), 0);
    to_all += all;
    std::string few = "team#" + std::to_string(k) + " is told to the newest.\n";
    queue_text_to_chosen(few.c_str(), 0, [&](int i) { return i == newest || i == latest; });
    to_newest += all + few;
  }
  const client_channel& to_blue = clients[blue].channels[0];
  // The report, and the news in one piece.
  EXPECT_EQ(to_blue.waiting.size(), 2u);
  EXPECT_EQ(to_blue.news_waiting, to_all.size() + sizeof(output_piece));
  EXPECT_TRUE(read_along(peers[green], to_all.size()) == to_all);
  EXPECT_TRUE(read_along(peers[newest], to_newest.size()) == to_newest);
  EXPECT_TRUE(read_along(peers[latest], to_newest.size()) == to_newest);
  std::string got = read_along(peers[blue], report->size() + to_all.size());
  EXPECT_TRUE(got == *report + to_all) << got.size() << " bytes of " << report->size() + to_all.size();
}

// News that goes to every reader but one (a team's new name, told to the
// others) lies between the news its reader gets: a reader behind on its
// news gets the news before and after it, and not that text, which lies in
// the same block right behind what it holds; the others get theirs whole.
TEST_F(output, news_for_all_but_a_reader_behind_between_its_news_does_not_reach_it) {
  int red = add_team("red");
  int blue = add_team("blue");
  int green = add_team("green");
  int gold = add_team("gold");
  auto report = std::make_shared<const std::string>(pattern(1000000));
  queue_shared_in_pieces(blue, report, 0);
  const std::string crimson = "\"red\" changes the teamname to \"crimson\".\n";
  const std::string navy = "\"blue\" changes the teamname to \"navy\".\n";
  const std::string lime = "\"green\" changes the teamname to \"lime\".\n";
  struct {
    int renamed;
    const std::string& text;
  } renames[] = {{red, crimson}, {blue, navy}, {green, lime}};
  for (const auto& r : renames) {
    output_cause cause(clients[r.renamed].serial);
    send_to_others(r.renamed, r.text.c_str(), 0);
  }
  struct {
    int reader;
    std::string expected;
  } cases[] = {
      {red, navy + lime},
      {green, crimson + navy},
      {gold, crimson + navy + lime},
  };
  for (const auto& c : cases) EXPECT_EQ(sent_to(c.reader), c.expected) << teams[c.reader].name.text;
  std::string got = read_along(peers[blue], report->size() + crimson.size() + lime.size());
  ASSERT_GE(got.size(), report->size());
  EXPECT_TRUE(got.compare(0, report->size(), *report) == 0);
  EXPECT_EQ(got.substr(report->size()), crimson + lime);
}

// A text many channels send alike: each holds the one text and how far it
// has gone, none a copy; each peer gets it whole with its own later output
// behind it, however fast it reads.
TEST_F(output, a_shared_text_goes_whole_to_each_channel_without_a_copy_each) {
  const auto text = std::make_shared<const std::string>(pattern(1000000));
  std::vector<int> players;
  std::vector<int> peer_ends;
  for (const char* name : {"red", "blue", "green"}) {
    int player = add_team(name);
    int ends[2];
    ASSERT_NO_FATAL_FAILURE(attach_socket_pair(clients[player].channels[display_channel], ends));
    queue_shared_in_pieces(player, text, display_channel);
    players.push_back(player);
    peer_ends.push_back(ends[1]);
  }
  for (int player : players) {
    const client_channel& channel = clients[player].channels[display_channel];
    ASSERT_EQ(channel.waiting.size(), 1u);
    EXPECT_EQ(channel.waiting[0].shared.get(), text.get());
    EXPECT_EQ(channel.own_waiting, 0u);
    queue_text(player, (std::string("after ") + teams[player].name.text + "\n").c_str(), display_channel);
  }
  // One text for all: the test's reference and the three channels'.
  EXPECT_EQ(text.use_count(), 4);
  std::vector<std::string> got(players.size());
  for (int pass = 0; pass < 100000; ++pass) {
    // The first peer reads at every pass, the second at every third.
    got[0] += read_peer(peer_ends[0]);
    if (pass % 3 == 0) got[1] += read_peer(peer_ends[1]);
    write_what_has_room();
    if (got[0].size() >= text->size() + 10 && got[1].size() >= text->size() + 11) break;
  }
  EXPECT_TRUE(got[0] == *text + "after red\n") << got[0].size() << " bytes";
  EXPECT_TRUE(got[1] == *text + "after blue\n") << got[1].size() << " bytes";
  // The third has not read: it still holds the one text.
  EXPECT_EQ(text.use_count(), 2);
  EXPECT_EQ(clients[players[2]].channels[display_channel].lost, 0);
  std::string third;
  for (int pass = 0; pass < 100000 && third.size() < text->size() + 11; ++pass) {
    third += read_peer(peer_ends[2]);
    write_what_has_room();
  }
  EXPECT_TRUE(third == *text + "after green\n") << third.size() << " bytes";
  EXPECT_EQ(text.use_count(), 1);
  for (int fd : peer_ends) close(fd);
}

// The game's reports (texts every channel shares, or lines every channel
// makes from one source) are a reader's own output: a peer that never
// reads holds each turn's report once the others have read it, and is
// lost once those behind the first it has to read pass the bound, or the
// limit with its socket stalled; the server then holds none of them for
// it. The first report alone loses nobody, however long. Lines count with
// the record that holds them.
TEST_F(output, a_peer_that_never_reads_is_lost_once_the_reports_behind_the_first_pass_the_bound) {
  struct {
    std::chrono::seconds since_taken;
    int lost_at_report;  // counted from 1
    const char* why;
  } cases[] = {
      // Five reports behind the first are past the bound; four are not.
      {0s, 6, "of its output unread, more than a reader is let fall behind"},
      {stalled_reader_time, 2, "of its output and 0 of news unread and nothing taken for"},
  };
  // Each kind's report of about a megabyte, and the bytes it counts.
  const size_t line_report_bytes = numbered_lines(92000).byte_count();
  const struct {
    const char* name;
    std::function<std::shared_ptr<const void>()> make;
    std::function<void(int, const std::shared_ptr<const void>&)> queue;
    size_t counted;
  } kinds[] = {
      {"shared", [] { return std::make_shared<const std::string>(pattern(1000 * 1000)); },
       [](int red, const std::shared_ptr<const void>& report) {
         queue_shared_in_pieces(red, std::static_pointer_cast<const std::string>(report), display_channel);
       },
       1000 * 1000},
      {"lines", [] { return std::make_shared<const numbered_lines>(92000); },
       [](int red, const std::shared_ptr<const void>& report) {
         queue_lines_in_pieces(red, std::static_pointer_cast<const numbered_lines>(report), display_channel);
       },
       line_report_bytes + sizeof(output_piece)},
  };
  for (const auto& kind : kinds) {
    for (const auto& c : cases) {
      int red = add_team("red");
      client_channel& channel = clients[red].channels[display_channel];
      int ends[2];
      ASSERT_NO_FATAL_FAILURE(attach_socket_pair(channel, ends));
      std::vector<std::shared_ptr<const void>> reports;
      testing::internal::CaptureStderr();
      for (int k = 1; k <= c.lost_at_report; ++k) {
        EXPECT_EQ(channel.lost, 0) << kind.name << " " << c.since_taken.count() << " report " << k;
        reports.push_back(kind.make());
        kind.queue(red, reports.back());
        channel.last_taken = std::chrono::steady_clock::now() - c.since_taken;
        lose_stopped_readers();
      }
      std::string log = testing::internal::GetCapturedStderr();
      EXPECT_EQ(channel.lost, 1) << kind.name << " " << c.since_taken.count();
      EXPECT_THAT(log, testing::HasSubstr("output to " + std::to_string(red) + " on port 1 stopped: " +
                                          std::to_string((c.lost_at_report - 1) * kind.counted) + " bytes " + c.why))
          << kind.name << " " << c.since_taken.count();
      for (const auto& report : reports) EXPECT_EQ(report.use_count(), 1) << kind.name << " " << c.since_taken.count();
      close(ends[1]);
    }
  }
}

// A reader that reads each report before the next is never lost, though a
// report be longer than the bound and the reader pause for longer than a
// stalled socket's time before it reads.
TEST_F(output, a_reader_behind_one_report_longer_than_the_bound_is_never_lost) {
  int red = add_team("red");
  client_channel& channel = clients[red].channels[display_channel];
  int ends[2];
  ASSERT_NO_FATAL_FAILURE(attach_socket_pair(channel, ends));
  for (int turn = 0; turn < 3; ++turn) {
    auto report = std::make_shared<const std::string>(pattern(static_cast<int>(most_unread_output) + 1000000 + turn));
    queue_shared_in_pieces(red, report, display_channel);
    channel.last_taken = std::chrono::steady_clock::now() - stalled_reader_time;
    lose_stopped_readers();
    ASSERT_EQ(channel.lost, 0) << turn;
    std::string got = read_along(ends[1], report->size());
    EXPECT_TRUE(got == *report) << turn << ": " << got.size() << " bytes";
    EXPECT_EQ(channel.lost, 0) << turn;
  }
  close(ends[1]);
}

// A prompt written when the socket takes nothing more (its earlier output
// went whole, filling it) waits in the buffer as the prompt's rest, and
// goes once the peer reads: the answer is not left without its prompt.
TEST_F(output, a_prompt_the_full_socket_did_not_take_follows_once_the_peer_reads) {
  int red = add_team("red");
  client_channel& channel = clients[red].channels[0];
  int small = 4096;
  setsockopt(channel.fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  std::string answer;
  std::string piece = pattern(1000);
  while (send(channel.fd, piece.data(), piece.size(), MSG_DONTWAIT) > 0) answer += piece;
  ASSERT_FALSE(answer.empty());
  write_prompt(red, "\nadd>> ", 0);
  EXPECT_EQ(channel.prompted, 1);
  std::string got;
  // The main loop's writing, as the peer reads.
  for (int pass = 0; pass < 1000 && got.size() < answer.size() + 7; ++pass) {
    got += read_peer(peers[red]);
    if (channel.output_length > 0) flush_channel_and_prompt(red, 0, "\nadd>> ");
    if (!channel.prompted) write_prompt(red, "\nadd>> ", 0);
  }
  got += read_peer(peers[red]);
  EXPECT_EQ(got, answer + "\nadd>> ");
  EXPECT_EQ(channel.output_length, 0);
}

// Output and its prompt in one write to a socket that takes all of the
// output but only part of the prompt: the rest of the prompt waits, and
// once the peer reads, it goes, so that the peer has the prompt whole,
// right behind the output. The socket is filled first by a write of its
// own; the sizes are tried until the socket cuts the prompt.
TEST_F(output, a_prompt_the_socket_took_only_part_of_follows_whole_once_the_peer_reads) {
  const std::string prompt = "\nadd>> ";
  bool cut = false;
  for (int before : {4032, 3000, 2000, 1000}) {
    for (int length = channel_buffer_size; length > 3000 && !cut; --length) {
      int red = add_team("red");
      client_channel& channel = clients[red].channels[0];
      int small = 4096;
      setsockopt(channel.fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
      const std::string filler = pattern(before);
      ASSERT_EQ(send(channel.fd, filler.data(), filler.size(), MSG_DONTWAIT), before);
      const std::string answer = pattern(length);
      send_to_team(red, answer.c_str(), 0);
      flush_channel_and_prompt(red, 0, prompt.c_str());
      std::string got = read_peer(peers[red]);
      size_t output_bytes = filler.size() + answer.size();
      if (got.size() > output_bytes && got.size() < output_bytes + prompt.size()) {
        cut = true;
        EXPECT_EQ(got, filler + answer + prompt.substr(0, got.size() - output_bytes));
        // The main loop's writing, as the peer reads.
        for (int pass = 0; pass < 10; ++pass) {
          write_what_has_room();
          got += read_peer(peers[red]);
        }
        EXPECT_TRUE(got == filler + answer + prompt) << got.substr(output_bytes);
        EXPECT_EQ(channel.output_length, 0);
        EXPECT_EQ(channel.prompted, 1);
      }
      close(channel.fd);
      channel.fd = -1;
      close(peers[red]);
      peers[red] = -1;
    }
  }
  ASSERT_TRUE(cut) << "no size tried had the socket take part of the prompt";
}

}  // namespace
