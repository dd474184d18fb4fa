/* The grammar of the resource description language: files of map,
   landscape and scenario blocks. Every token of the language is declared
   here, in the order the scanner shares; the design blocks use the same
   list. */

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

// Column and row of a hex written without its map number.
struct hex_pair {
  int column;
  int row;
};
}

%code {
#include <cstring>

#include "battlefield/landscape.h"
#include "battlefield/map.h"
#include "battlefield/scenario.h"
#include "lib/parse_state.h"
#include "resource/parser.h"
#include "resource/resources.h"

namespace {

// Where the last syntax error was detected: the token the parser stood at.
parse_position syntax_error_at;

// The parser's own texts for the two failures it reports.
const char* parser_text(const char* text) {
  if (strcmp(text, "syntax error") == 0) {
    syntax_error_at = token_location;
    return "parse error";
  }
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

// Hands a completed resource to the database of the parse; without one it
// is kept nowhere.
void register_resource(resource* completed) {
  if (parse_database != nullptr) {
    parse_database->add_parsed(completed);
  } else {
    delete completed;
  }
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
  for (int i = 0; i < list->count; ++i) {
    hex_statement& statement = (*list)[i];
    statement.kind = kind;
    statement.level = level;
    land->add_hex_statement(statement);
  }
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

%type <number> num landscapemapflags team_fs_bexp_var
%type <pair> HEX_I NEGHEX_I
%type <commands> mapcommando hexi_pair_list hexi_linked_list hexi_list
%type <statements> hex_pos_list
%type <sheet> map mapcontent
%type <land> landscape landscapecontent
%type <scen> scenario scenlist
%type <team> scencomm team teamlist teamcomm
%type <condition> team_fs_bexp

%destructor { delete $$; } <text> <pair> <hex> <commands> <statements> <sheet> <land> <scen> <team> <condition>

%left BAND BOR
%precedence BNOT

/* A road list holds ranges and chains. After a hex, a following '-' or
   negative hex could end the list item there (the hex alone, then a chain
   step from it) or make the hex the start of a range; the range is meant.
   Both places see the three tokens that begin a second hex:
     hexi_linked_list: HEX_I . NEGHEX_I                   (NEGHEX_IN, NEGHEX_IE, '-')
     hexi_linked_list: hexi_linked_list HEX_I . NEGHEX_I  (NEGHEX_IN, NEGHEX_IE, '-')
   six conflicts, each resolved by shifting. */
%expect 6

%%

all
  : %empty
  | all map       { register_resource($2); }
  | all landscape { register_resource($2); }
  | all scenario  { register_resource($2); }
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
  : LANDSCAPE STRING '{' landscapecontent '}' {
      $4->name = string2("landscape ") + normalize_resource_name(*$2);
      delete $2;
      $4->finish();
      scanner_context = 0;
      $$ = $4;
    }
  ;

landscapecontent
  : %empty { $$ = new landscape; }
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

%%
