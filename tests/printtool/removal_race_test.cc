// voKprint removing a design file (--delete, and the editor loop moving a
// design to the name its design gives) while a save lands under the name:
// the run is traced and held where it is about to take the name away (or
// to put the design under its new name), and the save lands there. The
// save is never removed: it stays under its name, or, where a second save
// took the name meanwhile, beside it under a name the message gives.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lib/test_files.h"
#include "tests/printtool/traced_read.h"

namespace {

// The text at an address of the traced process, up to its NUL: read in
// pieces that end at a boundary of 64 bytes, so that none crosses into
// memory the process does not have.
std::string text_at(pid_t process, unsigned long long address) {
  std::string text;
  char piece[64];
  while (text.size() < 4096) {
    const size_t room = sizeof piece - (address % sizeof piece);
    iovec local{piece, room};
    iovec remote{reinterpret_cast<void*>(address), room};
    const ssize_t got = process_vm_readv(process, &local, 1, &remote, 1, 0);
    if (got <= 0) break;
    const size_t length = strnlen(piece, static_cast<size_t>(got));
    text.append(piece, length);
    if (length < static_cast<size_t>(got)) break;
    address += static_cast<unsigned long long>(got);
  }
  return text;
}

std::string own_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The names a call entered takes away from their file and gives to one:
// for a removal the first alone, for a rename both.
struct names_of_call {
  std::string from;
  std::string to;
};

bool names_of(pid_t process, const __ptrace_syscall_info& call, names_of_call& names) {
  const auto* args = call.entry.args;
  switch (call.entry.nr) {
    case SYS_unlink:
      names = {own_name(text_at(process, args[0])), ""};
      return true;
    case SYS_unlinkat:
      names = {own_name(text_at(process, args[1])), ""};
      return true;
    case SYS_rename:
      names = {own_name(text_at(process, args[0])), own_name(text_at(process, args[1]))};
      return true;
    case SYS_renameat:
    case SYS_renameat2:
      names = {own_name(text_at(process, args[1])), own_name(text_at(process, args[3]))};
      return true;
    default:
      return false;
  }
}

// A call that takes the name away from its file (removes or renames it).
counted_call taking_away(const std::string& name) {
  return [name](pid_t process, const __ptrace_syscall_info& call, const struct stat&) {
    names_of_call names;
    return names_of(process, call, names) && names.from == name;
  };
}

// A rename that gives a file the name.
counted_call giving(const std::string& name) {
  return [name](pid_t process, const __ptrace_syscall_info& call, const struct stat&) {
    names_of_call names;
    return names_of(process, call, names) && !names.to.empty() && names.to == name;
  };
}

// Ways a save lands: as most editors save (a new file renamed over the
// name), and written into the file itself.
struct save_kind {
  const char* name;
  std::function<bool(const std::string& file, const std::string& bytes)> save;
};

const save_kind saves[] = {
    {"renamed over the name",
     [](const std::string& file, const std::string& bytes) {
       write_file(file + ".saving", bytes);
       return rename((file + ".saving").c_str(), file.c_str()) == 0;
     }},
    {"written in place",
     [](const std::string& file, const std::string& bytes) {
       const int out = open(file.c_str(), O_WRONLY | O_TRUNC);
       const bool written = out >= 0 && write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
       if (out >= 0) close(out);
       return written;
     }},
};

// The calls `then` counts once a save (renamed over the name) has landed
// where the run takes the design's name away, which `moves` counts.
counted_call once_saved_at_the_move(const std::string& file, const std::string& save, int& moves,
                                    const counted_call& then) {
  const counted_call away = taking_away(own_name(file));
  return [=, &moves](pid_t process, const __ptrace_syscall_info& call, const struct stat& held) {
    if (moves == 0 && away(process, call, held)) {
      ++moves;
      EXPECT_TRUE(saves[0].save(file, save)) << strerror(errno);
      return false;
    }
    return moves == 1 && then(process, call, held);
  };
}

std::vector<std::string> entries_of(const temp_dir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) names.push_back(entry.path().filename());
  return names;
}

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + " ";
  return text;
}

class removal_race : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(environment("VOK_PRINT"), "");
    ASSERT_NE(environment("VOK_DESIGNS"), "");
    design_ = read_file(environment("VOK_DESIGNS") + "/AG-4-d.mech");
    ASSERT_FALSE(design_.empty());
  }
  std::string design_;
};

