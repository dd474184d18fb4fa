/*
 * Checks the list counts against their limits through one small table, whose order decides which
 * refusal is returned when several lists are too long.
 */
#include "design/list_bounds.h"

string2 more_than(number_range bound, const char* what) { return string2().form("more than %d %s", bound.high, what); }

string2 list_past_its_bound(const design_config& config, const design_part& part) {
  const struct {
    int count;
    number_range bound;
    const char* what;
  } lists[] = {
      {config.engines.count, design_limits::engines(), "engines"},
      {part.sources.count, design_limits::listed_entries(), "source lines"},
      {part.producers.count, design_limits::listed_entries(), "producers"},
      {part.picture_urls.count, design_limits::listed_entries(), "picture addresses"},
      {part.availability.count, design_limits::listed_entries(), "availability entries"},
  };
  for (const auto& list : lists) {
    // A count equal to the bound passes: with a high of 16, 16 entries are accepted and 17
    // refused.
    if (list.count > list.bound.high) return more_than(list.bound, list.what);
  }
  return string2();
}
