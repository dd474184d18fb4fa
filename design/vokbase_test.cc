// The design database files: records built byte by byte here, read back,
// written again; registration of files; the listing line.

#include "design/vokbase.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>

#include "design/export_fixture.h"
#include "design/fixed_text.h"
#include "lib/error_core.h"
#include "tables/weapon_table.h"

namespace {

// A record as the file holds it, field by field.
struct record_bytes {
  std::string bytes;
  record_bytes& text(const std::string& value, std::size_t width) {
    std::string field = value.substr(0, width);
    field.resize(width, '\0');
    bytes += field;
    return *this;
  }
  record_bytes& number(int value) {
    unsigned bits = static_cast<unsigned>(value);
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(bits >> (8 * i) & 0xff);
    return *this;
  }
};

// name, path, family, weapons, then the thirteen numbers from 1 up, except
// the numbers given.
std::string record(const std::string& name, const std::string& path, int mark = 13, int tonnage = 2) {
  record_bytes r;
  r.text(name, 256).text(path, 256).text("Family", 256).text("2srm2,1ac10", 512);
  r.number(1).number(tonnage);
  for (int n = 3; n <= 12; ++n) r.number(n == 5 ? -1 : n == 12 ? 1 : n);  // legal 1
  r.number(mark);
  EXPECT_EQ(r.bytes.size(), 1332u);
  return r.bytes;
}

class VokbaseTest : public export_fixture {};

TEST_F(VokbaseTest, RecordsAreReadFieldByField) {
  write_file("db", record("Alpha", "/d/a.mech", 13, 55000) + record(std::string(255, 'x'), "/d/b.mech", -7));
  vokbase db("db", 1);
  ASSERT_EQ(db.entries.count, 2);
  const vokbaseentry& a = db.entries[0];
  EXPECT_STREQ(a.name, "Alpha");
  EXPECT_STREQ(a.path, "/d/a.mech");
  EXPECT_STREQ(a.family, "Family");
  EXPECT_STREQ(a.weapons, "2srm2,1ac10");
  EXPECT_EQ(a.file_time, 1);
  EXPECT_EQ(a.tonnage, 55000);
  EXPECT_EQ(a.design_type, 3);
  EXPECT_EQ(a.movement_type, 4);
  EXPECT_EQ(a.armor_points, -1);
  EXPECT_EQ(a.cost, 6);
  EXPECT_EQ(a.combat_value, 7);
  EXPECT_EQ(a.walk, 8);
  EXPECT_EQ(a.run, 9);
  EXPECT_EQ(a.jump, 10);
  EXPECT_EQ(a.tech_flags, 11);
  EXPECT_EQ(a.legal, 1);
  EXPECT_EQ(a.mark, 13);
  EXPECT_EQ(std::string(db.entries[1].name), std::string(255, 'x'));
  EXPECT_EQ(db.entries[1].mark, -7);
  db.entries.clear();
}

// A file that is no database is refused whole: the database stays empty,
// saving it reports why and leaves the file byte for byte as it was.
TEST_F(VokbaseTest, FileThatIsNoDatabaseIsRefusedAndKept) {
  std::string two = record("A", "/a") + record("B", "/b");
  std::string unterminated = record("A", "/a");
  unterminated.replace(0, 256, std::string(256, 'x'));
  std::string filled_behind = record("A", "/a");
  filled_behind[300] = 'y';  // behind the path's terminator
  std::string bad_legal = record("A", "/a");
  bad_legal[1324] = 2;
  struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"text", "not records\n", "db is no design database: its 12 bytes are no whole number of records"},
      {"partial record", two + std::string(36, 'z'),
       "db is no design database: its 2700 bytes are no whole number of records"},
      {"records of 0xff", std::string(2 * 1332, '\xff'), "db is no design database: record 1 is damaged"},
      {"unterminated name", two + unterminated, "db is no design database: record 3 is damaged"},
      {"bytes behind a text", filled_behind, "db is no design database: record 1 is damaged"},
      {"legal flag", bad_legal, "db is no design database: record 1 is damaged"},
  };
  for (const auto& c : cases) {
    write_file("db", c.bytes);
    {
      vokbase db("db", 1);
      EXPECT_EQ(db.entries.count, 0) << c.what;
      db.register_file("/new", 1);
      string2 message;
      EXPECT_EQ(db.save(&message), 0) << c.what;
      EXPECT_EQ(std::string(message.text), std::string(c.message) + "; it is left as it is\n") << c.what;
    }
    EXPECT_EQ(contents("db"), c.bytes) << c.what;
    EXPECT_EQ(listing(), "db") << c.what;
  }
}

