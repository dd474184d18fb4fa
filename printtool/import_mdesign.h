#pragma once
// The reader of the binary design files of another design program
// (mech_design::import_mdesign): a ".mec" file holds one design image of 232
// bytes, a ".dat" file is that program's database of 240-byte records, each
// two flag bytes and an image. The images carry only a walker's tonnage,
// engine rating, armour and critical slots; the rest is the completion's.

// Kinds of the other program's slot elements.
enum mec_element_kind {
  mec_weapon = 0,          // name: a weapon table code
  mec_heat_sink = 1,
  mec_equipment = 2,       // name: an equipment table code
  mec_empty = 3,           // nothing to mount
  mec_ammunition = 4,      // name: an ammunition code, "1/2" first for half a ton
  mec_no_counterpart = 5,  // nothing of this system stands for it
  mec_no_design = 6,       // the record holds no design
};

struct mec_element {
  int code;          // the byte in the slot entry
  int kind;          // mec_element_kind
  const char* name;  // nullptr for kinds without a component
};

inline constexpr int mec_element_count = 78;
// Searched from the first row; the first row of a code wins.
extern const mec_element mec_element_table[mec_element_count];

// The row of the code, or nullptr.
const mec_element* find_mec_element(int code);

// One armour byte of the image: its location and side; the first eight
// rows are also the eight slot blocks, in order, with the slots read there.
struct mec_armour_row {
  int location;  // location table index
  int rear;      // 1 rear armour
  int slots;     // slot entries read in the block (6 or 12); 0 for rear rows
};

inline constexpr int mec_armour_rows = 11;
inline constexpr int mec_slot_blocks = 8;
extern const mec_armour_row mec_armour_map[mec_armour_rows];

// Layout of the files and of one design image (offsets into the image).
inline constexpr int mec_image_size = 232;
inline constexpr int mec_record_size = 240;  // database record
inline constexpr int mec_record_image = 2;   // where the image starts in a record
inline constexpr int mec_name_length = 0;    // signed byte, 0 to 25
inline constexpr int mec_name = 1;
inline constexpr int mec_name_size = 25;
inline constexpr int mec_tonnage = 26;  // signed byte, tons
inline constexpr int mec_rating = 27;   // unsigned 16 bits, little-endian
inline constexpr int mec_armour = 29;   // one signed byte per armour row
inline constexpr int mec_slots = 40;    // 8 blocks of 12 entries {element, rear flag}
inline constexpr int mec_block_entries = 12;
