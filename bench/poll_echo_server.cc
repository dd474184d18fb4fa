// The baseline of the server benchmark: a minimal single-threaded poll
// server on port 4000 that sends every line it receives straight back.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

int main() {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_port = htons(4000);
  if (bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(listener, 256) != 0) return 1;

  std::vector<pollfd> fds = {{listener, POLLIN, 0}};
  std::vector<std::string> input = {""};
  char buffer[4096];
  for (;;) {
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    for (size_t i = fds.size(); i-- > 1;) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds.erase(fds.begin() + static_cast<long>(i));
        input.erase(input.begin() + static_cast<long>(i));
        continue;
      }
      input[i].append(buffer, static_cast<size_t>(n));
      size_t end = input[i].rfind('\n');
      if (end == std::string::npos) continue;
      (void)!send(fds[i].fd, input[i].data(), end + 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      input[i].erase(0, end + 1);
    }
    if (fds[0].revents & POLLIN) {
      int fd;
      while ((fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK)) >= 0) {
        fds.push_back({fd, POLLIN, 0});
        input.emplace_back();
      }
    }
  }
}
