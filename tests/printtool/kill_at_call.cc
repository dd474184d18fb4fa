// kill_at_call <n> <call>[,<call>...] <program> [<argument>...]
//
// Runs the program traced, as a debugger runs it, and counts the system
// calls of the kinds named that it completes. When the n-th completes, the
// program is killed with SIGKILL while it is still stopped there: it never
// runs an instruction past that call, however busy the machine is. A test
// that must kill a run at a point of its work names the point so, instead
// of racing a sleep against the run.
//
// Status 0: killed at the n-th call. Status 3: the program ended first (or
// n is 0), and the last line on standard error (which the program shares)
// is "kill_at_call: ended with status <s> after <k> calls" (status -1:
// ended by a signal). Status 2: no such call kind, or
// the program could not be run or traced.

#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

struct call_kind {
  const char* name;
  long number;
};

// The calls a run's points are named by: writes, and what removes or puts
// a file in place. Some machines have only the "...at" forms.
const call_kind call_kinds[] = {
    {"write", SYS_write},         {"pwrite64", SYS_pwrite64},   {"writev", SYS_writev},
    {"fsync", SYS_fsync},         {"fdatasync", SYS_fdatasync}, {"unlinkat", SYS_unlinkat},
    {"renameat", SYS_renameat},   {"renameat2", SYS_renameat2}, {"linkat", SYS_linkat},
#ifdef SYS_unlink
    {"unlink", SYS_unlink},
#endif
#ifdef SYS_rename
    {"rename", SYS_rename},
#endif
#ifdef SYS_link
    {"link", SYS_link},
#endif
};

bool add_kinds(const char* list, std::set<long>& numbers) {
  std::string all(list);
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(',', start);
    if (end == std::string::npos) end = all.size();
    const std::string name = all.substr(start, end - start);
    bool known = false;
    for (const call_kind& kind : call_kinds) {
      if (name == kind.name) {
        numbers.insert(kind.number);
        known = true;
      }
    }
    if (!known) {
      fprintf(stderr, "kill_at_call: no call kind \"%s\"\n", name.c_str());
      return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fputs("usage: kill_at_call <n> <call>[,<call>...] <program> [<argument>...]\n", stderr);
    return 2;
  }
  char* end = nullptr;
  const long at = strtol(argv[1], &end, 10);
  std::set<long> kinds;
  if (*end != '\0' || at < 0 || !add_kinds(argv[2], kinds)) return 2;

  const pid_t child = fork();
  if (child < 0) {
    perror("kill_at_call: fork");
    return 2;
  }
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
    execvp(argv[3], argv + 3);
    fprintf(stderr, "kill_at_call: %s: %s\n", argv[3], strerror(errno));
    _exit(127);
  }
  int status = 0;
  // The first stop is at the program's start. Killed with the tracer, it
  // never runs on untraced.
  if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
    fprintf(stderr, "kill_at_call: %s could not be run\n", argv[3]);
    return 2;
  }
  if (ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL) != 0) {
    fprintf(stderr, "kill_at_call: %s could not be traced: %s\n", argv[3], strerror(errno));
    kill(child, SIGKILL);
    return 2;
  }
  long completed = 0;
  long entered = -1;
  int pass_signal = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, child, nullptr, pass_signal) != 0 || waitpid(child, &status, 0) != child) {
      fprintf(stderr, "kill_at_call: lost %s: %s\n", argv[3], strerror(errno));
      kill(child, SIGKILL);
      return 2;
    }
    pass_signal = 0;
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      // An event (the exec) goes on as it is; a signal is delivered.
      if ((status >> 16) == 0) pass_signal = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info call{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof call), &call) <= 0) {
      fprintf(stderr, "kill_at_call: no system call of %s: %s\n", argv[3], strerror(errno));
      kill(child, SIGKILL);
      return 2;
    }
    // The kind is known at the entry; the call is complete at its exit.
    if (call.op == PTRACE_SYSCALL_INFO_ENTRY) {
      entered = static_cast<long>(call.entry.nr);
      continue;
    }
    if (call.op != PTRACE_SYSCALL_INFO_EXIT || kinds.count(entered) == 0) continue;
    if (++completed != at) continue;
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) == child && !WIFEXITED(status) && !WIFSIGNALED(status)) {
    }
    return 0;
  }
  fprintf(stderr, "kill_at_call: ended with status %d after %ld calls\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          completed);
  return 3;
}
