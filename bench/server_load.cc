// The load of the server benchmark: many clients on port 4000 at once, each
// sending one command and waiting for its answer to end before the next.
//   server_load <clients> <seconds> <command> <answer end> [--greeting <end>]
//               [--every <milliseconds>] [--hog] [--rss-of <pid>]
//   server_load <clients> --crowd <greeting end>
// ("|" in an end stands for a line feed.) With --greeting the clients join
// one after the other, each once its greeting has ended so. Without --every
// each client sends its next command as soon as its answer has come (the
// most the server can do); with it, each client sends once in that time,
// the clients spread evenly over it (answer times at a steady load), and an
// answer is timed from the moment its command was due, so that a command
// held back by a slow answer before it counts its wait. Prints
// "p50: <us>", "p99: <us>", "worst: <us>", "rate: <commands/s>", the mean
// size of an answer "bytes: <bytes>" and, with
// --rss-of, the resident size of that process while the clients are still
// connected ("rss: <kB>"). With --hog one more peer sends commands all the
// time and never reads.
// Each client connects from a loopback address of its own (127.0.x.y), as
// players come from hosts of their own. With --crowd the clients connect
// all at once, and the
// time from the first connect until the last greeting has ended is printed
// as "greeting: <us>"; nothing is sent. With --one-address-crowd the
// clients connect all at once from one address (127.0.2.1), and one player
// from another (127.0.3.1) behind them: the time until the player's
// greeting has ended is printed as "greeting: <us>", and the number of the
// crowd's connections that the server closed as "refused: <count>".

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using steady = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// The server may still be loading its battlefield: keep trying for a while.
constexpr auto connect_patience = 30s;
constexpr auto greeting_patience = 10s;
// News of the others joining is over once every client has been quiet this
// long.
constexpr auto quiet_after_joining = 300ms;
constexpr auto joining_patience = 20s;

// "|" stands for a line feed.
std::string with_line_feeds(std::string text) {
  std::replace(text.begin(), text.end(), '|', '\n');
  return text;
}

// Client k's own address: 127.0.1.1, 127.0.1.2, ... (the loopback
// interface answers for all of 127/8), as players come from hosts of their
// own; voKsim takes only a few connections from one address.
in_addr client_address(int k) {
  in_addr address;
  address.s_addr = htonl((127u << 24) | static_cast<uint32_t>((1 + k / 250) << 8) | static_cast<uint32_t>(1 + k % 250));
  return address;
}

int connect_local(int k) {
  steady::time_point give_up = steady::now() + connect_patience;
  while (steady::now() < give_up) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from = {};
    from.sin_family = AF_INET;
    from.sin_addr = client_address(k);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
      perror("server_load: bind");
      exit(1);
    }
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(4000);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
      int on = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      return fd;
    }
    close(fd);
    std::this_thread::sleep_for(10ms);
  }
  fprintf(stderr, "server_load: cannot connect\n");
  exit(1);
}

// Reads the greeting of a new connection up to its end.
void read_greeting(int fd, const std::string& end) {
  std::string greeting;
  char buffer[4096];
  steady::time_point give_up = steady::now() + greeting_patience;
  while (!greeting.ends_with(end)) {
    pollfd p = {fd, POLLIN, 0};
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(give_up - steady::now()).count());
    ssize_t n = left > 0 && poll(&p, 1, left) > 0 ? read(fd, buffer, sizeof buffer) : 0;
    if (n <= 0) {
      fprintf(stderr, "server_load: no greeting came\n");
      exit(1);
    }
    greeting.append(buffer, static_cast<size_t>(n));
  }
}

// A new client; with a greeting end, once its greeting is over, so that the
// server's short queue of waiting connections never overflows.
int join(int k, const std::string& greeting_end) {
  int fd = connect_local(k);
  if (!greeting_end.empty()) read_greeting(fd, greeting_end);
  return fd;
}

struct load_client {
  int fd;
  std::string received;
  // When the command that is waiting for its answer was sent, or with a
  // schedule when it was due.
  steady::time_point sent;
  bool waiting = false;
  // When the client sends next, at a steady load.
  steady::time_point due;
};

// Reads what every client is sent until none has been sent anything for a
// while, so that no greeting is taken for an answer.
void read_until_quiet(std::vector<load_client>& clients) {
  std::vector<pollfd> fds;
  for (const load_client& c : clients) fds.push_back({c.fd, POLLIN, 0});
  char buffer[65536];
  steady::time_point give_up = steady::now() + joining_patience;
  while (steady::now() < give_up) {
    int ready = poll(fds.data(), fds.size(), static_cast<int>(quiet_after_joining / 1ms));
    if (ready <= 0) return;
    for (const pollfd& p : fds) {
      if (p.revents & POLLIN) {
        while (read(p.fd, buffer, sizeof buffer) > 0) {
        }
      }
    }
  }
}

