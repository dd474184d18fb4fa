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

#include "string2.h"

// Why the text cannot be copied into a string literal as it is; the empty
// text when it can.
string2 text_fault(const char *text);
