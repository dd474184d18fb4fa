// The completion driver: which design types can hold what the design uses,
// which technology it is built with, the silent trial passes and the final
// pass that keeps one completed configuration per pod configuration.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "design/completion_shared.h"
#include "design/design_limits.h"
#include "design/fixed_text.h"
#include "design/kept_trial.h"
#include "design/mech_design.h"
#include "design/message_table.h"
#include "lib/error_core.h"
#include "tables/coded_messages.h"
#include "tables/design_table.h"
#include "tables/location_table.h"
#include "tables/rule_table.h"

namespace {

// The technology a design is completed with.
constexpr int tech_undecided = -1;
constexpr int tech_choice_inner_sphere = 0;
constexpr int tech_choice_clan = 1;
constexpr int tech_unavailable = -2;

constexpr int try_inner_sphere = 1;
constexpr int try_clan = 2;

// Locations that hold something in every design type.
constexpr int always_present = 1 << loc_h | 1 << loc_ct | 1 << loc_la;

constexpr char technology_missing[] = ";;m:technology not available";
// The result of a configuration no technology can field: a failure, and
// worse than any a completion gives.
constexpr int result_unavailable = 100;

struct candidate {
  int result;
  int design_type;
  int tech;
  char messages[design_message_size];
};

void copy_text(char* destination, const char* source) {
  set_fixed_text(destination, design_message_size, source);
}

void append_text(char* destination, std::size_t size, const char* text) {
  std::size_t length = strlen(destination);
  if (length < size) set_fixed_text(destination + length, size - length, text);
}

// "$D", the class of the design's type, and "$F", the file-name base of the
// design's outputs, beside the design file (design_file_name makes blanks of
// the names '_', not the directory's). "$D" is known once the type is: it is
// given first, so that no output named with it opens without it.
void set_file_variable(output_settings& settings, int design_type, const design_names& names,
                       const char* file_name) {
  settings.set_variable("$D", design_classes[design_table[design_type].design_class].short_word);
  char base_name[256];
  design_file_name(names, base_name, file_name, "", 0);
  settings.set_variable("$F", base_name);
}

// "$C1" and "$C2": the configuration part of the outputs' file names.
void set_configuration_variables(output_settings& settings, const char* configuration) {
  settings.set_variable("$C1", configuration[0] != '\0' ? "-" : "");
  settings.set_variable("$C2", configuration);
}

// 1 when no output channel is active or open: a final pass then writes
// nothing but what the completion prints to standard error by itself.
bool writes_nothing(const output_settings& settings) {
  if (settings.active_mask != 0 || settings.kept_mechlist_lines != nullptr) return false;
  for (const output_channel& channel : settings.channels) {
    if ((channel.flags & channel_active) != 0 || channel.writer != nullptr) return false;
  }
  return true;
}

}  // namespace

int used_locations_of(const design_config& config) {
  int used = 0;
  auto add_list = [&used](const location_list& where) {
    for (int i = 0; i < where.count(); ++i) used |= 1 << where[i];
  };
  for (int i = 0; i < config.weapons.count; ++i) add_list(config.weapons[i].where);
  for (int i = 0; i < config.equipment.count; ++i) add_list(config.equipment[i].where);
  for (int i = 0; i < config.ammunition.count; ++i) used |= 1 << config.ammunition[i].bin.location;
  for (int i = 0; i < config.heat_sink_locations.count; ++i) {
    used |= 1 << config.heat_sink_locations[i].location;
  }
  for (int n = 0; n < location_count; ++n) {
    if (config.arm_change[n] != 0 || config.arm_hits[n] != 0 || config.leg_hits[n] != 0) {
      used |= 1 << n;
    }
    for (int value : config.armor.table[n]) {
      if (value != 0) used |= 1 << n;
    }
  }
  if (config.turret_hits != 0) used |= 1 << loc_t;
  return used & ~always_present;
}

namespace {

// The fields of a configuration that every pass of complete_design_type sets
// before it reads them.
struct pass_setup {
  design_names names;
  int capacity[location_count];
  int link[location_count];

