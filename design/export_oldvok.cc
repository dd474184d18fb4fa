/*
 * Writes a design as lines of key=value text to an open file. mech_design::export_oldvok drives
 * it: the configuration's sections come first, then the components of the common part, then those
 * of each further part, under a bracketed heading where the part has a name. One code_printer is
 * chosen at the top and handed down, so that weapon, ammunition, equipment and component codes all
 * go through it. Items that belong together share one line: the loops visit every index but write
 * only at one that opens a group. Much that holds its default value is left out, so a missing line
 * carries meaning too.
 */
#include "design/export_oldvok.h"

#include <cstring>
#include <initializer_list>

#include "design/export_groups.h"
#include "lib/error_core.h"
#include "lib/list_code.h"
#include "lib/thousandths.h"
#include "tables/ammo_table.h"
#include "tables/book_table.h"
#include "tables/component_tables.h"
#include "tables/direction_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/weapon_table.h"

namespace {

// The value is turned into text before it is printed, so format needs exactly one %s and no number
// conversion.
void write_thousandths(FILE* file, const char* format, int value) {
  fprintf(file, format, format_thousandths(value, 0).text);
}

// Full armor is one fixed line and ends the matter. Otherwise a nonzero total goes on a line of
// its own in brackets, and the rows by location follow on a second line whether or not there was a
// total.
void write_armor_points(const placed_component& armor, FILE* file) {
  if (armor.value == full_armor) {
    fputs("armorpoints=full\n", file);
    return;
  }
  if (armor.value != 0) write_thousandths(file, "armorpoints=[%s]\n", armor.value);
  // Tells group_codes which other locations have the same row as l, so that their codes share one
  // entry.
  auto same = [&armor](int a, int b) { return same_armor_row(armor, a, b); };
  bool first = true;
  for (int l = 0; l < location_count; ++l) {
    if (!opens_armor_group(armor, l)) continue;
    fprintf(file, "%s%s:%s", first ? "armorpoints=" : ";", group_codes(l, same, ",", "").text,
            armor_numbers(armor, l, "[", "]").text);
    first = false;
  }
  // The key is written only with the first group. If no location opened one, a line end here would
  // leave an empty line in the output.
  if (!first) fputc('\n', file);
}

// armor=, internalstructure=, muscles=: only what differs from a new component.
void write_component(const char* key, const placed_component& component, const char* code, FILE* file) {
  // Type 0 adds no code of its own, so a component given only by its model or hits is written as
  // the key followed directly by those.
  if (!component_given(component)) return;
  fputs(key, file);
  if (component.type != 0) fputs(code, file);
  write_old_model(file, component.model.text);
  write_old_slots(file, component.where.hits);
  if (component.where.count() > 0) location_code::write_list(file, location_numbers(component.where), ":", 0);
  fputc('\n', file);
}

// Walk goes before run, and run before the plain value, so just one of the three is written: walk
// 4 gives "engine=walk4" even if run or value are set as well. The engine's own hits come before
// its parts, and each part carries its locations and hits.
void write_engine(const placed_component& engine, code_printer printer, FILE* file) {
  if (engine.walk != 0) {
    fprintf(file, "engine=walk%d", engine.walk);
  } else if (engine.run != 0) {
    fprintf(file, "engine=run%d", engine.run);
  } else {
    fprintf(file, "engine=%d", engine.value);
  }
  // Type 0 is written without a code, so value 200 of that type gives just "engine=200".
  if (engine.type != 0) fputs(printer(engine_table[engine.type].code), file);
  write_old_model(file, engine.model.text);
  write_old_slots(file, engine.where.hits);
  for (int p = 0; p < engine.parts.count; ++p) {
    fputs(p == 0 ? ":" : ";", file);
    location_code::write_list(file, location_numbers(engine.parts[p]), "", 1);
    write_old_slots(file, engine.parts[p].hits);
  }
  fputc('\n', file);
}

void write_cockpit(const placed_component& cockpit, code_printer printer, FILE* file) {
  // An empty location list counts as any location, which lets the test below treat both alike and
  // drop the line when type and hits are 0 too.
  int where = cockpit.where.count() > 0 ? cockpit.where[0] : any_location;
  if (cockpit.type == 0 && where == any_location && cockpit.where.hits == 0) return;
  fputs("cockpit=", file);
  if (cockpit.type != 0) fputs(printer(cockpit_table[cockpit.type].code), file);
  write_old_slots(file, cockpit.where.hits);
  if (where != any_location) fprintf(file, ":%s", location_code_text(where));
  fputc('\n', file);
}

// Either a count or a location is enough for a line, so sinks placed with a count of 0 still give
// "heatsinks=0:" and their locations.
void write_heat_sinks(const design_part& part, code_printer printer, FILE* file) {
  if (part.heat_sinks == 0 && part.heat_sink_locations.count == 0) return;
  fprintf(file, "heatsinks=%d", part.heat_sinks);
  // The sink type belongs to the configuration and not to the part. Only the common part with an
  // owner writes it; the others give their number alone.
  if (part.part_kind == part_common && part.owner_config != nullptr && part.owner_config->heat_sink_type != 0) {
    fputs(printer(heatsinks_table[part.owner_config->heat_sink_type].code), file);
  }
  for (int i = 0; i < part.heat_sink_locations.count; ++i) {
    const location_hit& sink = part.heat_sink_locations[i];
    fprintf(file, "%s%s", i == 0 ? ":" : ";", location_code_text(sink.location));
    write_old_slots(file, sink.hits);
  }
  fputc('\n', file);
}

// The locations of each item of the group opened at first, ":" before the
// first and ";" between them.
template <typename Item>
void write_group_locations(const memarr<Item>& items, int first, FILE* file) {
  // A group is a run of neighbouring items, and end is one past its last. With first 2 and end 5,
  // items 2, 3 and 4 are written and the flag below is 1; a lone item gives 0.
  int end = group_end(items, first);
  int with_any = end - first > 1 ? 1 : 0;
  bool opening = true;
  for (int i = first; i < end; ++i) {
    if (!opening) fputc(';', file);
    location_code::write_list(file, location_numbers(items[i].where), opening ? ":" : "", with_any);
    opening = false;
    write_old_slots(file, items[i].where.hits);
  }
}

void write_weapons(const design_part& part, code_printer printer, FILE* file) {
  const memarr<weapon_item>& weapons = part.weapons;
  for (int w = 0; w < weapons.count; ++w) {
    // Later items of a group are passed over here because write_group_locations has already put
    // their locations on the line of the first.
    if (!opens_group(weapons, w)) continue;
    const weapon_item& weapon = weapons[w];
    fprintf(file, "weapon=%s", printer(weapon_table.key_of(weapon.code)));
    write_old_model(file, weapon.model);
    // Direction 0 is not written. The hits of the direction stand right behind its code, ahead of
    // the locations and their own hits.
    if (weapon.direction != 0) {
      fprintf(file, "/%s", direction_table[weapon.direction].code);
      write_old_slots(file, weapon.direction_hits);
    }
    write_group_locations(weapons, w, file);
    fputc('\n', file);
  }
}

// Amount and code are taken from the first bin and stand for the whole group, while location,
// shots used and hits are written for each bin. An amount stands directly before the code: 10
// shots give "ammo=10", a partial_ton of 2 gives "ammo=1/2", and a partial_ton of 1 gives no
// amount.
void write_ammunition(const design_part& part, code_printer printer, FILE* file) {
  const memarr<ammo_item>& bins = part.ammunition;
  for (int b = 0; b < bins.count; ++b) {
    if (!opens_group(bins, b)) continue;
    const ammo_item& first = bins[b];
    fputs("ammo=", file);
    if (first.shots != 0) {
      // A bin is measured either in shots or as a fraction of a ton. Having both set breaks that
      // rule and stops the export, since the line has room for one amount only.
      if (first.partial_ton != 0) panic(__FILE__, __LINE__);
      fprintf(file, "%d", first.shots);
    } else if (first.partial_ton != 1) {
      fprintf(file, "1/%d", first.partial_ton);
    }
    fputs(printer(ammo_table.key_of(first.code)), file);
    int end = group_end(bins, b);
    bool single = end - b == 1;
    bool opening = true;
    for (int i = b; i < end; ++i) {
      const ammo_item& bin = bins[i];
      if (!opening) fputc(';', file);
      // A lone bin in no location needs no location, unless its fired shots
      // or its hit follow: those only read behind one.
      bool plain = single && bin.bin.location == any_location && bin.shots_used == 0 && bin.bin.hits == 0;
      if (!plain) fprintf(file, "%s%s", opening ? ":" : "", location_code_text(bin.bin.location));
      opening = false;
      if (bin.shots_used != 0) fprintf(file, "/%d", bin.shots_used);
      // Whatever the nonzero hit value, the mark is the same empty pair of brackets; the value
      // itself is not written.
      if (bin.bin.hits != 0) fputs("[]", file);
    }
    fputc('\n', file);
  }
}

void write_equipment(const design_part& part, code_printer printer, FILE* file) {
  const memarr<equipment_item>& items = part.equipment;
  for (int e = 0; e < items.count; ++e) {
    if (!opens_group(items, e)) continue;
    const equipment_item& item = items[e];
    fprintf(file, "equipment=%s", printer(equipment_table[item.code].code));
    write_old_model(file, item.model);
    // The weight is written only when the item carries one, between its model and its locations.
    if (item.tons != 0) write_thousandths(file, "[%s]", item.tons);
    write_group_locations(items, e, file);
    fputc('\n', file);
  }
}

void write_actuators(const design_part& part, FILE* file) {
  auto same_arms = [&part](int a, int b) { return same_arm(part, a, b); };
  for (int l = 0; l < location_count; ++l) {
    if (!opens_arm_group(part, l)) continue;
    fprintf(file, "arm=%s:", group_codes(l, same_arms, ",", "").text);
    // arm_dynamic is a special value of arm_change, so it is tested before the number is printed;
    // otherwise it would come out as a plain figure.
    if (part.arm_change[l] == arm_dynamic) {
      fputs("dynamic", file);
    } else if (part.arm_change[l] != 0) {
      fprintf(file, "%d", part.arm_change[l]);
    }
    write_old_slots(file, part.arm_hits[l]);
    fputc('\n', file);
  }
  // Legs have no change to record, so their groups are written with hits alone.
  auto same_legs = [&part](int a, int b) { return same_leg(part, a, b); };
  for (int l = 0; l < location_count; ++l) {
    if (!opens_leg_group(part, l)) continue;
    fprintf(file, "leg=%s:%s\n", group_codes(l, same_legs, ",", "").text, hit_list_text(part.leg_hits[l]).text);
  }
}

void write_availability(const availability_entry& entry, FILE* file) {
  const char* groups = entry.groups != nullptr ? entry.groups : "";
  fprintf(file, "available=%s", groups);
  // An entry for every group starts with its year: a blank there would be
  // read as an empty group code.
  const char* separator = groups[0] != '\0' ? " " : "";
  for (int number : {entry.year, entry.month, entry.day}) {
    if (number == 0) continue;
    fprintf(file, "%s%d", separator, number);
    separator = " ";
  }
  fputc('\n', file);
}

void write_sources(const design_part& part, FILE* file) {
  for (int s = 0; s < part.sources.count; ++s) {
    list_code list(part.sources[s]);
    char item[256];
    fputs("source=", file);
    const char* separator = "";
    // Each stored source is itself a list of codes and gets one line. Codes the book table does
    // not know are skipped, and the others are written by the table's key. The separator changes
    // only after a book is written, so a skipped first code leaves no leading comma.
    while (list.next(item) != 0) {
      int book = book_code::find_string(item);
      if (book < 0) continue;
      fprintf(file, "%s%s", separator, book_table[book].key);
      separator = ",";
    }
    fputc('\n', file);
  }
}

void write_text(FILE* file, const char* format, const string2& text) {
  if (text.text[0] != '\0') fprintf(file, format, text.text);
}

}  // namespace

