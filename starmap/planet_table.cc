/*
 * Picks the owner entry for a date by packing dates into single comparable numbers; 14 February
 * 3040 becomes 30400214.
 */
#include "starmap/planet_table.h"

long long owner_date_key(int year, int month, int day) {
  // The LL factors widen before multiplying; an int product would overflow for large years.
  return year * 10000LL + month * 100LL + day;
}

int find_owner_entry(const owner_entry* entries, int count, int year, int month, int day) {
  const long long wanted = owner_date_key(year, month, day);
  int found = -1;
  // Meaningful only once found is 0 or more.
  long long found_key = 0;
  for (int i = 0; i < count; ++i) {
    const long long key = owner_date_key(entries[i].year, entries[i].month, entries[i].day);
    // Strictly later keys only, so that among equal dates the first stays.
    if (key <= wanted && (found < 0 || key > found_key)) {
      found = i;
      found_key = key;
    }
  }
  return found;
}

int planet::owner_at(int year, int month, int day) const {
  return find_owner_entry(history, history_count, year, month, day);
}