  explicit pass_setup(const design_config& config) : names(config.names) {
    for (int n = 0; n < location_count; ++n) {
      capacity[n] = config.slots[n].capacity;
      link[n] = config.slots[n].link;
    }
  }

  void give_back(design_config& config) const {
    config.names = names;
    for (int n = 0; n < location_count; ++n) {
      config.slots[n].capacity = capacity[n];
      config.slots[n].link = link[n];
    }
  }
};

int type_holds(const design_row& type, int used) {
  for (int n = 0; n < location_count; ++n) {
    if (n == any_location || (used & (1 << n)) == 0) continue;
    if (type.locations[n].slots == 0 && type.locations[n].no_armor == 1) return 0;
  }
  return 1;
}

// Number of overridden rules a try used, -1 for none.
int override_count(const mech_design& design) {
  if (design.current_part < 0) return -1;
  const char* used = design.parts[design.current_part].used_overrides;
  if (used[0] == '\0') return -1;
  int commas = 0;
  for (const char* c = used; *c != '\0'; ++c) commas += *c == ',';
  return commas;
}

// The used-override list with class rules under their generic keys, each once.
void generalize_used_overrides(char* list, std::size_t size) {
  char rebuilt[256] = "";
  char* cursor = list;
  char word[256];
  while (next_word(&cursor, word) != 0) {
    const char* key = word;
    int rule = rule_code::find_string(word);
    if (rule >= 0 && rule_table[rule].severity == severity_class_rule) {
      const char* generic = strchr(word, '_');
      if (generic != nullptr) key = generic + 1;
    }
    if (word_in_list(key, rebuilt)) continue;
    append_text(rebuilt, sizeof rebuilt, rebuilt[0] != '\0' ? "," : "");
    append_text(rebuilt, sizeof rebuilt, key);
  }
  set_fixed_text(list, size, rebuilt);
}

void remove_words(char* list, std::size_t size, const char* words) {
  char kept[256] = "";
  char* cursor = list;
  char word[256];
  while (next_word(&cursor, word) != 0) {
    if (word_in_list(word, words)) continue;
    append_text(kept, sizeof kept, kept[0] != '\0' ? "," : "");
    append_text(kept, sizeof kept, word);
  }
  set_fixed_text(list, size, kept);
}

}  // namespace

int mech_design::complete_try(char* message, int mode) {
  message[0] = '\0';
  completion_notes.text[0] = '\0';
  return complete_common(message, mode);
}

void sort_used_overrides(memarr<design_part>& parts, design_part& common_part,
                         memarr<design_config>& configs) {
  for (int p = 0; p < parts.count; ++p) {
    generalize_used_overrides(parts[p].used_overrides, sizeof parts[p].used_overrides);
  }
  char* common = common_part.used_overrides;
  common[0] = '\0';
  char* cursor = parts[0].used_overrides;
  char word[256];
  while (next_word(&cursor, word) != 0) {
    int everywhere = 1;
    for (int p = 1; p < parts.count; ++p) everywhere &= word_in_list(word, parts[p].used_overrides);
    if (!everywhere) continue;
    append_text(common, sizeof common_part.used_overrides, common[0] != '\0' ? "," : "");
    append_text(common, sizeof common_part.used_overrides, word);
  }
  for (int p = 0; p < parts.count; ++p) {
    remove_words(parts[p].used_overrides, sizeof parts[p].used_overrides, common);
    if (p < configs.count) {
      set_fixed_text(configs[p].used_overrides, parts[p].used_overrides);
    }
  }
}

