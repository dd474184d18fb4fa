// voKprint reading a design file or a design list whose inode changes while
// it is read, its bytes untouched: moved away and back, its access time set
// (as backup and scan tools that restore it do), a link made and taken
// away, its mode set to what it was. The run reads it as it reads an
// untouched file: --delete removes it, an overwrite export replaces it and
// the editor loop puts its annotated copy in place without reading it
// again. A file whose bytes were written over (other bytes of its size, its
// times set back, so that only its inode's change time shows it) is still
// refused, and kept.
//
// The change comes while voKprint stands before its second read of the
// file, after the first has read a part of it, and in the editor loop at
// other reads too (traced_read.h).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lib/test_files.h"
#include "tests/printtool/traced_read.h"

namespace {

// The second read: the first has read the first part of the file (the
// files here are longer than what one read takes).
constexpr int changing_read = 2;

const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};

struct stat status_of(const std::string& name) {
  struct stat status {};
  if (stat(name.c_str(), &status) != 0) status.st_ino = 0;
  return status;
}

long long change_time(const struct stat& status) {
  return static_cast<long long>(status.st_ctim.tv_sec) * 1000000000LL + status.st_ctim.tv_nsec;
}

// What is done to the file while it is read.
struct inode_change {
  const char* name;
  std::function<bool(const std::string&)> change;
  bool bytes_written;  // the file's bytes are not those read
};

// The same bytes of the file with its first byte changed, written over it
// in place, its times set back.
bool write_over_with_other_bytes(const std::string& name) {
  std::string bytes = read_file(name);
  bytes[0] = bytes[0] == '#' ? '%' : '#';
  const int file = open(name.c_str(), O_WRONLY);
  const bool written = file >= 0 && write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (file >= 0) close(file);
  return written && utimensat(AT_FDCWD, name.c_str(), long_ago, 0) == 0;
}

const inode_change changes[] = {
    {"moved away and back",
     [](const std::string& name) {
       return rename(name.c_str(), (name + ".away").c_str()) == 0 && rename((name + ".away").c_str(), name.c_str()) == 0;
     },
     false},
    {"its access time set",
     [](const std::string& name) {
       const timespec access_only[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
       return utimensat(AT_FDCWD, name.c_str(), access_only, 0) == 0;
     },
     false},
    {"a link made and taken away",
     [](const std::string& name) {
       return link(name.c_str(), (name + ".link").c_str()) == 0 && unlink((name + ".link").c_str()) == 0;
     },
     false},
    {"a link made", [](const std::string& name) { return link(name.c_str(), (name + ".link").c_str()) == 0; },
     false},
    {"its mode set to what it was", [](const std::string& name) { return chmod(name.c_str(), 0644) == 0; }, false},
    {"written over with other bytes of its size, its times set back", write_over_with_other_bytes, true},
};

// The run read the file (status 0, no word of a change, of a file kept or
// of one that could not be written) or refused it as changed while it was
// read (status 1).
void expect_read(const temp_dir& dir, const traced_run& run, bool read) {
  const std::string said = run.err + read_file(dir.file("messages"));
  const std::string shown = said.substr(0, 2000);
  EXPECT_EQ(run.status, read ? 0 : 1) << shown;
  EXPECT_EQ(said.find("changed while it was read") != std::string::npos, !read) << shown;
  if (read) {
    EXPECT_EQ(said.find("kept"), std::string::npos) << shown;
    EXPECT_EQ(said.find("could not"), std::string::npos) << shown;
  }
}

// What one run found: its directory, the file and the inode it had.
struct changed_run {
  const temp_dir& dir;
  const std::string& file;
  ino_t made;
  const inode_change& change;
  traced_run run;
};

// The file holding the bytes, written long ago, and the file system's clock
// past its change time (whatever is done to it moves it); its status, an
// inode of 0 when it could not be made so.
struct stat write_long_ago(const temp_dir& dir, const std::string& file, const std::string& bytes) {
  write_file(file, bytes);
  if (chmod(file.c_str(), 0644) != 0 || utimensat(AT_FDCWD, file.c_str(), long_ago, 0) != 0) return {};
  const struct stat made = status_of(file);
  wait_past_change_time(dir.file("tick"), change_time(made));
  return made;
}

class inode_changes : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(environment("VOK_PRINT"), "");
    ASSERT_NE(environment("VOK_DESIGNS"), "");
  }

  // For each change: a directory of its own with the file of the name,
  // holding the bytes, written long ago, and the file system's clock past
  // its change time (whatever the change does moves it); voKprint run there
  // with the arguments, the change done to the file at its second read of
  // it; then the check, and expect_read.
  static void for_each_change(const char* name, const std::string& bytes, const std::vector<std::string>& arguments,
                              const std::function<void(const changed_run&)>& check) {
    for (const inode_change& change : changes) {
      SCOPED_TRACE(change.name);
      temp_dir dir("inode_changes");
      ASSERT_FALSE(dir.path.empty());
      const std::string file = dir.file(name);
      const struct stat made = write_long_ago(dir, file, bytes);
      ASSERT_NE(made.st_ino, 0u);
      traced_run run = run_stopped_at_read(dir, arguments, {}, file, changing_read, [&] {
        EXPECT_TRUE(change.change(file)) << strerror(errno);
        EXPECT_NE(change_time(status_of(file)), change_time(made)) << "the change did not move the change time";
      });
      EXPECT_EQ(run.reads_seen, changing_read) << run.err;
      expect_read(dir, run, !change.bytes_written);
      check({dir, file, made.st_ino, change, run});
    }
  }
};

