// The order of a landscape's fire and smoke changes as its file names
// them: a hex named again keeps its first place.

#include <gtest/gtest.h>

#include <string>

#include "battlefield/landscape.h"
#include "resource/resource_tree_fixture.h"

namespace {

// A statement naming a hex again replaces the earlier one in its place, so
// the changes (and the fires the turn end spreads, in this order) keep the
// order in which the hexes were first named. Two sheets side by side: hex
// 1605,1 is 0005,2, and the changes name it so.
TEST_F(resource_tree, a_hex_named_again_keeps_the_place_where_it_was_first_named) {
  struct {
    const char* name;
    const char* statements;
    const char* changes;
  } cases[] = {
      {"a fire, by later statements", "fire 1003,1; fire 1005,1; fire 1003,1;", "Burning hexes: 1003,1 1005,1\n"},
      {"a fire, within one statement", "fire 1003,1 1005,1 1003,1;", "Burning hexes: 1003,1 1005,1\n"},
      {"smoke, at another level", "smoke 1 1003,1; smoke 2 1005,1; smoke 2 1003,1;",
       "Hexes with level 2 smoke: 1003,1 1005,1\n"},
      {"fire and smoke on the same hexes", "fire 1003,1; smoke 1 1003,1; fire 1005,1; smoke 1 1005,1; fire 1003,1; smoke 1 1003,1;",
       "Burning hexes: 1003,1 1005,1\nHexes with level 1 smoke: 1003,1 1005,1\n"},
      // A shared hex under each of its names is one hex, in the place of
      // its first name; of smoke, the level read last holds.
      {"a shared hex under its other name", "fire 1605,1; fire 1005,1; fire 0005,2;", "Burning hexes: 0005,2 1005,1\n"},
      {"a shared hex under its other name, then its first again", "fire 1605,1; fire 1005,1; fire 0005,2; fire 1605,1;",
       "Burning hexes: 0005,2 1005,1\n"},
      {"smoke on a shared hex under both names", "smoke 2 1605,1; smoke 2 1005,1; smoke 1 0005,2; smoke 2 1605,1;",
       "Hexes with level 2 smoke: 0005,2 1005,1\n"},
      {"smoke on a shared hex, its other name read last", "smoke 2 1605,1; smoke 2 1005,1; smoke 3 0005,2;",
       "Hexes with level 2 smoke: 1005,1\nHexes with level 3 smoke: 0005,2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    index("landscape standart standart.land\nmap m m.map\n");
    data_file("m.map", map_text("m"));
    data_file("standart.land", std::string("landscape standart {\n   map 1 m;\n   map 2 m 0000 on 1600,1;\n   ") +
                                   c.statements + "\n}\n");
    resource_database fresh;
    resource* land = nullptr;
    testing::internal::CaptureStderr();
    std::string said = fresh.load("landscape standart", &land, nullptr).text;
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(said, "");
    auto* read = dynamic_cast<landscape*>(fresh.lock("landscape standart"));
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->changes_text().text, c.changes);
  }
}

}  // namespace
