/* The grammar of the resource description language: files of map,
   landscape, scenario and design blocks. Every token of the language is
   declared here, in the order the scanner shares. */

%code requires {
#include "battlefield/hex_position.h"
#include "memarr.h"
#include "string2.h"

class map;
class landscape;
class scenario;
struct map_command;
struct hex_statement;
struct scenario_team;
struct force_condition;
class mech_design;
struct parsed_component;
// The location records and number groups of the design blocks.
#include "resource/design_blocks.h"

// Column and row of a hex written without its map number.
struct hex_pair {
  int column;
  int row;
};
}

%code {
#include <strings.h>

#include <cstring>

#include "battlefield/landscape.h"
#include "battlefield/map.h"
#include "battlefield/scenario.h"
#include "design/list_bounds.h"
#include "design/mech_design.h"
#include "lib/error_core.h"
#include "lib/parse_state.h"
#include "resource/parsed_component.h"
#include "resource/parser.h"
#include "resource/resources.h"
#include "resource/word_lookup.h"
#include "tables/component_tables.h"
#include "tables/engine_table.h"
#include "tables/group_table.h"
#include "tables/movement_table.h"
#include "tables/rule_table.h"

namespace {

// Where the last syntax error was detected: the token the parser stood at.
parse_position syntax_error_at;

// The parser's own text for running out of stack.
const char* parser_text(const char* text) {
  if (strcmp(text, "memory exhausted") == 0) return "parser stack overflow";
  return text;
}


parse_position position_of(const YYLTYPE& location) {
  parse_position where;
  where.first_line = location.first_line;
  where.first_column = location.first_column;
  where.last_line = location.last_line;
  where.last_column = location.last_column;
  where.file_name = parse_file_name;
  return where;
}


// The full name of the landscape block being read, known before its
// placements are.
string2 landscape_read;

// Whether the landscape block of that name will be kept: its placements are
// logged only then, as a file of many blocks that go as they are read would
// otherwise fill the log with maps never played. Without a database (a file
// only checked) they are logged.
bool landscape_kept(const string2& name) {
  return parse_database == nullptr || (parse_database->logs_placements && parse_database->keeps_block(name.text));
}

// Hands a completed resource to the database of the parse; without one it
// is kept nowhere.
void register_resource(resource* completed) {
  if (parse_database != nullptr) {
    parse_database->add_parsed(completed);
  } else {
    delete completed;
  }
}

int items_of(const mech_design& design) {
  const design_part& part = design.common_part;
  return part.weapons.count + part.ammunition.count + part.equipment.count;
}

// Design blocks and maps count against the bounds of the load the parse is
// part of; the first block past one is refused with an error, and it and
// every later one of its kind are dropped while the rest is read. Without a
// database nothing is kept.
bool refused_past(bool past, bool& refused, const char* format, int bound, const YYLTYPE& block) {
  if (!refused && past) {
    report_parse_message(position_of(block), string2().form(format, bound), true);
    refused = true;
  }
  return refused;
}

void register_design(mech_design* design, const YYLTYPE& block) {
  load_counts* counts = parse_database != nullptr ? &parse_database->this_load : nullptr;
  int items = items_of(*design);
  if (counts == nullptr ||
      refused_past(counts->designs >= most_designs_in_a_load, counts->designs_refused,
                   "more than %d designs in one load", most_designs_in_a_load, block) ||
      refused_past(counts->design_items + items > most_design_items_in_a_load, counts->designs_refused,
                   "more than %d design items in one load", most_design_items_in_a_load, block)) {
    delete design;
    return;
  }
  ++counts->designs;
  counts->design_items += items;
  register_resource(design);
}

void register_map(map* sheet, const YYLTYPE& block) {
  load_counts* counts = parse_database != nullptr ? &parse_database->this_load : nullptr;
  if (counts == nullptr || refused_past(counts->maps >= most_maps_in_a_load, counts->maps_refused,
                                        "more than %d maps in one load", most_maps_in_a_load, block)) {
    delete sheet;
    return;
  }
  ++counts->maps;
  register_resource(sheet);
}

map_command& add_command(memarr<map_command>* list, const hex_pair& from, const hex_pair& to,
                         const YYLTYPE& location) {
  map_command& command = list->insert(-1);
  command.from_column = from.column;
  command.from_row = from.row;
  command.to_column = to.column;
  command.to_row = to.row;
  command.where = position_of(location);
  return command;
}

memarr<map_command>* set_kind(memarr<map_command>* list, int kind, int value) {
  for (int i = 0; i < list->count; ++i) {
    (*list)[i].kind = kind;
    (*list)[i].value = value;
  }
  return list;
}

void add_hex_statements(landscape* land, memarr<hex_statement>* list, int kind, int level) {
  land->add_hex_statements(*list, kind, level);
  delete list;
}

force_condition* operator_node(int op, force_condition* left, force_condition* right) {
  force_condition* node = new force_condition;
  node->is_leaf = 0;
  node->op = op;
  node->left = left;
  node->right = right;
  return node;
}

// Copies of a weapon or equipment group written at where, count times.
void add_groups(parsed_component* statement, const location_list& group, int count, const YYLTYPE& where) {
  for (int i = 0; i < count; ++i) {
    if (statement->kind == statement_weapon) {
      statement->add_weapon(group, position_of(where));
    } else {
      statement->add_equipment(group, position_of(where));
    }
  }
}

parsed_component* text_statement(int kind, string2* text, const YYLTYPE& keyword) {
  parsed_component* statement = new parsed_component(kind, position_of(keyword));
  statement->text = *text;
  delete text;
  return statement;
}

// A location list with one entry.
location_list* single_list(location_entry* entry, int hits) {
  location_list* list = new location_list;
  list->locations.insert(-1) = *entry;
  list->hits = hits;
  delete entry;
  return list;
}

location_hit* single_hit(location_entry* entry, int hits) {
  location_hit* hit = new location_hit;
  hit->location = entry->location;
  hit->hits = hits;
  delete entry;
  return hit;
}

// No list of locations holds more entries than a unit has critical slots
// (as many as a configuration may have items): each entry past that is
// refused at its place, and the reading stops after enough of them.
bool room_for_locations(int count, const parse_position& where) {
  if (count <= design_limits::items().high) return true;
  report_parse_message(where, string2().form("more than %d locations", design_limits::items().high), true);
  return false;
}

void add_repeated(location_list* list, location_entry* entry, int count) {
  if (room_for_locations(list->locations.count + count, entry->where)) {
    for (int i = 0; i < count; ++i) list->locations.insert(-1) = *entry;
  }
  delete entry;
}

int movement_of(string2* name, const YYLTYPE& where) {
  for (int row = 0; row < movement_count; ++row) {
    if (strcasecmp(movement_table[row].name, name->text) == 0) {
      delete name;
      return row;
    }
  }
  delete name;
  report_parse_message(position_of(where), "unknown movement type", true);
  return 1;
}

// The writer names only the vertical start; the standard one is the default.
int start_mode(string2* word, const YYLTYPE& where) {
  int mode = strcasecmp(word->text, "vtol") == 0 ? 1 : 0;
  if (mode == 0) report_parse_message(position_of(where), "unknown start mode", true);
  delete word;
  return mode;
}

// The types of armour, muscles and cockpits share codes with internal
// structures ("c-standard"), whose table the scanner searches first: such a
// word is taken as the row of the same code in the component's own table.
int shared_type(int istruct_row, int token, const YYLTYPE& where) {
  int row = table_row(istruct_table[istruct_row].code, token);
  if (row >= 0) return row;
  report_parse_message(position_of(where), string2("type ") + istruct_table[istruct_row].code + " does not fit here",
                       true);
  return 0;
}

// The writer names the type of a structural component or of the heat
// sinks only when it is not the table's first row, and writes the codes of
// a design of one technology without their "c-". A type word that names
// the first row therefore stands for the Clan row of that code, and the
// design is one of Clan technology: its other bare codes are Clan too, and
// so are those of its configuration blocks.
int clan_types_read = 0;      // in the block being read
string2 clan_design_name;     // the last mech block of this parse found Clan

int written_type(int row, int token, const char* first_code) {
  if (row != 0) return row;
  int clan = table_row((string2("c-") + first_code).text, token);
  if (clan < 0) return row;
  clan_types_read = 1;
  return clan;
}

mech_design* clan_mech_block(mech_design* design) {
  if (clan_types_read) {
    design->config.change_prefix('c');
    read_items_as_clan(design->common_part);
    clan_design_name = design->name;
  }
  return design;
}

mech_design* clan_configuration_block(mech_design* design) {
  if (design->needed.count > 0 && clan_design_name.text[0] != '\0' &&
      strcmp(design->needed[0].name.text, clan_design_name.text) == 0) {
    read_items_as_clan(design->common_part);
  }
  return design;
}

map_placement placement_of(int number, string2* name, int flags, const YYLTYPE& keyword) {
  map_placement placement;
  placement.map_name = *name;
  placement.number = number;
  placement.flags = flags;
  placement.where = position_of(keyword);
  delete name;
  return placement;
}

}  // namespace

// A symbol of an empty rule starts at the last token read and ends where
// the symbol before it ends.
#define YYLLOC_DEFAULT(Current, Rhs, N)                       \
  do {                                                        \
    if (N) {                                                  \
      (Current).first_line = YYRHSLOC(Rhs, 1).first_line;     \
      (Current).first_column = YYRHSLOC(Rhs, 1).first_column; \
      (Current).last_line = YYRHSLOC(Rhs, N).last_line;       \
      (Current).last_column = YYRHSLOC(Rhs, N).last_column;   \
    } else {                                                  \
      (Current).first_line = token_location.first_line;       \
      (Current).first_column = token_location.first_column;   \
      (Current).last_line = YYRHSLOC(Rhs, 0).last_line;       \
      (Current).last_column = YYRHSLOC(Rhs, 0).last_column;  \
    }                                                         \
  } while (0)

#define YY_(text) parser_text(text)
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}

