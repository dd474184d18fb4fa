// The start of the game: the landscape is loaded and the resource database
// keeps it and the maps it places, and nothing else its files held.

#include <gtest/gtest.h>

#include <string>

#include "battlefield/landscape.h"
#include "battlefield/map.h"
#include "game/game_records.h"
#include "resource/resource_tree_fixture.h"
#include "resource/resources.h"
#include "server/joining.h"

namespace {

TEST_F(resource_tree, the_game_keeps_the_landscape_and_the_maps_it_places_and_drops_the_rest) {
  index("landscape standart standart.land\nmap placed all.map\nmap unplaced all.map\nmap hill all.map\n");
  data_file("all.map", "map unplaced { defaultground normal; }\n" + map_text("placed") +
                           "map hill { defaultground normal; level 2 0303; }\n"
                           "mech \"spare\" { tonnage 20; }\n");
  data_file("standart.land",
            "map extra { defaultground normal; }\n"
            "mech \"other\" { tonnage 30; }\n"
            "landscape standart {\n   map 1 placed;\n   map 2 hill 0000 on 1600,1;\n   map 3 placed 0000 on 1600,2;\n}\n");
  testing::internal::CaptureStderr();
  start_game();
  testing::internal::GetCapturedStderr();
  ASSERT_NE(current_landscape, nullptr);

  EXPECT_EQ(resource_db.loaded_names().count, 3) << resource_db.list_loaded().text;
  for (const char* gone : {"map unplaced", "map extra", "mech spare", "mech other"})
    EXPECT_EQ(resource_db.lock(gone), nullptr) << gone;
  EXPECT_EQ(resource_db.lock("landscape standart"), current_landscape);
  EXPECT_EQ(resource_db.lock("map placed"), current_landscape->placements[0].map);
  EXPECT_EQ(resource_db.lock("map hill"), current_landscape->placements[1].map);
  // The maps kept still answer for their hexes.
  EXPECT_EQ(current_landscape->placements[1].loaded().level[3][3], 2);
  EXPECT_EQ(current_landscape->placements[2].loaded().level[3][3], 0);
  // The bounds of sight are built before any player comes, not by the
  // first end of movement while the players wait.
  EXPECT_TRUE(current_landscape->sight_tiles_built());
}

}  // namespace
