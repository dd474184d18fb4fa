#pragma once
// Building blocks of the item rows: availability records, source
// references, the class lists saying where an item may be mounted, and the
// group lists, books and names the rows cite.

#include "tables/row_parts.h"

// The first record of an item that the Star League already had.
inline availability_entry star_league(int year) { return availability_entry("", year, 0, 0, 1); }
inline availability_entry for_groups(const char* groups, int year, int month = 0, int day = 0) {
  return availability_entry(groups, year, month, day, 0);
}
inline availability_entry for_everyone(int year, int month = 0) { return availability_entry("", year, month, 0, 0); }

constexpr source_ref page_in(int book, const char* page) {
  return {.book = book, .page = page, .page_given = 1, .contributor = "", .date = "", .date_given = 1};
}
constexpr source_ref contributed(int book, const char* contributor, const char* date) {
  return {.book = book, .page = "", .page_given = 1, .contributor = contributor, .date = date, .date_given = 1};
}

// Where an item may be mounted.
constexpr unit_types everywhere = {.classes = "mech,aircraft,vehicle", .not_designs = "", .only_designs = ""};
constexpr unit_types mechs = {.classes = "mech", .not_designs = "", .only_designs = ""};
constexpr unit_types vehicles = {.classes = "vehicle", .not_designs = "", .only_designs = ""};
constexpr unit_types aircraft = {.classes = "aircraft", .not_designs = "", .only_designs = ""};
constexpr unit_types mechs_and_aircraft = {.classes = "aircraft,mech", .not_designs = "", .only_designs = ""};
constexpr unit_types vehicle_and_mech = {.classes = "vehicle,mech", .not_designs = "", .only_designs = ""};
constexpr unit_types mech_and_vehicle = {.classes = "mech,vehicle", .not_designs = "", .only_designs = ""};
constexpr unit_types aircraft_and_vehicle = {.classes = "aircraft,vehicle", .not_designs = "", .only_designs = ""};
constexpr unit_types quads = {.classes = "mech", .not_designs = "", .only_designs = "quad,quad-tr,quad-tl"};
constexpr unit_types mechs_but_quads = {.classes = "mech", .not_designs = "quad", .only_designs = ""};

// Who got recovered technology first: the messengers' conclave, then the
// two great realms of the core, then the other realms of the core, then the
// free worlds.
constexpr const char* early_adopters = "com";
constexpr const char* second_wave = "sol,mer";
constexpr const char* third_wave = "tar,hal,ost";
constexpr const char* late_adopters = "frr,bel";
// The four realms that field the newest experimental technology.
constexpr const char* level3_makers = "sol,mer,tar,hal";
// The two realms that developed stronger myomer.
constexpr const char* myomer_pioneers = "sol,mer";

// Books (rows of the book table) that the item rows cite.
constexpr int contribution_book = 0;
constexpr int reinforced_structure_book = 87;
constexpr int cockpit_book = 43;
constexpr int torso_flip_book = 89;
constexpr int engine_book = 85;
constexpr int amlds_book = 85;
constexpr int shield_book = 87;
constexpr int mine_book = 88;
constexpr int ecm_equipment_book = 17;
constexpr int pilot_book = 43;
constexpr int ram_plate_book = 89;
constexpr int carrier_book = 90;

// Makers, contributors and developers named by the rows.
constexpr const char* amlds_maker = "Corvane Defense Systems";
constexpr const char* firepad_contributor = "R. Ellery";
constexpr const char* twin_engine_developer = "Halvard Propulsion Works";
constexpr const char* lf_developer = "Solan Institute of Motive Physics";
