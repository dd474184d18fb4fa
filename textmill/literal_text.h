#pragma once

// What a text of the database may hold.  A text is copied between double
// quotes into the generated source as it is, so it must be the inside of a
// C++ string literal that every compiler of the build takes without a
// warning: printable characters and bytes from 0x80 up, '"' and '\' only in
// escapes, and only these escapes:
//   \' \" \? \\ \a \b \f \n \r \t \v
//   \ooo      one to three octal digits, at most \377
//   \xhh...   hexadecimal digits, as many as follow, of a value up to 0xff
//   \uhhhh \Uhhhhhhhh   a character up to 0x10ffff outside the surrogates
// Anything else (\e, \q, \8, \x without a digit, a short \u, a raw tab or
// carriage return) either does not compile or means something other than
// was written.

#include <cstddef>

#include "string2.h"

// Why the text cannot be copied into a string literal as it is; the empty
// text when it can.
string2 text_fault(const char *text);

// Two question marks and one of = / ' ( ) ! < > - make a trigraph, which a
// compiler that reads trigraphs (-std=c++14 and older) turns into another
// character before it reads the literal, and which others warn about. The
// literal form breaks each such pair with an escape (??= is written ?\?=),
// which gives the same bytes under every standard.
//
// The number of characters the literal form adds to the text.
size_t trigraph_escapes(const char *text);
// Copies the text in its literal form to out, which has room for
// strlen(text) + trigraph_escapes(text) characters; no terminator is written.
void copy_breaking_trigraphs(char *out, const char *text);
