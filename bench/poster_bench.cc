// The processor time voKismap takes for the default poster and for the
// poster of four by four pages: each is made 20 times, its PostScript
// written to a file, and the median is printed.
//
//   poster_bench [directory of voKismap]
//
// Without a directory the voKismap beside this program is run.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int runs = 20;

double child_seconds() {
  rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor time (user and system) of one run, or -1 when it failed.
double one_run(const std::string& program, const std::vector<const char*>& arguments, const char* output) {
  double before = child_seconds();
  pid_t child = fork();
  if (child == 0) {
    int file = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0 || dup2(file, STDOUT_FILENO) < 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return child_seconds() - before;
}

}  // namespace

int main(int argc, char** argv) {
  std::string directory;
  if (argc > 1) {
    directory = argv[1];
  } else {
    std::string self = argv[0];
    std::string::size_type slash = self.rfind('/');
    directory = slash == std::string::npos ? "." : self.substr(0, slash);
  }
  std::string program = directory + "/voKismap";
  char output[] = "/tmp/poster_bench.XXXXXX";
  int file = mkstemp(output);
  if (file < 0) {
    perror("poster_bench: temporary file");
    return 1;
  }
  close(file);
  struct poster {
    const char* name;
    std::vector<const char*> arguments;
  };
  const poster posters[] = {
      {.name = "default poster", .arguments = {}},
      {.name = "4x4 poster", .arguments = {"--size=4"}},
  };
  int status = 0;
  for (const poster& p : posters) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      double seconds = one_run(program, p.arguments, output);
      if (seconds < 0) {
        fprintf(stderr, "poster_bench: %s failed for the %s\n", program.c_str(), p.name);
        status = 1;
        break;
      }
      times.push_back(seconds);
    }
    if (times.size() != runs) continue;
    std::sort(times.begin(), times.end());
    printf("%s, median CPU time of %d runs: %.1f ms\n", p.name, runs, 1000 * (times[runs / 2 - 1] + times[runs / 2]) / 2);
  }
  unlink(output);
  return status;
}