// Two databases on one file in two processes: the second waits for the
// first to be saved and reads what it wrote, so neither run's entries are
// lost.
TEST_F(VokbaseTest, SecondDatabaseOnTheFileWaitsForTheFirst) {
  int go[2], told_pipe[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(told_pipe), 0);
  // The second process starts before the first database is made, so it
  // shares none of its descriptors.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(go[1]);
    close(told_pipe[0]);
    char byte;
    if (::read(go[0], &byte, 1) != 1) _exit(2);
    dup2(told_pipe[1], 2);  // what it says while it waits
    vokbase second("db", 1);
    second.register_file("/second", 2);
    string2 message;
    _exit(second.save(&message) && second.entries.count == 2 ? 0 : 1);
  }
  close(go[0]);
  close(told_pipe[1]);
  vokbase first("db", 1);
  first.register_file("/first", 1);
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  close(go[1]);
  char told[200] = {};
  ssize_t length = ::read(told_pipe[0], told, sizeof told - 1);
  close(told_pipe[0]);
  EXPECT_GT(length, 0);
  EXPECT_STREQ(told, "design database db is in use by another run; waiting\n");
  string2 message;
  EXPECT_EQ(first.save(&message), 1) << message.text;
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  vokbase after("db", 1, 1);
  ASSERT_EQ(after.entries.count, 2);
  EXPECT_STREQ(after.entries[0].path, "/first");
  EXPECT_STREQ(after.entries[1].path, "/second");
  EXPECT_EQ(listing(), "db");
}

