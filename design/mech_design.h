#pragma once
// One unit design: the design as read (base configuration, common part, the
// parts of its pod configurations), the configurations the completion made
// from it, where its outputs go, the working values of the completion, the
// readouts and the record sheet, and the handler that reports errors about
// it. A resource, so the resource database can hold designs too.

#include <cstdarg>
#include <memory>

#include "design/design_config.h"
#include "design/output_settings.h"
#include "lib/design_error.h"
#include "lib/ps_value.h"
#include "lib/resource.h"

// link_state values.
enum design_link_state { link_configuration = 0, link_complete = 1, link_read = 2 };

class mech_design : public resource {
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
  int readout_total = 0;
  int current_part = -1;
  int output_enabled = 0;
  int slot_state = 0;
  int running_weight = 0;
  int weight_tolerance = 0;
  int battle_value = 0;
  int combat_value = 0;
  int combat_value_valid = 0;
  int cost_state = 0;
  int costs[5] = {};
  int costs_valid[5] = {};
  int readout_work[6] = {};
  int unused_weight = 0;
  char file_name[256] = "";
  int alternative_sides = 0;
  int alternative_weight = 0;
  int targeting_weight = 0;
  int slot_overflow = 0;
  int sheet_state = 0;
  memarr<int> sheet_boxes;    // layout values of the record sheet
  memarr<int> sheet_columns;  // layout values of the record sheet
  ps_value sheet_origin = ps_value(0);
  int sheet_page[2] = {};
  report_handler report;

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
  // Texts of a named section go only to the channels whose sections list
  // names it; a NULL or empty section reaches every readout channel.
  void print_section_text(const char* section, string2 text);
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

 private:
  void copy_from(const mech_design& other);
  // Holds the settings this design made (or shares with the design it was
  // copied from); empty for the caller's settings.
  std::shared_ptr<output_settings> made_settings;
  void report_with(design_error_heading heading, int exit_code, const char* format,
                   va_list arguments) __attribute__((format(printf, 4, 0)));
  // Calls action on the writer of every open active readout channel, 1 to 5.
  template <typename Action>
  void for_readout_channels(Action action);
};