%locations
%define parse.error custom

%union {
  int number;
  double fraction;
  string2* text;
  hex_pair* pair;
  hex_position* hex;
  memarr<map_command>* commands;
  memarr<hex_statement>* statements;
  map* sheet;
  landscape* land;
  scenario* scen;
  scenario_team* team;
  force_condition* condition;
  mech_design* design;
  placed_component* component;
  location_entry* location;
  location_list* locations;
  location_hit* hit;
  parsed_component* statement;
  number_group numbers;
}

%token SCENARIO TYPE RUN WALK HITS ISTRUCT MUSCLES HEATSINKS HIT ARMOR FULL TONS POINTS TEAM
%token MODEL DAMAGE NAME WEAPON DIRECTION AMMO FULLTYPE CLANTYPE CODE VERSION FAMILY
%token CONFIGURATION OMNIMECH PARTIALTON SHOTS EQUIPMENT COMSYS TTSYS SOURCE SOURCEAUTHOR
%token SOURCETIME PRODUCER SOURCEREF ARM BATCOM VIOLATES AVAILABLE COCKPIT TO CORRECTED ROUND
%token HARD SOFT FIRE SMOKE MAP PICTUREURL DESIGN SUBVERSION ON UPSIDEDOWN
%token <text> STRING EXTSTRING
%token <number> NUM NEGNUM
%token <fraction> NUMF
%token <number> COP VMECHCOUNT VTONNAGE VCOMBATVAL
%token <hex> HEX
%token FORCESTRENGTH BAND BOR
%token <pair> HEX_IN HEX_IE NEGHEX_IN NEGHEX_IE
%token LANDSCAPE MECH LOCATIONS
%token <number> TAB_LOC TAB_ENGINE TAB_ISTRUCT TAB_MUSCLES TAB_HEATSINK TAB_ARMOR TAB_WEAPON
%token <number> TAB_DIR TAB_GROUND TAB_AMMO TAB_EQUIPMENT TAB_RULE TAB_GROUP TAB_COCKPIT
%token <number> TAB_DESIGN
%token ENGINE
%token <number> TAB_MAPDIR
%token GROUND DEFAULTGROUND LEVEL ROAD PART LT LET ET NET GT GET BNOT
/* The statements of the block design writer beyond the list above. */
%token GYROSCOPE TURRET LEG MOVEMENT START DYNAMIC USED