// A connection from the address, begun without waiting for the server to
// take it.
int begin_connect(in_addr address) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_in from = {};
  from.sin_family = AF_INET;
  from.sin_addr = address;
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(4000);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
    perror("server_load: crowd connect");
    exit(1);
  }
  return fd;
}

// The microseconds from the first connect until every client's greeting has
// ended so.
long crowd_greeting(int count, const std::string& end) {
  // The server may still be loading its battlefield: the crowd comes once
  // it listens.
  close(connect_local(count));
  steady::time_point start = steady::now();
  std::vector<pollfd> fds;
  std::vector<std::string> greetings(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) fds.push_back({begin_connect(client_address(k)), POLLIN, 0});
  int greeted = 0;
  char buffer[65536];
  steady::time_point give_up = start + joining_patience;
  while (greeted < count) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(give_up - steady::now()).count());
    if (left <= 0 || poll(fds.data(), fds.size(), left) <= 0) {
      fprintf(stderr, "server_load: %d of %d greeted\n", greeted, count);
      exit(1);
    }
    for (size_t k = 0; k < fds.size(); ++k) {
      if (fds[k].fd == -1 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && errno == EAGAIN) continue;
        fprintf(stderr, "server_load: a crowd connection was closed before its greeting\n");
        exit(1);
      }
      greetings[k].append(buffer, static_cast<size_t>(n));
      if (greetings[k].find(end) != std::string::npos) {
        ++greeted;
        fds[k].fd = -1;  // poll passes over it; the socket stays open
      }
    }
  }
  long spent = std::chrono::duration_cast<std::chrono::microseconds>(steady::now() - start).count();
  return spent;
}

// The microseconds from the first connect until a player from an address
// of its own has been greeted, when it comes behind count connections at
// once from one other address, which the server refuses past the share of
// one address. Every connection of the crowd is over (greeted or closed)
// before it returns; refused counts those that were closed.
long greeting_beside_refused_crowd(int count, const std::string& end, int& refused) {
  close(connect_local(count));
  in_addr crowd_address, player_address;
  inet_pton(AF_INET, "127.0.2.1", &crowd_address);
  inet_pton(AF_INET, "127.0.3.1", &player_address);
  steady::time_point start = steady::now();
  std::vector<pollfd> fds;
  for (int k = 0; k < count; ++k) fds.push_back({begin_connect(crowd_address), POLLIN, 0});
  fds.push_back({begin_connect(player_address), POLLIN, 0});
  std::vector<std::string> received(fds.size());
  long greeting = -1;
  refused = 0;
  int over = 0;
  char buffer[65536];
  steady::time_point give_up = start + joining_patience;
  while (over < static_cast<int>(fds.size())) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(give_up - steady::now()).count());
    if (left <= 0 || poll(fds.data(), fds.size(), left) <= 0) {
      fprintf(stderr, "server_load: %d of %zu connections over\n", over, fds.size());
      exit(1);
    }
    for (size_t k = 0; k < fds.size(); ++k) {
      if (fds[k].fd == -1 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EAGAIN) continue;
      bool player = k + 1 == fds.size();
      if (n <= 0) {
        if (player) {
          fprintf(stderr, "server_load: the player was closed before its greeting\n");
          exit(1);
        }
        ++refused;
        ++over;
        fds[k].fd = -1;
        continue;
      }
      received[k].append(buffer, static_cast<size_t>(n));
      if (received[k].find(end) != std::string::npos) {
        if (player) greeting = std::chrono::duration_cast<std::chrono::microseconds>(steady::now() - start).count();
        ++over;
        fds[k].fd = -1;  // poll passes over it; the socket stays open
      }
    }
  }
  return greeting;
}