// --delete, held where it takes the design's name away, the save landing
// there: the save stays under the name, the run fails and says why, and
// nothing is left under a temporary name.
TEST_F(removal_race, a_save_as_delete_removes_the_file_stays) {
  for (const save_kind& kind : saves) {
    SCOPED_TRACE(kind.name);
    temp_dir dir("removal_race");
    ASSERT_FALSE(dir.path.empty());
    const std::string file = dir.file("AG-4-d.mech");
    write_file(file, design_);
    const std::string save = design_ + "# THE-SAVE\n";
    const traced_run run = run_stopped_at_call(dir, {"--print-readout", "--delete", "AG-4-d.mech"}, {}, file,
                                               taking_away("AG-4-d.mech"), 1,
                                               [&] { EXPECT_TRUE(kind.save(file, save)) << strerror(errno); }, false);
    EXPECT_EQ(run.reads_seen, 1) << "the removal was not reached: " << run.err;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("--delete: AG-4-d.mech is kept: it changed after it was read\n"), std::string::npos)
        << run.err;
    EXPECT_TRUE(read_file(file) == save) << "the save is not under the name: " << run.err;
    const std::vector<std::string> names = entries_of(dir);
    EXPECT_EQ(names.size(), 4u) << listed(names);  // the design, its readout, run.out, run.err
    EXPECT_TRUE(std::filesystem::exists(dir.file("AG-4-d.ro"))) << listed(names);
  }
}

// A first save lands as --delete moves the file aside, a second as it
// brings the first back: the second keeps the name, and the first is kept
// beside it under the name the message gives.
TEST_F(removal_race, of_two_saves_as_delete_removes_the_newer_takes_the_name) {
  temp_dir dir("removal_race");
  ASSERT_FALSE(dir.path.empty());
  const std::string file = dir.file("AG-4-d.mech");
  write_file(file, design_);
  const std::string first = design_ + "# FIRST-SAVE\n";
  const std::string second = design_ + "# SECOND-SAVE\n";
  int calls = 0;
  const counted_call each = once_saved_at_the_move(file, first, calls, giving("AG-4-d.mech"));
  const traced_run run =
      run_stopped_at_call(dir, {"--delete", "--print-readout", "AG-4-d.mech"}, {}, file, each, 1,
                          [&] { EXPECT_TRUE(saves[0].save(file, second)) << strerror(errno); }, false);
  EXPECT_EQ(calls, 1) << "the removal was not reached: " << run.err;
  EXPECT_EQ(run.reads_seen, 1) << "the first save was not brought back: " << run.err;
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(read_file(file) == second) << "the newer save is not under the name: " << run.err;
  std::vector<std::string> kept;
  for (const std::string& name : entries_of(dir)) {
    if (name.starts_with("AG-4-d.mech.")) kept.push_back(name);
  }
  ASSERT_EQ(kept.size(), 1u) << listed(kept);
  EXPECT_TRUE(kept[0].starts_with("AG-4-d.mech.old")) << kept[0];
  EXPECT_TRUE(read_file(dir.file(kept[0])) == first) << kept[0] << " does not hold the first save";
  EXPECT_NE(run.err.find("--delete: AG-4-d.mech is kept: it changed after it was read; the older save is kept as " +
                         kept[0] + "\n"),
            std::string::npos)
      << run.err;
}

// A save lands as --delete moves the file aside, and the run is killed
// before it removes what it moved: that stays for the user under the name
// it was moved to, also through a later run that writes over the design's
// name and so clears what killed runs left while writing there.
TEST_F(removal_race, a_run_killed_after_moving_the_file_aside_leaves_it_to_later_runs) {
  temp_dir dir("removal_race");
  ASSERT_FALSE(dir.path.empty());
  const std::string file = dir.file("AG-4-d.mech");
  write_file(file, design_);
  const std::string save = design_ + "# THE-SAVE\n";
  int calls = 0;
  const counted_call removal = [](pid_t process, const __ptrace_syscall_info& call, const struct stat&) {
    names_of_call names;
    return names_of(process, call, names) && names.from.starts_with("AG-4-d.mech.");
  };
  const counted_call each = once_saved_at_the_move(file, save, calls, removal);
  const traced_run run = run_traced(dir, {"--print-readout", "--delete", "AG-4-d.mech"}, {}, file, each, 1, [] {},
                                    after_event::kill);
  EXPECT_EQ(calls, 1) << "the move aside was not reached: " << run.err;
  ASSERT_EQ(run.reads_seen, 1) << "the removal was not reached: " << run.err;
  EXPECT_EQ(run.status, -1) << run.err;
  std::vector<std::string> moved;
  for (const std::string& name : entries_of(dir)) {
    if (name.starts_with("AG-4-d.mech")) moved.push_back(name);
  }
  ASSERT_EQ(moved.size(), 1u) << listed(moved);
  EXPECT_TRUE(read_file(dir.file(moved[0])) == save) << moved[0] << " does not hold the save";
  // The user puts the design back under its name and exports over it (a
  // run let go at its first call: untraced, as it would run).
  write_file(file, design_);
  const counted_call first_call = [](pid_t, const __ptrace_syscall_info&, const struct stat&) { return true; };
  const traced_run later =
      run_stopped_at_call(dir, {"--print-vok-overwrite", "AG-4-d.mech"}, {}, file, first_call, 1, [] {}, false);
  EXPECT_EQ(later.status, 0) << later.err;
  EXPECT_TRUE(read_file(dir.file(moved[0])) == save) << moved[0] << " is gone: " << listed(entries_of(dir));
}