// A design file: the bundled walker and comment lines that take it past
// what one read takes.
std::string padded_design() {
  std::string design = read_file(environment("VOK_DESIGNS") + "/AG-4-d.mech");
  for (int line = 0; line < 250; ++line) design += "# a comment line that takes the design past one read of it\n";
  return design;
}

// The padded design with a tonnage no design may have, so that it fails;
// empty when the walker's tonnage line is not there to change.
std::string failing_padded_design() {
  std::string design = padded_design();
  const std::string tonnage = "tonnage=40\n";
  const size_t at = design.find(tonnage);
  if (at == std::string::npos) return "";
  return design.replace(at, tonnage.size(), "tonnage=0\n");
}

TEST_F(inode_changes, a_design_file_is_read_and_removed_unless_its_bytes_changed) {
  const std::string design = padded_design();
  ASSERT_GT(design.size(), 8192u * 1.5);
  for_each_change("AG-4-d.mech", design, {"--print-list=messages", "--delete", "--print-readout", "AG-4-d.mech"},
                  [](const changed_run& ran) {
                    const bool read = !ran.change.bytes_written;
                    EXPECT_EQ(status_of(ran.file).st_ino == 0, read) << "--delete removes the design file";
                    EXPECT_EQ(read_file(ran.dir.file("AG-4-d.ro")).find("AG-4") != std::string::npos, read);
                  });
}

TEST_F(inode_changes, an_overwrite_export_replaces_a_design_file_unless_its_bytes_changed) {
  for_each_change("AG-4-d.mech", padded_design(), {"--print-list=messages", "--print-vok-overwrite", "AG-4-d.mech"},
                  [](const changed_run& ran) {
                    const bool read = !ran.change.bytes_written;
                    // Replaced by the export: another file, without the comments.
                    const struct stat after = status_of(ran.file);
                    ASSERT_NE(after.st_ino, 0u);
                    EXPECT_EQ(after.st_ino != ran.made, read) << "the export replaces the design file";
                    const std::string now = read_file(ran.file);
                    EXPECT_EQ(now.find("# a comment line") == std::string::npos, read);
                    EXPECT_NE(now.find("code=AG-4"), std::string::npos);
                  });
}

