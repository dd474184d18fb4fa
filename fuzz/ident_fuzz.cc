// A peer's ident answer: the bytes fed to the answer reader in pieces as
// they might come from the socket (the first byte sets the piece size),
// and the line parsed once complete; the whole input parsed as a line too.

#include "fuzz/fuzz_support.h"
#include "server/ident_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ident_answer answer;
  parse_ident_answer(reinterpret_cast<const char*>(data), size, answer);
  if (size == 0) return 0;
  size_t piece = 1 + data[0] % 64;
  ident_answer_reader reader;
  for (size_t at = 1; at < size && reader.current() == ident_answer_reader::incomplete; at += piece) {
    size_t count = size - at < piece ? size - at : piece;
    reader.take(reinterpret_cast<const char*>(data) + at, count);
  }
  if (reader.current() == ident_answer_reader::complete) {
    parse_ident_answer(reader.line(), reader.line_length(), answer);
  }
  return 0;
}
