// The load of bench/connection-storm-bench: while a bystander asks "teams"
// again and again and newcomers from fresh addresses join now and then,
// a storm of connections opened as fast as the server takes them, from one
// address or from many; each is read until the server closes it (refused)
// or greets it (then the storm closes it: the player leaves). Prints, with
// the name given in front of each:
//   <name>_connections: connections the storm opened and saw answered
//   <name>_cut_short: 1 when the storm stopped before all were answered:
//     none answered for a minute, or its time (--seconds, if given) up;
//     the figures are then those of what was answered
//   <name>_refused: of those, the refused ones
//   <name>_rate: connections answered a second
//   <name>_bystander_worst: the bystander's worst wait for its answer
//   <name>_bystander_lost: 1 when the bystander's connection was closed or
//     an answer did not come within a minute (it asks no more)
//   <name>_newcomer_worst: a newcomer's worst wait for its greeting
//   <name>_newcomers_failed: newcomers refused, or not greeted within a minute
//     (each counted with the time it waited)
//   <name>_log_peak: the most the log grew in any one second
//   <name>_log_mean: what the log grew a second over the storm
//   <name>_peak_rss: the server's peak resident size
//   <name>_load: the machine's load average over the last minute
//   connection_storm_load <server pid> --log <server's log> --connections N --addresses A --name <name>
//                         [--seconds S]
// The watchers never end the load: whatever the server does to them, the
// figures come.
#include <sys/stat.h>

#include <atomic>
#include <mutex>

#include "bench/load_players.h"

namespace {

using namespace load;

// Connections the storm keeps opening at once.
constexpr int in_flight = 256;
constexpr auto bystander_pause = 20ms;
constexpr auto newcomer_pause = 250ms;
constexpr auto log_sample = 100ms;

// Storm connection k's address: 127.0.0.2 for one address, else one of
// 127.2.x.y.
in_addr storm_address(int k, int addresses) {
  if (addresses <= 1) {
    in_addr one;
    one.s_addr = htonl(0x7f000002u);
    return one;
  }
  int a = k % addresses;
  in_addr address;
  address.s_addr = htonl((127u << 24) | (2u << 16) | static_cast<uint32_t>((a / 250) << 8) |
                         static_cast<uint32_t>(1 + a % 250));
  return address;
}

int open_nonblocking(in_addr from_address) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_in from = {};
  from.sin_family = AF_INET;
  from.sin_addr = from_address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) give_up("cannot bind a storm address");
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(4000);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
    close(fd);
    return -1;
  }
  return fd;
}

struct storm_result {
  int answered = 0;
  int refused = 0;
  double seconds = 0;
  bool cut_short = false;  // the time was up, or nothing was answered for a while
};

// A storm in which no connection was answered for stall_patience stops
// where it is, however long it has run (a busy host takes its time), and so
// does one given a time of its own (storm_time above zero) once that is up:
// the figures are those of what was answered by then.
constexpr auto stall_patience = 60s;