TEST_F(inode_changes, a_design_list_is_imported_and_removed_unless_its_bytes_changed) {
  std::string list;
  for (int design = 1; design <= 150; ++design) {
    list += design_line(("KL-" + std::to_string(design) + " Kettlewing").c_str());
  }
  ASSERT_GT(list.size(), 8192u * 1.5);
  for_each_change("d.list", list,
                  {"--print-list=messages", "--delete", "--import-mechlist", "--print-list-mechlist=out", "d.list"},
                  [](const changed_run& ran) {
                    const bool read = !ran.change.bytes_written;
                    EXPECT_EQ(status_of(ran.file).st_ino == 0, read) << "--delete removes the list";
                    // Every design of the list was read and written out.
                    if (read) {
                      const std::string out = read_file(ran.dir.file("out"));
                      EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 150);
                    }
                  });
}

// The editor loop on a design that fails (its tonnage refused): the change
// comes in its first pass, at a read of the file. A change that leaves the
// bytes as they were is no save: the pass puts its annotated copy in place
// and is not run again, so the run reads the file as often as one in which
// nothing happens to it (the change at the pass's second read and at its
// last, just before the copy is put in place). A save of other bytes is
// never overwritten, wherever it lands: the editor is given them annotated
// as a run on them alone annotates them, not with the messages of a reading
// that found other bytes; landing at the last read, only a pass run again
// can have read them. The editor's second run writes the design whole,
// which ends the loop.
TEST_F(inode_changes, the_editor_loop_reads_again_only_a_file_of_other_bytes) {
  const std::string good = read_file(environment("VOK_DESIGNS") + "/AG-4-d.mech");
  const std::string design = failing_padded_design();
  ASSERT_FALSE(design.empty());
  const char* editor =
      "#!/bin/sh\n"
      "count=$(($(cat runs 2>/dev/null || echo 0) + 1))\n"
      "echo $count >runs\n"
      "cp \"$1\" given$count\n"
      "[ $count = 1 ] || cat good >\"$1\"\n";
  // A run on the bytes, the change at the at_read-th read of the file (none
  // at 0): its reads of the file and what the editor was given to edit.
  struct edit_run {
    int reads = 0;
    std::string given;
  };
  auto edit = [&](const std::string& bytes, int at_read, const inode_change* change) {
    temp_dir dir("inode_changes");
    const std::string file = dir.file("AG-4-d.mech");
    edit_run edited;
    if (dir.path.empty() || write_long_ago(dir, file, bytes).st_ino == 0) {
      ADD_FAILURE() << file << ": " << strerror(errno);
      return edited;
    }
    write_file(dir.file("good"), good);
    write_file(dir.file("editor"), editor);
    chmod(dir.file("editor").c_str(), 0755);
    const long long made = change_time(status_of(file));
    const traced_run run =
        run_stopped_at_read(dir, {"--edit", "AG-4-d.mech"}, {"EDITOR=" + dir.file("editor")}, file, at_read, [&] {
          EXPECT_TRUE(change->change(file)) << strerror(errno);
          EXPECT_NE(change_time(status_of(file)), made) << "the change did not move the change time";
        }, true);
    // Annotated once, then written whole by the editor.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir.file("runs")), "2\n");
    EXPECT_EQ(read_file(file), good);
    edited.reads = run.reads_seen;
    edited.given = read_file(dir.file("given2"));
    return edited;
  };

  const edit_run quiet = edit(design, 0, nullptr);
  ASSERT_NE(quiet.given.find("##an error occured"), std::string::npos) << quiet.given;
  ASSERT_NE(quiet.given.find(design), std::string::npos) << quiet.given;
  ASSERT_GT(quiet.reads, 2);
  for (const inode_change& change : changes) {
    // The bytes the change leaves, and what a run on them alone gives.
    temp_dir scratch("inode_changes");
    ASSERT_FALSE(scratch.path.empty());
    write_file(scratch.file("design"), design);
    ASSERT_TRUE(change.change(scratch.file("design"))) << strerror(errno);
    const std::string after = read_file(scratch.file("design"));
    ASSERT_EQ(after != design, change.bytes_written);
    const edit_run on_after = change.bytes_written ? edit(after, 0, nullptr) : quiet;
    std::vector<int> at_reads{2, quiet.reads};
    if (change.bytes_written) {
      at_reads.clear();
      for (int at_read = 1; at_read <= quiet.reads; ++at_read) at_reads.push_back(at_read);
    }
    for (int at_read : at_reads) {
      SCOPED_TRACE(std::string(change.name) + ", at read " + std::to_string(at_read) + " of " +
                   std::to_string(quiet.reads));
      const edit_run edited = edit(design, at_read, &change);
      // The whole design is long; its head holds the messages.
      EXPECT_TRUE(edited.given == on_after.given) << "given:\n" << edited.given.substr(0, 500) << "\nnot:\n"
                                                  << on_after.given.substr(0, 500);
      if (!change.bytes_written) {
        EXPECT_EQ(edited.reads, quiet.reads) << "the pass was run again";
      } else if (at_read == quiet.reads) {
        EXPECT_GT(edited.reads, quiet.reads) << "the pass was not run again";
      }
    }
  }
}

