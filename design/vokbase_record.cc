// The record layout of the design database files: texts of fixed width,
// terminated and filled with zero bytes, then thirteen 32-bit signed
// integers, little-endian, in field order.

#include <cstring>
#include <initializer_list>

#include "design/fixed_text.h"
#include "design/vokbase.h"

namespace {

class record_writer {
 public:
  explicit record_writer(unsigned char* bytes) : at_(bytes) {}
  template <std::size_t N>
  void text(const char (&field)[N]) {
    std::size_t length = strnlen(field, N - 1);
    memcpy(at_, field, length);
    memset(at_ + length, 0, N - length);
    at_ += N;
  }
  void number(int value) {
    unsigned bits = static_cast<unsigned>(value);
    for (int i = 0; i < 4; ++i) *at_++ = static_cast<unsigned char>(bits >> (8 * i));
  }

 private:
  unsigned char* at_;
};

class record_reader {
 public:
  explicit record_reader(const unsigned char* bytes) : at_(bytes) {}
  template <std::size_t N>
  void text(char (&field)[N]) {
    memcpy(field, at_, N);
    field[N - 1] = '\0';
    at_ += N;
  }
  void number(int& value) {
    unsigned bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<unsigned>(*at_++) << (8 * i);
    value = static_cast<int>(bits);
  }

 private:
  const unsigned char* at_;
};

// Whether a record is one the writer could have made: every text field
// terminated and filled with zero bytes behind its text, a name or a path
// (a file is registered by its path, a design read is named; a record of
// zero bytes is neither), the legal flag one of its three values. Walks the
// fields of a scratch entry to know which field the bytes belong to.
class record_checker {
 public:
  record_checker(const unsigned char* bytes, const vokbaseentry& scratch) : at_(bytes), scratch_(scratch) {}
  template <std::size_t N>
  void text(const char (&field)[N]) {
    const unsigned char* end = at_ + N;
    const void* nul = memchr(at_, 0, N);
    if (nul == nullptr) sound = false;
    if (+field == +scratch_.name) named = nul != at_;
    if (+field == +scratch_.path && nul == at_ && !named) sound = false;
    for (const unsigned char* c = static_cast<const unsigned char*>(nul); sound && c < end; ++c) sound = *c == 0;
    at_ = end;
  }
  void number(const int& field) {
    unsigned bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<unsigned>(*at_++) << (8 * i);
    int value = static_cast<int>(bits);
    if (&field == &scratch_.legal && (value < -1 || value > 1)) sound = false;
  }

  bool sound = true;

 private:
  bool named = false;
  const unsigned char* at_;
  const vokbaseentry& scratch_;
};

// One list of the fields, for both directions.
template <typename Entry, typename Access>
void each_field(Entry& entry, Access& access) {
  access.text(entry.name);
  access.text(entry.path);
  access.text(entry.family);
  access.text(entry.weapons);
  for (auto* field : {&entry.file_time, &entry.tonnage, &entry.design_type, &entry.movement_type,
                      &entry.armor_points, &entry.cost, &entry.combat_value, &entry.walk, &entry.run,
                      &entry.jump, &entry.tech_flags, &entry.legal, &entry.mark}) {
    access.number(*field);
  }
}

}  // namespace

void encode_vokbase_record(const vokbaseentry& entry, unsigned char (&record)[vokbase_record_size]) {
  record_writer writer(record);
  each_field(entry, writer);
}

void decode_vokbase_record(const unsigned char (&record)[vokbase_record_size], vokbaseentry& entry) {
  record_reader reader(record);
  each_field(entry, reader);
}

bool vokbase_record_is_sound(const unsigned char (&record)[vokbase_record_size]) {
  const vokbaseentry scratch;
  record_checker checker(record, scratch);
  each_field(scratch, checker);
  return checker.sound;
}

static_assert(3 * 256 + 512 + 13 * 4 == vokbase_record_size, "the record's fields fill it exactly");
