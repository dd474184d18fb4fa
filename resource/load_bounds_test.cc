// The bounds of what one load of resources keeps: designs, their items and
// maps, counted across every file the load reads. Each case reads thousands
// of blocks, so these tests have a binary (and a time limit) of their own.

#include <gtest/gtest.h>

#include <string>

#include "design/design_limits.h"
#include "battlefield/landscape.h"
#include "design/mech_design.h"
#include "resource/resource_tree_fixture.h"
#include "resource/resources.h"

namespace {

// load_file of a file of the tree, with what went to standard error left out.
std::string load_file(resource_database& db, const std::string& name) {
  testing::internal::CaptureStderr();
  std::string result = db.load_file(("../resources/" + name).c_str()).text;
  testing::internal::GetCapturedStderr();
  return result;
}

// The error load_file gives for the file's line.
std::string refused(const std::string& name, int line, const std::string& message) {
  return "while loading resource file \"../resources/" + name + "\":\n../resources/" + name + ":" +
         std::to_string(line) + ".1 " + message + "\n";
}

mech_design* design_named(resource_database& db, const std::string& name) {
  return dynamic_cast<mech_design*>(db.lock(name.c_str()));
}

// The first design block past most_designs_in_a_load is refused at its
// keyword, it and the later ones are dropped, and the rest of the file is
// still read.
TEST_F(resource_tree, a_file_of_more_designs_than_the_bound_is_refused) {
  std::string designs;
  for (int i = 0; i < most_designs_in_a_load; ++i) {
    designs += i % 2 ? "mech \"d" + std::to_string(i) + "\" { tonnage 20; }\n"
                     : "configuration \"c" + std::to_string(i) + "\" \"b\" { }\n";
  }
  index("");
  data_file("full.res", designs);
  EXPECT_EQ(load_file(db, "full.res"), "");
  EXPECT_EQ(db.loaded.count, most_designs_in_a_load);

  resource_database over_db;
  data_file("over.res", designs + "\nomnimech \"over\" { }\nmech \"later\" { }\nmap m { defaultground normal; }\n");
  EXPECT_EQ(load_file(over_db, "over.res"),
            refused("over.res", most_designs_in_a_load + 2, "more than 5000 designs in one load"));
  EXPECT_EQ(over_db.loaded.count, most_designs_in_a_load + 1);
  EXPECT_EQ(over_db.lock("mech over"), nullptr);
  EXPECT_EQ(over_db.lock("mech later"), nullptr);
  EXPECT_NE(over_db.lock("map m"), nullptr);

  // A database that keeps no designs counts them against the bound all the
  // same, and registers the other blocks.
  resource_database without_designs;
  without_designs.keeps_designs = false;
  EXPECT_EQ(load_file(without_designs, "over.res"),
            refused("over.res", most_designs_in_a_load + 2, "more than 5000 designs in one load"));
  EXPECT_EQ(without_designs.loaded.count, 1);
  EXPECT_NE(without_designs.lock("map m"), nullptr);
  EXPECT_EQ(without_designs.lock("mech d1"), nullptr);
}

// Designs of many items each reach the bound of a load's items long before
// that of its designs: the design that would pass it is refused at its
// keyword, and so is every later one.
TEST_F(resource_tree, designs_past_the_items_of_a_load_are_refused) {
  const int full = design_limits::items().high;
  const int fit = most_design_items_in_a_load / full;
  std::string designs;
  for (int i = 0; i < fit; ++i) {
    designs += "mech \"d" + std::to_string(i) + "\" { weapon ml " + std::to_string(full) + " la; }\n";
  }
  index("");
  data_file("items.res",
            designs + "mech \"over\" { weapon ml " + std::to_string(full) + " la; }\nmech \"small\" { }\n");
  EXPECT_EQ(load_file(db, "items.res"), refused("items.res", fit + 1, "more than 100000 design items in one load"));
  EXPECT_EQ(db.loaded.count, fit);
  mech_design* last = design_named(db, "mech d" + std::to_string(fit - 1));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->common_part.weapons.count, full);
  EXPECT_EQ(db.lock("mech over"), nullptr);
  EXPECT_EQ(db.lock("mech small"), nullptr);
}