// An editor that returns at once and saves later, writing the file in place,
// may save just as the annotated copy goes in place: the save lands after
// the check that the file is the one read, before the names are exchanged.
// The file that came out is checked again and put back under its name, and
// the pass runs again on the save, which here is a whole design: the loop
// ends with it, the editor started only the once it was at first.
TEST_F(inode_changes, a_save_that_lands_as_the_annotated_copy_goes_in_place_is_kept) {
  const std::string good = read_file(environment("VOK_DESIGNS") + "/AG-4-d.mech");
  const std::string design = failing_padded_design();
  ASSERT_FALSE(design.empty());
  temp_dir dir("inode_changes");
  ASSERT_FALSE(dir.path.empty());
  const std::string file = dir.file("AG-4-d.mech");
  ASSERT_NE(write_long_ago(dir, file, design).st_ino, 0u) << strerror(errno);
  write_file(dir.file("editor"), "#!/bin/sh\necho run >>runs\n");
  chmod(dir.file("editor").c_str(), 0755);
  const traced_run run =
      run_stopped_at_exchange(dir, {"--edit", "AG-4-d.mech"}, {"EDITOR=" + dir.file("editor")}, file, 1, [&] {
        const int out = open(file.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(out, 0) << strerror(errno);
        EXPECT_EQ(write(out, good.data(), good.size()), static_cast<ssize_t>(good.size()));
        close(out);
      });
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(file), good);
  EXPECT_EQ(read_file(dir.file("runs")), "run\n");
}

