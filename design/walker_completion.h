#pragma once
// What the walker completion keeps across its passes: a pass that runs out
// of slots starts again with fewer arm actuators or with the alternative
// equipment placed elsewhere, and the queue of parts still without a slot.

#include "design/placement_queue.h"

enum walker_restart {
  walker_no_restart = 0,
  walker_restart_restore = 1,    // the same arm setup, a smaller actuator budget
  walker_restart_arm_setup = 2,  // the full budget, the next alternative placement
};

struct walker_pass_state {
  int dynamic_mask = 0;  // bit 0 la, bit 1 ra: arms whose actuators the completion chooses
  int actuator_budget = 0;
  int lowest_dynamic = 0;   // lowest actuator count a dynamic arm may get
  int highest_allowed = 0;  // highest count whose set breaks a rule
  int alternative_counter = 2;
  int alternative_flag = 0;  // an item with alternative placements was placed
  int restart = walker_no_restart;
  placement_queue queue;
  placement_queue unassigned;  // the queue as the slot allocator found it

  // A part found no room: 1 when a restart is set up (fewer actuators
  // first, then the alternative placement), 0 when the failure stands.
  int retry_for_slots();
  // Only the alternative placement: 1 when a restart is set up.
  int retry_alternative();
};