// The designs and maps of one load are bounded across all the files it
// reads, not per file: two map files of a landscape, each of 3,000 tiny
// design blocks, pass the bound of designs in the second, which is refused
// at the block that passes it (file and line). The next outer load counts
// afresh.
std::string tiny_designs(const std::string& prefix, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "mech \"" + prefix + std::to_string(i) + "\" { tonnage 20; }\n";
  return text;
}

TEST_F(resource_tree, the_designs_of_one_load_are_bounded_across_its_files) {
  const int per_file = 3000;
  index("landscape standart standart.land\nmap west west.map\nmap east east.map\nmap third third.map\n");
  data_file("standart.land", "landscape standart { map 1 west; map 2 east 0000 on 1600,1; }\n");
  data_file("west.map", map_text("west") + tiny_designs("w", per_file));
  data_file("east.map", map_text("east") + tiny_designs("e", per_file));
  EXPECT_EQ(load("landscape standart"),
            "while loading resources needed by \"landscape standart\":\n"
            "while loading resource \"map east\":\n"
            "../resources/east.map:" + std::to_string(most_designs_in_a_load - per_file + 2) +
                ".1 more than 5000 designs in one load\n");
  EXPECT_NE(db.lock("mech w2999"), nullptr);
  EXPECT_NE(db.lock("mech e1999"), nullptr);
  EXPECT_EQ(db.lock("mech e2000"), nullptr);
  EXPECT_NE(db.lock("map east"), nullptr);

  data_file("third.map", map_text("third") + tiny_designs("t", per_file));
  EXPECT_EQ(load("map third"), "");
  EXPECT_NE(db.lock("mech t2999"), nullptr);
}

// Maps likewise: the map past the bound of one load is refused at its
// keyword, and the file's other resources still load.
TEST_F(resource_tree, the_maps_of_one_load_are_bounded) {
  std::string text;
  for (int i = 0; i <= most_maps_in_a_load; ++i) text += map_text('m' + std::to_string(i));
  index("");
  data_file("maps.res", text + "landscape l { map 1 m0; }\n");
  EXPECT_EQ(load_file(db, "maps.res"), refused("maps.res", most_maps_in_a_load + 1, "more than 25000 maps in one load"));
  EXPECT_EQ(db.loaded.count, most_maps_in_a_load + 1);
  EXPECT_NE(db.lock(("map m" + std::to_string(most_maps_in_a_load - 1)).c_str()), nullptr);
  EXPECT_EQ(db.lock(("map m" + std::to_string(most_maps_in_a_load)).c_str()), nullptr);
  EXPECT_NE(db.lock("landscape l"), nullptr);
}

// The game server plays one landscape: the other landscapes and the
// scenarios of the files it reads go as each is read, as its designs do,
// whichever file holds them; the maps stay for the landscape to place.
TEST_F(resource_tree, a_database_of_one_played_landscape_keeps_no_other_landscape_or_scenario) {
  index("landscape standart standart.land\nmap west west.map\n");
  data_file("standart.land",
            "landscape other { map 1 west; }\nscenario alpha { }\nlandscape standart { map 1 west; }\n"
            "landscape standart2 { map 1 west; }\nlandscape standart { map 1 west; map 2 west 0000 on 1600,1; }\n");
  data_file("west.map", map_text("west") + "landscape third { map 1 west; }\nscenario beta { }\n" +
                            tiny_designs("w", 3));
  db.keeps_designs = false;
  db.played_landscape = "landscape standart";
  EXPECT_EQ(load("landscape standart"), "");
  EXPECT_NE(db.lock("landscape standart"), nullptr);
  EXPECT_NE(db.lock("map west"), nullptr);
  for (const char* gone : {"landscape other", "landscape standart2", "landscape third", "scenario alpha", "scenario beta",
                           "mech w0"}) {
    EXPECT_EQ(db.lock(gone), nullptr) << gone;
  }
  // The played landscape defined again: only the first is kept, the one played.
  EXPECT_EQ(db.loaded.count, 2);
  auto* played = dynamic_cast<landscape*>(db.lock("landscape standart"));
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->placements.count, 1);

  // Every other program keeps them.
  resource_database all;
  EXPECT_EQ(load_file(all, "standart.land"), "");
  EXPECT_NE(all.lock("landscape other"), nullptr);
  EXPECT_NE(all.lock("scenario alpha"), nullptr);
}