// A save that lands as the file read is replaced (written in place between
// the check and the exchange of names) comes out of the exchange and goes
// back under its name. Should a second save come just as it goes back (at
// the second exchange), nothing a user saved is lost: the newest save
// keeps the name, an older one set aside keeps a name of its own, which
// the run names where it is and which no later run takes for a leftover of
// a killed run; nothing stays under a temporary name. The design lies in a
// directory of its own, which may be moved meanwhile.
TEST_F(inode_changes, a_second_save_as_the_first_goes_back_keeps_every_save) {
  const std::string valid = padded_design();
  const std::string failing = failing_padded_design();
  ASSERT_FALSE(failing.empty());
  // A save by a rename over the name, as editors save.
  auto save_by_rename = [](const std::string& name, const std::string& bytes) {
    write_file(name + ".saving", bytes);
    return rename((name + ".saving").c_str(), name.c_str()) == 0;
  };
  auto save_in_place = [](const std::string& name, const std::string& bytes) {
    const int out = open(name.c_str(), O_WRONLY | O_TRUNC);
    const bool written = out >= 0 && write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (out >= 0) close(out);
    return written;
  };
  const std::string design_name = "AG-4-d.mech";
  struct second_event {
    const char* name;
    // Done at the second exchange: the directory, the bytes of the save.
    std::function<bool(const temp_dir&, const std::string&)> event;
    const char* directory_after;  // where the design's directory is then
    bool second_save_kept;        // the name then holds the second save, else the first
    bool name_is_a_directory;     // holding the second save as "in"
    bool set_aside_name_taken = false;  // the first save's set-aside names were taken, by "taken"
    bool second_save_reads = true;      // a later run reads the second save
  };
  // The files runs of earlier processes of the same number set aside: the
  // replacement's temporary name with ".old" for ".tmp", and every further
  // name numbered after it.
  auto take_set_aside_names = [](const temp_dir& dir, const std::string& directory) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.file(directory))) {
      std::string name = entry.path().filename().string();
      const size_t mark = name.rfind(".tmp");
      if (mark == std::string::npos) continue;
      name.replace(mark, 4, ".old");
      write_file(dir.file(directory + "/" + name), "taken\n");
      for (int other = 1; other < 100; ++other) {
        write_file(dir.file(directory + "/" + name + "." + std::to_string(other)), "taken\n");
      }
      return true;
    }
    return false;
  };
  const std::string at = "sub/" + design_name;
  const second_event events[] = {
      {"saved again by a rename",
       [&](const temp_dir& dir, const std::string& bytes) { return save_by_rename(dir.file(at), bytes); }, "sub",
       true, false},
      {"saved again in place, over the replacement",
       [&](const temp_dir& dir, const std::string& bytes) { return save_in_place(dir.file(at), bytes); }, "sub", true,
       false},
      {"replaced by a directory holding the user's file",
       [&](const temp_dir& dir, const std::string& bytes) {
         if (unlink(dir.file(at).c_str()) != 0 || mkdir(dir.file(at).c_str(), 0755) != 0) return false;
         write_file(dir.file(at + "/in"), bytes);
         return true;
       },
       "sub", true, true},
      {"saved again in place, over the replacement, its length and times kept",
       [&](const temp_dir& dir, const std::string& bytes) {
         struct stat before;
         if (stat(dir.file(at).c_str(), &before) != 0) return false;
         std::string same_length = bytes.substr(bytes.size() - 14) + bytes;
         same_length.resize(static_cast<size_t>(before.st_size), '#');
         const struct timespec times[2] = {before.st_atim, before.st_mtim};
         return save_in_place(dir.file(at), same_length) && utimensat(AT_FDCWD, dir.file(at).c_str(), times, 0) == 0;
       },
       "sub", true, false, false, false},
      {"saved again by a rename, where the first save's numbered set-aside names are taken",
       [&](const temp_dir& dir, const std::string& bytes) {
         return take_set_aside_names(dir, "sub") && save_by_rename(dir.file(at), bytes);
       },
       "sub", true, false, true},
      {"removed", [&](const temp_dir& dir, const std::string&) { return unlink(dir.file(at).c_str()) == 0; }, "sub",
       false, false},
      {"its directory moved",
       [](const temp_dir& dir, const std::string&) {
         return rename(dir.file("sub").c_str(), dir.file("sub2").c_str()) == 0;
       },
       "sub2", false, false},
      {"its directory moved, and saved again there by a rename",
       [&](const temp_dir& dir, const std::string& bytes) {
         return rename(dir.file("sub").c_str(), dir.file("sub2").c_str()) == 0 &&
                save_by_rename(dir.file("sub2/" + design_name), bytes);
       },
       "sub2", true, false},
  };
  // "<name>.tmp<process>-<count>": what a later run removes when its
  // process is gone.
  auto temporary_name = [](const std::string& entry) {
    const size_t mark = entry.rfind(".tmp");
    if (mark == std::string::npos) return false;
    const std::string rest = entry.substr(mark + 4);
    const size_t dash = rest.find('-');
    return dash != 0 && dash != std::string::npos && dash + 1 < rest.size() &&
           rest.find_first_not_of("0123456789-") == std::string::npos && rest.find('-', dash + 1) == std::string::npos;
  };
  for (const char* command : {"--print-vok-overwrite", "--edit"}) {
    const bool edit = std::string(command) == "--edit";
    const std::string design = edit ? failing : valid;
    const std::string first_save = design + "# FIRST-SAVE\n";
    const std::string second_save = design + "# SECOND-SAVE\n";
    for (const second_event& second : events) {
      SCOPED_TRACE(std::string(command) + ", " + second.name);
      temp_dir dir("inode_changes");
      ASSERT_FALSE(dir.path.empty());
      ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
      const std::string file = dir.file(at);
      ASSERT_NE(write_long_ago(dir, file, design).st_ino, 0u) << strerror(errno);
      write_file(dir.file("editor"), "#!/bin/sh\necho run >>" + dir.file("runs") + "\n");
      chmod(dir.file("editor").c_str(), 0755);
      int exchanges = 0;
      auto exchange = [&](pid_t, const __ptrace_syscall_info& call, const struct stat&) {
        if (call.entry.nr != SYS_renameat2 || (call.entry.args[4] & RENAME_EXCHANGE) == 0) return false;
        // The first save lands as the replacement goes in; the second is
        // the event, as the first goes back.
        if (++exchanges == 1) {
          EXPECT_TRUE(save_in_place(file, first_save)) << strerror(errno);
        }
        return exchanges == 2;
      };
      const traced_run run = run_stopped_at_call(dir, {command, at}, {"EDITOR=" + dir.file("editor")}, file, exchange,
                                                 1, [&] { EXPECT_TRUE(second.event(dir, second_save)) << strerror(errno); },
                                                 false);
      EXPECT_EQ(run.reads_seen, 1) << "the second exchange was not reached: " << run.err;
      if (!edit) {
        EXPECT_NE(run.err.find("could not write " + at + ": the file changed after it was read"), std::string::npos)
            << run.err;
      }

      const std::string moved_to = second.directory_after;
      const std::string name = dir.file(moved_to + "/" + design_name);
      const std::string newest = second.name_is_a_directory ? read_file(name + "/in") : read_file(name);
      EXPECT_NE(newest.find(second.second_save_kept ? "SECOND-SAVE" : "FIRST-SAVE"), std::string::npos)
          << "the name does not hold the newest save: " << newest.substr(0, 300);
      // Every other entry of the directory: the first save where it was set
      // aside, and nothing under a temporary name.
      std::vector<std::string> others;
      int taken = 0;
      for (const auto& entry : std::filesystem::directory_iterator(dir.file(moved_to))) {
        const std::string entry_name = entry.path().filename().string();
        if (entry_name == design_name) continue;
        EXPECT_FALSE(temporary_name(entry_name)) << entry_name << " is left under a temporary name";
        if (second.set_aside_name_taken && read_file(entry.path().string()) == "taken\n") {
          ++taken;
          continue;
        }
        others.push_back(entry_name);
      }
      // The earlier runs' files are all still there: the save took a name of
      // its own.
      EXPECT_EQ(taken, second.set_aside_name_taken ? 100 : 0) << "a file set aside by an earlier run is gone";
      if (!second.second_save_kept) {
        EXPECT_TRUE(others.empty()) << others.front();
        continue;
      }
      if (others.size() != 1u) {
        ADD_FAILURE() << "the first save is not set aside once: " << run.err;
        continue;
      }
      const std::string kept = dir.file(moved_to + "/" + others.front());
      EXPECT_EQ(read_file(kept), first_save) << others.front();
      // Named where it is: by the name given while its directory has that
      // name, else by the name the directory has now.
      char real[PATH_MAX];
      ASSERT_NE(realpath(dir.file(moved_to).c_str(), real), nullptr);
      const std::string named = moved_to == "sub" ? moved_to + "/" + others.front() : real + ("/" + others.front());
      EXPECT_NE(run.err.find("the older file is kept as " + named + "\n"), std::string::npos) << run.err;
      // A later run that writes the name keeps it.
      if (!edit && !second.name_is_a_directory && second.second_save_reads) {
        const traced_run later = run_stopped_at_read(dir, {command, moved_to + "/" + design_name}, {}, name, 1, [] {});
        EXPECT_EQ(later.status, 0) << later.err;
        EXPECT_EQ(read_file(kept), first_save) << "a later run took " << others.front() << " for a leftover";
      }
    }
  }
}