%type <number> num landscapemapflags team_fs_bexp_var
%type <pair> HEX_I NEGHEX_I
%type <commands> mapcommando hexi_pair_list hexi_linked_list hexi_list
%type <statements> hex_pos_list
%type <sheet> map mapcontent
%type <land> landscape landscapecontent
%type <scen> scenario scenlist
%type <team> scencomm team teamlist teamcomm
%type <condition> team_fs_bexp
%type <text> extstring
%type <number> tonnage hitlist hit_ranges hit_range arm_setting
%type <design> mech mechconfig mechcontent
%type <component> engine istruct muscle cockpit armor armorpoints
%type <location> location
%type <locations> locationlist_simple locationlist_ub locationlist locationlist_hit
%type <hit> location_hit
%type <statement> cc heatsinks weapon ammo equipment rules avgroups
%type <numbers> armor_points armor_damage date

%destructor { delete $$; } <text> <pair> <hex> <commands> <statements> <sheet> <land> <scen> <team> <condition>
%destructor { delete $$; } <design> <component> <location> <locations> <hit> <statement>

%left BAND BOR
%precedence BNOT

/* A road list holds ranges and chains. After a hex, a following '-' or
   negative hex could end the list item there (the hex alone, then a chain
   step from it) or make the hex the start of a range; the range is meant.
   Both places see the three tokens that begin a second hex:
     hexi_linked_list: HEX_I . NEGHEX_I                   (NEGHEX_IN, NEGHEX_IE, '-')
     hexi_linked_list: hexi_linked_list HEX_I . NEGHEX_I  (NEGHEX_IN, NEGHEX_IE, '-')
   six conflicts, each resolved by shifting.
   The design blocks add nine, each resolved by shifting as the block
   writer means it:
     a number after HEATSINKS is the count, never the repeat count of the
     first location (NUM, NEGNUM, HEX_IE, NEGHEX_IE: four);
     a hit list after an engine part's location belongs to that part, the
     engine's own hits stand before its parts (location, location group:
     two);
     a location after armour points continues the points lines; a points
     line without its number is the armour's location line (two);
     a hit list after the armour's location line belongs to that line,
     a hit list of the armour's own stands on a line of its own when the
     armour has no locations (one). */
%expect 15

%%

all
  : %empty { clan_design_name = ""; }
  | all map       { register_map($2, @2); }
  | all landscape { register_resource($2); }
  | all scenario  { register_resource($2); }
  | all mech       { register_design($2, @2); }
  | all mechconfig { register_design($2, @2); }
  ;

extstring
  : STRING    { $$ = $1; }
  | EXTSTRING { $$ = $1; }
  ;

num
  : NUM       { $$ = $1; }
  | NEGNUM    { $$ = $1; }
  | HEX_IE    { $$ = $1->column * 100 + $1->row; delete $1; }
  | NEGHEX_IE { $$ = -($1->column * 100 + $1->row); delete $1; }
  ;

HEX_I
  : HEX_IE { $$ = $1; }
  | HEX_IN { $$ = $1; }
  ;

NEGHEX_I
  : NEGHEX_IE { $$ = $1; }
  | NEGHEX_IN { $$ = $1; }
  | '-' HEX_I { $$ = $2; }
  ;

/* ---- maps ---- */

map
  : MAP STRING '{' mapcontent '}' {
      $4->name = string2("map ") + normalize_resource_name(*$2);
      delete $2;
      $4->finish();
      $$ = $4;
    }
  ;

mapcontent
  : %empty { $$ = new map; }
  | mapcontent mapcommando ';' {
      for (int i = 0; i < $2->count; ++i) $1->apply_command((*$2)[i]);
      delete $2;
      $$ = $1;
    }
  | mapcontent DEFAULTGROUND TAB_GROUND ';' {
      map_command command;
      command.kind = map_default_ground;
      command.value = $3;
      command.where = position_of(@2);
      $1->apply_command(command);
      $$ = $1;
    }
  ;

mapcommando
  : GROUND TAB_GROUND hexi_pair_list  { $$ = set_kind($3, map_ground, $2); }
  | LEVEL num hexi_pair_list          { $$ = set_kind($3, map_level, $2); }
  | ROAD hexi_linked_list             { $$ = set_kind($2, map_road, 0); }
  | ROAD PART TAB_MAPDIR hexi_list    { $$ = set_kind($4, map_road_part, $3); }
  ;

hexi_pair_list
  : HEX_I {
      $$ = new memarr<map_command>;
      add_command($$, *$1, *$1, @1);
      delete $1;
    }
  | HEX_I NEGHEX_I {
      $$ = new memarr<map_command>;
      add_command($$, *$1, *$2, @1);
      delete $1;
      delete $2;
    }
  | hexi_pair_list HEX_I {
      add_command($1, *$2, *$2, @2);
      delete $2;
      $$ = $1;
    }
  | hexi_pair_list HEX_I NEGHEX_I {
      add_command($1, *$2, *$3, @2);
      delete $2;
      delete $3;
      $$ = $1;
    }
  ;

hexi_linked_list
  : HEX_I {
      $$ = new memarr<map_command>;
      add_command($$, *$1, *$1, @1);
      delete $1;
    }
  | hexi_linked_list HEX_I {
      add_command($1, *$2, *$2, @2);
      delete $2;
      $$ = $1;
    }
  | HEX_I NEGHEX_I {
      $$ = new memarr<map_command>;
      add_command($$, *$1, *$2, @1);
      delete $1;
      delete $2;
    }
  | hexi_linked_list NEGHEX_I {
      // The chain goes on from where the last record ended.
      const map_command& previous = $1->last();
      hex_pair from{previous.to_column, previous.to_row};
      add_command($1, from, *$2, @2);
      delete $2;
      $$ = $1;
    }
  | hexi_linked_list HEX_I NEGHEX_I {
      add_command($1, *$2, *$3, @2);
      delete $2;
      delete $3;
      $$ = $1;
    }
  ;