namespace {

// What a final pass leaves when it repeats the kept tries of the last trial:
// the notes the tries printed, printed again, the output variables, one
// completed configuration per try with the cost
// and combat value its part ends with, each part as its try left it (used
// overrides then sorted), the working figures of the last try, output on.
void take_kept_trial(mech_design& design, kept_trial& kept) {
  set_file_variable(*design.settings, kept.design_type, kept.names, design.file_name);
  design.configs = std::move(kept.configs);
  while (design.configs.count < kept.tries.count) design.configs.insert(-1);
  for (int i = 0; i < kept.tries.count; ++i) {
    kept_try& done = kept.tries[i];
    fputs(done.notes.text, stderr);
    set_configuration_variables(*design.settings, done.configuration);
    design_config& completed = design.configs[i];
    if (i < design.parts.count) {
      design_part& part = design.parts[i];
      set_fixed_text(part.used_overrides, done.after.used_overrides);
      part.cost = done.after.cost;
      part.combat_value = done.after.combat_value;
      completed.cost = part.cost;
      completed.combat_value = part.combat_value;
    }
  }
  kept.tries.last().figures.give_to(design);
  design.output_enabled = 1;
  if (design.parts.count > 0) sort_used_overrides(design.parts, design.common_part, design.configs);
}

}  // namespace