// A database read at the start is read again when the run first changes it:
// what another run wrote in between is kept.
TEST_F(VokbaseTest, ChangeKeepsWhatAnotherRunWroteSinceLoading) {
  write_file("db", record("A", "/a"));
  vokbase early("db", 1);
  ASSERT_EQ(early.entries.count, 1);
  // The other run: it would wait for ever on a lock taken at loading.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(20);
    vokbase other("db", 1);
    other.register_file("/b", 2);
    string2 message;
    _exit(other.save(&message) == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other run waited or failed";
  early.register_file("/c", 3);
  string2 message;
  ASSERT_EQ(early.save(&message), 1) << message.text;
  vokbase after("db", 1, 1);
  ASSERT_EQ(after.entries.count, 3);
  EXPECT_STREQ(after.entries[0].path, "/a");
  EXPECT_STREQ(after.entries[1].path, "/b");
  EXPECT_STREQ(after.entries[2].path, "/c");
}

// A path longer than the field is refused, never cut into another's key.
TEST_F(VokbaseTest, PathLongerThanTheFieldIsRefused) {
  vokbase db("db", 0);
  std::string fits(255, 'p');
  std::string longer = fits + "q";
  EXPECT_EQ(db.register_file(fits.c_str(), 1), 0);
  EXPECT_EQ(db.register_file(longer.c_str(), 2), -1);
  EXPECT_EQ(db.replace_file(memarr<design_config>(), longer.c_str(), 3), 0);
  EXPECT_EQ(db.remove_file(longer.c_str()), 0);
  ASSERT_EQ(db.entries.count, 1);
  EXPECT_EQ(db.entries[0].file_time, 1);
  db.entries.clear();
}

TEST_F(VokbaseTest, WrittenFileHoldsTheSameBytes) {
  std::string bytes = record("Alpha", "/d/a.mech") + record("", "/d/b.mech", 0);
  write_file("db", bytes);
  { vokbase db("db", 1); }
  EXPECT_EQ(contents("db"), bytes);
  EXPECT_EQ(listing(), "db");  // no temporary file left behind
}

TEST_F(VokbaseTest, ReadOnlyDatabaseNeverTouchesItsFile) {
  std::string bytes = record("Alpha", "/d/a.mech") + record("Beta", "/d/b.mech", 0);
  write_file("is1", bytes);
  {
    vokbase known("is1", 1, 1);
    ASSERT_EQ(known.entries.count, 2);
    EXPECT_STREQ(known.entries[1].name, "Beta");
    // Changed or emptied in memory, the file stays as it was.
    known.remove_file("/d/a.mech");
    known.register_file("/d/c.mech", 5);
  }
  EXPECT_EQ(contents("is1"), bytes);
  {
    vokbase emptied("is1", 1, 1);
    emptied.entries.clear();
  }
  EXPECT_EQ(contents("is1"), bytes);
  // A missing file is an empty database and is not created.
  { vokbase missing("none", 1, 1); }
  EXPECT_FALSE(exists("none"));
}

TEST_F(VokbaseTest, NewEntriesAreWrittenWithTheirDefaults) {
  {
    vokbase db("db", 0);
    db.register_file("/d/a.mech", 99);
  }
  record_bytes r;
  r.text("", 256).text("/d/a.mech", 256).text("", 256).text("", 512).number(99);
  for (int n = 0; n < 9; ++n) r.number(-1);
  r.number(0).number(-1).number(0);
  EXPECT_EQ(contents("db"), r.bytes);
}

TEST_F(VokbaseTest, EmptyDatabaseLeavesNoFile) {
  write_file("db", record("A", "/a"));
  {
    vokbase db("db", 1);
    EXPECT_EQ(db.remove_file("/a"), 13);
  }
  EXPECT_FALSE(exists("db"));
  { vokbase db("db", 1); }
  EXPECT_FALSE(exists("db"));
  { vokbase db("db", 0); }
  EXPECT_FALSE(exists("db"));
}

TEST_F(VokbaseTest, WithoutLoadingTheOldFileIsReplaced) {
  write_file("is1", record("A", "/a") + record("B", "/b"));
  {
    vokbase db("is1", 0);
    EXPECT_EQ(db.entries.count, 0);
    db.register_file("/c", 5);
  }
  vokbase db("is1", 1);
  ASSERT_EQ(db.entries.count, 1);
  EXPECT_STREQ(db.entries[0].path, "/c");
}

TEST_F(VokbaseTest, RegisteringFiles) {
  write_file("db", record("A", "/a", 7) + record("B", "/b", 8) + record("A2", "/a", 9));
  vokbase db("db", 1);
  // Same time: the first entry of the file, nothing changes.
  EXPECT_EQ(db.register_file("/a", 1), 0);
  EXPECT_EQ(db.register_file("/a", 1), 0);
  EXPECT_EQ(db.entries.count, 3);
  // New time: every entry of the file goes, one new one keeps the mark.
  EXPECT_EQ(db.register_file("/a", 2), 1);
  ASSERT_EQ(db.entries.count, 2);
  EXPECT_STREQ(db.entries[0].path, "/b");
  EXPECT_STREQ(db.entries[1].path, "/a");
  EXPECT_EQ(db.entries[1].mark, 7);
  EXPECT_EQ(db.entries[1].file_time, 2);
  EXPECT_STREQ(db.entries[1].name, "");
  EXPECT_EQ(db.entries[1].tonnage, -1);
  // A file not yet known is appended with mark 0.
  EXPECT_EQ(db.register_file("/c", 3), 2);
  EXPECT_EQ(db.entries[2].mark, 0);
  // Removing a file without entries.
  EXPECT_EQ(db.remove_file("/none"), 0);
  EXPECT_EQ(db.entries.count, 3);
  db.entries.clear();
}

TEST_F(VokbaseTest, ReplacingAFileWithItsConfigurations) {
  write_file("db", record("Old", "/d/s.mech", 21) + record("B", "/b", 8));
  read_completed("type=scout\ncode=SC-1\nfamily=scouts\ntonnage=20\nweapon=srm2:la;ra\nweapon=ac10:rt\n"
                 "weapon=srm2:lt\n");
  design_config& config = design_.config;
  config.armor.walk = 60;
  config.cost = 1500000;
  config.combat_value = 420;
  config.walk = 5;
  config.run = 8;
  config.jump = 3;
  memarr<design_config> configs;
  for (int i = 0; i < 3; ++i) configs.insert(-1) = config;
  set_fixed_text(configs[1].used_overrides, "mech_armor_maxima");

  vokbase db("db", 1);
  db.replace_file(configs, "/d/s.mech", 77);
  ASSERT_EQ(db.entries.count, 4);
  EXPECT_STREQ(db.entries[0].path, "/b");
  const vokbaseentry& e = db.entries[1];
  EXPECT_STREQ(e.path, "/d/s.mech");
  EXPECT_EQ(e.file_time, 77);
  EXPECT_EQ(e.mark, 21);
  EXPECT_EQ(db.entries[2].mark, 0);
  EXPECT_EQ(db.entries[3].mark, 0);
  EXPECT_STREQ(e.name, "SC-1 Scout");
  EXPECT_STREQ(e.family, "Scouts");
  EXPECT_STREQ(e.weapons, "3srm2,1ac10");
  EXPECT_EQ(e.tonnage, 20000);
  EXPECT_EQ(e.design_type, 0);
  EXPECT_EQ(e.movement_type, 1);
  EXPECT_EQ(e.armor_points, 60);
  EXPECT_EQ(e.cost, 1500000);
  EXPECT_EQ(e.combat_value, 420);
  EXPECT_EQ(e.walk, 5);
  EXPECT_EQ(e.run, 8);
  EXPECT_EQ(e.jump, 3);
  EXPECT_EQ(e.tech_flags, config.collect_tech_flags());
  EXPECT_EQ(e.legal, 1);
  EXPECT_EQ(db.entries[2].legal, 0);
  EXPECT_EQ(configs.count, 3);  // taken by value: the caller's list stays

  // Replaced again: still one entry per configuration, the first with the
  // mark of the file's first entry.
  db.replace_file(configs, "/d/s.mech", 78);
  ASSERT_EQ(db.entries.count, 4);
  EXPECT_EQ(db.entries[1].file_time, 78);
  EXPECT_EQ(db.entries[1].mark, 21);

  // An empty list leaves the file without entries.
  db.replace_file(memarr<design_config>(), "/d/s.mech", 79);
  EXPECT_EQ(db.entries.count, 1);
  db.entries.clear();
}

TEST_F(VokbaseTest, WeaponListIsCutBehindTheLastWholeItem) {
  memarr<weapon_item> weapons;
  EXPECT_STREQ(weapon_list_text(weapons).text, "-");
  std::string expected;
  bool cut = false;
  for (int code = 0; code < weapon_count; ++code) {
    weapons.insert(-1).code = code;
    std::string item = expected.empty() ? "1" : ",1";
    item += weapon_table.key_of(code);
    if (!cut && expected.size() + item.size() <= 511) {
      expected += item;
    } else {
      cut = true;
    }
  }
  ASSERT_TRUE(cut);
  string2 text = weapon_list_text(weapons);
  EXPECT_EQ(std::string(text.text), expected);
  EXPECT_LE(strlen(text.text), 511u);

  vokbaseentry entry;
  design_config config;
  config.weapons = weapons;
  entry.fill(config);
  EXPECT_EQ(std::string(entry.weapons), expected);
}

TEST_F(VokbaseTest, ListingLines) {
  struct {
    const char* name;
    const char* path;
    int design_type;
    int movement_type;
    int tonnage;
    int combat_value;
    int cost;
    int width;
    const char* line;
  } cases[] = {
      {"", "/d/heavy_.mech", -1, -1, 50000, 1200, -1, 80,
       "heavy                                50           ?mech?           1200        ?"},
      {"Zed", "/d/z.vehicle", -1, -1, -1, -1, 1234567, 60,
       "Zed               ?         ?vehicle?             ?  1234567"},
      {"", "/d/plane_.air", -1, -1, 5000, 0, 0, 50, "plane   5         ?aircraft?            0        0"},
      {"", "/d/other.txt", -1, -1, 5000, 0, 0, 50, "other.  5             ?                 0        0"},
      {"SC-1 Scout", "/d/s.mech", 0, 1, 20000, 7, 8, 60,
       "SC-1 Scout       20            mech               7        8"},
      {"Q", "/d/s.mech", 1, 1, 20000, 7, 8, 50, "Q      20         mech/quad             7        8"},
      {"V", "/d/s.mech", 6, 0, 20000, 7, 8, 50, "V      20      vehicle/tracked          7        8"},
      {"A", "/d/s.mech", 7, 1, 20000, 7, 8, 50, "A      20       air/aerospace           7        8"},
      {"A long name of a design", "/d/s.mech", 0, 1, 22500, 7, 8, 50,
       "A lon 22.5           mech               7        8"},
      {"Big", "/d/s.mech", 0, 1, 1000000, 7, 8, 50, "Big   1000           mech               7        8"},
      {"Big", "/d/s.mech", 0, 1, 1000000, 7, 8, 44, " 1000           mech               7        "},
      {"Tiny", "/d/s.mech", 0, 1, 20000, 7, 8, 30, " 20            mech           "},
  };
  for (const auto& c : cases) {
    vokbaseentry e;
    set_fixed_text(e.name, c.name);
    set_fixed_text(e.path, c.path);
    e.design_type = c.design_type;
    e.movement_type = c.movement_type;
    e.tonnage = c.tonnage;
    e.combat_value = c.combat_value;
    e.cost = c.cost;
    string2 line = e.listing_line(c.width);
    EXPECT_EQ(std::string(line.text), c.line) << c.name << " " << c.width;
    EXPECT_EQ(strlen(line.text), static_cast<std::size_t>(c.width)) << c.name;
  }
}

TEST_F(VokbaseTest, SortingByNameOrFileName) {
  write_file("db", record("Zed", "/z") + record("", "/d/alpha.mech") + record("Bee", "/b"));
  vokbase db("db", 1);
  db.sort_by_name();
  EXPECT_STREQ(db.entries[0].name, "Bee");
  EXPECT_STREQ(db.entries[1].name, "Zed");
  EXPECT_STREQ(db.entries[2].path, "/d/alpha.mech");
  db.entries.clear();
}

TEST_F(VokbaseTest, FileThatCannotBeWrittenIsReportedAndKept) {
  std::string old = record("A", "/a");
  write_file("db", old);
  vokbase db("db", 1);
  db.register_file("/b", 1);
  // Files may not grow past one record now: the new file cannot be written.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = vokbase_record_size;
  auto previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  string2 message;
  int saved_ok = db.save(&message);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(saved_ok, 0);
  EXPECT_EQ(std::string(message.text), "cannot write design database db: File too large\n");
  EXPECT_EQ(contents("db"), old);
  EXPECT_EQ(listing(), "db");
  db.entries.clear();  // saved once: the end writes nothing
}

TEST_F(VokbaseTest, FileThatCannotBeReadIsNeverReplaced) {
  ASSERT_EQ(mkdir("db", 0755), 0);
  {
    vokbase db("db", 1);
    EXPECT_EQ(db.entries.count, 0);
    db.register_file("/a", 1);
    string2 message;
    EXPECT_EQ(db.save(&message), 0);
    EXPECT_EQ(std::string(message.text),
              "design database db could not be read: is a directory; it is left as it is\n");
    testing::internal::CaptureStderr();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // saved once, reported once
  EXPECT_TRUE(std::filesystem::is_directory("db"));
}

}  // namespace

namespace {

// A database that lives to the end of the process, as the print tool's does:
// one registered file, then the way out.
template <int way_out>
void end_with_a_database() {
  static vokbase db("db", 0);
  db.register_file("/a.mech", 7);
  if (way_out == 1) error_hook(1, "stop\n");
  panic("here", 1);
}

TEST_F(VokbaseTest, WrittenBackOnTheWayOutOfAnErrorOrAnInternalStop) {
  EXPECT_EXIT(end_with_a_database<1>(), testing::ExitedWithCode(1), "^stop\n$");
  EXPECT_EQ(contents("db").size(), static_cast<std::size_t>(vokbase_record_size));
  std::filesystem::remove("db");
  EXPECT_EXIT(end_with_a_database<2>(), testing::ExitedWithCode(255), "^panic in here in line 1\n$");
  EXPECT_EQ(contents("db").size(), static_cast<std::size_t>(vokbase_record_size));
  EXPECT_EQ(listing(), "db");
}

}  // namespace
