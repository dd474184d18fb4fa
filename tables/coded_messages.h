#pragma once
// Coded design messages: how completion hands a design's messages to the
// message printer and the readouts.
//
// A text is a sequence of records separated by single '|'. A record is a
// sequence of fields ";;" + tag + ':' + value. A value runs up to the next
// ";;" (or to a '|' before it), else to the end of the text. Writers make
// values safe: a '|' becomes '/', and a ';' that another ';' or the end of the
// value follows becomes ',', so no value can end a record or begin a field.

#include <cstddef>

#include "memarr.h"
#include "string2.h"

// Tags, in the order the producers write them.
enum coded_tag : char {
  coded_technology = 'l',     // "is" or "clan"
  coded_configuration = 'o',  // "" for a design without configurations
  coded_design_type = 'd',
  coded_message = 'm',        // the formatted message
  coded_type = 't',           // "rule" or "warning"
  coded_rule = 'r',           // a rule table key
  coded_column = 'c',         // a further column of the printed table
};

// The longest value of a tag: 2047 characters of a message, 255 of others.
std::size_t coded_value_limit(char tag);

// value cut to the tag's limit with '|' and ";;" made harmless.
string2 coded_value(char tag, const char* value);

// Appends ";;<tag>:" and the safe value.
void append_coded_field(string2& text, char tag, const char* value);

// One record as read back. A field that the record does not have is absent
// from present and its text is empty.
struct coded_record {
  string2 technology, configuration, design_type, message, type, rule, column;
  int present = 0;  // one bit per tag read, in the order l, o, d, m, t, r, c

  bool has(char tag) const;
  // The slot of a tag; NULL for a letter that is no tag.
  string2* field(char tag);
};

// Reads every record of text (an empty text holds none) and appends them to
// records; a later field of a tag in one record replaces the earlier one.
// Returns 1; 0 when a position where a field must begin holds anything else,
// with *bad set to that position and the records read so far appended.
int read_coded_messages(const char* text, memarr<coded_record>& records, const char** bad);