int mech_design::complete_design_type(char* message, int final, int& tech, kept_trial* kept) {
  if (config.design_type == -1) panic(__FILE__, __LINE__);
  const design_row& type = design_table[config.design_type];
  for (int n = 0; n < location_count; ++n) {
    config.slots[n].capacity = type.locations[n].slots;
    config.slots[n].link = -1;
  }
  if (type.table_alias_count == 1) config.slots[type.table_alias.from].link = type.table_alias.to;
  build_design_names(config.names, 0);
  design_config base = config;

  if (final) {
    set_file_variable(*settings, config.design_type, base.names, file_name);
    configs.clear();
  } else {
    settings->set_variable("$D", nullptr);
    settings->set_variable("$F", nullptr);
  }
  if (kept != nullptr) {
    kept->design_type = config.design_type;
    kept->names = base.names;
    kept->tries.clear();
    kept->configs.clear();
  }

  // Keeps the try config now holds; keep is the last of the kept tries. One
  // without a message is not kept: the final pass would stop at it. config is
  // taken over: it is restored or replaced before it is read again.
  auto keep_completed_try = [&](kept_try& keep, int chosen, const char* text) {
    keep.tech = text[0] != '\0' ? chosen : tech_undecided;
    keep.refused = 0;
    keep.notes = completion_notes;
    int index = kept->tries.count - 1;
    while (kept->configs.count < index) kept->configs.insert(-1);
    if (kept->configs.count == index) {
      kept->configs.append_moved(std::move(config));
    } else {
      kept->configs[index] = std::move(config);
    }
    if (current_part >= 0) keep.after.take_from(parts[current_part]);
    keep.figures.take_from(*this);
  };

  int tries = try_inner_sphere | try_clan;
  int best = -1;
  int pods_read = parts.count > 0 && parts[0].part_kind == part_pod;
  int count = parts.count > 0 ? parts.count : 0;
  char is_text[design_message_size];
  char clan_text[design_message_size];
  message[0] = '\0';
  for (int i = parts.count > 0 ? 0 : -1; i < count; ++i) {
    if (i == 0 && final && pods_read && tech != tech_undecided && tech != tech_unavailable) {
      print_pod_base(base, tech);
    }
    if (i > 0) config = base;  // the first configuration starts from config as it is
    if (i >= 0) config.merge_part(parts[i]);
    design_read_position =
        (i < 0 || (parts.count > 0 && parts[0].part_kind != part_pod)) ? &common_part.source_line
                                                                      : &parts[i].source_line;
    // The configuration as merged, before any try changes it.
    char configuration[sizeof config.names.configuration];
    set_fixed_text(configuration, i >= 0 && pods_read ? config.names.configuration : "");
    if (final) {
      set_configuration_variables(*settings, configuration);
    } else {
      settings->set_variable("$C1", nullptr);
      settings->set_variable("$C2", nullptr);
    }
    int flags = config.collect_tech_flags();
    is_text[0] = '\0';
    clan_text[0] = '\0';
    message[0] = '\0';
    int mode = i == -1 ? completion_pods_empty : 0;
    int result = 0;

    if (!final) {
      current_part = i;
      output_enabled = 0;
      kept_try* keep = nullptr;
      if (kept != nullptr) {
        keep = &kept->tries.insert(-1);
        set_fixed_text(keep->configuration, configuration);
        if (i >= 0) keep->before.take_from(parts[i]);
      }
      int is_result = -1;
      int clan_result = -1;
      int is_overrides = -1;
      int clan_overrides = -1;
      int prefer_mixed = (flags & tech_inner_sphere) && (flags & tech_clan) &&
                         !(flags & tech_not_inner_sphere) && !(flags & tech_not_clan);
      if (flags & tech_not_inner_sphere) {
        tries &= ~try_inner_sphere;
        copy_text(is_text, technology_missing);
      }
      if (tries & try_inner_sphere) {
        // The Clan try starts from the configuration as merged. (A copy is
        // held by pointer: an empty std::optional of a record this large is
        // zero-filled all the same.)
        std::unique_ptr<design_config> merged;
        if (tries & try_clan) merged = std::make_unique<design_config>(config);
        is_result = complete_try(is_text, mode);
        is_overrides = override_count(*this);
        if (keep != nullptr && is_result == 0) {
          keep_completed_try(*keep, tech_choice_inner_sphere, is_text);
          keep->refused = (flags & tech_not_clan) != 0;
        }
        if (merged) config = std::move(*merged);
      }
      if (tries & try_clan) {
        config.change_prefix('c');
        int converted = config.collect_tech_flags();
        if (!(converted & tech_not_inner_sphere)) prefer_mixed = 0;
        if (converted & tech_not_clan) {
          tries &= ~try_clan;
          copy_text(clan_text, technology_missing);
        } else {
          clan_result = complete_try(clan_text, mode);
          clan_overrides = override_count(*this);
        }
        // Nothing reads config before the next configuration replaces it.
      }
      if ((tries & try_inner_sphere) && (tries & try_clan)) {
        if (is_result == 0 && clan_result == 0) {
          result = 0;
          tech = prefer_mixed || is_overrides <= clan_overrides ? tech_choice_inner_sphere
                                                                : tech_choice_clan;
        } else if (is_result == 0) {
          result = 0;
          tech = tech_choice_inner_sphere;
        } else if (clan_result == 0) {
          result = 0;
          tech = tech_choice_clan;
        } else {
          result = is_result < clan_result ? is_result : clan_result;
        }
      } else if (tries & try_clan) {
        result = clan_result;
        tech = tech_choice_clan;
      } else if (tries & try_inner_sphere) {
        result = is_result;
        tech = tech_choice_inner_sphere;
      } else {
        result = result_unavailable;
        tech = tech_unavailable;
      }
      if (keep != nullptr) {
        // config still holds the Clan try; the Inner Sphere one was kept when it passed.
        if (result == 0 && tech == tech_choice_clan && clan_result == 0) {
          keep_completed_try(*keep, tech_choice_clan, clan_text);
        } else if (result != 0 || tech != tech_choice_inner_sphere || is_result != 0) {
          keep->tech = tech_undecided;
        }
      }
    } else if (tech != tech_undecided && tech != tech_unavailable) {
      current_part = i;
      output_enabled = 1;
      if (tech == tech_choice_clan) config.change_prefix('c');
      char* text = tech == tech_choice_clan ? clan_text : is_text;
      if (config.collect_tech_flags() & tech_not_clan) {
        // Not completed, so nothing of it could be written: the design
        // fails with this message like any other that does not complete.
        copy_text(text, ";;m:used not available tech");
        result = result_unavailable;
      } else {
        // The base of a design without configurations fails as any
        // configuration does: its trial under this technology did too.
        result = complete_try(text, mode);
      }
    } else {
      // Both technologies failed, or neither is available (a design that
      // names its type comes here without a type search that would refuse
      // it): each is completed again for its messages.
      // The base of a pod design without configurations gets here from a
      // design file too, so it is reported like any configuration.
      const design_config merged = config;
      output_enabled = 1;
      for (int clan = 0; clan <= 1; ++clan) {
        char* text = clan ? clan_text : is_text;
        int missing = clan ? tech_not_clan : tech_not_inner_sphere;
        if (i == 0 && pods_read) {
          config = base;
          if (clan) config.change_prefix('c');
          current_part = -1;
          complete_try(text, completion_pods_empty);
        }
        config = merged;
        if (clan) config.change_prefix('c');
        if (config.collect_tech_flags() & missing) {
          copy_text(text, technology_missing);
        } else {
          current_part = i;
          char own[design_message_size];
          complete_try(own, mode);
          append_text(text, design_message_size, own);
        }
      }
      result = result_unavailable;
    }

    // The configuration name comes from the design file: a '|' or ";;" in it
    // must not split the record.
    string2 records;
    if (is_text[0] != '\0') {
      append_coded_field(records, coded_technology, "is");
      append_coded_field(records, coded_configuration, configuration);
      append_coded_field(records, coded_design_type, type.name);
      records += is_text;
    }
    if (clan_text[0] != '\0') {
      if (is_text[0] != '\0') records += '|';
      append_coded_field(records, coded_technology, "clan");
      append_coded_field(records, coded_configuration, configuration);
      append_coded_field(records, coded_design_type, type.name);
      records += clan_text;
    }
    copy_text(message, records.text);
    if (message[0] == '\0') panic(__FILE__, __LINE__);
    best = best == -1 || result < best ? result : best;
    if (final) {
      if (result != 0) return result;
      // config is replaced before it is read again.
      design_config& kept = configs.append_moved(std::move(config));
      // Merged at the pass's start, these would still be a trial's values.
      if (i >= 0) {
        kept.cost = parts[i].cost;
        kept.combat_value = parts[i].combat_value;
      }
    }
  }
  config = std::move(base);
  build_design_names(config.names, 0);
  if (final && parts.count > 0) sort_used_overrides(parts, common_part, configs);
  return best == -1 ? 0 : best;
}

