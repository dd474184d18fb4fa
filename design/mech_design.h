#pragma once
// One unit design: the design as read (base configuration, common part, the
// parts of its pod configurations), the configurations the completion made
// from it, where its outputs go, the working values of the completion, the
// readouts and the record sheet, and the handler that reports errors about
// it. A resource, so the resource database can hold designs too.

#include <cstdarg>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "design/completion_figures.h"
#include "design/design_config.h"
#include "design/output_settings.h"
#include "design/placement_queue.h"
#include "lib/design_error.h"
#include "lib/ps_value.h"
#include "lib/resource.h"
#include "readout/sheet_records.h"

struct diagram_block;
struct kept_trial;
struct walker_pass_state;
struct printed_items;
struct unit_types;

// A design reader: (handle, file name, status, message) -> 1 with a design or
// a message, 0 when the file holds no further design. Status bits below.
class mech_design;
typedef int (mech_design::*design_reader)(void** handle, const char* file_name, int* status,
                                          string2* message);
inline constexpr int reader_check_file_name = 2;
inline constexpr int reader_keeps_handler = 4;

// link_state values.
enum design_link_state { link_configuration = 0, link_complete = 1, link_read = 2 };

// One weapon of a battle point value weapon list: its index in the
// configuration's weapon list and its sort key, point value per heat
// (9999.0 for a weapon without heat).
struct weapon_value_record {
  int index;
  double key;
};

// After a final pass: each part's used overrides under their generic keys,
// each once; the keys every part used move to the common part; each
// completed configuration gets its part's own list.
void sort_used_overrides(memarr<design_part>& parts, design_part& common_part,
                         memarr<design_config>& configs);

// The working figures of a completion (completion_figures) are fields of the
// design itself.
class mech_design : public resource, public completion_figures {
 public:
  // The message handler: exit code (negative: report and go on), format, arguments.
  typedef void (mech_design::*report_handler)(int exit_code, const char* format, ...);

  output_settings* settings;
  int owns_settings;
  design_config config;
  design_part common_part;
  memarr<design_part> parts;
  memarr<design_config> configs;
  int link_state;
  mech_design* link_target;  // not owned
  int current_part = -1;
  int output_enabled = 0;
  char file_name[256] = "";
  // Kept from the record sheet's preparation passes for placing later blocks.
  int crit_table_height = 0;
  memarr<armor_box> armor_boxes;
  memarr<armor_link> armor_links;
  ps_value armor_diagram_height = ps_value(0);
  int ammo_block_width = 0;   // 0 and 0 without ammunition
  int ammo_block_height = 0;
  memarr<ammo_line> ammo_lines;
  report_handler report;
  // Called by the completion once the design's type is chosen, before its
  // final pass opens any output: false stops the completion (the check has
  // said why). The reading driver checks the file's name there.
  std::function<bool(int design_type)> before_writing;
  // Set by a reader that passed over something of its file without reading
  // it as a design (a commented or malformed line of a list, a record
  // marked deleted, a cut last record): the file holds more than its designs.
  int input_passed_over = 0;
  // Set by a writer whose output could not carry a configuration of the
  // design whole (a mechlist line cut to fit, or written as no design
  // line): the output's name. The design's file holds what that output
  // lacks.
  const char* output_not_whole = nullptr;
  // Set by the reading driver when an output the run asked for took
  // nothing of one of the file's designs, whatever its kind (no record
  // sheet is drawn for a vehicle, no design list line written for an
  // aircraft): which output, and which design. The first such is kept.
  std::string output_without_design;

  // The importers of the print tool's foreign design files (design reader
  // protocol), and the mechlist line that ended the previous design read
  // from a list and starts the next.
  int import_mdesign(void** handle, const char* file_name, int* status, string2* message);
  int import_mechlist(void** handle, const char* file_name, int* status, string2* message);
  char mechlist_pending_line[256] = "";

