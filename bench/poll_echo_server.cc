// The baseline of the server benchmark: a minimal single-threaded poll
// server on port 4000 that sends every line it receives straight back.
//   poll_echo_server [answer bytes]
// With a size, each line's answer is that long (when the line is not
// longer): filler lines of dots, then the line itself, so that the echo
// answers as many bytes as the server it is compared with.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The answer to the complete lines of `lines`: each line, after as much
// filler as makes it `size` bytes long.
std::string answer(const std::string& lines, size_t size) {
  std::string out;
  for (size_t start = 0; start < lines.size();) {
    size_t end = lines.find('\n', start) + 1;
    size_t line = end - start;
    for (size_t filled = 0; filled + line < size; ++filled)
      out += (filled % 64 == 63 || filled + line + 1 == size) ? '\n' : '.';
    out.append(lines, start, line);
    start = end;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  size_t answer_bytes = argc > 1 ? strtoul(argv[1], nullptr, 10) : 0;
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
      std::string out = answer(input[i].substr(0, end + 1), answer_bytes);
      (void)!send(fds[i].fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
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