void write_old_slots(FILE* file, int mask) { fputs(hit_list_text(mask).text, file); }

// Parentheses enclose the text, so those inside it are escaped, and so is the backslash itself to
// keep the escapes unambiguous: a)b becomes (a\)b). Empty text writes nothing, not even the
// parentheses.
void write_old_model(FILE* file, const char* text) {
  if (text[0] == '\0') return;
  fputc('(', file);
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '(' || *c == ')' || *c == '\\') fputc('\\', file);
    fputc(*c, file);
  }
  fputc(')', file);
}

void write_old_names(const design_names& names, FILE* file) {
  if (names.name[0] != '\0') fprintf(file, "name=%s\n", names.name);
  if (names.designation[0] != '\0') fprintf(file, "type=%s\n", names.designation);
  if (names.version[0] != '\0') fprintf(file, "version=%s\n", names.version);
  if (names.subversion != 0) fprintf(file, "subversion=%d\n", names.subversion);
  if (names.code[0] != '\0') fprintf(file, "code=%s\n", names.code);
  // A family equal to the designation is left out, as the type= line already gives the same text.
  if (names.family[0] != '\0' && strcmp(names.family, names.designation) != 0) {
    fprintf(file, "family=%s\n", names.family);
  }
}

void write_old_class_lines(const design_config& config, FILE* file) {
  write_class_lines(config, file, "movement=", "\n", "start=vtol\n");
}