  // Without settings the design makes and owns its own.
  explicit mech_design(output_settings* given = nullptr);
  // A copy uses the settings of the original. Settings a design made are
  // owned by it and its copies together and freed with the last of them, so
  // no copy or assignment can free what another still uses. The copy's
  // configuration reads into its own parts.
  mech_design(const mech_design& other);
  mech_design& operator=(const mech_design& other);
  ~mech_design() override;

  // Designs have no resource-file form to write: an internal error.
  void write(FILE* file) override;

  // Back to an empty design as a reader sees it. The completed
  // configurations stay until the completion replaces them.
  void reset();

  // The reader of the old design format (design reader protocol): reads the
  // whole file named into this design on the first call, 0 on the next.
  int import_oldvok(void** handle, const char* file_name, int* status, string2* message);

  // The message handlers: the heading names the line being read, the design
  // file, or nothing; then the message. See report_design_message.
  void report_design_error_at_line(int exit_code, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  void report_design_error_in_file(int exit_code, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  void report_design_error(int exit_code, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  // A note about the design that ends nothing (what an output could not
  // hold of it), as one text on the message channel.
  void write_design_note(const string2& text);

  // Readout tables: rows go to every readout channel; running_weight sums
  // every row added, readout_total the rows printed since the last footer.
  void add_readout_row(int print, const char* name, int value, const char* text1,
                       const char* text2, const char* text3);
  void print_readout_row(const char* name, int value, const char* text1, const char* text2,
                         const char* text3);
  void begin_readout_table(string2 spec);
  void end_readout_table();
  void reset_readout_sums();
  void print_readout_total();
  // The cells of a table row, to be written before the next row is made:
  // every row refills the same cells.
  memarr<string2>& row_cells(std::initializer_list<const char*> texts);
  // Texts of a named section go only to the channels whose sections list
  // names it; a NULL or empty section reaches every readout channel.
  void print_section_text(const char* section, const string2& text);
  void printf_section(const char* section, const char* format, va_list* arguments)
      __attribute__((format(printf, 3, 0)));

  // The section printers of the readouts.
  void printf_cost(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void printf_combatvalue(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void printf_bpv(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void print_avail(string2 text);
  void print_readout(string2 text);
  void printf_readout(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // 1 while readout output is written: output_enabled and a readout channel active.
  int readout_on() const;
  // 1 while the named section's text reaches some readout channel; the
  // sections build their texts only then and compute their figures always.
  int section_on(const char* section) const;

  // Tables of a named section go only to the channels whose sections list
  // names it, like print_section_text; nothing is added to the sums.
  void begin_section_table(const char* section, string2 spec);
  void section_table_row(const char* section, const memarr<string2>& cells);
  void end_section_table(const char* section);
  // A readout line around one outside text (a make or a name from the design
  // file), which each channel escapes for its own format so that it is never
  // read as markup; reaches every readout channel like print_readout_row.
  void print_outside_text_row(const char* before, const char* text, const char* after);

  // The general information, technology and combat value sections of a
  // readout; the design class is 1 walker, 2 vehicle, 3 aircraft.
  void print_info(int design_class);
  // One labelled entry; the value is a comma list of alternatives.
  void print_info_line(const char* title, const char* value, const char* prefix = nullptr,
                       int force_list = 0);
  void print_tech(int design_class);
  void print_tech_row(const char* name, int tech_flags);
  void print_combat_value(int design_class);
  void add_cv_row(const char* name, int count, int x, int factor, int fixed);
  void add_cv_value_row(const char* name, const char* formula, int value);

  // The design writers. Each writes the completed design as it stands and
  // changes nothing of it: the old line format, the block format (one
  // design with its configuration blocks), and the line of the mechlist for
  // the configuration now in config.
  void export_oldvok(FILE* file);
  void export_vok(FILE* file);
  void export_mechlist(mfile* list);
  // The design in each active export channel's format; a channel whose
  // file could not be opened (already reported) is passed over.
  void write_exports();

  // The record sheet of the configuration in config: one PostScript page on
  // the stream, which stays open.
  void print_record_sheet(FILE* stream);
  // Its preparation passes, which measure the blocks and write nothing but
  // the width and maximum definitions later drawing uses ...
  void prepare_weapon_table();
  void prepare_crit_table();
  void prepare_crit_systems();
  void prepare_heat_sinks();
  void layout_armor_diagram();
  void layout_armor_group(ps_value x, ps_value& y, const diagram_block& group);
  int find_armor_box(int location, int start) const;
  void measure_heat_scale();
  void measure_unit_data();
  void measure_pilot_data();
  void prepare_ammo_block();
  void measure_missile_table();
  // ... and its blocks, each drawn with its top-left corner at (x, y).
  void draw_title(ps_value x, ps_value y);
  void draw_armor_diagram(ps_value x, ps_value y);
  void draw_location_box(int name_text, const char* const* lines, int line_count, int points,
                         int lost, ps_value x, ps_value y, int intact, ps_value bottom);
  void draw_crit_table(ps_value x, ps_value y);
  void draw_crit_systems(ps_value x, ps_value y);
  void draw_heat_sinks(ps_value x, ps_value y);
  void draw_location_slots(int name_text, ps_value x, ps_value y, const location_slots& slots);
  void draw_unit_data(ps_value x, ps_value y);
  void draw_pilot_data(ps_value x, ps_value y);
  void draw_heat_scale(ps_value x, ps_value y);
  void draw_missile_table(ps_value x, ps_value y);
  void draw_weapon_table(ps_value x, ps_value y, const weapon_table_part& part);
  void draw_ammo_block(ps_value x, ps_value y, const sheet_part& part);
  // The text of one weapons-inventory cell; returns its number of lines.
  int weapon_cell_text(string2& buffer, int column, int weapon, int weapon_mode, int ammo_row,
                       int ammo_mode) const;

  // Completion steps shared by the design classes. The message buffer holds
  // design_message_size characters; each step leaves its coded record there.
  // A rule key counts as overridden when it is a word of the configuration's
  // effective_overrides; rule_overridden then records it as used.
  void record_used_override(int rule);
  void record_used_overrides(list_code rules);
  int rule_overridden(int rule);
  // item names the component in the rule's message.
  int check_location_rule(int& mask, char* message, const char* item, const char* allowed, int rule,
                          const location_list& where, int& override_used);
  void add_rounding(int& weight, int amount, int mode);
  void round_up_weight(int& weight, int step, int mode);

  // Placing weapons, equipment and ammunition into slots or the queue.
  // `item` is the item's table row texts (slot label first, for the slots);
  // name_text names the item in messages.
  int assign_item_slots(placement_queue& queue, char* message, location_list& where,
                        const void* item, int name_text, int slot_count, int number,
                        int split_mode, int allowed, component_ref ref, int* split_override);
  int place_weapon(int index, char* message, placement_queue& queue);
  int place_equipment(int index, char* message, placement_queue& queue, int* done,
                      int* alternative_counter);
  // style 1 or 3 places the bin; queue may be null when nothing is queued.
  int place_ammunition(int index, char* message, placement_queue* queue, int style);

  // Heat sinks (style 1 walker, 2 vehicle, 3 aircraft), turret and power
  // amplifier weights with their weight-table rows.
  int place_heat_sinks(char* message, placement_queue* queue, int style, int print, int heat);
  int turret_weight(int print, int fixed);
  int power_amplifier_weight(int print, int fixed);

  // The weight table's rows of weapons, ammunition, equipment and armour.
  int print_weapons_and_ammo(char* message, int style);
  void print_armor_table(int print, int weight, int points, int mode);

  // 1 for a design of pod configurations (or an omni base without them).
  int is_pod_design() const;

  // The battle point value, cost and availability sections of a readout.
  // The first two compute and keep their figures whether or not readout
  // output is on; availability keeps none and prints only while it is on.
  // Tables go to the channels whose sections list names the section, the
  // result lines and the availability to every readout channel.
  void print_bpv();
  // The heat-limited point value of one weapon list (records of the
  // configuration's weapons), its working in text.
  double heat_limited_weapon_value(memarr<weapon_value_record> list, string2& text);
  void print_cost(int design_class);
  void set_cost_stage(int stage);
  void add_cost_row(const char* name, int base, int multiplier, int tonnage, int factor, int divisor);
  void add_cost_value_row(const char* name, int value, const char* formula);
  typedef void (mech_design::*text_writer)(string2 text);
  void print_availability(int design_class);
  void print_availability_list(const char* title, memarr<availability_entry> list, text_writer writer);
  void print_entries_availability(const char* title, const availability_entry* entries, int count,
                                  text_writer writer);


  // The reading driver: reads every design of the file with the reader,
  // completes, exports and lists each one. 1 when the whole file was read
  // and accepted. In reader_mode 2 new_name receives a free file name
  // derived from the design, which is then not listed.
  int read_designs(const char* file_name, design_reader reader, string2* new_name);
  // The same, showing each design it accepts to each_design before letting
  // the design go: the completed configurations and the common part, whose
  // used overrides the configurations do not repeat.
  typedef std::function<void(const mech_design& design)> design_visitor;
  int read_designs(const char* file_name, design_reader reader, string2* new_name,
                   const design_visitor& each_design);

  // The completion: 1 when every configuration was completed (one entry of
  // configs each), 0 when the design failed and its table was reported.
  int complete();
  // Every configuration under config's design type; final 0 is a silent
  // trial. tech: -1 undecided, 0 Inner Sphere, 1 Clan, -2 neither. A trial
  // given kept fills it with its tries under the technologies it chose.
  int complete_design_type(char* message, int final, int& tech, kept_trial* kept = nullptr);
  // The resource operations: what a loaded design needs, and its completion.
  void finish() override;
  string2 check(output_settings* given) override;
  // The table of the last failed completion.
  string2 failure_table;
  // The handler while check runs: each report is kept as check's answer and
  // goes on to the handler before it only where the caller gave a message
  // channel, so that a failing design is refused with its text and never
  // ends the caller.
  void keep_check_report(int exit_code, const char* format, ...) __attribute__((format(printf, 3, 4)));

  // Completion of one configuration under one design type and technology:
  // the checks every class shares, then the class's own completion. Modes
  // and results as complete_design_type passes and takes them.
  int complete_common(char* message, int mode);
  // 0, or 200 when the component may not go on the design's class or type.
  int check_compatibility(char* message, const char* component, const unit_types& types);
  // 0 matched, 1 weight wasted, 100 overweight; writes the summary line of
  // the final pass.
  int check_weight_match(char* message, int mode);
  int complete_mech(char* message, int mode);
  // The engines' ratings from their statements, walk and run, the engines'
  // heat sinks, and the engine rules: 0, 1 (capacity wasted), 2 (engine
  // parts), 100 (rules) or 400 (contradicting statements).
  int check_engines(char* message);
  // The engines' critical slots: the engine proper from its row's slot
  // pattern, the parts of a split engine where the design puts them or
  // queued; counts the hits per critical-hit entry. 0 or 2.
  int place_engines(char* message, placement_queue& queue);
  // The walker's special weapon mounts: checks each weapon's mount, forms the
  // mount groups (numbering them where the mount asks), adds the mount weight
  // rows and places or queues the mounts' slots. 0, 2 or 100.
  int place_weapon_mounts(char* message, placement_queue& queue);
  // The internal structure's and then the muscles' critical slots: given
  // locations get theirs, the others are queued. 0 or 2.
  int place_structure_slots(char* message, placement_queue& queue);
  // Cockpit systems (moved where the design relocates the cockpit),
  // gyroscope, turret ring and the arm and leg actuators; counts the legs.
  // 0, 2 (illegal hits) or 100 (cockpit not movable there).
  int place_fixed_slots(char* message);
  // The armour: mode 1 walker, 2 vehicle, 3 or 4 aircraft (bit 0x20: ten
  // cockpit points come free; bit 0x40 reaches the armour table). Sets the
  // armour's per-location table and totals and its weight in
  // readout_work[0]; queue may be null when no armour slot can be left over.
  // 0, 1 (points wasted), 2, 100, 200 or 400.
  int distribute_armor(char* message, int mode, placement_queue* queue);
  int complete_vehicle(char* message, int mode);
  int complete_aircraft(char* message, int mode);

  // The walker completion: one pass from the arm actuators to the record
  // sheet (a restart is asked for in the state), the slot allocator that
  // gives the queued parts their locations, the check of overfull locations,
  // and the slot report of a pod design's base.
  int complete_mech_pass(char* message, int mode, walker_pass_state& state);
  int choose_arm_actuators(char* message, walker_pass_state& state);
  int allocate_slots(char* message, walker_pass_state& state);
  int check_overfull_locations(char* message, walker_pass_state& state);
  void print_allocation_report(const placement_queue& queue);
  // The closing notes of a walker readout: sources, the rules it breaks,
  // the parts the record sheet leaves unassigned, and the links of the HTML
  // readout.
  void print_walker_notes(const placement_queue& unassigned, int mode);
  // Set when a completion step reported through the handler and the
  // handler returned: every further try ends at once and complete gives 0.
  int completion_stopped = 0;
  // Notes of a completion step for the developer, printed to standard
  // error; each try keeps the texts of its own in completion_notes.
  void print_note(const char* format, ...) __attribute__((format(printf, 2, 3)));
  string2 completion_notes;

 private:
  void copy_from(const mech_design& other);
  // Steps of complete_common; the first two return 0 when the program's
  // handler returned from a fatal report.
  int build_effective_overrides();
  int replace_ammunition();
  int check_ammo_pairing(char* message);
  int check_weapon_conflicts(char* message);
  int check_all_compatibility(char* message);
  void write_summary_line(int mode, int tonnage, int weight, int tolerance);
  int complete_try(char* message, int mode);
  // In the final pass of a pod design, the base alone with its readout
  // before the first configuration: the base's mass, engine, speeds,
  // armour, equipment and pod space, which the configurations leave out.
  void print_pod_base(const design_config& base, int tech);
  int report_failure(string2 coded);
  int arm_flags(int location) const;
  int tenth_weight(const int sums[2], int print, int fixed, int step, const char* const names[3]);
  int common_rows_printed() const;
  int print_items(char* message, int print, int fixed, int style, printed_items& printed);
  int print_weapon_row(char* message, int print, int index, int style, printed_items& printed);
  void print_ammo_row(int print, int index, int style, printed_items& printed);
  void print_equipment_row(int print, int index, int style, printed_items& printed);
  void print_pod_heat_sinks(int style);
  void place_fixed_slot(int location, int system, int kind, int index, int sub_index, int hit);
  int place_component_slots(char* message, placement_queue& queue, const placed_component& component,
                            const int* texts, int slots, int kind, int rule);

  // Holds the settings this design made (or shares with the design it was
  // copied from); empty for the caller's settings.
  std::shared_ptr<output_settings> made_settings;
  // What check's handler kept, and the handler it goes on to.
  string2 check_reports;
  report_handler report_before_check = nullptr;
  void report_with(design_error_heading heading, int exit_code, const char* format,
                   va_list arguments) __attribute__((format(printf, 4, 0)));
  // Calls action on the writer of every open active readout channel, 1 to 5.
  template <typename Action>
  void for_readout_channels(Action action);
  // The cells of the table row being written: one set kept for every row
  // of every table, since a row is written before the next is made. Not
  // copied.
  memarr<string2> kept_row_cells;
  // What the channels' writers of the current line or row have in common,
  // worked out by the first of them. Not copied.
  markup_share kept_share;
  markup_share kept_second_share;
};
