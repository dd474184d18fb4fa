#pragma once
// Entries of mech_design::readout_work: working weights, in thousandths of a
// ton, that the completions leave for the cost and combat value readouts.

enum readout_work_entry {
  work_armor = 0,  // every class, from the armour distribution
  // The vehicle completion's own: power amplifiers (internal combustion
  // engines only), control equipment, internal structure, lift equipment
  // and turret.
  work_power_amplifiers = 1,
  work_control = 2,
  work_vehicle_structure = 3,
  work_lift = 4,
  work_turret = 5,
};
