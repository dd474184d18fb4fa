#include "textmill/literal_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct literal_case {
  const char *text;
  const char *fault;  // "": accepted
};

// Each refused text with the one fault it is told; a text with several
// faults is told its first.
TEST(LiteralText, WhatAStringLiteralMayHold) {
  const literal_case cases[] = {
      {"Hello, world", ""},
      {"100% done", ""},
      {"caf\xc3\xa9", ""},  // bytes from 0x80 up pass as they are
      {"say \\\"hi\\\"", ""},
      {"back\\\\", ""},  // ends in an escaped backslash
      {"\\\\\\\"", ""},  // \\ then \"
      {"\\' \\\" \\? \\\\ \\a \\b \\f \\n \\r \\t \\v", ""},
      {"\\0 \\7 \\01 \\377 \\0123", ""},  // \012 then the digit 3
      {"\\x0 \\xff \\xFF \\x00000041 \\x4g", ""},
      {"\\u00e9 \\u0041 \\uD7FF \\uE000 \\U0010FFFF \\u00e9f", ""},  // \u takes four digits, no more
      {"say \"hi\"", "unescaped quote in text"},
      {"\\\\\"", "unescaped quote in text"},  // the backslash escapes a backslash, not the quote
      {"ends in \\", "backslash at end of text"},
      {"\\\\\\", "backslash at end of text"},
      {"a\\qb", "invalid escape \\q in text"},
      {"\\8", "invalid escape \\8 in text"},
      {"\\e[0m", "invalid escape \\e in text"},  // a compiler extension, not the language's
      {"\\x", "invalid escape \\x in text"},
      {"\\xg", "invalid escape \\x in text"},
      {"\\x100", "invalid escape \\x100 in text"},
      {"\\x41BC", "invalid escape \\x41BC in text"},  // the digits after it belong to it
      {"\\400", "invalid escape \\400 in text"},
      {"\\777", "invalid escape \\777 in text"},
      {"\\u12", "invalid escape \\u12 in text"},
      {"\\u12x", "invalid escape \\u12 in text"},
      {"\\U0001F60", "invalid escape \\U0001F60 in text"},
      {"\\uD800", "invalid escape \\uD800 in text"},
      {"\\uDFFF", "invalid escape \\uDFFF in text"},
      {"\\U00110000", "invalid escape \\U00110000 in text"},
      {"\\\xc3\xa9t\xc3\xa9", "invalid escape \\\xc3\xa9 in text"},
      {"one\rtwo", "control character 0x0d in text"},
      {"a\tb", "control character 0x09 in text"},
      {"\x1b[0m", "control character 0x1b in text"},
      {"del\x7f", "control character 0x7f in text"},
      {"\\\x01", "control character 0x01 in text"},
      {"\\n fine, \\q not", "invalid escape \\q in text"},
  };
  for (const literal_case &c : cases) EXPECT_STREQ(text_fault(c.text).text, c.fault) << c.text;
}

// The literal form of texts with trigraphs: the second question mark of
// each pair that makes one is escaped, and nothing else changes. (In this
// source "?\?" stands for two question marks.)
TEST(LiteralText, TrigraphsAreBrokenByAnEscape) {
  const struct {
    const char *text;
    const char *literal;
  } cases[] = {
      {"plain?", "plain?"},
      {"?\?= ?\?/ ?\?' ?\?( ?\?) ?\?! ?\?< ?\?> ?\?-",
       "?\\?= ?\\?/ ?\\?' ?\\?( ?\\?) ?\\?! ?\\?< ?\\?> ?\\?-"},
      {"?\? ?\?a ?\?", "?\? ?\?a ?\?"},  // no trigraph character after the pair
      {"?\?\?=", "?\?\\?="},                 // only the last pair makes one
      {"?\?\?\?/", "?\?\?\\?/"},
      {"\\?\?=", "\\?\\?="},  // the escape \? before the pair
  };
  for (const auto &c : cases) {
    std::string literal(strlen(c.text) + trigraph_escapes(c.text), '#');
    copy_breaking_trigraphs(literal.data(), c.text);
    EXPECT_EQ(literal, c.literal) << c.text;
    EXPECT_STREQ(text_fault(c.literal).text, "") << c.literal;
  }
}

}  // namespace
