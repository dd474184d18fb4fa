// Seeds of the mdesign target: databases of the other design program of
// many records, as its users keep them, and one single-design file. Every
// record is a walker of its own tonnage, engine and armour, whose slot
// blocks hold the elements this system knows, each taking as many slots as
// the reader skips for it; some records are flagged (deleted) or hold no
// design, as such databases do. The same files on every run.
//   mdesign_seeds <output directory>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "lib/error_core.h"
#include "printtool/import_mdesign.h"
#include "printtool/import_support.h"
#include "tables/equipment_table.h"
#include "tables/weapon_rules.h"
#include "tables/weapon_table.h"

namespace {

// A fixed pseudo-random sequence, so the seeds never change.
unsigned next_number(unsigned& state) {
  state = state * 1103515245u + 12345u;
  return (state >> 16) & 0x7fff;
}

// Two elements name codes the tables lack: their lookups report through
// the hook, which here lets them come back as not found.
void quiet_hook(int, const char*, ...) {}

// The slots an element takes where the reader meets it; 0 for an element
// that ends the reading (a code the tables lack) or marks a record empty.
int slots_of(const mec_element& element, int tonnage) {
  string2 message;
  switch (element.kind) {
    case mec_weapon: {
      int index = import_lookup(weapon_code::check, element.name, message);
      return index < 0 ? 0 : weapon_code::slots(&weapon_table.row(index), tonnage);
    }
    case mec_equipment: {
      int index = import_lookup(equipment_code::check, element.name, message);
      return index < 0 ? 0 : equipment_code::slots(equipment_table[index], tonnage, 0);
    }
    case mec_no_design:
      return 0;
    default:
      return 1;
  }
}

const char* const names[] = {"Harrow",  "Kestrel", "Marsh Kite", "Tallow",   "Fennick",  "Quillet",
                             "Drumlin", "Saltmarch", "Ironbark", "Stakewold", "Rillrunner", "Vireling"};

std::vector<unsigned char> image(unsigned& state, int number, bool no_design) {
  std::vector<unsigned char> image(mec_image_size, 0);
  int tonnage = 20 + 5 * (number % 17);
  std::string name = std::string(1, static_cast<char>('A' + number % 26)) + "X-" + std::to_string(number) + " " +
                     names[number % std::size(names)];
  if (name.size() > static_cast<size_t>(mec_name_size)) name.resize(mec_name_size);
  image[mec_name_length] = static_cast<unsigned char>(name.size());
  for (size_t i = 0; i < name.size(); i++) image[mec_name + i] = static_cast<unsigned char>(name[i]);
  image[mec_tonnage] = static_cast<unsigned char>(tonnage);
  int rating = tonnage * (3 + static_cast<int>(next_number(state) % 4));
  if (rating > 400) rating = 400;
  image[mec_rating] = static_cast<unsigned char>(rating & 0xff);
  image[mec_rating + 1] = static_cast<unsigned char>(rating >> 8);
  for (int row = 0; row < mec_armour_rows; row++)
    image[mec_armour + row] = static_cast<unsigned char>(next_number(state) % (tonnage / 3 + 4));

  for (int block = 0; block < mec_slot_blocks; block++) {
    int slots = mec_armour_map[block].slots;
    for (int slot = 0; slot < slots;) {
      unsigned char* entry = image.data() + mec_slots + (mec_block_entries * block + slot) * 2;
      const mec_element& element = mec_element_table[next_number(state) % mec_element_count];
      int taken = slots_of(element, tonnage);
      if (taken < 1 || slot + taken > slots || next_number(state) % 3 == 0) {
        slot++;  // left empty
        continue;
      }
      for (int i = 0; i < taken; i++) entry[2 * i] = static_cast<unsigned char>(element.code);
      if (element.kind == mec_weapon && block >= 2 && block <= 4 && next_number(state) % 5 == 0) entry[1] = 1;
      slot += taken;
    }
  }
  if (no_design) image[mec_slots] = 36;  // the element that marks a record without a design
  return image;
}

void write(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fclose(file) != 0) {
    fprintf(stderr, "mdesign_seeds: cannot write %s\n", path.c_str());
    exit(1);
  }
}

// A database of count records: every seventh flagged, every eleventh
// without a design.
std::vector<unsigned char> database(unsigned seed, int count) {
  std::vector<unsigned char> bytes;
  unsigned state = seed;
  for (int number = 0; number < count; number++) {
    bytes.push_back(number % 7 == 6 ? 1 : 0);
    bytes.push_back(0);
    std::vector<unsigned char> record = image(state, number, number % 11 == 10);
    bytes.insert(bytes.end(), record.begin(), record.end());
    bytes.resize(bytes.size() + (mec_record_size - mec_record_image - mec_image_size), 0);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: mdesign_seeds <output directory>\n");
    return 1;
  }
  error_hook = quiet_hook;
  std::string directory = argv[1];
  write(directory + "/sixty-eight-walkers.dat", database(1, 68));
  write(directory + "/thirty-walkers.dat", database(7, 30));
  unsigned state = 3;
  write(directory + "/one-walker.mec", image(state, 5, false));
  return 0;
}
