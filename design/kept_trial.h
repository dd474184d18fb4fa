#pragma once
// What a silent trial of one design type keeps of its tries. The final pass
// completes each configuration again under the technology the trial chose;
// when it would write nothing, it only repeats tries the trial has made, so
// the completion takes over what those tries left instead: for each
// configuration the completed configuration, what the try left in its part,
// and the design's working figures after it.

#include "design/completion_figures.h"
#include "design/design_config.h"
#include "memarr.h"

// What a try leaves in the part of its configuration.
struct part_results {
  char used_overrides[256] = "";
  int cost = 0;
  int combat_value = 0;

  void take_from(const design_part& part);
};

// The try of one configuration under the technology the trial chose for it.
struct kept_try {
  int tech = -1;                 // the chosen technology; -1 when none completed
  // The final pass refuses an Inner Sphere configuration with items no Clan
  // design may carry instead of completing it, which no try repeats.
  int refused = 0;
  char configuration[256] = "";  // the configuration name of the output variables
  string2 notes;                 // what the kept try printed to standard error
  part_results before;           // the part before the configuration's first try
  part_results after;            // the part after the kept try
  completion_figures figures;    // after the kept try

  // Every member initialises itself. Declared so that a new kept try
  // (memarr's new T()) is not zero-filled first, configuration and all.
  kept_try() {}

  // 1 when a final pass would leave in the part what the kept try left.
  // Readouts leave a cost or a combat value only when they can work it out:
  // a value the try did not change may have been left there before, and
  // then the value the trial ended with stays. The two can only be told
  // apart when the trial changed the value after the kept try.
  int part_settled(const design_part& now) const;
};

struct kept_trial {
  int design_type = -1;     // the type of the trial that kept these tries
  design_names names;       // the design's names as the passes of that type begin
  memarr<kept_try> tries;   // one per configuration, in order
  // The completed configuration of each try, in the same order: an array of
  // its own, which the design takes over as a whole.
  memarr<design_config> configs;

  // 1 when a final pass under the design type and tech would repeat the
  // kept tries exactly: each configuration kept a try under tech (Inner
  // Sphere or Clan) that the final pass completes, and each part ends as
  // that try left it.
  int repeats(int type, int tech, const memarr<design_part>& parts) const;
};