void mech_design::print_pod_base(const design_config& base, int tech) {
  // The base writes nothing but readouts.
  if ((settings->active_mask & readout_channel_mask) == 0) return;
  // The base's readout goes where a design without configurations writes
  // its own. The configuration variables change by way of names that are
  // not complete: set one at a time from one complete name to another,
  // they would form a name of neither ("$C1" of a configuration with the
  // base's empty "$C2"), and a channel would open a file under it.
  settings->set_variable("$C1", nullptr);
  settings->set_variable("$C2", "");
  settings->set_variable("$C1", "");
  design_read_position = &common_part.source_line;
  current_part = -1;
  auto prepare = [&] {
    config = base;
    if (tech == tech_choice_clan) config.change_prefix('c');
  };
  prepare();
  if ((config.collect_tech_flags() & tech_not_clan) == 0) {
    // A silent pass first: the pod space is known only at the end of a
    // pass, and the readout names it at its start. A base that does not
    // complete by itself prints nothing; its configurations print theirs.
    char scratch[design_message_size];
    output_enabled = 0;
    if (complete_try(scratch, completion_pods_empty) == 0) {
      int pod_space = unused_weight;
      prepare();
      output_enabled = 1;
      // One summary line per configuration: the base's own is left out.
      int summary_lines = settings->summary_lines;
      settings->summary_lines = 0;
      unused_weight = pod_space;
      complete_try(scratch, completion_pods_empty);
      settings->summary_lines = summary_lines;
    }
  }
  config = base;
  settings->set_variable("$C1", nullptr);
  settings->set_variable("$C2", nullptr);
}

