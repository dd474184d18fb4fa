// Operations that the completions of every design class share: overridden
// rules recorded as used, allowed locations, rounding, slot order, dice odds.

#include "design/completion_shared.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "design/fixed_text.h"
#include "design/mech_design.h"
#include "lib/error_core.h"
#include "lib/list_code.h"
#include "string2.h"
#include "tables/coded_messages.h"
#include "tables/location_table.h"
#include "tables/rule_table.h"
#include "tables/text_templates.h"

void write_design_message(char* message, const char* format, ...) {
  char text[design_message_size];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  string2 record;
  append_coded_field(record, coded_message, text);
  set_fixed_text(message, design_message_size, record.text);
}

string2 message_item_name(const char* text) {
  // A slot-split label names its first slot's part; a larger count than any
  // item has leaves that part slots to name.
  char part[256];
  expand_slot_label(text, 1, 1000, part);
  char counted[256];
  expand_plural(counted, slot_text(part), -1);
  return without_math_marks(counted);
}

string2 shown_slot_text(const char* label) { return without_math_marks(slot_text(label)); }

string2 without_math_marks(const char* text) {
  string2 name;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c != '$') name += *c;
  }
  return name;
}

void report_rule(char* message, int rule, ...) {
  va_list arguments;
  va_start(arguments, rule);
  rule_code::vreport(rule_table[rule], message, design_message_size, arguments);
  va_end(arguments);
}

void mech_design::record_used_override(int rule) {
  if (current_part < 0) return;
  char* used = parts[current_part].used_overrides;
  const char* key = rule_table[rule].key;
  if (word_in_list(key, used)) return;
  std::size_t length = strlen(used);
  std::size_t needed = strlen(key) + (length > 0 ? 1 : 0);
  // A key that does not fit whole is left out rather than cut into another.
  if (length + needed >= sizeof parts[current_part].used_overrides) return;
  snprintf(used + length, sizeof parts[current_part].used_overrides - length, "%s%s",
           length > 0 ? "," : "", key);
}

void mech_design::record_used_overrides(list_code rules) {
  char item[256];
  while (rules.next(item)) {
    char* cursor = item;
    int rule = rule_code::find(&cursor, "0");
    if (rule >= 0) record_used_override(rule);
  }
}

int mech_design::rule_overridden(int rule) {
  if (!word_in_list(rule_table[rule].key, config.effective_overrides)) return 0;
  record_used_override(rule);
  return 1;
}

namespace {

// The locations whose codes are words of the list, one bit per location.
int find_location_mask(const char* list) {
  int mask = 0;
  const char* cursor = list;
  std::size_t length = 0;
  while (const char* word = next_word_in_place(&cursor, &length)) {
    for (int location = 0; location < location_count; ++location) {
      if (word_is(word, length, location_table[location].code)) mask |= 1 << location;
    }
  }
  return mask;
}

// A list's mask as last worked out at its address.
struct remembered_mask {
  const char* list = nullptr;
  char text[128];
  int mask = 0;
};

// The same with the masks of the lists met before remembered: the lists are
// those of the table rows, asked for again for every item on every pass. A
// list is known by its address and its whole text, so a list at an address
// used before for another text is worked out anew.
int location_mask_of(const char* list) {
  static thread_local remembered_mask remembered[64];
  std::size_t length = strlen(list);
  remembered_mask& known = remembered[(reinterpret_cast<std::uintptr_t>(list) / alignof(char*)) % 64];
  if (known.list == list && length < sizeof known.text && memcmp(known.text, list, length + 1) == 0) {
    return known.mask;
  }
  int mask = find_location_mask(list);
  if (length < sizeof known.text) {
    known.list = list;
    memcpy(known.text, list, length + 1);
    known.mask = mask;
  }
  return mask;
}

}  // namespace

int mech_design::check_location_rule(int& mask, char* message, const char* item, const char* allowed, int rule,
                                     const location_list& where, int& override_used) {
  if (allowed == nullptr || allowed[0] == '\0') {
    mask = -1;
    return 0;
  }
  const int listed = location_mask_of(allowed);
  mask = listed;
  if (rule_overridden(rule)) {
    mask = -1;
    override_used = 1;
  }
  for (int i = 0; i < where.count(); ++i) {
    int location = where[i];
    if (location == any_location) continue;
    if (listed & (1 << location)) continue;
    if (rule_overridden(rule)) {
      override_used = 1;
      continue;
    }
    // Messages without a "%s" ignore the name.
    report_rule(message, rule, item);
    return 100;
  }
  return 0;
}

void mech_design::add_rounding(int& weight, int amount, int mode) {
  if (mode == 0) {
    weight_tolerance += amount;
  } else if (mode == 1) {
    weight += amount;
  } else {
    panic(__FILE_NAME__, __LINE__);
  }
}

void mech_design::round_up_weight(int& weight, int step, int mode) {
  if (weight % step != 0) add_rounding(weight, step - weight % step, mode);
}

int compare_slot_entries(const void* first, const void* second) {
  const component_ref& a = (*static_cast<const slot_entry* const*>(first))->ref;
  const component_ref& b = (*static_cast<const slot_entry* const*>(second))->ref;
  if (a.kind != b.kind) return a.kind - b.kind;
  if (a.index != b.index) return a.index - b.index;
  int a_upper = static_cast<short>(a.sub_index >> 16);
  int b_upper = static_cast<short>(b.sub_index >> 16);
  if (a_upper != b_upper) return a_upper - b_upper;
  return (a.sub_index & 0xffff) - (b.sub_index & 0xffff);
}

int chance_2d6(int n) {
  static constexpr int at_least[] = {35, 33, 30, 26, 21, 15, 10, 6, 3, 1};
  if (n < 3) return 36;
  if (n > 12) return 0;
  return at_least[n - 3];
}