void write_old_sections(const design_config& config, FILE* file, code_printer printer) {
  write_armor_points(config.armor, file);
  write_component("armor=", config.armor, printer(armor_table[config.armor.type].code), file);
  write_component("internalstructure=", config.internal_structure,
                  printer(istruct_table[config.internal_structure.type].code), file);
  write_component("muscles=", config.muscles, printer(muscles_table[config.muscles.type].code), file);
  for (int e = 0; e < config.engines.count; ++e) write_engine(config.engines[e], printer, file);
  write_thousandths(file, "tonnage=%s\n", config.tonnage);
  write_cockpit(config.cockpit, printer, file);
  if (config.gyro_hits != 0) fprintf(file, "gyroscope=%s\n", hit_list_text(config.gyro_hits).text);
  if (config.turret_hits != 0) fprintf(file, "turret=%s\n", hit_list_text(config.turret_hits).text);
  write_text(file, "com-sys=%s\n", config.com_system);
  write_text(file, "tt-sys=%s\n", config.tt_system);
  write_old_names(config.names, file);
  // Mode 1 goes unwritten and mode 0 is named. There is no text for another value, so one stops
  // the export.
  if (config.round_mode == 0) {
    fputs("round=soft\n", file);
  } else if (config.round_mode != 1) {
    panic(__FILE__, __LINE__);
  }
  // A null result means that the design type needs no line.
  if (const char* type = written_design_type(config)) fprintf(file, "design=%s\n", type);
  write_old_class_lines(config, file);
  // Here -1 stands for no override, so an override of 0 is still written.
  if (config.override_armor_value != -1) fprintf(file, "override_armorvalue=%d\n", config.override_armor_value);
  if (config.override_walk != -1) fprintf(file, "override_mpwalk=%d\n", config.override_walk);
}

