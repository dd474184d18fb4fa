/*
 * Prints a mech_design as the nested statements of the block format and sends it to the active
 * export channels. write_exports picks a stream, and export_vok writes the mech block and then one
 * block per pod configuration. Both kinds of block share write_block_components, while structural
 * statements go into the mech block alone. Text goes straight to the FILE, so part of a design may
 * already be out when a later check panics. For grouped items the first one prints the head of the
 * statement and the locations of the whole group follow.
 */
#include "design/export_vok.h"

#include <cstring>

#include "design/export_groups.h"
#include "lib/error_core.h"
#include "lib/list_code.h"
#include "lib/mfile.h"
#include "lib/thousandths.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/direction_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/weapon_table.h"

namespace {

// The format needs exactly one %s, which receives the quoted text. The temporary string lives
// until the end of the statement, long enough for fprintf to read it.
void write_quoted(FILE* file, const char* format, const char* text) {
  fprintf(file, format, quote_block_text(text).text);
}

void write_quoted_if_set(FILE* file, const char* format, const string2& text) {
  if (text.text[0] != '\0') write_quoted(file, format, text.text);
}

// The locations of armour, internal structure or musculature. Without
// locations the hit list still counts: it marks slots that the completion
// places itself (armor=ferro-fibrous[1]), and stands alone on its line.
void write_component_where(FILE* file, const location_list& where) {
  // write_block_locations panics on hits without locations, so an empty list has to take the other
  // branch. With neither locations nor hits nothing is written.
  if (where.count() == 0)
    write_block_slots(file, where.hits, 1);
  else
    write_block_locations(file, where);
}

// Unlike the other components, armour is written even when nothing was given, as "armor" followed
// by the closing semicolon.
void write_armor(const placed_component& armor, code_printer printer, FILE* file) {
  fputs("   armor\n", file);
  // full_armor is a marker and not an amount, so it is tested before the value is formatted as
  // tons. Zero writes neither line.
  if (armor.value == full_armor) {
    fputs("      full\n", file);
  } else if (armor.value > 0) {
    fprintf(file, "      tons %s\n", format_thousandths(armor.value, 0).text);
  }
  auto same = [&armor](int a, int b) { return same_armor_row(armor, a, b); };
  bool first = true;
  // Walks the locations by index, so the input order does not survive: la:3 given before ct:4/2
  // comes out after it. Locations with equal numbers share the line of the first one, so la:17 and
  // ra:17 give "la ra 17".
  for (int l = 0; l < location_count; ++l) {
    if (!opens_armor_group(armor, l)) continue;
    // The heading waits for the first group, so armour without points gets no empty heading.
    if (first) fputs("      points\n", file);
    first = false;
    fprintf(file, "         %s%s\n", group_codes(l, same, "", " ").text, armor_numbers(armor, l, "damage ", "").text);
  }
  if (armor.type != 0) fprintf(file, "   type %s\n", printer(armor_table[armor.type].code));
  write_block_model(file, armor.model.text);
  write_component_where(file, armor.where);
  fputs("   ;\n", file);
}

// The caller looks up and prints the code before the call, so row 0 of its table is read even when
// no type line or no statement at all results.
void write_component(const char* word, const placed_component& component, const char* code, FILE* file) {
  if (!component_given(component)) return;
  fprintf(file, "   %s\n", word);
  if (component.type != 0) fprintf(file, "      type %s\n", code);
  write_block_model(file, component.model.text);
  write_component_where(file, component.where);
  fputs("   ;\n", file);
}

// The speed forms win over the rating: walk first, then run, and the value only when both are
// zero. walk5 therefore gives "engine walk 5".
void write_engine(const placed_component& engine, code_printer printer, FILE* file) {
  if (engine.walk != 0) {
    fprintf(file, "   engine walk %d\n", engine.walk);
  } else if (engine.run != 0) {
    fprintf(file, "   engine run %d\n", engine.run);
  } else {
    fprintf(file, "   engine %d\n", engine.value);
  }
  if (engine.type != 0) fprintf(file, "      type %s\n", printer(engine_table[engine.type].code));
  write_block_model(file, engine.model.text);
  // The engine's own hit list stands on a line by itself, and each part then adds a location line
  // with its own hits. 300xl[1-3]:lt;rt[2] gives "[1-3]", "lt " and "rt [2]".
  write_block_slots(file, engine.where.hits, 1);
  for (int p = 0; p < engine.parts.count; ++p) write_block_locations(file, engine.parts[p]);
  fputs("   ;\n", file);
}

void write_cockpit(const placed_component& cockpit, code_printer printer, FILE* file) {
  // An empty list counts as any_location, so a cockpit without type and hits is left out in both
  // cases. A torso cockpit is written and keeps "any" as its location line.
  int where = cockpit.where.count() > 0 ? cockpit.where[0] : any_location;
  if (cockpit.type == 0 && where == any_location && cockpit.where.hits == 0) return;
  fputs("   cockpit\n", file);
  if (cockpit.type != 0) fprintf(file, "   type %s\n", printer(cockpit_table[cockpit.type].code));
  write_block_locations(file, cockpit.where);
  fputs("   ;\n", file);
}

void write_heat_sinks(const design_part& part, code_printer printer, FILE* file) {
  if (part.heat_sinks == 0 && part.heat_sink_locations.count == 0) return;
  fprintf(file, "   heatsinks %d\n", part.heat_sinks);
  // The heat sink type is kept in the configuration and not in the part, so it is reached through
  // owner_config. Without that link, or for a pod part, the type line is left out and just the
  // count and locations are written.
  if (part.part_kind == part_common && part.owner_config != nullptr && part.owner_config->heat_sink_type != 0) {
    fprintf(file, "      type %s\n", printer(heatsinks_table[part.owner_config->heat_sink_type].code));
  }
  for (int i = 0; i < part.heat_sink_locations.count; ++i) {
    const location_hit& sink = part.heat_sink_locations[i];
    // The blank belongs to the location and stays without hits, so such a line ends in "lt ".
    fprintf(file, "      %s ", location_code_text(sink.location));
    write_block_slots(file, sink.hits, 0);
    fputc('\n', file);
  }
  fputs("   ;\n", file);
}

template <typename Item>
void write_group_locations(const memarr<Item>& items, int first, FILE* file) {
  for (int i = first; i < group_end(items, first); ++i) write_block_locations(file, items[i].where);
}

void write_weapons(const design_part& part, code_printer printer, FILE* file) {
  const memarr<weapon_item>& weapons = part.weapons;
  for (int w = 0; w < weapons.count; ++w) {
    // Items that do not open a group were already written with the one that did. Groups are runs
    // of neighbours: ml at la and ra share a statement, but an ml after a different weapon starts
    // a new one.
    if (!opens_group(weapons, w)) continue;
    const weapon_item& weapon = weapons[w];
    fprintf(file, "   weapon %s\n", printer(weapon_table.key_of(weapon.code)));
    write_block_model(file, weapon.model);
    if (weapon.direction != 0) {
      // No line feed: the first location line follows on this line.
      fprintf(file, "      direction %s", direction_table[weapon.direction].code);
      write_block_slots(file, weapon.direction_hits, 0);
    }
    write_group_locations(weapons, w, file);
    fputs("   ;\n", file);
  }
}

void write_ammunition(const design_part& part, code_printer printer, FILE* file) {
  const memarr<ammo_item>& bins = part.ammunition;
  for (int b = 0; b < bins.count; ++b) {
    if (!opens_group(bins, b)) continue;
    const ammo_item& first = bins[b];
    fprintf(file, "   ammo %s\n", printer(ammo_table.key_of(first.code)));
    // A bin is measured either in shots or as a fraction of a ton. 10ac10 has 10 shots and a
    // partial_ton of 0, and 1/2lrm20 has no shots and a partial_ton of 2. A partial_ton of 1 means
    // a whole ton and needs no line.
    if (first.shots != 0) {
      if (first.partial_ton != 0) panic(__FILE__, __LINE__);
      fprintf(file, "      shots %d\n", first.shots);
    } else if (first.partial_ton != 1) {
      fprintf(file, "      partialton %d\n", first.partial_ton);
    }
    for (int i = b; i < group_end(bins, b); ++i) {
      const ammo_item& bin = bins[i];
      fprintf(file, "      %s", location_code_text(bin.bin.location));
      // The hit list of a bin is reduced to whether it has hits at all, written as "[]" without
      // slot numbers. The used count follows it, as in "lt [] used 3".
      if (bin.bin.hits != 0) fputs(" []", file);
      if (bin.shots_used != 0) fprintf(file, " used %d", bin.shots_used);
      fputc('\n', file);
    }
    fputs("   ;\n", file);
  }
}

void write_equipment(const design_part& part, code_printer printer, FILE* file) {
  const memarr<equipment_item>& items = part.equipment;
  for (int e = 0; e < items.count; ++e) {
    if (!opens_group(items, e)) continue;
    const equipment_item& item = items[e];
    // No line feed: the next line of the statement follows on this line.
    fprintf(file, "   equipment %s", printer(equipment_table[item.code].code));
    write_block_model(file, item.model);
    // The tonnage is printed once from the first item, so it must hold for the whole group.
    // jumpjets[1.5]:ll;rl has it on the first item alone and therefore comes out as two
    // statements.
    if (item.tons != 0) fprintf(file, "      tons %s\n", format_thousandths(item.tons, 0).text);
    write_group_locations(items, e, file);
    fputs("   ;\n", file);
  }
}

void write_actuators(const design_part& part, FILE* file) {
  auto same_arms = [&part](int a, int b) { return same_arm(part, a, b); };
  for (int l = 0; l < location_count; ++l) {
    if (!opens_arm_group(part, l)) continue;
    fputs("   arm ", file);
    // arm_dynamic is a marker stored in the same field as the numeric changes, so it has to be
    // tested first or it would be printed as a number. With no change the locations follow on the
    // statement's first line, as in "arm la ra [1-4]".
    if (part.arm_change[l] == arm_dynamic) {
      fputs("dynamic\n      ", file);
    } else if (part.arm_change[l] != 0) {
      fprintf(file, "%d\n      ", part.arm_change[l]);
    }
    fprintf(file, "%s%s\n   ;\n", group_codes(l, same_arms, "", " ").text, hit_list_text(part.arm_hits[l]).text);
  }
  // Formed like the arm statement: the locations on a line of their own.
  auto same_legs = [&part](int a, int b) { return same_leg(part, a, b); };
  for (int l = 0; l < location_count; ++l) {
    if (!opens_leg_group(part, l)) continue;
    fprintf(file, "   leg\n      %s%s\n   ;\n", group_codes(l, same_legs, "", " ").text,
            hit_list_text(part.leg_hits[l]).text);
  }
}

void write_availability(const availability_entry& entry, FILE* file) {
  fputs("   available", file);
  if (entry.groups != nullptr && entry.groups[0] != '\0') {
    fputs(" to", file);
    list_code groups(entry.groups);
    char group[256];
    while (groups.next(group) != 0) fprintf(file, " %s", group);
  }
  // Year, month and day are nested because they are told apart by position. A day after a missing
  // month would take the month's place, so 3025 0 5 is cut to 3025.
  if (entry.year != 0) {
    fprintf(file, " %d", entry.year);
    if (entry.month != 0) {
      fprintf(file, " %d", entry.month);
      if (entry.day != 0) fprintf(file, " %d", entry.day);
    }
  }
  fputs(";\n", file);
}

void write_violations(const char* rules, FILE* file) {
  if (rules[0] == '\0') return;
  fputs("   violates\n", file);
  // The rules arrive as one comma separated list, and each key gets a line of its own.
  list_code keys(rules);
  char key[256];
  while (keys.next(key) != 0) fprintf(file, "      %s\n", key);
  fputs("   ;\n", file);
}

}  // namespace

