// A program started with standard descriptors closed: the start-up step
// runs before the objects the program makes before main, so a file one of
// them opens and holds never takes a closed stream's number.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The probe's exit status, started with the descriptors of the mask closed.
int probe_status(int closed_mask) {
  pid_t child = fork();
  if (child == 0) {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
      if ((closed_mask & (1 << descriptor)) != 0) close(descriptor);
    }
    execl(STANDARD_DESCRIPTORS_PROBE, STANDARD_DESCRIPTORS_PROBE, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(StandardDescriptorsTest, OpenedBeforeTheObjectsMadeBeforeMain) {
  // 0, 1, 2, and all three at once.
  for (int closed_mask : {0, 1, 2, 4, 7}) EXPECT_EQ(probe_status(closed_mask), 0) << "closed mask " << closed_mask;
}

}  // namespace