int mech_design::complete() {
  completion_stopped = 0;
  // Numbering alike items and placing them take time in the square of their
  // count: a configuration with more items than any unit holds is refused.
  int most_items = design_limits::items().high;
  auto items_of = [](const design_part& part) {
    return part.weapons.count + part.ammunition.count + part.equipment.count;
  };
  int most_in_a_part = 0;
  for (int p = 0; p < parts.count; ++p) most_in_a_part = std::max(most_in_a_part, items_of(parts[p]));
  if (items_of(common_part) + most_in_a_part > most_items) {
    (this->*report)(settings->reader_mode != 0 ? -1 : 1, "more than %d items in a configuration\n", most_items);
    return 0;
  }
  // Readers bound each arm change to -4..4; whether the common part's and a
  // pod's changes together keep every arm a row of the arm table is a
  // question of the whole design, refused here as a design error.
  for (int p = -1; p < parts.count; ++p) {
    // The common part alone once; then with each pod.
    if (p >= 0 && parts[p].part_kind != part_pod) continue;
    string2 fault = arm_changes_fault(common_part, p >= 0 ? &parts[p] : nullptr);
    if (fault.text[0] != '\0') {
      (this->*report)(settings->reader_mode != 0 ? -1 : 1, "%s\n", fault.text);
      return 0;
    }
  }
  config.part().reset();
  for (int& arm : config.arm_type) arm = -1;
  config.merge_part(common_part);
  config.used_locations = used_locations_of(config);

  int candidates[design_count];
  int candidate_count = 0;
  for (int t = 0; t < design_count; ++t) {
    if (type_holds(design_table[t], config.used_locations)) candidates[candidate_count++] = t;
  }
  if (candidate_count == 0) {
    (this->*report)(settings->reader_mode != 0 ? -1 : 1, "no design possible cause slots\n");
    return 0;
  }
  config.several_types = candidate_count > 1;
  if (parts.count == 0 && config.omni == 0) {
    design_part& single = parts.insert(-1);
    single.part_kind = part_single;
    single.source_line = common_part.source_line;
  }
  // A trial leaves config as it found it but for the design type and what
  // every pass sets again first (the type's slot capacities and links, the
  // derived names), so neither the candidates of a type search nor the final
  // pass need a copy of the design as read; a failed search gives back those
  // few fields alone.
  int tech = tech_undecided;
  int chosen = config.design_type;
  kept_trial kept;
  // The coded text of a failure; the candidates' texts joined need room for all.
  string2 failure;
  int result = 0;

  if (config.design_type != -1) {
    int allowed = 0;
    for (int c = 0; c < candidate_count; ++c) allowed |= candidates[c] == config.design_type;
    if (!allowed) {
      (this->*report)(settings->reader_mode != 0 ? -1 : 1, "design \"%s\" ist not possible.\n",
                      design_table[config.design_type].name);
      return 0;
    }
    char scratch[design_message_size];
    complete_design_type(scratch, 0, tech, &kept);
    if (completion_stopped) return 0;
    chosen = config.design_type;
  } else {
    const pass_setup as_read(config);
    memarr<candidate> records;
    int best_type = -1;
    int best_result = 0;
    int unique = 0;
    int taken = 0;
    for (int c = 0; c < candidate_count && !taken; ++c) {
      int t = candidates[c];
      config.design_type = t;
      candidate& record = records.insert(-1);
      record.design_type = t;
      record.tech = tech_undecided;
      record.messages[0] = '\0';
      record.result = complete_design_type(record.messages, 0, record.tech, &kept);
      if (completion_stopped) return 0;
      if (record.result == 0 && t == design_mech && (settings->show_all & 1) == 0) {
        tech = record.tech;
        chosen = design_mech;
        taken = 1;
      } else if (best_type == -1 || record.result == 0) {
        best_type = t;
        best_result = record.result;
        unique = 1;
      } else if (record.result == best_result) {
        unique = 0;
      }
    }
    if (!taken) {
      if ((settings->show_all & 1) || !unique) {
        for (int r = 0; r < records.count; ++r) {
          if (r > 0) failure += '|';
          failure += records[r].messages;
        }
        as_read.give_back(config);
        config.design_type = -1;
        return report_failure(failure);
      }
      chosen = best_type;
      for (int r = 0; r < records.count; ++r) {
        if (records[r].design_type == best_type) {
          tech = records[r].tech;
          break;
        }
      }
    }
  }
  if (before_writing && !before_writing(chosen)) return 0;
  // The last trial left config as the final pass would leave it. A final
  // pass that writes nothing and would repeat that trial's kept tries is
  // left out: its outcome is taken over instead.
  if (writes_nothing(*settings) && kept.repeats(chosen, tech, parts)) {
    take_kept_trial(*this, kept);
    return 1;
  }
  config.design_type = chosen;
  char final_text[2 * design_message_size];
  final_text[0] = '\0';
  result = complete_design_type(final_text, 1, tech);
  if (completion_stopped) return 0;
  if (result == 0) return 1;
  failure = final_text;
  return report_failure(failure);
}