string2 quote_block_text(const char* text) {
  string2 quoted('"');
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"' || *c == '\\') quoted += '\\';
    quoted += *c;
  }
  quoted += '"';
  return quoted;
}

void write_block_slots(FILE* file, int mask, int indent) {
  // An empty mask writes nothing, not even the line feed. Callers that pass indent 0 end the line
  // themselves.
  if (mask == 0) return;
  if (indent) fputs("      ", file);
  fputs(hit_list_text(mask).text, file);
  if (indent) fputc('\n', file);
}

void write_block_model(FILE* file, const char* text) {
  if (text[0] != '\0') write_quoted(file, "      model %s\n", text);
}

void write_block_locations(FILE* file, const location_list& list) {
  if (list.count() == 0) {
    // Hits need a location to belong to. Callers for which hits alone are valid must use
    // write_block_slots instead.
    if (list.hits != 0) panic(__FILE__, __LINE__);
    return;
  }
  // The loop below removes entries as it counts them, so it works on a list of its own and leaves
  // the design's list alone.
  memarr<int> left = location_numbers(list);
  // Fixed before the loop, because left is empty by the time the closing parenthesis is due. It
  // goes by entries and not by distinct locations, so ct twice still gives "(2 ct)".
  bool several = left.count > 1;
  fputs(several ? "      (" : "      ", file);
  while (left.count > 0) {
    int location = left[0];
    int count = 0;
    // Runs backwards so that a removal moves only entries already looked at. For ct, la, ct the
    // first pass removes both ct and writes "2 ct", and the second writes "la".
    for (int i = left.count - 1; i >= 0; --i) {
      if (left[i] != location) continue;
      left.remove(i);
      ++count;
    }
    if (count > 1) fprintf(file, "%d ", count);
    fputs(location_code_text(location), file);
    if (left.count > 0) fputc(' ', file);
  }
  fputs(several ? ") " : " ", file);
  write_block_slots(file, list.hits, 0);
  fputc('\n', file);
}

