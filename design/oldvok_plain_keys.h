/*
 * Statement handlers with the signature of oldvok_handler, so that each can stand in a key table
 * of the reader. The reader points s.value behind the matched key before the call. A handler
 * answers 1 to end the search, with any refusal in message, or 0 to let the keys after it try the
 * line.
 */
#pragma once
// Handlers of the old design format's keys whose values name no component
// table: structure flags and numbers, the pilot, names, texts, availability.

#include "design/oldvok_reader.h"

namespace oldvok {
// base section
int omni(oldvok_statement& s, string2& message);
int gyroscope(oldvok_statement& s, string2& message);
int turret(oldvok_statement& s, string2& message);
// Kept in thousandths of a ton: "22.5" is stored as 22500.
int tonnage(oldvok_statement& s, string2& message);
int pilot(oldvok_statement& s, string2& message);
int round(oldvok_statement& s, string2& message);
int override_armorvalue(oldvok_statement& s, string2& message);
int override_mpwalk(oldvok_statement& s, string2& message);
int start(oldvok_statement& s, string2& message);
int name(oldvok_statement& s, string2& message);
int type(oldvok_statement& s, string2& message);
int fulltype(oldvok_statement& s, string2& message);
int clantype(oldvok_statement& s, string2& message);
int version(oldvok_statement& s, string2& message);
int code(oldvok_statement& s, string2& message);
int family(oldvok_statement& s, string2& message);
// A trailing letter makes the statement count as unhandled: "2a" ends as an unknown command, while
// "x" gets a digit message.
int subversion(oldvok_statement& s, string2& message);
// every section
int override_weight(oldvok_statement& s, string2& message);
int available(oldvok_statement& s, string2& message);
int source_ref(oldvok_statement& s, string2& message);
int source_time(oldvok_statement& s, string2& message);
int producer(oldvok_statement& s, string2& message);
int source_author(oldvok_statement& s, string2& message);
int picture_url(oldvok_statement& s, string2& message);
int com_sys(oldvok_statement& s, string2& message);
int bat_com(oldvok_statement& s, string2& message);
int tt_sys(oldvok_statement& s, string2& message);
}  // namespace oldvok