// Saves around the exchange that the table above does not reach: the file
// moved aside as the replacement goes in (an editor that keeps a backup
// before it saves), and a third save as a second one goes back under the
// name. Nothing is put where the save is on its way, nothing saved is lost,
// and what is set aside is told for what it is.
TEST_F(inode_changes, saves_around_the_exchange_keep_every_save) {
  const std::string design_name = "AG-4-d.mech";
  auto save_in_place = [](const std::string& name, const std::string& bytes) {
    const int out = open(name.c_str(), O_WRONLY | O_TRUNC);
    const bool written = out >= 0 && write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (out >= 0) close(out);
    return written;
  };
  // A file without the loop's "##" lines: what the user saved of it.
  auto saved_lines = [](const std::string& text) {
    std::string kept;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      end = end == std::string::npos ? text.size() : end + 1;
      if (text.compare(at, 2, "##") != 0) kept += text.substr(at, end - at);
      at = end;
    }
    return kept;
  };
  // The design written long ago, and an editor that returns at once.
  auto design_beside_an_editor = [](const temp_dir& dir, const std::string& file, const std::string& design) {
    if (dir.path.empty() || write_long_ago(dir, file, design).st_ino == 0) return false;
    write_file(dir.file("editor"), "#!/bin/sh\n");
    return chmod(dir.file("editor").c_str(), 0755) == 0;
  };
  for (const char* command : {"--print-vok-overwrite", "--edit"}) {
    const bool edit = std::string(command) == "--edit";
    const std::string design = edit ? failing_padded_design() : padded_design();
    ASSERT_FALSE(design.empty());
    {
      SCOPED_TRACE(std::string(command) + ", moved aside as the replacement goes in");
      temp_dir dir("inode_changes");
      const std::string file = dir.file(design_name);
      ASSERT_TRUE(design_beside_an_editor(dir, file, design));
      const traced_run run = run_stopped_at_exchange(dir, {command, design_name}, {"EDITOR=" + dir.file("editor")},
                                                     file, 1, [&] {
                                                       EXPECT_EQ(rename(file.c_str(), (file + "~").c_str()), 0)
                                                           << strerror(errno);
                                                     });
      EXPECT_EQ(run.reads_seen, 1) << "the exchange was not reached: " << run.err;
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_TRUE(read_file(file + "~") == design) << "the file moved aside changed";
      struct stat status;
      EXPECT_NE(lstat(file.c_str(), &status), 0) << "something was put where the save is on its way";
    }
    {
      SCOPED_TRACE(std::string(command) + ", a third save as the second goes back");
      temp_dir dir("inode_changes");
      const std::string file = dir.file(design_name);
      ASSERT_TRUE(design_beside_an_editor(dir, file, design));
      const std::string first = design + "# FIRST-SAVE\n";
      const std::string second = design + "# SECOND-SAVE\n";
      const std::string third = design + "# THIRD-SAVE\n";
      int exchanges = 0;
      // The first save lands as the replacement goes in, the second over
      // the replacement as the first goes back, the third by a rename as
      // the second is given the name.
      auto exchange = [&](pid_t, const __ptrace_syscall_info& call, const struct stat&) {
        if (call.entry.nr != SYS_renameat2 || (call.entry.args[4] & RENAME_EXCHANGE) == 0) return false;
        ++exchanges;
        if (exchanges == 1) {
          EXPECT_TRUE(save_in_place(file, first)) << strerror(errno);
        } else if (exchanges == 2) {
          EXPECT_TRUE(save_in_place(file, second)) << strerror(errno);
        }
        return exchanges == 3;
      };
      const traced_run run = run_stopped_at_call(dir, {command, design_name}, {"EDITOR=" + dir.file("editor")}, file,
                                                 exchange, 1, [&] {
                                                   write_file(file + ".saving", third);
                                                   EXPECT_EQ(rename((file + ".saving").c_str(), file.c_str()), 0);
                                                 },
                                                 false);
      EXPECT_EQ(run.reads_seen, 1) << "the third exchange was not reached: " << run.err;
      // The second save has the name; the third, set aside, is told as the
      // newer one (the first was saved over by the user's own rename).
      EXPECT_TRUE(saved_lines(read_file(file)) == second) << "the name does not hold the second save: " << run.err;
      std::string set_aside;
      for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(design_name + ".")) set_aside = name;
      }
      ASSERT_FALSE(set_aside.empty()) << run.err;
      EXPECT_TRUE(read_file(dir.file(set_aside)) == third) << set_aside << " does not hold the third save";
      EXPECT_NE(run.err.find("a newer save is kept as " + set_aside + "\n"), std::string::npos) << run.err;
    }
  }
}