// A map found in the working directory is looked for in its file by a parse
// of its own before the load reads the file: that parse keeps no more of the
// file than the load does. What a file without the map defines is told as
// the blocks it would have given the load, then those passed over.
TEST_F(resource_tree, a_map_file_of_the_working_directory_keeps_no_other_landscape_or_scenario) {
  index("landscape standart standart.land\n");
  data_file("standart.land", "landscape standart { map 1 west; }\n");
  here("west.map",
       "landscape other { map 1 west; }\nscenario alpha { }\nlandscape standart { map 1 west; }\n" + map_text("spare"));
  db.keeps_designs = false;
  db.played_landscape = "landscape standart";
  EXPECT_EQ(load("landscape standart"),
            "while loading resources needed by \"landscape standart\":\nwhile loading resource \"map west\":\n"
            "could not locate resource \"map west\" in database or current directory.\n"
            "file \"./west.map\" defines \"landscape standart\", \"map spare\", \"landscape other\", "
            "\"scenario alpha\".\n");
}

// A map found in the working directory is looked for by a parse of its file
// that counts on from what the load holds: a file of maps that would take the
// load past its bound is refused at the map that does, before it is read for
// the map asked for, whether or not it defines that map.
TEST_F(resource_tree, a_map_file_of_the_working_directory_counts_on_from_the_load) {
  const int indexed = most_maps_in_a_load - 10;
  std::string west = map_text("west");
  for (int i = 1; i < indexed; ++i) west += map_text('m' + std::to_string(i));
  index("landscape standart standart.land\nmap west west.map\n");
  data_file("standart.land", "landscape standart { map 1 west; map 2 w 0000 on 1600,1; }\n");
  data_file("west.map", west);
  std::string others;
  for (int i = 0; i < 20; ++i) others += map_text("spare" + std::to_string(i));
  const std::string past_the_bound =
      "while loading resources needed by \"landscape standart\":\nwhile loading resource \"map w\":\n./w.map:11.1 "
      "more than 25000 maps in one load\n";
  struct {
    const char* name;
    std::string text;
  } const cases[] = {
      {"the map after the others", others + map_text("w")},
      {"no map of the name", others},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resource_database fresh;
    here("w.map", c.text);
    resource* scratch = nullptr;
    testing::internal::CaptureStderr();
    std::string result = fresh.load("landscape standart", &scratch, nullptr).text;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, past_the_bound);
  }
}

// The placements of a landscape are logged as it is read, only for the block
// kept: the other landscapes, the later blocks of the played name and the
// look a map file of the working directory is given before it is read log
// none, so that files of many copies log one landscape.
TEST_F(resource_tree, only_the_played_landscapes_placements_are_logged) {
  index("landscape standart standart.land\nmap west west.map\n");
  data_file("standart.land",
            "landscape other { map 1 west; map 2 other1 0000 on 1600,1; }\n"
            "landscape standart { map 1 west; map 2 far 0000 on 1600,1; }\n"
            "landscape standart { map 1 west; map 2 again 0000 on 1600,1; }\n");
  data_file("west.map", map_text("west"));
  here("far.map", map_text("far") +
                      "landscape standart { map 1 west; map 2 copy 0000 on 1600,1; }\n"
                      "landscape other2 { map 1 west; map 2 other2 0000 on 1600,1; }\n");
  db.keeps_designs = false;
  db.played_landscape = "landscape standart";
  resource* slot = nullptr;
  testing::internal::CaptureStderr();
  const std::string result = db.load("landscape standart", &slot, nullptr).text;
  const std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, "");
  auto count = [&](const std::string& part) {
    int found = 0;
    for (size_t at = logged.find(part); at != std::string::npos; at = logged.find(part, at + 1)) ++found;
    return found;
  };
  EXPECT_EQ(count("added : >west<"), 1) << logged;
  EXPECT_EQ(count("added : >far<"), 1) << logged;
  EXPECT_EQ(count("added : >"), 2) << logged;
  EXPECT_EQ(count("own: "), 1) << logged;
  EXPECT_EQ(count("other: "), 1) << logged;

  // Every other program logs each block it keeps.
  resource_database all;
  testing::internal::CaptureStderr();
  EXPECT_EQ(std::string(all.load_file("../resources/standart.land").text), "");
  const std::string all_logged = testing::internal::GetCapturedStderr();
  for (const char* name : {"other1", "far", "again"}) {
    EXPECT_NE(all_logged.find(std::string("added : >") + name + "<"), std::string::npos) << name;
  }
}

}  // namespace