hexi_list
  : HEX_I {
      $$ = new memarr<map_command>;
      add_command($$, *$1, *$1, @1);
      delete $1;
    }
  | hexi_list HEX_I {
      add_command($1, *$2, *$2, @2);
      delete $2;
      $$ = $1;
    }
  ;

/* ---- landscapes ---- */

landscape
  : LANDSCAPE STRING { landscape_read = string2("landscape ") + normalize_resource_name(*$2); } '{' landscapecontent '}' {
      $5->name = landscape_read;
      delete $2;
      $5->finish();
      scanner_context = 0;
      $$ = $5;
    }
  ;

landscapecontent
  : %empty {
      $$ = new landscape;
      $$->logs_placements = landscape_kept(landscape_read);
    }
  | landscapecontent MAP num STRING landscapemapflags ';' {
      $1->add_map(placement_of($3, $4, $5, @2));
      $$ = $1;
    }
  | landscapecontent MAP num STRING landscapemapflags HEX_I ON HEX ';' {
      map_placement placement = placement_of($3, $4, $5, @2);
      placement.other_hex = *$8;
      placement.own_hex = hex_position($6->column, $6->row, $3);
      delete $6;
      delete $8;
      $1->add_map(placement);
      $$ = $1;
    }
  | landscapecontent SMOKE num hex_pos_list ';' {
      add_hex_statements($1, $4, change_smoke, $3);
      $$ = $1;
    }
  | landscapecontent FIRE hex_pos_list ';' {
      add_hex_statements($1, $3, change_fire, 0);
      $$ = $1;
    }
  | landscapecontent error ';' {
      report_parse_message(syntax_error_at, "unknown command for landscape.", true);
      $$ = $1;
    }
  ;

landscapemapflags
  : %empty                       { $$ = 0; }
  | landscapemapflags UPSIDEDOWN { $$ = $1 | placement_upside_down; }
  ;

hex_pos_list
  : HEX {
      $$ = new memarr<hex_statement>;
      hex_statement& statement = $$->insert(-1);
      statement.hex = *$1;
      statement.where = position_of(@1);
      delete $1;
    }
  | hex_pos_list HEX {
      hex_statement& statement = $1->insert(-1);
      statement.hex = *$2;
      statement.where = position_of(@2);
      delete $2;
      $$ = $1;
    }
  ;

/* ---- scenarios ---- */

scenario
  : SCENARIO STRING '{' scenlist '}' {
      $4->name = string2("scenario ") + *$2;
      delete $2;
      $$ = $4;
    }
  ;

scenlist
  : %empty { $$ = new scenario; }
  | scenlist scencomm {
      scenario_team& team = $1->teams.insert(-1);
      team.name = $2->name;
      team.condition = $2->condition;
      $2->condition = nullptr;
      delete $2;
      $$ = $1;
    }
  ;

scencomm
  : team { $$ = $1; }
  ;

team
  : TEAM '{' teamlist '}' { $$ = $3; }
  | TEAM STRING '{' teamlist '}' {
      $4->name = *$2;
      delete $2;
      $$ = $4;
    }
  ;

teamlist
  : %empty { $$ = new scenario_team; }
  | teamlist teamcomm {
      // A later statement of the same kind wins.
      if ($2->name.text[0] != '\0') $1->name = $2->name;
      if ($2->condition != nullptr) {
        delete $1->condition;
        $1->condition = $2->condition;
        $2->condition = nullptr;
      }
      delete $2;
      $$ = $1;
    }
  ;

teamcomm
  : NAME STRING ';' {
      $$ = new scenario_team;
      $$->name = *$2;
      delete $2;
    }
  | FORCESTRENGTH team_fs_bexp ';' {
      $$ = new scenario_team;
      $$->condition = $2;
    }
  ;

team_fs_bexp
  : '(' team_fs_bexp ')'           { $$ = $2; }
  | team_fs_bexp_var COP num {
      $$ = new force_condition;
      $$->is_leaf = 1;
      $$->quantity = $1;
      $$->comparison = $2;
      $$->value = $3;
    }
  | BNOT team_fs_bexp               { $$ = operator_node(condition_not, nullptr, $2); }
  | team_fs_bexp BAND team_fs_bexp  { $$ = operator_node(condition_and, $1, $3); }
  | team_fs_bexp BOR team_fs_bexp   { $$ = operator_node(condition_or, $1, $3); }
  ;

team_fs_bexp_var
  : VTONNAGE   { $$ = $1; }
  | VMECHCOUNT { $$ = $1; }
  | VCOMBATVAL { $$ = $1; }
  ;


/* ---- design blocks ---- */

mech
  : MECH extstring '{' mechcontent '}'     { $$ = clan_mech_block(finish_mech_block($4, $2, position_of(@2), 0)); }
  | OMNIMECH extstring '{' mechcontent '}' { $$ = clan_mech_block(finish_mech_block($4, $2, position_of(@2), 1)); }
  ;

mechconfig
  : CONFIGURATION extstring extstring '{' mechcontent '}' {
      $$ = clan_configuration_block(finish_configuration_block($5, $2, position_of(@2), $3, position_of(@3)));
    }
  ;

