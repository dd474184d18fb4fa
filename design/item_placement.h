#pragma once
// Placing weapons, equipment and ammunition: the steps are members of
// mech_design; this is the helper they share with the class completions.

#include "design/location_list.h"

// Makes the destination a copy of the source (entries and hits).
void copy_location_list(location_list& destination, const location_list& source);