int mech_design::report_failure(string2 coded) {
  if (config.design_type != -1) {
    coded += ";;d:";
    coded += design_table[config.design_type].name;
  }
  print_message_table(failure_table, coded.text);
  (this->*report)(settings->reader_mode != 0 ? -1 : 1, "%s", failure_table.text);
  return 0;
}

namespace {

// An equipment statement of a design block whose code did not parse leaves
// its items without a row (-1); completion must not read such a row.
bool has_equipment_without_row(const design_part& part) {
  for (int i = 0; i < part.equipment.count; ++i) {
    if (part.equipment[i].code < 0 || part.equipment[i].code >= equipment_count) return true;
  }
  return false;
}

}  // namespace

void mech_design::finish() {
  switch (link_state) {
    case link_configuration: {
      needed_resource& entry = needed.insert(-1);
      entry.name = string2("mech ") + normalize_resource_name(config.names.full_name);
      // The database stores the loaded design through the slot; a
      // mech_design is a resource at the same address.
      entry.slot = reinterpret_cast<resource**>(&link_target);
      check_when_loaded = 1;
      break;
    }
    case link_complete:
      check_when_loaded = 1;
      break;
    default:
      panic(__FILE__, __LINE__);
  }
}

string2 mech_design::check(output_settings* given) {
  output_settings* remembered = settings;
  // Settings of its own write nothing; a failure is reported at the level
  // that returns, into check's answer alone.
  output_settings* own = given == nullptr ? new output_settings() : nullptr;
  if (own != nullptr) own->reader_mode = mode_keep_name;
  settings = given != nullptr ? given : own;
  report_before_check = report;
  report = &mech_design::keep_check_report;
  check_reports = string2();
  auto answer = [&](string2 text) {
    settings = remembered;
    report = report_before_check;
    report_before_check = nullptr;
    delete own;
    return text;
  };
  if (link_state == link_configuration) {
    parts.clear();
    design_part& part = parts.insert(-1);
    part = common_part;
    snprintf(part.configuration_name, sizeof part.configuration_name, "%s",
             config.names.configuration);
    part.part_kind = part_pod;
    config = link_target->config;
    common_part = link_target->common_part;
    link_state = link_target->link_state;
    link_target = nullptr;
  } else if (link_state != link_complete) {
    panic(__FILE__, __LINE__);
  }
  common_part.owner_config = &config;
  for (int p = 0; p < parts.count; ++p) parts[p].owner_config = &config;

  bool unknown_equipment = has_equipment_without_row(common_part);
  for (int p = 0; p < parts.count; ++p) unknown_equipment = unknown_equipment || has_equipment_without_row(parts[p]);
  if (unknown_equipment) return answer(string2("equipment without a known code\n"));

  // A design that fails answers with what it reported instead of ending the
  // caller; a refusal before any type was tried leaves no table.
  if (!complete()) return answer(check_reports.text[0] != '\0' ? check_reports : failure_table);
  settings->set_variable("$D", design_classes[design_table[config.design_type].design_class].short_word);
  write_exports();
  return answer(string2());
}

void mech_design::keep_check_report(int exit_code, const char* format, ...) {
  // A report quotes design texts and may be longer than string2's formatter
  // takes: measured first, then formatted whole.
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  int length = vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string formatted(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) vsnprintf(formatted.data(), formatted.size() + 1, format, again);
  va_end(again);
  string2 text(formatted.c_str());
  check_reports += text;
  const output_channel& messages = settings->channels[channel_messages];
  if ((messages.flags & channel_active) && messages.writer != nullptr)
    (this->*report_before_check)(exit_code, "%s", text.text);
}