mechcontent
  : %empty {
      $$ = new mech_design;
      clan_types_read = 0;
    }
  | mechcontent VTONNAGE tonnage ';'   { $1->config.tonnage = $3; $$ = $1; }
  | mechcontent DESIGN TAB_DESIGN ';'  { $1->config.design_type = $3; $$ = $1; }
  | mechcontent engine ';' {
      // No design has more engines than there are types; one past that is
      // refused at its statement.
      if ($1->config.engines.count < design_limits::engines().high) {
        $1->config.engines.insert(-1) = *$2;
      } else {
        report_parse_message(position_of(@2), more_than(design_limits::engines(), "engines"), true);
      }
      delete $2;
      $$ = $1;
    }
  | mechcontent istruct ';' { $1->config.internal_structure = *$2; delete $2; $$ = $1; }
  | mechcontent armor ';'   { $1->config.armor = *$2; delete $2; $$ = $1; }
  | mechcontent cockpit ';' { $1->config.cockpit = *$2; delete $2; $$ = $1; }
  | mechcontent muscle ';'  { $1->config.muscles = *$2; delete $2; $$ = $1; }
  | mechcontent CODE extstring ';'     { set_block_text($1->config.names.code, $3, position_of(@3)); $$ = $1; }
  | mechcontent NAME extstring ';'     { set_block_text($1->config.names.name, $3, position_of(@3)); $$ = $1; }
  | mechcontent FULLTYPE extstring ';' { set_block_text($1->config.names.fulltype, $3, position_of(@3)); $$ = $1; }
  | mechcontent CLANTYPE extstring ';' { set_block_text($1->config.names.clantype, $3, position_of(@3)); $$ = $1; }
  | mechcontent VERSION extstring ';'  { set_block_text($1->config.names.version, $3, position_of(@3)); $$ = $1; }
  | mechcontent FAMILY extstring ';'   { set_block_text($1->config.names.family, $3, position_of(@3)); $$ = $1; }
  | mechcontent SUBVERSION num ';' {
      $1->config.names.subversion = checked_number($3, design_limits::subversion(), position_of(@3));
      $$ = $1;
    }
  | mechcontent CORRECTED ARMOR num ';' {
      $1->config.override_armor_value = checked_number($4, design_limits::armor_points(), position_of(@4));
      $$ = $1;
    }
  | mechcontent CORRECTED WALK num ';' {
      $1->config.override_walk = checked_number($4, design_limits::movement_points(), position_of(@4));
      $$ = $1;
    }
  | mechcontent ROUND SOFT ';'         { $1->config.round_mode = 0; $$ = $1; }
  | mechcontent ROUND HARD ';'         { $1->config.round_mode = 1; $$ = $1; }
  | mechcontent GYROSCOPE hitlist ';'  { $1->config.gyro_hits = $3; $$ = $1; }
  | mechcontent TURRET hitlist ';'     { $1->config.turret_hits = $3; $$ = $1; }
  | mechcontent MOVEMENT STRING ';'    { $1->config.movement_type = movement_of($3, @3); $$ = $1; }
  | mechcontent START STRING ';'       { $1->config.start_mode = start_mode($3, @3); $$ = $1; }
  | mechcontent cc                     { merge_component(*$1, $2); $$ = $1; }
  ;

tonnage
  : num  { $$ = checked_tonnage($1, position_of(@1)); }
  | NUMF { $$ = checked_tonnage($1, position_of(@1)); }
  ;

/* Structural components. */

engine
  : ENGINE num {
      $$ = new placed_component(0);
      $$->value = checked_number($2, design_limits::engine_rating(), position_of(@2));
    }
  | ENGINE WALK num {
      $$ = new placed_component(0);
      $$->walk = checked_number($3, design_limits::movement_points(), position_of(@3));
    }
  | ENGINE RUN num {
      $$ = new placed_component(0);
      $$->run = checked_number($3, design_limits::movement_points(), position_of(@3));
    }
  | engine TYPE TAB_ENGINE      { $1->type = written_type($3, TAB_ENGINE, engine_table[0].code); $$ = $1; }
  | engine hitlist              { $1->where.hits = $2; $$ = $1; }
  | engine MODEL extstring      { $1->model = *$3; delete $3; $$ = $1; }
  | engine locationlist_hit {
      if (room_for_locations($1->parts.count + 1, position_of(@2))) $1->parts.insert(-1) = *$2;
      delete $2;
      $$ = $1;
    }
  ;

istruct
  : ISTRUCT                     { $$ = new placed_component(0); }
  | istruct TYPE TAB_ISTRUCT    { $1->type = written_type($3, TAB_ISTRUCT, istruct_table[0].code); $$ = $1; }
  | istruct MODEL extstring     { $1->model = *$3; delete $3; $$ = $1; }
  | istruct locationlist_hit    { $1->where = *$2; delete $2; $$ = $1; }
  | istruct hitlist             { $1->where.hits = $2; $$ = $1; }
  ;

muscle
  : MUSCLES                     { $$ = new placed_component(0); }
  | muscle TYPE TAB_MUSCLES {
      $1->type = written_type($3, TAB_MUSCLES, muscles_table[0].code);
      $$ = $1;
    }
  | muscle TYPE TAB_ISTRUCT {
      $1->type = written_type(shared_type($3, TAB_MUSCLES, @3), TAB_MUSCLES, muscles_table[0].code);
      $$ = $1;
    }
  | muscle MODEL extstring      { $1->model = *$3; delete $3; $$ = $1; }
  | muscle locationlist_hit     { $1->where = *$2; delete $2; $$ = $1; }
  | muscle hitlist              { $1->where.hits = $2; $$ = $1; }
  ;

cockpit
  : COCKPIT {
      $$ = new placed_component(0);
      $$->where.add(any_location);
    }
  | cockpit location {
      $1->where.clear();
      $1->where.locations.insert(-1) = *$2;
      delete $2;
      $$ = $1;
    }
  | cockpit location hitlist {
      $1->where.clear();
      $1->where.locations.insert(-1) = *$2;
      $1->where.hits = $3;
      delete $2;
      $$ = $1;
    }
  | cockpit TYPE TAB_COCKPIT {
      $1->type = written_type($3, TAB_COCKPIT, cockpit_table[0].code);
      $$ = $1;
    }
  | cockpit TYPE TAB_ISTRUCT {
      $1->type = written_type(shared_type($3, TAB_COCKPIT, @3), TAB_COCKPIT, cockpit_table[0].code);
      $$ = $1;
    }
  | cockpit MODEL extstring     { $1->model = *$3; delete $3; $$ = $1; }
  ;

/* A location line may follow the points lines, as the writer puts it
   after them: bare locations after the points (with hits or without) are
   that line, since no number follows them. */