// The type is not written here, since the designation already heads the block. A family equal to
// the type adds nothing and is left out.
void write_block_names(const design_names& names, FILE* file) {
  if (names.name[0] != '\0') write_quoted(file, "   name %s;\n", names.name);
  if (names.version[0] != '\0') write_quoted(file, "   version %s;\n", names.version);
  if (names.subversion != 0) fprintf(file, "   subversion %d;\n", names.subversion);
  if (names.code[0] != '\0') write_quoted(file, "   code %s;\n", names.code);
  if (names.family[0] != '\0' && strcmp(names.family, names.type) != 0) {
    write_quoted(file, "   family %s;\n", names.family);
  }
}

void write_block_class_lines(const design_config& config, FILE* file) {
  // The shared helper decides which class lines apply; this call supplies the block format's
  // wording for them.
  write_class_lines(config, file, "   movement ", ";\n", "   start vtol;\n");
}

void write_block_sections(const design_config& config, FILE* file, code_printer printer) {
  write_armor(config.armor, printer, file);
  write_component("internalstructure", config.internal_structure,
                  printer(istruct_table[config.internal_structure.type].code), file);
  write_component("muscles", config.muscles, printer(muscles_table[config.muscles.type].code), file);
  for (int e = 0; e < config.engines.count; ++e) write_engine(config.engines[e], printer, file);
  fprintf(file, "   tonnage %s;\n", format_thousandths(config.tonnage, 0).text);
  write_cockpit(config.cockpit, printer, file);
  if (config.gyro_hits != 0) fprintf(file, "   gyroscope %s;\n", hit_list_text(config.gyro_hits).text);
  if (config.turret_hits != 0) fprintf(file, "   turret %s;\n", hit_list_text(config.turret_hits).text);
  write_quoted_if_set(file, "   com-sys %s;\n", config.com_system);
  write_quoted_if_set(file, "   bat-com %s;\n", config.battle_computer);
  write_quoted_if_set(file, "   tt-sys %s;\n", config.tt_system);
  write_block_names(config.names, file);
  // Only the soft mode, 0, has a statement. Mode 1 is the silent default, and any other number is
  // an internal error.
  if (config.round_mode == 0) {
    fputs("   round soft;\n", file);
  } else if (config.round_mode != 1) {
    panic(__FILE__, __LINE__);
  }
  write_block_class_lines(config, file);
  // -1 means that no correction was given, so a correction to 0 is still written.
  if (config.override_armor_value != -1) fprintf(file, "   corrected armor %d;\n", config.override_armor_value);
  if (config.override_walk != -1) fprintf(file, "   corrected walk %d;\n", config.override_walk);
}

