#include "tables/text_templates.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "lib/cursor.h"
#include "lib/error_core.h"
#include "memarr.h"
#include "string2.h"
#include "tables/location_table.h"

namespace {

// Conditions and label texts are read into buffers of this size.
constexpr std::size_t part_size = 256;

// An expanded text written straight into the caller's buffer: characters
// beyond its room are dropped, so the result is the whole expansion cut to
// fit, as the header promises.
class bounded_text {
 public:
  bounded_text(char* destination, std::size_t size) : destination_(destination), size_(size) {}

  void add(char c) {
    if (length_ + 1 < size_) destination_[length_++] = c;
  }
  void add(const char* text) {
    while (*text != '\0' && length_ + 1 < size_) destination_[length_++] = *text++;
  }
  // The count as "%d" prints it.
  void add_number(int value) {
    char digits[16];
    int n = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) add('-');
    while (n > 0) add(digits[--n]);
  }
  // Terminates the text; a buffer without room is left untouched.
  void finish() {
    if (size_ > 0) destination_[length_] = '\0';
  }

 private:
  char* destination_;
  std::size_t size_;
  std::size_t length_ = 0;
};

void copy_out(char* destination, std::size_t size, const char* text) {
  if (size == 0) return;
  std::size_t length = strnlen(text, size - 1);
  memcpy(destination, text, length);
  destination[length] = '\0';
}

// The option text (up to `end`) with "%d" replaced by the count and "%%" by
// '%'. Table texts are never used as formats.
void append_option(bounded_text& out, const char* option, const char* end, int count) {
  for (const char* c = option; c < end; ++c) {
    if (c[0] == '%' && c + 1 < end && c[1] == 'd') {
      out.add_number(count);
      ++c;
    } else if (c[0] == '%' && c + 1 < end && c[1] == '%') {
      out.add('%');
      ++c;
    } else {
      out.add(*c);
    }
  }
}

bool option_included(char letter, int count) {
  switch (letter) {
    case 'd':
      return count >= 0;
    case 'p':
      return count == 0 || count >= 2;
    default:  // 's'
      return count == 1 || count < 0;
  }
}

bool is_split_label(const char* label) {
  if ((label[0] == 'X' || label[0] == 'x') && label[1] == ':') return true;
  const char* c = label;
  while (isdigit(static_cast<unsigned char>(*c))) ++c;
  return c != label && *c == ':';
}

struct label_part {
  int count;
  string2 name;
};

}  // namespace

void expand_plural(char* destination, std::size_t size, const char* text, int count) {
  bounded_text out(destination, size);
  const char* cursor = text;
  while (*cursor != '\0') {
    if (*cursor != '[') {
      out.add(*cursor++);
      continue;
    }
    ++cursor;
    char letter = *cursor;
    if ((letter != 'd' && letter != 'p' && letter != 's') || cursor[1] != ':') {
      error_hook(1, "wrong plural option: %s\n", cursor);
      break;
    }
    cursor += 2;
    const char* end = strchr(cursor, ']');
    if (end == nullptr) {
      // The cursor reader reports the missing end as it does everywhere.
      string2 option;
      char* rest = const_cast<char*>(cursor);
      read_until_char(&rest, option, ']');
      break;
    }
    if (option_included(letter, count)) append_option(out, cursor, end, count);
    cursor = end + 1;
  }
  out.finish();
}

int condition_holds(const char* term, int location, int slot) {
  if (strcmp(term, "0") == 0) return 0;
  if (strcmp(term, "1") == 0) return 1;
  char* cursor = const_cast<char*>(term);
  bool negated = false, below = false, above = false;
  int below_slot = 0, above_slot = 0;
  for (;;) {
    if (*cursor == '!') {
      negated = true;
      ++cursor;
    } else if (*cursor == '<') {
      ++cursor;
      below = true;
      read_number(&cursor, &below_slot);
    } else if (*cursor == '>') {
      ++cursor;
      above = true;
      read_number(&cursor, &above_slot);
    } else {
      break;
    }
  }
  int index = location_code::find(&cursor, nullptr);
  if (index < 0 || (negated && (below || above)) || (below && above)) return 0;
  if (negated) return location != index;
  if (location != index) return 0;
  if (below) return slot < below_slot;
  if (above) return slot > above_slot;
  return 1;
}

