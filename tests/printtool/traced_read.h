#pragma once
// voKprint run traced, as a debugger runs a program, and stopped where it
// enters a given read of a given file: something is done to the file there,
// at a point of the reading that does not depend on the machine's speed,
// and the program then runs on, untraced or traced to its end to count its
// reads of the file. And the lists such runs read.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/test_files.h"

inline std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Whether the descriptor of the traced process is open on the file: the
// same file, whatever name it was opened by.
inline bool open_on(pid_t process, unsigned long long descriptor, const struct stat& file) {
  std::string link = "/proc/" + std::to_string(process) + "/fd/" + std::to_string(descriptor);
  struct stat opened;
  return stat(link.c_str(), &opened) == 0 && opened.st_dev == file.st_dev && opened.st_ino == file.st_ino;
}

struct traced_run {
  int status = -1;      // the exit status; -1 when the program did not exit
  int reads_seen = 0;   // reads of the file the program entered while traced
  std::string err;
};

// voKprint run in the directory with the arguments and the environment
// entries ("NAME=value"). It is stopped where it enters its at_read-th read
// of the file, event is called, and it runs to its end untraced, or, with
// to_the_end, traced, its reads of the file counted to the end. A run that
// ends before that read (or an at_read of 0) never sees the event.
// The system calls such a run counts: given the call entered and the file.
using counted_call = std::function<bool(pid_t process, const __ptrace_syscall_info& call, const struct stat& file)>;

// What becomes of the run once the event is done: let go untraced, traced
// to its end, or killed (SIGKILL) where it is stopped, before the call.
enum class after_event { let_go, trace_to_end, kill };

inline traced_run run_traced(const temp_dir& dir, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment_entries, const std::string& file,
                             const counted_call& counted, int at_read, const std::function<void()>& event,
                             after_event then);

inline traced_run run_stopped_at_call(const temp_dir& dir, const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment_entries, const std::string& file,
                                      const counted_call& counted, int at_read, const std::function<void()>& event,
                                      bool to_the_end) {
  return run_traced(dir, arguments, environment_entries, file, counted, at_read, event,
                    to_the_end ? after_event::trace_to_end : after_event::let_go);
}

inline traced_run run_stopped_at_read(const temp_dir& dir, const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment_entries, const std::string& file,
                                      int at_read, const std::function<void()>& event, bool to_the_end = false) {
  auto read_of_file = [](pid_t process, const __ptrace_syscall_info& call, const struct stat& opened) {
    return call.entry.nr == SYS_read && open_on(process, call.entry.args[0], opened);
  };
  return run_stopped_at_call(dir, arguments, environment_entries, file, read_of_file, at_read, event, to_the_end);
}

// The same, stopped where it enters its at-th exchange of two names (the
// step that puts a replacement in place), the file held as for reads.
inline traced_run run_stopped_at_exchange(const temp_dir& dir, const std::vector<std::string>& arguments,
                                          const std::vector<std::string>& environment_entries,
                                          const std::string& file, int at, const std::function<void()>& event) {
  auto exchange = [](pid_t, const __ptrace_syscall_info& call, const struct stat&) {
    return call.entry.nr == SYS_renameat2 && (call.entry.args[4] & RENAME_EXCHANGE) != 0;
  };
  return run_stopped_at_call(dir, arguments, environment_entries, file, exchange, at, event, false);
}

inline traced_run run_traced(const temp_dir& dir, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment_entries, const std::string& file,
                             const counted_call& counted, int at_read, const std::function<void()>& event,
                             after_event then) {
  std::string program = environment("VOK_PRINT");
  std::vector<char*> argv{program.data()};
  std::vector<std::string> owned_arguments = arguments;
  for (std::string& argument : owned_arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> owned_entries = environment_entries;

  traced_run run;
  // Held open while the program runs, the file keeps its inode number when
  // the program replaces it: no file it makes later is counted as this one.
  const int held = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat file_status;
  if (held < 0 || fstat(held, &file_status) != 0) {
    ADD_FAILURE() << file << ": " << strerror(errno);
    if (held >= 0) close(held);
    return run;
  }
  pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "fork: " << strerror(errno);
    close(held);
    return run;
  }
  if (child == 0) {
    // Only what is safe between fork and exec: the test is one thread.
    int in = open("/dev/null", O_RDONLY);
    int out = open(dir.file("run.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(dir.file("run.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || chdir(dir.path.c_str()) != 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
        dup2(err, 2) < 0) {
      _exit(126);
    }
    for (std::string& entry : owned_entries) putenv(entry.data());
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
    execv(program.c_str(), argv.data());
    _exit(127);
  }

  int status = 0;
  // The first stop is at the program's start.
  bool traced = waitpid(child, &status, 0) == child && WIFSTOPPED(status) &&
                ptrace(PTRACE_SETOPTIONS, child, nullptr,
                       PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL) == 0;
  EXPECT_TRUE(traced) << "voKprint could not be traced: status " << status << ", " << strerror(errno);
  int pass_signal = 0;
  bool detached = false;
  while (traced) {
    if (ptrace(PTRACE_SYSCALL, child, nullptr, pass_signal) != 0 || waitpid(child, &status, 0) != child) {
      ADD_FAILURE() << "lost the traced voKprint: " << strerror(errno);
      break;
    }
    pass_signal = 0;
    if (!WIFSTOPPED(status)) break;  // it ended before the read
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      // An event (exec) goes on as it is; a signal is delivered.
      if ((status >> 16) == 0) pass_signal = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info call{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof call), &call) <= 0) {
      ADD_FAILURE() << "no system call of the traced voKprint: " << strerror(errno);
      break;
    }
    if (call.op != PTRACE_SYSCALL_INFO_ENTRY || !counted(child, call, file_status)) continue;
    if (++run.reads_seen != at_read) continue;
    event();
    if (then == after_event::trace_to_end) continue;
    if (then == after_event::kill) {
      EXPECT_EQ(kill(child, SIGKILL), 0) << strerror(errno);
      break;
    }
    detached = ptrace(PTRACE_DETACH, child, nullptr, nullptr) == 0;
    EXPECT_TRUE(detached) << "voKprint could not be let go: " << strerror(errno);
    break;
  }
  bool ended = WIFEXITED(status) || WIFSIGNALED(status);
  // Stopped under the trace, it would wait for ever.
  if (!ended && !detached) kill(child, SIGKILL);
  if (!ended) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  close(held);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = read_file(dir.file("run.err"));
  return run;
}

// A design line of the fixed-column list, as import_test.sh writes them.
inline std::string design_line(const char* name) {
  char line[256];
  snprintf(line, sizeof line, "%-4s %-17s %-4s %-4s %-3s %-8s %-4s %-9s %-4s %-1s %-5s %-5s %-2s %-2s %-3s %s\n",
           "3050", name, "50", "1234", "0*", "4567890", "200", "4/6/0", "128", "9", "20/5", "15/4", "12", "16", "24*",
           "LRM20(12) ML ML*");
  return line;
}