armor
  : ARMOR                       { $$ = new placed_component(0); }
  | armor TYPE TAB_ARMOR        { $1->type = written_type($3, TAB_ARMOR, armor_table[0].code); $$ = $1; }
  | armor TYPE TAB_ISTRUCT {
      $1->type = written_type(shared_type($3, TAB_ARMOR, @3), TAB_ARMOR, armor_table[0].code);
      $$ = $1;
    }
  | armor MODEL extstring       { $1->model = *$3; delete $3; $$ = $1; }
  | armor locationlist_hit      { $1->where = *$2; delete $2; $$ = $1; }
  | armor hitlist               { $1->where.hits = $2; $$ = $1; }
  | armor FULL                  { $1->value = full_armor; $$ = $1; }
  | armor TONS tonnage          { $1->value = $3; $$ = $1; }
  | armor armorpoints {
      memcpy($1->table, $2->table, sizeof $1->table);
      delete $2;
      $$ = $1;
    }
  | armor armorpoints locationlist_simple {
      memcpy($1->table, $2->table, sizeof $1->table);
      $1->where = *$3;
      delete $2;
      delete $3;
      $$ = $1;
    }
  | armor armorpoints locationlist_simple hitlist {
      memcpy($1->table, $2->table, sizeof $1->table);
      $1->where = *$3;
      $1->where.hits = $4;
      delete $2;
      delete $3;
      $$ = $1;
    }
  ;

armorpoints
  : POINTS { $$ = new placed_component(-1); }
  | armorpoints locationlist_simple armor_points armor_damage {
      store_armor_line(*$1, *$2, $3, $4);
      delete $2;
      $$ = $1;
    }
  ;

armor_points
  : num {
      $$.count = 1;
      $$.value[0] = checked_number($1, design_limits::armor_points(), position_of(@1));
    }
  | num '/' num {
      $$.count = 2;
      $$.value[0] = checked_number($1, design_limits::armor_points(), position_of(@1));
      $$.value[1] = checked_number($3, design_limits::armor_points(), position_of(@3));
    }
  ;

/* Structure damage, front damage and, for a location with a rear side,
   rear damage. */
armor_damage
  : %empty { $$.count = 0; }
  | DAMAGE num '/' num {
      $$.count = 2;
      $$.value[0] = checked_number($2, design_limits::armor_points(), position_of(@2));
      $$.value[1] = checked_number($4, design_limits::armor_points(), position_of(@4));
    }
  | DAMAGE num '/' num '/' num {
      $$.count = 3;
      $$.value[0] = checked_number($2, design_limits::armor_points(), position_of(@2));
      $$.value[1] = checked_number($4, design_limits::armor_points(), position_of(@4));
      $$.value[2] = checked_number($6, design_limits::armor_points(), position_of(@6));
    }
  ;

/* Locations, repeat counts and hit lists. */

location
  : TAB_LOC {
      $$ = new location_entry;
      $$->location = $1;
      $$->where = position_of(@1);
    }
  ;

locationlist_simple
  : location                     { $$ = single_list($1, 0); }
  | locationlist_simple location { add_repeated($1, $2, 1); $$ = $1; }
  ;

locationlist_ub
  : location                         { $$ = single_list($1, 0); }
  | num location {
      $$ = new location_list;
      add_repeated($$, $2, repeat_count($1, position_of(@1)));
    }
  | locationlist_ub location         { add_repeated($1, $2, 1); $$ = $1; }
  | locationlist_ub num location     { add_repeated($1, $3, repeat_count($2, position_of(@2))); $$ = $1; }
  ;

locationlist
  : '(' locationlist_ub ')' { $$ = $2; }
  ;

/* Slot numbers from 1: "[1,3-5]"; "[]" is the first slot. The scanner
   reads "3-5" as 3 and -5. */
hitlist
  : '[' ']'            { $$ = 1; }
  | '[' hit_ranges ']' { $$ = $2; }
  ;

hit_ranges
  : hit_range                { $$ = $1; }
  | hit_ranges ',' hit_range { $$ = $1 | $3; }
  ;

hit_range
  : num          { $$ = hit_slots($1, $1, position_of(@1)); }
  | num NEGNUM   { $$ = hit_slots($1, -$2, position_of(@1)); }
  | num '-' num  { $$ = hit_slots($1, $3, position_of(@1)); }
  ;

location_hit
  : location         { $$ = single_hit($1, 0); }
  | location hitlist { $$ = single_hit($1, $2); }
  ;

locationlist_hit
  : location               { $$ = single_list($1, 0); }
  | location hitlist       { $$ = single_list($1, $2); }
  | locationlist           { $$ = $1; }
  | locationlist hitlist   { $1->hits = $2; $$ = $1; }
  ;

/* Component statements. */

cc
  : heatsinks ';' { $$ = $1; }
  | equipment ';' { $$ = $1; }
  | weapon ';'    { $$ = $1; }
  | ammo ';'      { $$ = $1; }
  | COMSYS extstring ';'       { $$ = text_statement(statement_com_system, $2, @1); }
  | TTSYS extstring ';'        { $$ = text_statement(statement_tt_system, $2, @1); }
  | BATCOM extstring ';'       { $$ = text_statement(statement_battle_computer, $2, @1); }
  | SOURCE extstring ';'       { $$ = text_statement(statement_source, $2, @1); }
  | SOURCEAUTHOR extstring ';' { $$ = text_statement(statement_source_author, $2, @1); }
  | SOURCETIME extstring ';'   { $$ = text_statement(statement_source_time, $2, @1); }
  | SOURCEREF extstring ';'    { $$ = text_statement(statement_source_ref, $2, @1); }
  | PRODUCER extstring ';'     { $$ = text_statement(statement_producer, $2, @1); }
  | PICTUREURL extstring ';'   { $$ = text_statement(statement_picture_url, $2, @1); }
  | ARM arm_setting locationlist_simple ';' {
      $$ = new parsed_component(statement_arm, position_of(@1));
      $$->first_number = $2;
      $$->where = *$3;
      delete $3;
    }
  | ARM arm_setting locationlist_simple hitlist ';' {
      $$ = new parsed_component(statement_arm, position_of(@1));
      $$->first_number = $2;
      $$->where = *$3;
      $$->where.hits = $4;
      delete $3;
    }
  | LEG locationlist_simple hitlist ';' {
      $$ = new parsed_component(statement_leg, position_of(@1));
      $$->where = *$2;
      $$->where.hits = $3;
      delete $2;
    }
  | rules ';' { $$ = $1; }
  | CORRECTED VTONNAGE tonnage ';' {
      $$ = new parsed_component(statement_corrected_tonnage, position_of(@1));
      $$->first_number = $3;
    }
  /* The group context stays on up to the end of the statement: the word
     after a group is read before any action between the two could run. */
  | AVAILABLE avgroups date ';' {
      scanner_context = 0;
      $2->start = position_of(@1);
      $2->year = $3.value[0];
      $2->month = $3.value[1];
      $2->day = $3.value[2];
      $$ = $2;
    }
  | AVAILABLE avgroups ';' {
      scanner_context = 0;
      $2->start = position_of(@1);
      $$ = $2;
    }
  | AVAILABLE date ';' {
      $$ = new parsed_component(statement_available, position_of(@1));
      $$->year = $2.value[0];
      $$->month = $2.value[1];
      $$->day = $2.value[2];
    }
  /* The writer's form of an entry for every group without a date. */
  | AVAILABLE ';' { $$ = new parsed_component(statement_available, position_of(@1)); }
  ;