void write_block_components(const design_part& part, FILE* file, code_printer printer) {
  write_heat_sinks(part, printer, file);
  write_weapons(part, printer, file);
  write_ammunition(part, printer, file);
  write_equipment(part, printer, file);
  if (part.override_weight != -1) {
    fprintf(file, "   corrected tonnage %s;\n", format_thousandths(part.override_weight, 0).text);
  }
  write_actuators(part, file);
  for (int a = 0; a < part.availability.count; ++a) write_availability(part.availability[a], file);
  write_violations(part.used_overrides, file);
  for (int s = 0; s < part.sources.count; ++s) write_quoted(file, "   source %s;\n", part.sources[s].text());
  write_quoted_if_set(file, "   source-author %s;\n", part.source_author);
  write_quoted_if_set(file, "   source-ref %s;\n", part.source_ref);
  write_quoted_if_set(file, "   source-time %s;\n", part.source_time);
  for (int p = 0; p < part.producers.count; ++p) write_quoted(file, "   producer %s;\n", part.producers[p].text);
  for (int p = 0; p < part.picture_urls.count; ++p) {
    write_quoted(file, "   picture-url %s;\n", part.picture_urls[p].text);
  }
}

void write_block_configuration(design_config config, const char* file_name) {
  // config is a copy made for this call, so the link can point to the copy itself without touching
  // the caller's design. write_heat_sinks needs it to find the heat sink type.
  config.owner_config = &config;
  code_printer printer = export_code_printer;
  mfile out(file_name, mfile_plain);
  // When the file could not be opened the function returns without a result, so the caller is not
  // told.
  if (out.stream() == nullptr) return;
  write_block_sections(config, out.stream(), printer);
  write_block_components(config.part(), out.stream(), printer);
}

