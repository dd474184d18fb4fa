// The editor loop's last step on a design that reads cleanly: the
// annotated copy it has put in place is read back and written again
// without its "##" lines. A save that lands between the two (an editor that
// returned before its save) is the user's newer design: the loop reads it
// afresh and ends with it, never with the lines it wrote before the save.
// voKprint is traced and stopped where it first looks at the design file's
// name (a stat or an open) after the annotated copy went in place
// (traced_read.h), which is where the save lands: before the clean-up has
// seen anything of the file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "lib/test_files.h"
#include "tests/printtool/traced_read.h"

namespace {

// The file name a traced process passes at the address, up to its NUL.
std::string name_in(pid_t process, unsigned long long address) {
  char name[256] = {};
  const std::string memory = "/proc/" + std::to_string(process) + "/mem";
  const int file = open(memory.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return "";
  const ssize_t got = pread(file, name, sizeof name - 1, static_cast<off_t>(address));
  close(file);
  return got > 0 ? std::string(name) : "";
}

TEST(editor_clean_up, a_save_after_the_annotated_copy_went_in_is_what_the_loop_ends_with) {
  const std::string good = read_file(environment("VOK_DESIGNS") + "/AG-4-d.mech");
  ASSERT_FALSE(good.empty());
  const std::string saved = good + "# SAVED AFTER THE EDITOR RETURNED\n";
  temp_dir dir("editor_clean_up");
  ASSERT_FALSE(dir.path.empty());
  const std::string name = "AG-4-d.mech";
  const std::string file = dir.file(name);
  write_file(file, good);
  write_file(dir.file("editor"), "#!/bin/sh\necho run >>runs\n");
  ASSERT_EQ(chmod(dir.file("editor").c_str(), 0755), 0);

  bool annotated_in_place = false;
  auto opened_again = [&](pid_t process, const __ptrace_syscall_info& call, const struct stat&) {
    if (call.entry.nr == SYS_renameat2 && (call.entry.args[4] & RENAME_EXCHANGE) != 0) annotated_in_place = true;
    const bool looks_up_a_name =
        call.entry.nr == SYS_newfstatat || call.entry.nr == SYS_statx || call.entry.nr == SYS_openat;
    return annotated_in_place && looks_up_a_name && name_in(process, call.entry.args[1]) == name;
  };
  std::string annotated;
  const traced_run run = run_stopped_at_call(
      dir, {"--edit", name}, {"EDITOR=" + dir.file("editor")}, file, opened_again, 1,
      [&] {
        annotated = read_file(file);
        // Saved as editors save: written beside, and renamed over the name.
        write_file(file + ".saved", saved);
        EXPECT_EQ(rename((file + ".saved").c_str(), file.c_str()), 0) << strerror(errno);
      },
      false);
  ASSERT_EQ(run.reads_seen, 1) << "the design file was not looked at after the annotated copy went in: " << run.err;
  // Stopped where the annotated copy is in place: the save lands on it.
  EXPECT_NE(annotated.find("\n##"), std::string::npos) << annotated;
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(file), saved);
  EXPECT_EQ(read_file(dir.file("runs")), "run\n");
}

}  // namespace
