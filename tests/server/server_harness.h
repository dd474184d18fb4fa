#pragma once
// Test support: the built game server run from a temporary tree that holds
// its bin/-relative data, and a line client that reads raw bytes with time
// limits (prompts end without a line feed). The tests run in a network
// namespace of their own, so the ports never clash.

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using test_clock = std::chrono::steady_clock;

inline std::string source_dir() { return std::getenv("VOK_SOURCE_DIR"); }

// A connection to the port at the address, from the source address given
// (nullptr: any), made as a patient client makes it: a refused connect is
// tried again for a while, since the server may still be starting. A
// receive buffer of the bytes given (0: the system's), set before the
// connection, so that what the peer sends waits at the server. The socket,
// or -1 after a test failure.
inline int connect_patiently(const char* source, int port, const char* address = "127.0.0.1", int receive_buffer = 0) {
  auto end = test_clock::now() + 10s;
  for (;;) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (receive_buffer > 0) {
      EXPECT_EQ(setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer), 0);
    }
    if (source != nullptr) {
      sockaddr_in from = {};
      from.sin_family = AF_INET;
      inet_pton(AF_INET, source, &from.sin_addr);
      EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0) << source;
    }
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address, &to.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return fd;
    int error = errno;
    ::close(fd);
    if (error != ECONNREFUSED || test_clock::now() >= end) {
      ADD_FAILURE() << "cannot connect to port " << port << ": " << strerror(error);
      return -1;
    }
    std::this_thread::sleep_for(20ms);
  }
}

// A connection to the server, or to anything listening on the port.
class line_client {
 public:
  explicit line_client(int port, const char* address = "127.0.0.1") { connect_to(port, address); }
  line_client() = default;
  ~line_client() { close_now(); }
  line_client(const line_client&) = delete;
  line_client& operator=(const line_client&) = delete;

  bool connect_to(int port, const char* address = "127.0.0.1") {
    fd_ = connect_patiently(nullptr, port, address);
    return fd_ != -1;
  }

  int fd() const { return fd_; }
  // Takes over a socket the test connected itself.
  void adopt(int fd) { fd_ = fd; }

  void send_text(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
      if (n <= 0) {
        ADD_FAILURE() << "send failed";
        return;
      }
      done += static_cast<size_t>(n);
    }
  }

  // Reads until the text has arrived; what came up to its end is returned
  // and taken from the client, the rest stays for the next read.
  std::string read_until(const std::string& wanted, std::chrono::milliseconds limit = 5000ms) {
    auto end = test_clock::now() + limit;
    for (;;) {
      size_t at = pending_.find(wanted);
      if (at != std::string::npos) {
        std::string text = pending_.substr(0, at + wanted.size());
        pending_.erase(0, at + wanted.size());
        return text;
      }
      if (!read_some(end)) {
        ADD_FAILURE() << "\"" << wanted << "\" did not come; got \"" << pending_ << "\"";
        std::string text = pending_;
        pending_.clear();
        return text;
      }
    }
  }

  // Everything that comes within the time.
  std::string read_for(std::chrono::milliseconds span) {
    auto end = test_clock::now() + span;
    while (read_some(end)) {
    }
    std::string text = pending_;
    pending_.clear();
    return text;
  }

  // Whether the server closed the connection within the time; what came
  // before goes to the text.
  bool closed_within(std::chrono::milliseconds span, std::string* text = nullptr) {
    auto end = test_clock::now() + span;
    while (read_some(end)) {
    }
    if (text != nullptr) *text = pending_;
    pending_.clear();
    return closed_;
  }

  // Sends a reset instead of a normal close.
  void reset() {
    linger abort = {.l_onoff = 1, .l_linger = 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close_now();
  }

  void close_now() {
    if (fd_ != -1) ::close(fd_);
    fd_ = -1;
  }

 private:
  bool read_some(test_clock::time_point end) {
    if (closed_ || fd_ == -1) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - test_clock::now()).count();
    if (left <= 0) return false;
    pollfd readable = {.fd = fd_, .events = POLLIN, .revents = 0};
    if (poll(&readable, 1, static_cast<int>(left)) <= 0) return false;
    char buffer[65536];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    pending_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  int fd_ = -1;
  std::string pending_;
  bool closed_ = false;
};

// A connection to the port on the loopback address, from the source
// address given: players on one machine that the server tells apart.
inline int connect_from(const char* source, int port) { return connect_patiently(source, port); }

