// The keys of the old design format in the order they are tested, and the
// design reader that uses them.

#include "design/oldvok_plain_keys.h"
#include "design/oldvok_reader.h"
#include "design/oldvok_table_keys.h"

namespace {

// Nearly all of these keys include the '=', so "armor=" can't match a line that starts with
// "armorpoints=". "omni" has none, and its handler therefore compares the whole line itself.
const oldvok_key base_key_rows[] = {
    {"omni", oldvok::omni},
    {"armorpoints=", oldvok::armorpoints},
    {"gyroscope=", oldvok::gyroscope},
    {"turret=", oldvok::turret},
    {"armor=", oldvok::armor},
    {"muscles=", oldvok::muscles},
    {"internalstructure=", oldvok::internalstructure},
    {"engine=", oldvok::engine},
    {"cockpit=", oldvok::cockpit},
    {"tonnage=", oldvok::tonnage},
    {"pilot=", oldvok::pilot},
    {"design=", oldvok::design},
    {"movement=", oldvok::movement},
    {"round=", oldvok::round},
    {"override_armorvalue=", oldvok::override_armorvalue},
    {"override_mpwalk=", oldvok::override_mpwalk},
    {"start=", oldvok::start},
    {"name=", oldvok::name},
    {"type=", oldvok::type},
    {"fulltype=", oldvok::fulltype},
    {"clantype=", oldvok::clantype},
    {"version=", oldvok::version},
    {"code=", oldvok::code},
    {"family=", oldvok::family},
    {"subversion=", oldvok::subversion},
};

// These statements can stand in the common part as well as in a pod. A statement that describes
// the design as a whole, such as "tonnage=", belongs in the base table and is refused inside a
// pod.
const oldvok_key part_key_rows[] = {
    {"weapon=", oldvok::weapon},
    {"ammo=", oldvok::ammo},
    {"heatsinks=", oldvok::heatsinks},
    {"leg=", oldvok::leg},
    {"arm=", oldvok::arm},
    {"override_weight=", oldvok::override_weight},
    {"equipment=", oldvok::equipment},
    {"override_rule=", oldvok::override_rule},
    {"available=", oldvok::available},
    {"source=", oldvok::source},
    {"source-ref=", oldvok::source_ref},
    {"source-time=", oldvok::source_time},
    {"producer=", oldvok::producer},
    {"source-author=", oldvok::source_author},
    {"picture-url=", oldvok::picture_url},
    {"com-sys=", oldvok::com_sys},
    {"bat-com=", oldvok::bat_com},
    {"tt-sys=", oldvok::tt_sys},
};

}  // namespace

// The count comes from the array's size, so a new row needs no other change. This works on the
// arrays themselves; a pointer in their place would give a wrong count.
const oldvok_keys oldvok_base_keys{base_key_rows, sizeof base_key_rows / sizeof base_key_rows[0]};
const oldvok_keys oldvok_part_keys{part_key_rows, sizeof part_key_rows / sizeof part_key_rows[0]};

// Fills this design through the shared reader and passes its result on unchanged; the two tables
// are what this function adds.
int mech_design::import_oldvok(void** handle, const char* file_name, int* status, string2* message) {
  return read_oldvok_file(*this, handle, file_name, status, message, oldvok_base_keys,
                          oldvok_part_keys);
}
