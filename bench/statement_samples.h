#pragma once
// A sample of every list the readers of outside input fill, for the reader
// bench: each statement of the resource language that a list repeats, and
// each key of the old design format, as a piece of input to repeat until
// the input has the size wanted.

#include <vector>

enum class sample_reading {
  parse,      // the file is parsed, its blocks registered
  landscape,  // and its landscape "placed" loaded, with its maps, and checked
};

struct statement_sample {
  const char* statement;  // as grammar_list_alternatives names it, or the key
  const char* name;       // the shape's name
  const char* head;       // before the pieces
  const char* piece;      // repeated; "%d" stands for the piece's number, from 1
  const char* tail;       // after them
  // The refusal the reading ends in when the pieces pass a bound, before
  // the end of the input; "" for none.
  const char* refusal = "";
  sample_reading reading = sample_reading::parse;
};

// Every list alternative of the resource language's grammar.
const std::vector<statement_sample>& block_statement_samples();
// Every key of the old design format: the pieces follow the head, or a
// walker that completes when the head is empty, and the design read must
// complete.
const std::vector<statement_sample>& oldvok_key_samples();
