#pragma once
// The working fields of a design that a completion leaves behind for the
// summary line, the readouts and the mechlist line. A design holds them as
// its own fields; a kept try keeps a copy of them.

class mech_design;

struct completion_figures {
  int readout_total = 0;
  int slot_state = 0;
  int running_weight = 0;
  int weight_tolerance = 0;
  int battle_value = 0;
  int combat_value = 0;
  int combat_value_valid = 0;
  int cost_state = 0;
  int costs[5] = {};
  int costs_valid[5] = {};
  int readout_work[6] = {};
  int unused_weight = 0;
  int alternative_sides = 0;
  int alternative_weight = 0;
  int targeting_weight = 0;
  int slot_overflow = 0;

  void take_from(const mech_design& design);
  void give_to(mech_design& design) const;
};