void mech_design::export_vok(FILE* file) {
  code_printer printer = export_code_printer;
  // A design without parts counts as a pod design, here one that has no configurations yet. The
  // count is tested first because parts[0] exists only when it is not zero.
  bool pods = parts.count == 0 || parts[0].part_kind == part_pod;
  // Checked before the first output, so a design without a designation leaves the stream
  // untouched. The name check for configurations comes later, after the mech block is out.
  if (config.names.designation[0] == '\0') panic(__FILE__, __LINE__);
  string2 designation = quote_block_text(config.names.designation);
  fprintf(file, "%smech %s {\n", pods ? "omni" : "", designation.text);
  // A null type means that the design line can be left out.
  if (const char* type = written_design_type(config)) fprintf(file, "   design %s;\n", type);
  write_block_sections(config, file, printer);
  write_block_components(common_part, file, printer);
  fputs("}\n", file);
  for (int p = 0; p < parts.count; ++p) {
    const design_part& part = parts[p];
    // A single part is no pod configuration and gets no block.
    if (part.part_kind == part_single) continue;
    if (part.configuration_name[0] == '\0') panic(__FILE__, __LINE__);
    // Both names quoted like every other text of the format, so that a
    // quote or backslash in them cannot end the text early.
    fprintf(file, "configuration %s %s {\n", quote_block_text(part.configuration_name).text, designation.text);
    write_block_components(part, file, printer);
    fputs("}\n", file);
  }
}

void mech_design::write_exports() {
  // Relies on the order of the channel numbers: the block channels come first and the old format
  // channels after them. A channel added inside this range is served by the comparison below, so
  // its place decides its format.
  for (int channel = channel_block_export; channel <= channel_old_export_plain; ++channel) {
    output_channel& out = settings->channels[channel];
    // The tests run from flag to writer to stream, because has_stream may be asked only of a
    // writer that exists.
    if (!(out.flags & channel_active) || out.writer == nullptr || !out.writer->has_stream()) continue;
    if (channel <= channel_block_export_plain) {
      export_vok(out.writer->stream());
    } else {
      export_oldvok(out.writer->stream());
    }
  }
}