int evaluate_condition(char* condition, int location, int slot) {
  // Innermost groups first, each replaced by its value.
  while (char* close = strchr(condition, ')')) {
    char* open = nullptr;
    for (char* c = condition; c < close; ++c) {
      if (*c == '(') open = c;
    }
    if (open == nullptr) {
      error_hook(1, "wrong klammer 1 : %s\n", condition);
      return 0;
    }
    *close = '\0';
    int value = evaluate_condition(open + 1, location, slot);
    open[0] = value ? '1' : '0';
    memmove(open + 1, close + 1, strlen(close + 1) + 1);
  }
  if (strchr(condition, '(') != nullptr) {
    error_hook(1, "wrong klammer 2 : %s\n", condition);
    return 0;
  }

  char* cursor = condition;
  char term[part_size];
  read_word(&cursor, term, "|&0");
  int value = condition_holds(term, location, slot);
  while (*cursor != '\0') {
    char op = *cursor++;
    read_word(&cursor, term, "|&0");
    int next = condition_holds(term, location, slot);
    value = op == '&' ? (value && next) : (value || next);
  }
  return value;
}

namespace {

// Whether the parenthesis at open begins a group (condition:text): a ':'
// comes before the parenthesis that closes it. Any other parenthesis, as
// in "Ammo (AC/20)", is text.
bool opens_condition(const char* open) {
  int depth = 0;
  for (const char* c = open; *c != '\0'; ++c) {
    if (*c == ':') return true;
    if (*c == '(') ++depth;
    if (*c == ')' && --depth == 0) return false;
  }
  return false;
}

}  // namespace

void expand_conditions(char* destination, std::size_t size, const char* label, int location, int slot) {
  string2 out;
  char* cursor = const_cast<char*>(label);
  while (*cursor != '\0') {
    if (*cursor != '(' || !opens_condition(cursor)) {
      out += *cursor++;
      continue;
    }
    ++cursor;
    char condition[part_size];
    char text[part_size];
    read_until_char(&cursor, condition, ':');
    read_until_char(&cursor, text, ')');
    if (evaluate_condition(condition, location, slot)) out += string2(text);
  }
  copy_out(destination, size, out.text);
}

char* expand_slot_label(const char* label, int slot, int slot_count, char* destination, std::size_t size) {
  if (!is_split_label(label)) {
    copy_out(destination, size, label);
    return destination;
  }
  if (slot == 0) return destination;

  memarr<label_part> parts;
  char* cursor = const_cast<char*>(label);
  bool rest_part = label[0] == 'X';
  if (rest_part) cursor += 2;
  for (bool first = true; *cursor != '\0'; first = false) {
    label_part& part = parts.insert(-1);
    if (!(first && rest_part)) {
      read_number(&cursor, &part.count);
      expect_char(&cursor, ':');
    }
    bool last = strchr(cursor, ';') == nullptr;
    read_until_char(&cursor, part.name, last ? '\0' : ';');
    if (last) break;
  }
  if (rest_part) {
    int others = 0;
    for (int i = 1; i < parts.count; ++i) others += parts[i].count;
    parts[0].count = slot_count - others;
  }

  // Walk the slots up to the asked one; a part that has given all its slots
  // (or had none to give) is passed over. Slots beyond every part keep the
  // last name taken.
  string2 name;
  int current = 0;
  for (int s = 1; s <= slot; ++s) {
    while (current < parts.count && parts[current].count <= 0) ++current;
    if (current == parts.count) break;
    name = parts[current].name;
    --parts[current].count;
  }
  copy_out(destination, size, name.text);
  return destination;
}
