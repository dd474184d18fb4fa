// The load of the server benchmark: many clients on port 4000 at once, each
// sending one command and waiting for its answer to end before the next.
//   server_load <clients> <seconds> <command> <answer end> [--hog]
// Prints "p50: <us>", "p99: <us>", "worst: <us>" and "rate: <commands/s>".
// With --hog one more peer sends commands all the time and never reads.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using steady = std::chrono::steady_clock;

namespace {

int connect_local() {
  for (int attempt = 0; attempt < 500; ++attempt) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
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
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  fprintf(stderr, "server_load: cannot connect\n");
  exit(1);
}

struct load_client {
  int fd;
  std::string received;
  steady::time_point sent;
  bool waiting = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: server_load <clients> <seconds> <command> <answer end> [--hog]\n");
    return 2;
  }
  int count = atoi(argv[1]);
  double seconds = atof(argv[2]);
  std::string command = std::string(argv[3]) + "\n";
  std::string answer_end = argv[4];
  for (char* c = answer_end.data(); *c; ++c) {
    if (*c == '|') *c = '\n';
  }
  bool hog = argc > 5 && strcmp(argv[5], "--hog") == 0;

  std::vector<load_client> clients;
  for (int i = 0; i < count; ++i) clients.push_back({connect_local(), "", {}, false});
  // Let every greeting arrive and be read before measuring.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  char buffer[65536];
  for (auto& c : clients) {
    while (read(c.fd, buffer, sizeof buffer) > 0) {
    }
  }
  int hog_fd = hog ? connect_local() : -1;

  std::vector<long> times;
  steady::time_point start = steady::now(), end = start + std::chrono::duration_cast<steady::duration>(
                                                              std::chrono::duration<double>(seconds));
  std::vector<pollfd> fds(clients.size());
  while (steady::now() < end) {
    if (hog_fd != -1) {
      (void)!send(hog_fd, "help\n", 5, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    for (size_t i = 0; i < clients.size(); ++i) {
      load_client& c = clients[i];
      if (!c.waiting) {
        c.sent = steady::now();
        (void)!send(c.fd, command.data(), command.size(), MSG_NOSIGNAL);
        c.waiting = true;
      }
      fds[i] = {c.fd, POLLIN, 0};
    }
    if (poll(fds.data(), fds.size(), 10) <= 0) continue;
    for (size_t i = 0; i < clients.size(); ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      load_client& c = clients[i];
      ssize_t n = read(c.fd, buffer, sizeof buffer);
      if (n <= 0) continue;
      c.received.append(buffer, static_cast<size_t>(n));
      if (c.received.size() >= answer_end.size() &&
          c.received.compare(c.received.size() - answer_end.size(), answer_end.size(), answer_end) == 0) {
        times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(steady::now() - c.sent).count());
        c.received.clear();
        c.waiting = false;
      }
    }
  }
  double spent = std::chrono::duration<double>(steady::now() - start).count();
  if (times.empty()) {
    fprintf(stderr, "server_load: no answer came\n");
    return 1;
  }
  std::sort(times.begin(), times.end());
  printf("p50: %ld\n", times[times.size() / 2]);
  printf("p99: %ld\n", times[times.size() * 99 / 100]);
  printf("worst: %ld\n", times.back());
  printf("rate: %.0f\n", times.size() / spent);
  for (auto& c : clients) close(c.fd);
  if (hog_fd != -1) close(hog_fd);
}