storm_result run_storm(int connections, int addresses, std::chrono::seconds storm_time) {
  storm_result result;
  struct open_connection {
    int fd;
    std::string received;
  };
  std::vector<open_connection> open;
  int started = 0;
  auto begin = steady::now();
  steady::time_point deadline = storm_time > 0s ? begin + storm_time : steady::time_point::max();
  steady::time_point last_answer = begin;
  static char buffer[4096];
  while (result.answered < connections) {
    auto now = steady::now();
    if (now >= deadline || now - last_answer >= stall_patience) {
      result.cut_short = true;
      break;
    }
    while (started < connections && static_cast<int>(open.size()) < in_flight) {
      int fd = open_nonblocking(storm_address(started, addresses));
      ++started;
      if (fd == -1) {
        // Counted as answered: the system refused it before the server did.
        ++result.answered;
        continue;
      }
      open.push_back({fd, ""});
    }
    if (open.empty()) break;
    std::vector<pollfd> fds;
    for (const open_connection& c : open) fds.push_back({c.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 1000) < 0) give_up("poll failed");
    for (size_t i = fds.size(); i-- > 0;) {
      if (fds[i].revents == 0) continue;
      ssize_t n = read(open[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        open[i].received.append(buffer, static_cast<size_t>(n));
        if (!ends_with(open[i].received, "\nadd>> ")) continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        continue;
      }
      // Closed by the server, or greeted: the storm is done with it.
      if (n <= 0 && open[i].received.rfind("disconnected:", 0) == 0) ++result.refused;
      close(open[i].fd);
      open.erase(open.begin() + static_cast<long>(i));
      ++result.answered;
      last_answer = steady::now();
    }
  }
  for (const open_connection& c : open) close(c.fd);
  result.seconds = std::chrono::duration<double>(steady::now() - begin).count();
  return result;
}

long file_size(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : 0;
}

double load_average() {
  std::ifstream loadavg("/proc/loadavg");
  double one_minute = -1;
  loadavg >> one_minute;
  return one_minute;
}

// The patience of a watcher for a connection or an answer.
constexpr auto watcher_patience = 60s;

// Reads what comes to the connection until the text ends with a prompt;
// false when the server closed it or nothing ended within the patience.
bool read_to_prompt(int fd, std::string& text) {
  steady::time_point deadline = steady::now() + watcher_patience;
  static thread_local char buffer[4096];
  while (!ends_with(text, "\nadd>> ")) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
    pollfd watched = {fd, POLLIN, 0};
    if (left <= 0 || poll(&watched, 1, static_cast<int>(left)) <= 0) return false;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// A newcomer from the address, connected and read to its greeting; false
// when it was refused, could not connect or was not greeted in time.
bool greet_newcomer(in_addr address) {
  steady::time_point deadline = steady::now() + watcher_patience;
  int fd = -1;
  while ((fd = connect_from(address, 4000)) == -1) {
    if (steady::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  std::string greeting;
  bool greeted = read_to_prompt(fd, greeting);
  close(fd);
  return greeted;
}

}  // namespace

int main(int argc, char** argv) {
  program_name = "connection_storm_load";
  if (argc < 2) give_up("usage: connection_storm_load <server pid> --log <file> --connections N --addresses A --name N");
  const char* server_pid = argv[1];
  auto options = options_of(argc, argv, {"log", "connections", "addresses", "name", "seconds"});
  std::string log_path = options["log"];
  int connections = std::atoi(options["connections"].c_str());
  int addresses = std::max(1, std::atoi(options["addresses"].c_str()));
  std::string name = options["name"];
  int seconds = options.count("seconds") ? std::atoi(options["seconds"].c_str()) : 0;
  if (log_path.empty() || connections <= 0 || name.empty() || seconds < 0 ||
      (options.count("seconds") && seconds == 0)) {
    give_up("--log, --connections and --name are needed, and --seconds at least 1");
  }

  player bystander = connect_player(0);
  read_until({&bystander}, [&] { return ends_with(bystander.received, "\nadd>> "); }, "the bystander's greeting");
  bystander.received.clear();

  std::atomic<bool> storming{true};
  std::atomic<long> bystander_worst{0}, newcomer_worst{0};
  std::atomic<int> newcomers_failed{0};
  std::atomic<bool> bystander_lost{false};
  std::thread asking([&] {
    while (storming) {
      auto asked = steady::now();
      send(bystander.fd, "teams\n", 6, MSG_NOSIGNAL);
      bool answered = read_to_prompt(bystander.fd, bystander.received);
      bystander.received.clear();
      long waited = microseconds(steady::now() - asked);
      if (waited > bystander_worst) bystander_worst = waited;
      if (!answered) {
        // Its worst wait says how long it waited before it was lost.
        bystander_lost = true;
        return;
      }
      std::this_thread::sleep_for(bystander_pause);
    }
  });
  std::thread joining([&] {
    for (int k = 0; storming; ++k) {
      auto came = steady::now();
      in_addr address;
      address.s_addr = htonl((127u << 24) | (50u << 16) | static_cast<uint32_t>(((k / 250) % 250) << 8) |
                             static_cast<uint32_t>(1 + k % 250));
      if (!greet_newcomer(address)) ++newcomers_failed;
      long waited = microseconds(steady::now() - came);
      if (waited > newcomer_worst) newcomer_worst = waited;
      std::this_thread::sleep_for(newcomer_pause);
    }
  });
  std::vector<long> log_sizes;
  std::mutex sizes;
  std::thread sampling([&] {
    while (storming) {
      {
        std::lock_guard<std::mutex> hold(sizes);
        log_sizes.push_back(file_size(log_path));
      }
      std::this_thread::sleep_for(log_sample);
    }
  });

  long log_before = file_size(log_path);
  storm_result storm = run_storm(connections, addresses, std::chrono::seconds(seconds));
  long log_after = file_size(log_path);
  storming = false;
  asking.join();
  joining.join();
  sampling.join();

  // The most the log grew between samples a second apart.
  long peak = 0;
  size_t per_second = static_cast<size_t>(1s / log_sample);
  for (size_t i = 0; i < log_sizes.size(); ++i) {
    size_t from = i >= per_second ? i - per_second : 0;
    peak = std::max(peak, log_sizes[i] - log_sizes[from]);
  }
  const char* n = name.c_str();
  printf("%s_connections: %d connections\n", n, storm.answered);
  printf("%s_cut_short: %d storms\n", n, storm.cut_short ? 1 : 0);
  printf("%s_refused: %d connections\n", n, storm.refused);
  printf("%s_rate: %.0f connections_per_s\n", n, storm.answered / std::max(storm.seconds, 1e-3));
  printf("%s_bystander_worst: %.1f ms\n", n, bystander_worst / 1000.0);
  printf("%s_newcomer_worst: %.1f ms\n", n, newcomer_worst / 1000.0);
  printf("%s_newcomers_failed: %d newcomers\n", n, newcomers_failed.load());
  printf("%s_bystander_lost: %d players\n", n, bystander_lost ? 1 : 0);
  printf("%s_log_peak: %ld bytes_per_s\n", n, peak);
  printf("%s_log_mean: %.0f bytes_per_s\n", n, (log_after - log_before) / std::max(storm.seconds, 1e-3));
  printf("%s_peak_rss: %.1f MB\n", n, status_kilobytes(server_pid, "VmHWM:") / 1024.0);
  printf("%s_load: %.2f processes\n", n, load_average());
  close(bystander.fd);
  return 0;
}
