// The other design program's slot elements with this system's components,
// and where its armour bytes and slot blocks go.

#include "printtool/import_mdesign.h"
#include "tables/location_table.h"

// Rows 32 ("srm2ios") and 38 ("app") name codes that this system's tables
// lack: a file that uses them ends with the unknown-code report.
const mec_element mec_element_table[mec_element_count] = {
    {0, mec_empty, nullptr},          {1, mec_weapon, "ppc"},
    {2, mec_weapon, "ll"},            {3, mec_weapon, "ml"},
    {4, mec_weapon, "sl"},            {5, mec_weapon, "lpl"},
    {6, mec_weapon, "mpl"},           {7, mec_weapon, "spl"},
    {8, mec_weapon, "flamer"},        {9, mec_weapon, "mg"},
    {10, mec_weapon, "ac2"},          {11, mec_weapon, "ac5"},
    {12, mec_weapon, "ac10"},         {13, mec_weapon, "ac20"},
    {14, mec_weapon, "ac2u"},         {15, mec_weapon, "ac5u"},
    {16, mec_weapon, "lb10x"},        {17, mec_weapon, "gr"},
    {18, mec_weapon, "srm2"},         {19, mec_weapon, "srm4"},
    {20, mec_weapon, "srm6"},         {21, mec_weapon, "lrm5"},
    {22, mec_weapon, "lrm10"},        {23, mec_weapon, "lrm15"},
    {24, mec_weapon, "lrm20"},        {25, mec_weapon, "srm2os"},
    {26, mec_weapon, "srm4os"},       {27, mec_weapon, "srm6os"},
    {28, mec_weapon, "lrm5os"},       {29, mec_weapon, "lrm10os"},
    {30, mec_weapon, "lrm15os"},      {31, mec_weapon, "lrm20os"},
    {32, mec_weapon, "srm2ios"},      {33, mec_weapon, "arrowiv"},
    {34, mec_weapon, "hatchet"},      {35, mec_empty, "whip"},
    {36, mec_no_design, nullptr},     {37, mec_weapon, "ams"},
    {38, mec_equipment, "app"},       {39, mec_equipment, "ecm"},
    {40, mec_equipment, "case"},      {41, mec_equipment, "ap"},
    {42, mec_weapon, "tag"},          {43, mec_equipment, "c3master"},
    {44, mec_equipment, "c3slave"},   {45, mec_empty, "smoker"},
    {46, mec_empty, "mortar"},        {47, mec_empty, "cyonicgun"},
    {48, mec_ammunition, "1/2mg"},    {49, mec_ammunition, "mg"},
    {50, mec_ammunition, "ac2"},      {51, mec_ammunition, "ac5"},
    {52, mec_ammunition, "ac10"},     {53, mec_ammunition, "ac20"},
    {54, mec_ammunition, "lb10x"},    {55, mec_ammunition, "gr"},
    {56, mec_ammunition, "srm2"},     {57, mec_ammunition, "srm4"},
    {58, mec_ammunition, "srm6"},     {59, mec_ammunition, "lrm5"},
    {60, mec_ammunition, "lrm10"},    {61, mec_ammunition, "lrm15"},
    {62, mec_ammunition, "lrm20"},    {63, mec_ammunition, "srm2i"},
    {64, mec_ammunition, "lrm5t"},    {65, mec_ammunition, "lrm10t"},
    {66, mec_ammunition, "lrm15t"},   {67, mec_ammunition, "lrm20t"},
    {68, mec_ammunition, "arrowiv"},  {69, mec_ammunition, "arrowivh"},
    {70, mec_ammunition, "arrowivf"}, {71, mec_ammunition, "ams"},
    {72, mec_empty, "whip"},          {73, mec_empty, "mortar"},
    {74, mec_empty, "cryonic"},       {253, mec_no_counterpart, nullptr},
    {254, mec_equipment, "jumpjets"}, {255, mec_heat_sink, nullptr},
};

// Searches by the code field, not by row position: the two agree up to 74, but the table then
// jumps to 253, so code 254 sits in row 76 and indexing with it would miss. No code is listed
// twice, so the first match is the only one. The result points into the constant table and is not
// the caller's to free. Its text is null for codes 0, 36, 253 and 255, so the kind has to be
// looked at before the text is used.
const mec_element* find_mec_element(int code) {
  for (const mec_element& element : mec_element_table) {
    if (element.code == code) return &element;
  }
  // Codes 75 to 252 have no row and end here, as do negative ones, so a caller must test for null
  // before reading the kind.
  return nullptr;
}

// Each row ties one armour value to a location and a side, so the three torso locations appear
// twice, front first and rear at the end. The rear rows have 0 slots because the front row already
// counts that location's slots; a number there would count them twice. The slots add up to 6 + 5 *
// 12 + 2 * 6 = 78. Counted in row order, 6 + 12 + 12 = 30 slots come before those of loc_ct, so
// reordering the rows changes such offsets too.
const mec_armour_row mec_armour_map[mec_armour_rows] = {
    {.location = loc_h, .rear = 0, .slots = 6},   {.location = loc_la, .rear = 0, .slots = 12},
    {.location = loc_lt, .rear = 0, .slots = 12}, {.location = loc_ct, .rear = 0, .slots = 12},
    {.location = loc_rt, .rear = 0, .slots = 12}, {.location = loc_ra, .rear = 0, .slots = 12},
    {.location = loc_ll, .rear = 0, .slots = 6},  {.location = loc_rl, .rear = 0, .slots = 6},
    {.location = loc_lt, .rear = 1, .slots = 0},  {.location = loc_ct, .rear = 1, .slots = 0},
    {.location = loc_rt, .rear = 1, .slots = 0},
};
