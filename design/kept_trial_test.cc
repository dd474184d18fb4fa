// The tries a trial keeps, and a completion that takes them over instead of
// a final pass: it must leave the design exactly as the final pass does, for
// the bundled designs and for variants of them that fail.

#include "design/kept_trial.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "design/mech_design.h"

namespace {

namespace fs = std::filesystem;

// Each row runs twice, once through the combat value and once through the cost, so both columns
// have to follow the same rule.
TEST(KeptTry, PartSettledOnlyWhenTheFinalValueIsKnown) {
  // before and after go into the kept try, at_end is the part's value when the trial is over, and
  // settled is the answer expected from part_settled.
  struct row {
    int before, after, at_end;
    int settled;
  };
  // A value the try changed is the try's own; one it left alone is the try's
  // only when nothing changed it afterwards.
  const row rows[] = {
      {-1, 500, 500, 1},  // set by the try, kept to the end
      {-1, 500, 700, 1},  // set by the try, a later try set another
      {-1, -1, -1, 1},    // left alone, nothing changed it
      {-1, -1, 700, 0},   // left alone or set to the same: cannot tell
      {300, 300, 300, 1},
  };
  for (const row& r : rows) {
    for (int cost_column = 0; cost_column <= 1; ++cost_column) {
      SCOPED_TRACE(testing::Message() << r.before << " " << r.after << " " << r.at_end << " cost " << cost_column);
      kept_try kept;
      design_part now;
      // A kept try starts with 0 for both figures before and after, so 0 here makes the untested
      // column count as unchanged. The answer then hangs on the tested column alone.
      now.cost = now.combat_value = 0;  // the other column as the kept try left it
      if (cost_column) {
        kept.before.cost = r.before;
        kept.after.cost = r.after;
        now.cost = r.at_end;
      } else {
        kept.before.combat_value = r.before;
        kept.after.combat_value = r.after;
        now.combat_value = r.at_end;
      }
      EXPECT_EQ(kept.part_settled(now), r.settled);
    }
  }
}

// Every listed field gets a number of its own, 11 to 29 over the 19 fields, so a figure that is
// skipped or given back to the wrong field shows up as a mismatch.
TEST(CompletionFigures, GivesBackWhatItTook) {
  mech_design design;
  // Pointers let the filling, the spoiling and the check walk the same fields in the same order.
  // Arrays are sampled at two places, such as costs 0 and 4, so a copy of the first element alone
  // would fail.
  int* fields[] = {&design.readout_total,      &design.slot_state,        &design.running_weight,
                   &design.weight_tolerance,   &design.battle_value,      &design.combat_value,
                   &design.combat_value_valid, &design.cost_state,        &design.unused_weight,
                   &design.alternative_sides,  &design.alternative_weight, &design.targeting_weight,
                   &design.slot_overflow,      &design.costs[0],          &design.costs[4],
                   &design.costs_valid[0],     &design.costs_valid[4],    &design.readout_work[0],
                   &design.readout_work[5]};
  int value = 11;
  for (int* field : fields) *field = value++;
  completion_figures figures;
  figures.take_from(design);
  // -7 lies outside 11 to 29, so a field that give_to leaves out cannot pass by still holding its
  // old value.
  for (int* field : fields) *field = -7;
  figures.give_to(design);
  value = 11;
  for (int* field : fields) EXPECT_EQ(*field, value++);
}

// Starts from a trial that does repeat and then breaks one condition at a time, each on a fresh
// trial, so every 0 can be put down to that one condition.
TEST(KeptTrial, RepeatsOnlyEveryTryUnderTheChosenTypeAndTechnology) {
  memarr<design_part> parts;
  parts.insert(-1);
  parts.insert(-1);
  // The lambda holds parts by reference and reads their values when it is called, so a trial built
  // after a part changes would record the changed value.
  auto trial = [&]() {
    kept_trial kept;
    kept.design_type = 4;
    for (int i = 0; i < 2; ++i) {
      kept_try& done = kept.tries.insert(-1);
      done.tech = 0;
      // Tries that left the parts' values alone.
      done.before.cost = done.after.cost = parts[i].cost;
      done.before.combat_value = done.after.combat_value = parts[i].combat_value;
    }
    return kept;
  };
  // The one case that must give 1. Without it, the zeros below would also come from a function
  // that always refuses.
  EXPECT_EQ(trial().repeats(4, 0, parts), 1);
  EXPECT_EQ(trial().repeats(0, 0, parts), 0) << "another type";
  EXPECT_EQ(trial().repeats(4, 1, parts), 0) << "another technology";
  // The type matches here, so only the missing tries can cause the refusal. A mere loop over the
  // tries would find nothing wrong in an empty list.
  kept_trial none;
  none.design_type = 4;
  EXPECT_EQ(none.repeats(4, 0, parts), 0) << "no tries";
  kept_trial one_failed = trial();
  one_failed.tries[1].tech = -1;
  EXPECT_EQ(one_failed.repeats(4, 0, parts), 0);
  // Both tries hold -1 and -1 is also the technology asked for, so comparing the two for equality
  // is not enough: -1 has to be refused as such.
  kept_trial all_failed = trial();
  all_failed.tries[0].tech = all_failed.tries[1].tech = -1;
  EXPECT_EQ(all_failed.repeats(4, -1, parts), 0) << "no technology chosen";
  kept_trial refused = trial();
  refused.tries[0].refused = 1;
  EXPECT_EQ(refused.repeats(4, 0, parts), 0);
  // Has to be built before the cost changes below. Its second try then holds the old cost both
  // before and after, and with 1234 at the end nobody can tell what that try left.
  kept_trial unsettled = trial();
  parts[1].cost = 1234;  // changed after a try that did not change it
  EXPECT_EQ(unsettled.repeats(4, 0, parts), 0);
}

// ---- Both ways on real designs ----

fs::path bundled_directory() {
  // Without the variable the path is relative, ../mech/allmechs, so the test then has to run one
  // level below the source directory.
  const char* source = std::getenv("VOK_SOURCE_DIR");
  return fs::path(source ? source : "..") / "mech" / "allmechs";
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The design file and variants of it: other tonnages (which fail), no stated
// design type, no ammunition, every weapon twice.
std::vector<std::pair<std::string, std::string>> variants(const std::string& text) {
  // change returns the whole replacement with its line end, so it can drop a line by returning
  // nothing or double it by returning two. A last line without a line end gains one from the
  // changes used here.
  auto each_line = [&](auto change) {
    std::istringstream in(text);
    std::string line;
    std::string out;
    while (std::getline(in, line)) out += change(line);
    return out;
  };
  auto tonnage = [&](int added) {
    return each_line([added](const std::string& line) {
      // rfind with position 0 looks only at the start of the line, so it serves as a test for the
      // prefix.
      if (line.rfind("tonnage=", 0) != 0) return line + "\n";
      // The prefix is 8 characters long, so atoi starts at the number: "tonnage=50" becomes
      // "tonnage=55" with 5 added and "tonnage=40" with -10. Whatever followed the number on that
      // line is dropped.
      return "tonnage=" + std::to_string(std::atoi(line.c_str() + 8) + added) + "\n";
    });
  };
  return {
      {"orig", text},
      {"tplus5", tonnage(5)},
      {"tminus10", tonnage(-10)},
      {"nodesign", each_line([](const std::string& line) { return line.rfind("design=", 0) == 0 ? std::string() : line + "\n"; })},
      {"noammo", each_line([](const std::string& line) { return line.rfind("ammo=", 0) == 0 ? std::string() : line + "\n"; })},
      {"dblweap", each_line([](const std::string& line) {
         return line.rfind("weapon=", 0) == 0 ? line + "\n" + line + "\n" : line + "\n";
       })},
  };
}

// The stream owns the buffer's address and size until it is closed, so the string is built only
// after fclose. The buffer comes from malloc and is the caller's to free.
std::string text_of_stream(const std::function<void(FILE*)>& write) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  write(stream);
  fclose(stream);
  std::string text(buffer, size);
  free(buffer);
  return text;
}

void describe_part(std::ostringstream& out, const design_part& part) {
  out << " used[" << part.used_overrides << "] effective[" << part.effective_overrides << "] rules["
      << part.override_rules << "] cost " << part.cost << " cv " << part.combat_value << " kind " << part.part_kind;
}

// Writes the configuration as labelled text, so that two designs can be compared as strings and a
// mismatch shows which value differs.
std::string describe_config(const design_config& c) {
  std::ostringstream out;
  out << "type " << c.design_type << " name[" << c.names.full_name << "|" << c.names.designation << "|"
      << c.names.list_name << "|" << c.names.family << "|" << c.names.configuration << "] tons " << c.tonnage
      << " walk " << c.walk << " run " << c.run << " jump " << c.jump << "/" << c.torso_jump << " sinks "
      << c.heat_sinks << "/" << c.heat_sink_type << " legs " << c.legs << " operational " << c.operational
      << " used_locations " << c.used_locations << " several " << int(c.several_types);
  describe_part(out, c.part());
  for (int l = 0; l < location_count; ++l) {
    const location_slots& slots = c.slots[l];
    out << "\n  loc " << l << " cap " << slots.capacity << " used " << slots.used << " intact " << slots.intact
        << " link " << slots.link << " arm " << c.arm_type[l] << " leg " << c.leg_type[l] << ":";
    for (int s = 0; s < slots.entries.count; ++s) out << " [" << slots.entries[s].label << "#" << slots.entries[s].number << "]";
    out << " armor";
    for (int value : c.armor.table[l]) out << " " << value;
  }
  for (int w = 0; w < c.weapons.count; ++w) {
    const weapon_item& item = c.weapons[w];
    out << "\n  weapon " << item.code << " n" << item.number << " f" << item.fixed << " at " << item.where.count()
        << " dir " << item.direction << " ammo " << item.ammo << " same " << item.same_place_number << " cn "
        << item.code_number;
  }
  for (int a = 0; a < c.ammunition.count; ++a) {
    const ammo_item& item = c.ammunition[a];
    out << "\n  ammo " << item.code << " n" << item.number << " partial " << item.partial_ton << " printed "
        << item.printed << " at " << item.bin.location;
  }
  for (int e = 0; e < c.equipment.count; ++e) {
    const equipment_item& item = c.equipment[e];
    out << "\n  equipment " << item.code << " n" << item.number << " at " << item.where.count() << " tons "
        << item.tons;
  }
  for (int e = 0; e < c.engines.count; ++e) out << "\n  engine " << c.engines[e].type << " " << c.engines[e].value;
  out << "\n  armor " << c.armor.type << " " << c.armor.value << " systems";
  for (int count : c.system_counts) out << " " << count;
  out << "\n";
  return out.str();
}

// Everything a completion leaves in the design that a reader of it can see.
std::string describe(mech_design& design) {
  std::ostringstream out;
  out << "figures " << design.readout_total << " " << design.slot_state << " " << design.running_weight << " "
      << design.weight_tolerance << " " << design.battle_value << " " << design.combat_value << " "
      << design.combat_value_valid << " " << design.cost_state << " " << design.unused_weight << " "
      << design.alternative_sides << " " << design.alternative_weight << " " << design.targeting_weight << " "
      << design.slot_overflow << " costs";
  for (int i = 0; i < 5; ++i) out << " " << design.costs[i] << "/" << design.costs_valid[i];
  out << " work";
  for (int value : design.readout_work) out << " " << value;
  out << "\noutput " << design.output_enabled << " part " << design.current_part << " stopped "
      << design.completion_stopped << " failure[" << design.failure_table.text << "]\nvariables";
  // Names and values are written in list order, so variables set in another order also count as a
  // difference.
  for (int v = 0; v < design.settings->variables.count; ++v) {
    out << " " << design.settings->variables[v].name << "=" << design.settings->variables[v].value;
  }
  // The channel that makes the final pass run is left out.
  for (int c = 0; c < channel_count; ++c) {
    // Only the run with the forced final pass gives this channel its pattern, so its name could
    // differ between two runs that otherwise agree.
    if (c != channel_design_list) out << " [" << design.settings->file_name(c) << "]";
  }
  out << "\ncommon";
  describe_part(out, design.common_part);
  for (int p = 0; p < design.parts.count; ++p) {
    out << "\npart " << p;
    describe_part(out, design.parts[p]);
  }
  out << "\nconfig " << describe_config(design.config);
  for (int c = 0; c < design.configs.count; ++c) out << "configs " << c << " " << describe_config(design.configs[c]);
  return out.str();
}

// A design whose handler keeps what it reports, with its level, and
// returns.
class recording_design : public mech_design {
 public:
  std::string reported;
  // The format attribute counts the hidden this as argument 1, which makes format the third and
  // its values start at the fourth.
  void record(int exit_code, const char* format, ...) __attribute__((format(printf, 3, 4))) {
    va_list arguments;
    va_start(arguments, format);
    string2 text;
    text.vform(format, arguments);
    va_end(arguments);
    reported += std::to_string(exit_code) + ": " + text.text;
  }
};

// When the file cannot be read, completed stays -1, printed holds the import message, and state
// and exports stay empty. Exports are also empty when the completion does not return 1.
struct completion_outcome {
  int completed = -1;
  std::string printed;
  std::string state;
  std::string exports;
};

// Reads and completes the design file; with_final_pass makes the final pass
// run by activating a channel whose file name never expands, so it still
// writes nothing.
completion_outcome complete_file(const fs::path& file, bool with_final_pass, kept_trial* again = nullptr,
                                 int* repeated = nullptr) {
  completion_outcome outcome;
  recording_design design;
  design.settings->reader_mode = 1;
  if (with_final_pass) {
    snprintf(design.settings->channels[channel_design_list].pattern,
             sizeof design.settings->channels[channel_design_list].pattern, "$never");
    design.settings->activate(channel_design_list);
  }
  void* handle = nullptr;
  int status = 0;
  string2 message;
  if (design.import_oldvok(&handle, file.c_str(), &status, &message) != 1) {
    // This pointer is not part of the design and outlives it, so both ways out of the function
    // reset it before the next file is read.
    design_read_position = nullptr;
    outcome.printed = message.text;
    return outcome;
  }
  // The cast turns a member function of the derived class into one of the base. Calling it is
  // valid only on a recording_design, which this design is. It is set after the import, whose
  // message comes back through the argument instead.
  design.report = static_cast<mech_design::report_handler>(&recording_design::record);
  // Only the completion itself is captured. GetCapturedStderr ends the capture, and the reports
  // are appended after it, so how the two were interleaved is not compared.
  testing::internal::CaptureStderr();
  outcome.completed = design.complete();
  outcome.printed = testing::internal::GetCapturedStderr() + design.reported;
  // Taken before the extra trial below, which resets the parts' figures and works on the design
  // again. Neither the state nor the exports must see that.
  outcome.state = describe(design);
  if (outcome.completed == 1) {
    outcome.exports = text_of_stream([&](FILE* stream) { design.export_vok(stream); }) +
                      text_of_stream([&](FILE* stream) { design.export_oldvok(stream); });
    if (again != nullptr) {
      // A trial of the completed design keeps a try of every configuration
      // that a final pass would repeat.
      // As read, the parts hold no cost or combat value.
      for (int p = 0; p < design.parts.count; ++p) design.parts[p].cost = design.parts[p].combat_value = -1;
      // Stays at "none chosen" until the trial stores its choice here, so the trial has to run
      // before repeats is asked.
      int tech = -1;
      char scratch[2048];
      design.complete_design_type(scratch, 0, tech, again);
      *repeated = again->repeats(design.config.design_type, tech, design.parts);
    }
  }
  design_read_position = nullptr;
  return outcome;
}

// Completes each file twice, once plainly and once with the final pass forced, and expects the
// same result, output, state and exports. For the unchanged designs it also checks that a trial's
// tries could be taken over.
TEST(KeptTrial, TakingOverLeavesTheDesignAsTheFinalPassDoes) {
  // The process id keeps test processes that run at the same time out of each other's files.
  fs::path directory = fs::temp_directory_path() / ("kept_trial_test_" + std::to_string(getpid()));
  fs::create_directories(directory);
  int cases = 0;
  int completed = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(bundled_directory())) {
    if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
    for (const auto& [name, text] : variants(read_file(entry.path()))) {
      SCOPED_TRACE(entry.path().filename().string() + " " + name);
      // Each variant overwrites the one before under the bundled file's name. Both runs read the
      // same path, so a message that names the file cannot make them differ.
      fs::path file = directory / entry.path().filename();
      // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
      // file before it is read.
      std::ofstream(file) << text;
      kept_trial again;
      int repeated = -1;
      // Only the unchanged design asks for the extra trial. If that design fails to complete,
      // repeated keeps its -1 and the check for 1 below fails too.
      completion_outcome taken = complete_file(file, false, name == "orig" ? &again : nullptr, &repeated);
      completion_outcome final = complete_file(file, true);
      ++cases;
      completed += taken.completed == 1;
      EXPECT_EQ(taken.completed, final.completed);
      EXPECT_EQ(taken.printed, final.printed);
      EXPECT_EQ(taken.state, final.state);
      EXPECT_EQ(taken.exports, final.exports);
      if (name == "orig") {
        EXPECT_EQ(taken.completed, 1);
        EXPECT_EQ(repeated, 1) << "the final pass of a bundled design is taken over";
      }
    }
  }
  // Reached even after a mismatch, because the checks in the loop are EXPECT and do not leave the
  // test.
  fs::remove_all(directory);
  // Each file gives six variants, so this needs at least 60 design files and catches a directory
  // that is nearly empty.
  EXPECT_GE(cases, 360);
  // Failing variants are compared too, not only designs that complete.
  EXPECT_LT(completed, cases - 60);
}

}  // namespace