// A design its owner may not read (a mode without the owner's read bit,
// read by another user through the others' bit): the export written over
// it keeps that mode, so its writer cannot read it back; a save that lands
// as the export goes in still goes back under the name, and the export is
// removed.
TEST_F(inode_changes, a_save_goes_back_over_an_export_its_writer_may_not_read) {
  if (geteuid() != 0) GTEST_SKIP() << "not root: no run as another user";
  temp_dir dir("inode_changes");
  ASSERT_FALSE(dir.path.empty());
  ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
  const std::string file = dir.file("AG-4-d.mech");
  const std::string design = padded_design();
  ASSERT_NE(write_long_ago(dir, file, design).st_ino, 0u) << strerror(errno);
  ASSERT_EQ(chmod(file.c_str(), 0044), 0);
  // The program as a user without privileges.
  const std::string program = environment("VOK_PRINT");
  write_file(dir.file("as_nobody"),
             "#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups " + program + " \"$@\"\n");
  ASSERT_EQ(chmod(dir.file("as_nobody").c_str(), 0755), 0);
  ASSERT_EQ(setenv("VOK_PRINT", dir.file("as_nobody").c_str(), 1), 0);
  const std::string save = design + "# THE-SAVE\n";
  const traced_run run = run_stopped_at_exchange(dir, {"--print-vok-overwrite", "AG-4-d.mech"}, {}, file, 1, [&] {
    const int out = open(file.c_str(), O_WRONLY | O_TRUNC);
    EXPECT_TRUE(out >= 0 && write(out, save.data(), save.size()) == static_cast<ssize_t>(save.size()));
    if (out >= 0) close(out);
  });
  setenv("VOK_PRINT", program.c_str(), 1);
  EXPECT_EQ(run.reads_seen, 1) << "the exchange was not reached: " << run.err;
  EXPECT_NE(run.err.find("could not write AG-4-d.mech: the file changed after it was read\n"), std::string::npos)
      << run.err;
  EXPECT_TRUE(read_file(file) == save) << "the save is not under the name: " << run.err;
  std::vector<std::string> others;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("AG-4-d.mech.")) others.push_back(name);
  }
  EXPECT_TRUE(others.empty()) << others.front() << " is left beside the design";
}

}  // namespace