// The design file removed by someone else while --delete is held (as it
// reads the file, or as it moves it aside to remove it): the run says the
// file is no longer there, fails, and leaves nothing of it behind.
TEST_F(removal_race, a_file_removed_by_another_as_delete_holds_it_is_told_gone) {
  struct {
    const char* name;
    counted_call at;
  } const points[] = {
      {"as it is read",
       [](pid_t process, const __ptrace_syscall_info& call, const struct stat& held) {
         return call.entry.nr == SYS_read && open_on(process, call.entry.args[0], held);
       }},
      {"as it is moved aside", taking_away("AG-4-d.mech")},
  };
  for (const auto& point : points) {
    SCOPED_TRACE(point.name);
    temp_dir dir("removal_race");
    ASSERT_FALSE(dir.path.empty());
    const std::string file = dir.file("AG-4-d.mech");
    write_file(file, design_);
    const traced_run run = run_stopped_at_call(dir, {"--print-readout", "--delete", "AG-4-d.mech"}, {}, file,
                                               point.at, 1,
                                               [&] { EXPECT_EQ(unlink(file.c_str()), 0) << strerror(errno); }, false);
    EXPECT_EQ(run.reads_seen, 1) << "the point was not reached: " << run.err;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("--delete: AG-4-d.mech is not removed: it is no longer there\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("is kept"), std::string::npos) << run.err;
    const std::vector<std::string> names = entries_of(dir);
    EXPECT_EQ(names.size(), 3u) << listed(names);  // the readout, run.out, run.err
    EXPECT_TRUE(std::filesystem::exists(dir.file("AG-4-d.ro"))) << listed(names);
  }
}

// The editor loop moving a design to the name its design gives (from a
// name of the user's, and from `unknown` of --editr): a save that lands
// under the old name as the design is put under the new one, or as the
// old name is removed, is read by the loop and ends in the design; the
// old name goes once the loop has read what it holds.
TEST_F(removal_race, a_save_under_the_old_name_as_the_editor_loop_moves_the_design_is_kept) {
  struct editor_case {
    const char* name;
    std::vector<std::string> arguments;
    const char* old_name;
    bool at_removal;  // else where the new name is given
  };
  const editor_case cases[] = {
      {"--edit, as the new name is given", {"--edit", "old.mech"}, "old.mech", false},
      {"--edit, as the old name goes", {"--edit", "old.mech"}, "old.mech", true},
      {"--editr, as unknown goes", {"--editr", "mail"}, "unknown", true},
  };
  for (const editor_case& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir("removal_race");
    ASSERT_FALSE(dir.path.empty());
    const std::string old_file = dir.file(c.old_name);
    // --edit is given the design under a name of the user's; --editr a
    // mail, and its editor writes the design into unknown.
    write_file(dir.file("design"), design_);
    if (c.arguments[0] == "--edit") {
      write_file(old_file, design_);
      write_file(dir.file("editor"), "#!/bin/sh\nexit 0\n");
    } else {
      write_file(dir.file("mail"), "From: someone\n\nthe design\n");
      write_file(dir.file("editor"), "#!/bin/sh\ncat " + dir.file("design") + " >\"$1\"\n");
    }
    ASSERT_EQ(chmod(dir.file("editor").c_str(), 0755), 0);
    // Held at the removal, or at the new name: the old name is there
    // then, its file the one held; the mail for --editr.
    const std::string held = c.arguments[0] == "--edit" ? old_file : dir.file("mail");
    const std::string save = design_ + "# THE-SAVE\n";
    const traced_run run = run_stopped_at_call(
        dir, c.arguments, {"EDITOR=" + dir.file("editor")}, held,
        c.at_removal ? taking_away(c.old_name) : giving("AG-4-d.mech"), 1,
        [&] { EXPECT_TRUE(saves[0].save(old_file, save)) << strerror(errno); }, false);
    EXPECT_EQ(run.reads_seen, 1) << "the point was not reached: " << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string moved = read_file(dir.file("AG-4-d.mech"));
    EXPECT_NE(moved.find("# THE-SAVE\n"), std::string::npos) << "the save is lost: " << moved.substr(0, 300);
    EXPECT_FALSE(std::filesystem::exists(old_file)) << run.err;
  }
}

}  // namespace