arm_setting
  : %empty  { $$ = 0; }
  | num     { $$ = checked_number($1, design_limits::arm_change(), position_of(@1)); }
  | DYNAMIC { $$ = arm_dynamic; }
  ;

avgroups
  : TO { scanner_context = TAB_GROUP; } TAB_GROUP {
      $$ = new parsed_component(statement_available, position_of(@1));
      $$->text = group_table[$3].code;
    }
  | avgroups TAB_GROUP {
      // A group named again adds nothing: the list stays as short as the
      // table, so a statement of any length is read in linear time.
      if (!word_in_list(group_table[$2].code, $1->text.text)) $1->text += string2(",") + group_table[$2].code;
      $$ = $1;
    }
  ;

rules
  : VIOLATES TAB_RULE {
      $$ = new parsed_component(statement_violates, position_of(@1));
      $$->text = rule_table[$2].key;
    }
  | rules TAB_RULE {
      // The design keeps no more of the list than its field holds (the merge
      // cuts it with a warning): a statement of any length is read in linear
      // time.
      if (strlen($1->text.text) < sizeof(design_part::override_rules)) $1->text += string2(",") + rule_table[$2].key;
      $$ = $1;
    }
  ;

date
  : num {
      $$.count = 1;
      $$.value[0] = checked_number($1, design_limits::year(), position_of(@1));
      $$.value[1] = $$.value[2] = 0;
    }
  | num num {
      $$.count = 2;
      $$.value[0] = checked_number($1, design_limits::year(), position_of(@1));
      $$.value[1] = checked_number($2, design_limits::month(), position_of(@2));
      $$.value[2] = 0;
    }
  | num num num {
      $$.count = 3;
      $$.value[0] = checked_number($1, design_limits::year(), position_of(@1));
      $$.value[1] = checked_number($2, design_limits::month(), position_of(@2));
      $$.value[2] = checked_number($3, design_limits::day(), position_of(@3));
    }
  ;

heatsinks
  : HEATSINKS { $$ = new parsed_component(statement_heat_sinks, position_of(@1)); }
  | HEATSINKS num {
      $$ = new parsed_component(statement_heat_sinks, position_of(@1));
      $$->second_number = checked_number($2, design_limits::heat_sinks(), position_of(@2));
    }
  | heatsinks TYPE TAB_HEATSINK {
      $1->first_number = written_type($3, TAB_HEATSINK, heatsinks_table[0].code);
      $$ = $1;
    }
  | heatsinks location_hit {
      if (room_for_locations($1->hits.count + 1, position_of(@2))) $1->hits.insert(-1) = *$2;
      delete $2;
      $$ = $1;
    }
  | heatsinks num location_hit {
      int count = repeat_count($2, position_of(@2));
      if (!room_for_locations($1->hits.count + count, position_of(@3))) count = 0;
      for (int i = 0; i < count; ++i) $1->hits.insert(-1) = *$3;
      delete $3;
      $$ = $1;
    }
  | heatsinks MODEL extstring   { $1->text = *$3; delete $3; $$ = $1; }
  ;

/* A modifier (direction, model, ammunition, shots, partial ton, tons)
   changes the items of the location groups written after it. */
weapon
  : WEAPON { scanner_context = TAB_WEAPON; } TAB_WEAPON {
      scanner_context = 0;
      $$ = new parsed_component(statement_weapon, position_of(@1));
      $$->weapon_template.code = $3;
    }
  | weapon locationlist_hit     { add_groups($1, *$2, 1, @2); delete $2; $$ = $1; }
  | weapon num locationlist_hit {
      add_groups($1, *$3, repeat_count($2, position_of(@2)), @3);
      delete $3;
      $$ = $1;
    }
  | weapon DIRECTION TAB_DIR {
      $1->weapon_template.direction = $3;
      $1->weapon_template.direction_hits = 0;
      $1->modified(position_of(@2));
      $$ = $1;
    }
  | weapon DIRECTION TAB_DIR hitlist {
      $1->weapon_template.direction = $3;
      $1->weapon_template.direction_hits = $4;
      $1->modified(position_of(@2));
      $$ = $1;
    }
  | weapon MODEL extstring {
      set_block_text($1->weapon_template.model, $3, position_of(@3));
      $1->modified(position_of(@2));
      $$ = $1;
    }
  | weapon AMMO TAB_AMMO {
      $1->weapon_template.ammo = $3;
      $1->modified(position_of(@2));
      $$ = $1;
    }
  ;

ammo
  : AMMO TAB_AMMO {
      $$ = new parsed_component(statement_ammunition, position_of(@1));
      $$->ammo_template.code = $2;
    }
  | ammo location_hit { $1->add_bin(*$2, position_of(@2)); delete $2; $$ = $1; }
  | ammo location_hit USED num {
      int used = checked_number($4, design_limits::shots_fired(), position_of(@4));
      if ($1->add_bin(*$2, position_of(@2))) $1->ammunition.last().shots_used = used;
      delete $2;
      $$ = $1;
    }
  | ammo PARTIALTON num {
      $1->ammo_template.partial_ton = checked_number($3, design_limits::partial_ton(), position_of(@3));
      $1->modified(position_of(@2));
      $$ = $1;
    }
  /* A bin given by its shots is no fraction of a ton. */
  | ammo SHOTS num {
      $1->ammo_template.shots = checked_number($3, design_limits::shots(), position_of(@3));
      $1->ammo_template.partial_ton = 0;
      $1->modified(position_of(@2));
      $$ = $1;
    }
  ;