// The program in a temporary tree: tree/bin/<program>, tree/resources and
// tree/mech/allmechs from the source tree; its standard error in tree/log.
class server_process {
 public:
  explicit server_process(const std::string& program = VOK_SERVER_PROGRAM) {
    char pattern[] = "/tmp/voksim_tree_XXXXXX";
    tree_ = mkdtemp(pattern);
    mkdir((tree_ + "/bin").c_str(), 0755);
    mkdir((tree_ + "/mech").c_str(), 0755);
    EXPECT_EQ(symlink((source_dir() + "/resources").c_str(), (tree_ + "/resources").c_str()), 0);
    EXPECT_EQ(symlink((source_dir() + "/mech/allmechs").c_str(), (tree_ + "/mech/allmechs").c_str()), 0);
    program_ = program;
  }
  ~server_process() {
    if (pid_ > 0) stop(SIGKILL);
    std::string command = "rm -rf " + tree_;
    (void)!system(command.c_str());
  }

  const std::string& tree() const { return tree_; }
  std::string bin() const { return tree_ + "/bin"; }

  // Starts the program in tree/bin with the arguments, and waits until it
  // has loaded its landscape. The log may hold the lines of an earlier
  // server of this tree: only what this one writes counts.
  void start(std::vector<std::string> arguments = {}) {
    size_t earlier = log().size();
    launch(arguments);
    wait_for_log("playing on landscape", 10000ms, earlier);
  }

  // Starts the program and returns at once.
  void begin() { launch({}); }

  // Starts the program and waits for it to end by itself: its exit status.
  int start_and_wait() {
    launch({});
    return wait_exit(10s);
  }

 private:
  void launch(std::vector<std::string> arguments) {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(bin().c_str()) != 0) _exit(120);
      int log = open((tree_ + "/log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(log, 2);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(program_.c_str()));
      for (std::string& a : arguments) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program_.c_str(), argv.data());
      _exit(121);
    }
  }

 public:

  // Ends the program with the signal; its exit status (or 128 + signal).
  int stop(int signal_number = SIGTERM, std::chrono::milliseconds limit = 10s) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal_number);
    return wait_exit(limit);
  }

  int wait_exit(std::chrono::milliseconds limit) {
    auto end = test_clock::now() + limit;
    int status = 0;
    while (test_clock::now() < end) {
      pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "the server did not end";
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
  }

  pid_t pid() const { return pid_; }

  // The processor time the program has used so far, in seconds.
  double processor_seconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which stands in parentheses.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long user = -1, system = -1;
    for (int k = 3; fields >> field; ++k) {
      if (k == 14) user = std::stoll(field);
      if (k == 15) {
        system = std::stoll(field);
        break;
      }
    }
    EXPECT_GE(system, 0) << "no processor time in /proc/" << pid_ << "/stat";
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  bool running() {
    int status;
    return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
  }

  std::string log() const {
    std::ifstream file(tree_ + "/log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Waits for the text in the log after its first from bytes.
  bool wait_for_log(const std::string& text, std::chrono::milliseconds limit = 10000ms, size_t from = 0) {
    auto end = test_clock::now() + limit;
    while (test_clock::now() < end) {
      if (log().find(text, from) != std::string::npos) return true;
      std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "log line \"" << text << "\" did not come; log:\n" << log();
    return false;
  }

  void write_file(const std::string& name, const std::string& text) const {
    std::ofstream file(bin() + "/" + name);
    file << text;
  }

  // A design file of the test's own in the tree's design directory; the
  // bundled designs stay there as links to the source tree's, and the file
  // replaces the link of its name, never the file it points to.
  void write_design(const std::string& name, const std::string& text) const {
    std::string designs = tree_ + "/mech/allmechs";
    struct stat status;
    if (lstat(designs.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
      ASSERT_EQ(unlink(designs.c_str()), 0);
      ASSERT_EQ(mkdir(designs.c_str(), 0755), 0);
      std::string bundled = source_dir() + "/mech/allmechs";
      DIR* listing = opendir(bundled.c_str());
      ASSERT_NE(listing, nullptr);
      while (dirent* entry = readdir(listing)) {
        if (entry->d_name[0] == '.') continue;
        std::string file = std::string("/") + entry->d_name;
        EXPECT_EQ(symlink((bundled + file).c_str(), (designs + file).c_str()), 0);
      }
      closedir(listing);
    }
    unlink((designs + "/" + name).c_str());
    std::ofstream(designs + "/" + name) << text;
  }

 private:
  std::string tree_;
  std::string program_;
  pid_t pid_ = -1;
};

// A process's resident size ("VmRSS:") or its peak ("VmHWM:"), in kB.
inline long status_kilobytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + field.size());
  }
  ADD_FAILURE() << "no " << field << " for " << pid;
  return 0;
}

// How many times the part occurs in the text, one after another.
inline int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The opening of a new player's connection up to its first prompt.
inline std::string welcome_of(int number, const std::string& others) {
  return "\nwelcome to voKsim...!\nyou are team#" + std::to_string(number) + "\n" + others;
}
