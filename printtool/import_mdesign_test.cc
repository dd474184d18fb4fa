// The binary importer: images and databases built byte by byte from the
// layout, read as the print tool reads them.

#include "printtool/import_mdesign.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printtool/import_fixture.h"
#include "lib/exact_stderr.h"
#include "lib/recording_error_hook.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/direction_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/weapon_table.h"

namespace {

// Element codes used below.
constexpr int e_ll = 2, e_ml = 3, e_ac5 = 11, e_ac5u = 15, e_hatchet = 34, e_no_design = 36, e_case = 40,
              e_half_mg = 48, e_ac5_ammo = 51, e_jumpjets = 254, e_heat_sink = 255;

// One design image of 232 bytes, every field written where the layout puts it.
struct mec_image {
  // Zero bytes are a valid image: an empty name, no tonnage and slot entries of element 0, which
  // mounts nothing. A test sets just the fields it is about.
  std::string bytes = std::string(mec_image_size, '\0');

  // The length is stored apart from the text, so a test can make the two disagree. The text
  // replaces as many bytes as it has, which keeps the image at 232 bytes; beyond 25 characters it
  // would run into the tonnage.
  mec_image& name(const std::string& text, int length) {
    bytes[mec_name_length] = static_cast<char>(length);
    bytes.replace(mec_name, text.size(), text);
    return *this;
  }
  mec_image& tonnage(int tons) {
    bytes[mec_tonnage] = static_cast<char>(tons);
    return *this;
  }
  // Low byte first, as unsigned16 reads it: 300 is 0x12c, so 0x2c goes to offset 27 and 0x01 to
  // offset 28, and 44 + 256 gives 300 again.
  mec_image& rating(int rating) {
    bytes[mec_rating] = static_cast<char>(rating & 0xff);
    bytes[mec_rating + 1] = static_cast<char>(rating >> 8);
    return *this;
  }
  // The row is an index into mec_armour_map: 0 to 7 are the front rows in block order, 8 to 10 the
  // rear ones.
  mec_image& armour(int row, int points) {
    bytes[mec_armour + row] = static_cast<char>(points);
    return *this;
  }
  // Blocks lie 12 entries of two bytes apart, even where the reader takes only six. Block 3, slot
  // 6 is at 40 + (12 * 3 + 6) * 2 = 124, its rear flag at 125.
  mec_image& slot(int block, int slot, int element, int rear = 0) {
    bytes[mec_slots + (mec_block_entries * block + slot) * 2] = static_cast<char>(element);
    bytes[mec_slots + (mec_block_entries * block + slot) * 2 + 1] = static_cast<char>(rear);
    return *this;
  }
};

// A readable design with nothing mounted. The setters overwrite, so a test may chain another name
// or tonnage onto it.
mec_image walker() { return mec_image().name("AS7-D Atlas", 11).tonnage(50).rating(200); }

// A database record: two flag bytes, the image, six bytes not read.
std::string record(const mec_image& image, int flag0 = 0, int flag1 = 0) {
  // 2 + 232 + 6 makes the 240 bytes of a record. The total matters, because the reader tells a
  // database from a single image by the file size alone.
  return std::string(1, static_cast<char>(flag0)) + std::string(1, static_cast<char>(flag1)) + image.bytes +
         std::string(6, '\x7f');
}

class MdesignImportTest : public import_fixture<&mech_design::import_mdesign> {
 protected:
  // The databases are written under this name too, since the reader does not look at the ending.
  MdesignImportTest() : import_fixture("d.mec") {}
};

// Gives -1 for a code without a row, so a comparison with it cannot match a real index.
int equipment(const char* code) { return row_named(equipment_table, equipment_count, code); }
int rear_mount() { return row_named(direction_table, direction_count, "rear"); }

TEST_F(MdesignImportTest, OneDesignFieldByField) {
  mec_image image = walker().tonnage(100).rating(300);
  // A different value in every row, 10 to 20, so that points put at the wrong location or side
  // show up.
  for (int row = 0; row < mec_armour_rows; ++row) image.armour(row, 10 + row);
  // read_slot reports the further slots of an item through skip, and read_image steps over them.
  // The large laser takes slots 0 and 1, so the 80 in slot 1 is passed over; an 80 that was read
  // would end the file with a message.
  image.slot(2, 0, e_ll, 1)     // left torso, rear; its second slot is not read again
      .slot(2, 1, 80)           // (an unknown element, were it read)
      .slot(2, 2, e_ml)
      .slot(3, 0, e_ac5u)       // centre torso
      .slot(3, 6, e_ac5_ammo)   // behind the five slots of the ultra autocannon
      .slot(3, 7, e_half_mg)
      .slot(4, 0, e_case)       // right torso
      .slot(6, 0, e_jumpjets)   // left leg
      .slot(0, 6, 80);          // the head block reads six slots only
  for (int s = 0; s < 10; ++s) image.slot(1, s, e_heat_sink);  // left arm
  ASSERT_EQ(read(image.bytes), 1);
  EXPECT_EQ(message(), "");
  // 0 stands for a single image, 1 for a database.
  EXPECT_EQ(status_, 0);

  const design_config& config = design_.config;
  EXPECT_STREQ(config.names.code, "as7-d");
  EXPECT_STREQ(config.names.type, "atlas");
  EXPECT_EQ(config.tonnage, 100000);
  ASSERT_EQ(config.engines.count, 1);
  EXPECT_EQ(config.engines[0].type, 0);  // the first engine row, never "not given"
  EXPECT_EQ(config.engines[0].value, 300);
  // The locations in the order of the image's first eight armour rows, which is also the order of
  // the slot blocks.
  const int front[] = {loc_h, loc_la, loc_lt, loc_ct, loc_rt, loc_ra, loc_ll, loc_rl};
  for (int row = 0; row < 8; ++row) EXPECT_EQ(config.armor.table[front[row]][armor_front_points], 10 + row);
  // Rear rows follow the eight front rows: row 8 holds 10 + 8 = 18.
  EXPECT_EQ(config.armor.table[loc_lt][armor_rear_points], 18);
  EXPECT_EQ(config.armor.table[loc_ct][armor_rear_points], 19);
  EXPECT_EQ(config.armor.table[loc_rt][armor_rear_points], 20);

  // The engine's own ten and the ten in the left arm. Only the latter have a location, hence 10
  // entries in the list below.
  EXPECT_EQ(common().heat_sinks, 20);
  ASSERT_EQ(common().heat_sink_locations.count, 10);
  EXPECT_EQ(common().heat_sink_locations[9].location, loc_la);

  // Items come in block order, then slot order: the two lasers of the left torso before the
  // autocannon of the centre torso.
  ASSERT_EQ(common().weapons.count, 3);
  const weapon_item& large = common().weapons[0];
  EXPECT_EQ(large.code, weapon("ll"));
  EXPECT_EQ(large.direction, rear_mount());
  EXPECT_EQ(large.fixed, 1);
  ASSERT_EQ(large.where.count(), 1);
  EXPECT_EQ(large.where[0], loc_lt);
  EXPECT_EQ(common().weapons[1].code, weapon("ml"));
  EXPECT_EQ(common().weapons[1].direction, 0);
  EXPECT_EQ(common().weapons[2].code, weapon("ac5u"));

  ASSERT_EQ(common().ammunition.count, 2);
  // The slot held the plain ac5 ammunition. It is changed after all blocks are read, so it does
  // not matter whether weapon or ammunition comes first.
  EXPECT_EQ(common().ammunition[0].code, ammo("ac5u"));  // the ultra weapon's own
  EXPECT_EQ(common().ammunition[0].partial_ton, 1);
  EXPECT_EQ(common().ammunition[1].code, ammo("mg"));
  // The "1/2" before the element's name becomes a divisor: 2 is half a ton, 1 a full one.
  EXPECT_EQ(common().ammunition[1].partial_ton, 2);
  EXPECT_EQ(common().ammunition[1].bin.location, loc_ct);
  EXPECT_EQ(common().ammunition[1].fixed, 1);
  EXPECT_EQ(common().ammunition[1].shots, 0);

  ASSERT_EQ(common().equipment.count, 2);
  EXPECT_EQ(common().equipment[0].code, equipment("case"));
  EXPECT_EQ(common().equipment[0].where[0], loc_rt);
  EXPECT_EQ(common().equipment[1].code, equipment("jumpjets"));

  EXPECT_EQ(common().arm_change[loc_la], arm_dynamic);
  EXPECT_EQ(common().arm_change[loc_ra], arm_dynamic);
  // Only rules the completion knows: it ends the program on any other key.
  EXPECT_STREQ(common().override_rules,
               "mech_armor_maxima,mech_weight_match,weapon_ammo_needed,mech_jump_limit,mech_slot_maxima,"
               "ammo_weapon_needed");
  // The messages of the completion name the file.
  ASSERT_EQ(design_read_position, &common().source_line);
  EXPECT_STREQ(design_read_position->file_name, "d.mec");

  EXPECT_EQ(call(), 0);  // one design in a ".mec" file
  EXPECT_EQ(message(), "");
}

TEST_F(MdesignImportTest, NameSplitIntoCodeAndType) {
  // The name is cut to its length, then split at the first blank and put in lower case. Without a
  // blank all of it is the type and the code stays empty.
  struct {
    const char* bytes;
    int length;
    const char* code;
    const char* type;
  } cases[] = {
      {"AS7-D Atlas", 11, "as7-d", "atlas"},
      {"Atlas", 5, "", "atlas"},
      {"AS7-D Atlas", 5, "", "as7-d"},  // the length cuts what the 25 bytes hold
      {"AB CD EF", 8, "ab", "cd ef"},
      {"Twenty-Five Characters Xy", 25, "twenty-five", "characters xy"},
      {"Ignored", 0, "", ""},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(read(mec_image().name(c.bytes, c.length).tonnage(20).bytes), 1) << c.bytes;
    EXPECT_EQ(message(), "") << c.bytes;
    EXPECT_STREQ(design_.config.names.code, c.code) << c.bytes;
    EXPECT_STREQ(design_.config.names.type, c.type) << c.bytes;
    // Runs the reader to the end of the file, so that its shared file state is finished before the
    // next case opens a new file.
    EXPECT_EQ(call(), 0) << c.bytes;
  }
}

TEST_F(MdesignImportTest, UltraAmmunitionOnlyWithTheUltraWeapon) {
  ASSERT_EQ(read(walker().slot(3, 0, e_ac5).slot(3, 4, e_ac5_ammo).bytes), 1);
  ASSERT_EQ(common().ammunition.count, 1);
  EXPECT_EQ(common().ammunition[0].code, ammo("ac5"));
}

TEST_F(MdesignImportTest, DatabaseSkipsFlaggedRecords) {
  // Either flag byte alone is enough to pass a record over. Records are counted before the flags
  // are looked at, so the designs found are numbers 2 and 4.
  std::string file = record(walker().name("First One", 9), 1, 0) + record(walker().name("Second Two", 10)) +
                     record(walker().name("Third Three", 11), 0, 1) + record(walker().name("Fourth Four", 11));
  ASSERT_EQ(read(file), 1);
  EXPECT_EQ(status_, 1);
  EXPECT_STREQ(design_.config.names.type, "two");
  EXPECT_EQ(design_.common_part.source_line.number, 2);  // the record's number
  // The handle keeps the place in the file: this call goes on behind record 2, passes over the
  // third and returns the fourth.
  ASSERT_EQ(call(), 1);
  EXPECT_STREQ(design_.config.names.type, "four");
  EXPECT_EQ(call(), 0);
}

TEST_F(MdesignImportTest, FileKindsBySize) {
  // Size 0 is a multiple of 240, so the file is taken as a database, and the first read already
  // meets its end.
  EXPECT_EQ(read(""), 0);  // a database without records
  EXPECT_EQ(read(record(walker(), 1) + record(walker(), 0, 255)), 0);
  // 233 bytes are neither one image nor whole records; 239 below are one byte short of a record.
  EXPECT_EQ(read(walker().bytes + "x"), 1);
  EXPECT_EQ(message(), "not a .mec or .dat file: d.mec");
  EXPECT_EQ(call(), 0);  // the file is done
  EXPECT_EQ(read(record(walker()).substr(0, 239)), 1);
  EXPECT_EQ(message(), "not a .mec or .dat file: d.mec");
  expect_unopenable_refused();
}

TEST_F(MdesignImportTest, EveryElementKind) {
  // The heat sink column includes the engine's ten, so 11 means one was mounted. Elements 0, 35,
  // 74 and 253 mount nothing, yet the record still counts as a design.
  struct {
    int element;
    int weapons, heat_sinks, equipment, ammunition;
  } cases[] = {
      {e_ml, 1, 10, 0, 0},      {e_heat_sink, 0, 11, 0, 0}, {e_case, 0, 10, 1, 0}, {0, 0, 10, 0, 0},
      {35, 0, 10, 0, 0},        {74, 0, 10, 0, 0},          {e_half_mg, 0, 10, 0, 1}, {253, 0, 10, 0, 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(read(walker().slot(3, 0, c.element).bytes), 1) << c.element;
    EXPECT_EQ(message(), "") << c.element;
    EXPECT_EQ(common().weapons.count, c.weapons) << c.element;
    EXPECT_EQ(common().heat_sinks, c.heat_sinks) << c.element;
    EXPECT_EQ(common().equipment.count, c.equipment) << c.element;
    EXPECT_EQ(common().ammunition.count, c.ammunition) << c.element;
    EXPECT_EQ(call(), 0) << c.element;
  }
}

TEST_F(MdesignImportTest, NoDesignElementDropsItsRecord) {
  // The laser in block 3 is already mounted when block 4 gives up the record. The reader then
  // resets the design and goes on to the next record within the same call, so no weapon may be
  // left over.
  std::string file = record(walker().name("Dropped X", 9).slot(3, 0, e_ml).slot(4, 0, e_no_design).slot(5, 0, e_ml)) +
                     record(walker().name("Kept Y", 6));
  ASSERT_EQ(read(file), 1);
  EXPECT_STREQ(design_.config.names.type, "y");
  EXPECT_EQ(common().weapons.count, 0);
  EXPECT_EQ(call(), 0);

  EXPECT_EQ(read(walker().slot(4, 0, e_no_design).bytes), 0);  // the one design of a ".mec" file
  EXPECT_EQ(common().weapons.count, 0);
}

TEST_F(MdesignImportTest, InvalidValuesAreMessages) {
  // Lengths, tonnage and armour are signed bytes, so -1 is stored as 0xff and read back as -1. A
  // tonnage of 0 is accepted by itself; it fails only once the hatchet needs its slots.
  struct {
    mec_image image;
    const char* message;
  } cases[] = {
      {walker().slot(3, 0, 80), "unknown element in .mec file 80 \n"},
      {walker().slot(3, 0, 75), "unknown element in .mec file 75 \n"},
      {walker().name("x", 26), "invalid name length 26 in .mec file\n"},
      {walker().name("", -1), "invalid name length -1 in .mec file\n"},
      {walker().tonnage(-5), "invalid tonnage -5 in .mec file\n"},
      {walker().armour(9, -1), "invalid armor -1 in .mec file\n"},
      // a weapon sized by the unit's tonnage has no slots on a unit of none
      {walker().tonnage(0).slot(5, 0, e_hatchet), "no slots for weapon hatchet 0\n"},
  };
  for (const auto& c : cases) {
    // The bad record stands between two good ones: the design before it is returned as usual, the
    // one behind it is not reached. A message also returns 1, so the caller must look at the
    // message to tell it from a design.
    ASSERT_EQ(read(record(walker().name("Before B", 8)) + record(c.image) + record(walker())), 1) << c.message;
    ASSERT_EQ(call(), 1) << c.message;
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(call(), 0) << c.message;  // no more of the file is read
  }
}

TEST_F(MdesignImportTest, ElementsTheTablesLackEndTheProgram) {
  struct {
    int element;
    const char* report;
  } cases[] = {{32, "Unknown weapon \"srm2ios\"\n"}, {38, "Unknown equipment \"app\"\n"}};
  for (const auto& c : cases) {
    // Written without read(), which would call the reader in the test process itself. EXPECT_EXIT
    // makes the call in a child process, so the exit and the changed handle stay there.
    write_file("d.mec", walker().slot(3, 0, c.element).bytes);
    EXPECT_EXIT(call(), testing::ExitedWithCode(1), exact_stderr(c.report));
    // With a hook that returns, as the game server installs, the report
    // becomes the reader's message and the process goes on.
    recording_error_hook hook;
    handle_ = nullptr;
    EXPECT_EQ(call(), 1);
    EXPECT_EQ(message(), c.report);
    ASSERT_EQ(hook.reports.size(), 1u);
    EXPECT_EQ(hook.reports[0].message, c.report);
    // The failed call left the handle marked as done; with it the next case's call would return 0
    // instead of ending the program.
    handle_ = nullptr;
  }
}

TEST(MdesignElementTable, RowsResolveInTheirTables) {
  int previous = -1;
  for (const mec_element& element : mec_element_table) {
    // Strictly rising codes rule out duplicates, so the first match of find_mec_element must be
    // this very row.
    EXPECT_GT(element.code, previous);  // every code has one row
    previous = element.code;
    EXPECT_EQ(find_mec_element(element.code), &element);
    if (element.code == 32 || element.code == 38) continue;  // named, but not in the tables
    // Kinds without a component have a null name, which becomes an empty text here.
    string2 name(element.name != nullptr ? element.name : "");
    switch (element.kind) {
      case mec_weapon:
        EXPECT_GE(weapon(name.text), 0) << element.code;
        break;
      case mec_equipment:
        EXPECT_GE(equipment(name.text), 0) << element.code;
        break;
      case mec_ammunition:
        // The half-ton mark is no part of the ammunition code and is cut off as read_slot does it.
        EXPECT_GE(ammo(strncmp(name.text, "1/2", 3) == 0 ? name.text + 3 : name.text), 0) << element.code;
        break;
      default:
        EXPECT_LE(element.kind, mec_no_design) << element.code;
    }
  }
  // Codes in the gaps of the table, next to the rows 74 and 253, give nullptr, which read_slot
  // turns into its message.
  EXPECT_EQ(find_mec_element(75), nullptr);
  EXPECT_EQ(find_mec_element(252), nullptr);
}

}  // namespace