/* The only statement that goes on after a syntax error: a code that did
   not parse leaves the item without one (-1), a stray word is dropped. */
equipment
  : EQUIPMENT TAB_EQUIPMENT {
      $$ = new parsed_component(statement_equipment, position_of(@1));
      $$->equipment_template.code = $2;
    }
  | EQUIPMENT error {
      $$ = new parsed_component(statement_equipment, position_of(@1));
      report_parse_message(position_of(@2), "equipment code expected\n", true);
    }
  | equipment error {
      report_parse_message(position_of(@2), "location or model expected\n", true);
      $$ = $1;
    }
  | equipment TONS tonnage {
      $1->equipment_template.tons = $3;
      $1->modified(position_of(@2));
      $$ = $1;
    }
  | equipment locationlist_hit { add_groups($1, *$2, 1, @2); delete $2; $$ = $1; }
  | equipment MODEL extstring {
      set_block_text($1->equipment_template.model, $3, position_of(@3));
      $1->modified(position_of(@2));
      $$ = $1;
    }
  ;

%%

namespace {

// How a syntax error names the tokens: keywords as written (in lower
// case), literal characters in quotes, the others by what they stand for.
struct token_text {
  yysymbol_kind_t symbol;
  const char* text;
};

const token_text token_texts[] = {
  {YYSYMBOL_YYEOF,         "end of input"},
  {YYSYMBOL_STRING,        "a name"},
  {YYSYMBOL_EXTSTRING,     "a quoted text"},
  {YYSYMBOL_NUM,           "a number"},
  {YYSYMBOL_NEGNUM,        "a negative number"},
  {YYSYMBOL_NUMF,          "a decimal number"},
  {YYSYMBOL_COP,           "a comparison"},
  {YYSYMBOL_HEX,           "a hex with its map"},
  {YYSYMBOL_HEX_IN,        "a hex"},
  {YYSYMBOL_HEX_IE,        "a hex"},
  {YYSYMBOL_NEGHEX_IN,     "'-' and a hex"},
  {YYSYMBOL_NEGHEX_IE,     "'-' and a hex"},
  {YYSYMBOL_TAB_LOC,       "a location code"},
  {YYSYMBOL_TAB_ENGINE,    "an engine code"},
  {YYSYMBOL_TAB_ISTRUCT,   "an internal structure code"},
  {YYSYMBOL_TAB_MUSCLES,   "a musculature code"},
  {YYSYMBOL_TAB_HEATSINK,  "a heat sink code"},
  {YYSYMBOL_TAB_ARMOR,     "an armor code"},
  {YYSYMBOL_TAB_WEAPON,    "a weapon code"},
  {YYSYMBOL_TAB_DIR,       "a mount direction"},
  {YYSYMBOL_TAB_GROUND,    "a ground code"},
  {YYSYMBOL_TAB_AMMO,      "an ammunition code"},
  {YYSYMBOL_TAB_EQUIPMENT, "an equipment code"},
  {YYSYMBOL_TAB_RULE,      "a construction rule"},
  {YYSYMBOL_TAB_GROUP,     "a group code"},
  {YYSYMBOL_TAB_COCKPIT,   "a cockpit code"},
  {YYSYMBOL_TAB_DESIGN,    "a design type"},
  {YYSYMBOL_TAB_MAPDIR,    "a map direction"},
  {YYSYMBOL_ISTRUCT,       "internalstructure"},
  {YYSYMBOL_COMSYS,        "com-sys"},
  {YYSYMBOL_TTSYS,         "tt-sys"},
  {YYSYMBOL_BATCOM,        "bat-com"},
  {YYSYMBOL_SOURCEAUTHOR,  "source-author"},
  {YYSYMBOL_SOURCETIME,    "source-time"},
  {YYSYMBOL_SOURCEREF,     "source-ref"},
  {YYSYMBOL_PICTUREURL,    "picture-url"},
  {YYSYMBOL_VMECHCOUNT,    "mechs"},
  {YYSYMBOL_VTONNAGE,      "tonnage"},
  {YYSYMBOL_VCOMBATVAL,    "cv"},
  {YYSYMBOL_BAND,          "&&"},
  {YYSYMBOL_BOR,           "||"},
  {YYSYMBOL_BNOT,          "!"},
};

string2 symbol_text(yysymbol_kind_t symbol) {
  for (const token_text& known : token_texts) {
    if (known.symbol == symbol) return known.text;
  }
  return to_lower(yysymbol_name(symbol));
}

// Expected tokens named in a syntax error; a longer list is cut with "...".
constexpr int most_expected_named = 8;

}  // namespace

// A syntax error: where it was found, the token found there and the tokens
// that could have stood there, as the language's other reports give them.
static int yyreport_syntax_error(const yypcontext_t* context) {
  syntax_error_at = token_location;
  yysymbol_kind_t found = yypcontext_token(context);
  parse_position where = found == YYSYMBOL_YYEOF ? current_parse_position() : token_location;
  string2 message = "parse error at " + symbol_text(found);
  yysymbol_kind_t expected[YYNTOKENS];
  int count = yypcontext_expected_tokens(context, expected, YYNTOKENS);
  // Tokens that read alike (the hex forms) are named once.
  memarr<string2> names;
  for (int i = 0; i < count; ++i) {
    string2 name = symbol_text(expected[i]);
    bool known = false;
    for (int n = 0; n < names.count && !known; ++n) known = strcmp(names[n].text, name.text) == 0;
    if (!known) names.insert(-1) = name;
  }
  for (int i = 0; i < names.count && i < most_expected_named; ++i) {
    message += i == 0 ? ", expected " : (i + 1 == names.count ? " or " : ", ");
    message += names[i];
  }
  if (names.count > most_expected_named) message += ", ...";
  report_parse_message(where, message, true);
  return 0;
}