// Runs once for the common part and once for each further part, so everything it writes must come
// from the part it is given. The one thing looked up outside it is the heat sink type.
void write_old_components(const design_part& part, FILE* file, code_printer printer) {
  write_heat_sinks(part, printer, file);
  write_weapons(part, printer, file);
  write_ammunition(part, printer, file);
  write_equipment(part, printer, file);
  if (part.override_weight != -1) write_thousandths(file, "override_weight=%s\n", part.override_weight);
  write_actuators(part, file);
  for (int a = 0; a < part.availability.count; ++a) write_availability(part.availability[a], file);
  if (part.used_overrides[0] != '\0') fprintf(file, "override_rule=%s\n", part.used_overrides);
  write_sources(part, file);
  write_text(file, "source-author=%s\n", part.source_author);
  write_text(file, "source-time=%s\n", part.source_time);
  write_text(file, "source-ref=%s\n", part.source_ref);
  for (int p = 0; p < part.producers.count; ++p) fprintf(file, "producer=%s\n", part.producers[p].text);
  for (int p = 0; p < part.picture_urls.count; ++p) fprintf(file, "picture-url=%s\n", part.picture_urls[p].text);
}

void mech_design::export_oldvok(FILE* file) {
  code_printer printer = export_code_printer;
  write_old_sections(config, file, printer);
  write_old_components(common_part, file, printer);
  for (int p = 0; p < parts.count; ++p) {
    // The heading has to come before the part's components, since it separates them from the lines
    // above. A part without a name gets no heading.
    if (parts[p].configuration_name[0] != '\0') fprintf(file, "[%s]\n", parts[p].configuration_name);
    write_old_components(parts[p], file, printer);
  }
}