long resident_kilobytes(const char* pid) {
  std::ifstream status(std::string("/proc/") + pid + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kilobytes = -1;
      status >> kilobytes;
      return kilobytes;
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && strcmp(argv[2], "--crowd") == 0) {
    printf("greeting: %ld\n", crowd_greeting(atoi(argv[1]), with_line_feeds(argv[3])));
    return 0;
  }
  if (argc >= 4 && strcmp(argv[2], "--one-address-crowd") == 0) {
    int refused = 0;
    long greeting = greeting_beside_refused_crowd(atoi(argv[1]), with_line_feeds(argv[3]), refused);
    printf("greeting: %ld\nrefused: %d\n", greeting, refused);
    return 0;
  }
  if (argc < 5) {
    fprintf(stderr,
            "usage: server_load <clients> <seconds> <command> <answer end> [--greeting <end>] "
            "[--every <milliseconds>] [--hog] [--rss-of <pid>]\n"
            "       server_load <clients> --crowd <greeting end>\n"
            "       server_load <clients> --one-address-crowd <greeting end>\n");
    return 2;
  }
  int count = atoi(argv[1]);
  double seconds = atof(argv[2]);
  std::string command = std::string(argv[3]) + "\n";
  std::string answer_end = with_line_feeds(argv[4]);
  std::string greeting_end;
  bool hog = false;
  const char* rss_pid = nullptr;
  steady::duration every = steady::duration::zero();
  for (int a = 5; a < argc; ++a) {
    if (strcmp(argv[a], "--greeting") == 0 && a + 1 < argc) {
      greeting_end = with_line_feeds(argv[++a]);
    } else if (strcmp(argv[a], "--every") == 0 && a + 1 < argc) {
      every = std::chrono::milliseconds(atoi(argv[++a]));
    } else if (strcmp(argv[a], "--hog") == 0) {
      hog = true;
    } else if (strcmp(argv[a], "--rss-of") == 0 && a + 1 < argc) {
      rss_pid = argv[++a];
    } else {
      fprintf(stderr, "server_load: unknown argument %s\n", argv[a]);
      return 2;
    }
  }

  std::vector<load_client> clients;
  for (int i = 0; i < count; ++i) clients.push_back({join(i, greeting_end), "", {}, false, {}});
  // The silent peer joins with the others, so that the news of its joining
  // is not taken for an answer either.
  int hog_fd = hog ? join(count, greeting_end) : -1;
  read_until_quiet(clients);

  std::vector<long> times;
  long answer_bytes = 0;
  char buffer[65536];
  steady::time_point start = steady::now(), end = start + std::chrono::duration_cast<steady::duration>(
                                                              std::chrono::duration<double>(seconds));
  for (size_t i = 0; i < clients.size(); ++i) clients[i].due = start + every * i / clients.size();
  std::vector<pollfd> fds(clients.size());
  while (steady::now() < end) {
    if (hog_fd != -1) {
      (void)!send(hog_fd, "help\n", 5, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    steady::time_point now = steady::now(), next_due = now + 10ms;
    for (size_t i = 0; i < clients.size(); ++i) {
      load_client& c = clients[i];
      if (!c.waiting && c.due <= now) {
        c.sent = every == steady::duration::zero() ? now : c.due;
        (void)!send(c.fd, command.data(), command.size(), MSG_NOSIGNAL);
        c.waiting = true;
        c.due += every;
      }
      if (!c.waiting) next_due = std::min(next_due, c.due);
      fds[i] = {c.fd, POLLIN, 0};
    }
    timespec wait = {0, std::max<long>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(next_due - now).count())};
    if (ppoll(fds.data(), fds.size(), &wait, nullptr) <= 0) continue;
    for (size_t i = 0; i < clients.size(); ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      load_client& c = clients[i];
      ssize_t n = read(c.fd, buffer, sizeof buffer);
      if (n <= 0) continue;
      // News of the others between answers is no answer.
      if (!c.waiting) continue;
      c.received.append(buffer, static_cast<size_t>(n));
      if (c.received.ends_with(answer_end)) {
        times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(steady::now() - c.sent).count());
        answer_bytes += static_cast<long>(c.received.size());
        c.received.clear();
        c.waiting = false;
      }
    }
  }
  double spent = std::chrono::duration<double>(steady::now() - start).count();
  long rss = rss_pid != nullptr ? resident_kilobytes(rss_pid) : 0;
  if (times.empty()) {
    fprintf(stderr, "server_load: no answer came\n");
    return 1;
  }
  if (rss < 0) {
    fprintf(stderr, "server_load: no resident size of process %s\n", rss_pid);
    return 1;
  }
  std::sort(times.begin(), times.end());
  printf("p50: %ld\n", times[times.size() / 2]);
  printf("p99: %ld\n", times[times.size() * 99 / 100]);
  printf("worst: %ld\n", times.back());
  printf("rate: %.0f\n", times.size() / spent);
  printf("bytes: %ld\n", answer_bytes / static_cast<long>(times.size()));
  if (rss_pid != nullptr) printf("rss: %ld\n", rss);
  for (auto& c : clients) close(c.fd);
  if (hog_fd != -1) close(hog_fd);
}
