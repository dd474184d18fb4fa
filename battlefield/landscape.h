#pragma once
// The battlefield of a game: maps placed next to each other on one grid,
// with the fires, smoke and terrain changes the game brings. The maps belong
// to the resource database; the landscape keeps only where they lie and what
// has changed on them.

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "battlefield/ground_table.h"
#include "battlefield/hex_position.h"
#include "lib/looked_at_list.h"
#include "lib/parse_state.h"
#include "lib/resource.h"
#include "memarr.h"
#include "string2.h"

class map;
class placement_lookup;
class change_lookup;
class sight_memo;
class sight_tiles;
class placement_cover;
class position_changes;

// A lookup that its owner builds on the first question and keeps; a copy of
// the owner builds its own.
template <class T>
struct built_when_asked {
  built_when_asked() = default;
  built_when_asked(const built_when_asked&) {}
  built_when_asked& operator=(const built_when_asked&) {
    built.reset();
    return *this;
  }
  std::shared_ptr<T> built;
};

// The maps one landscape may place (one map may be placed many times):
// each placement takes its entries in the indexes of the landscape, so past
// this the first is refused at its statement and the rest are dropped.
inline constexpr int most_map_placements = 40000;

// The columns from a landscape's westmost hex to its eastmost, and the rows
// from its southernmost to its northernmost: the end of a movement phase
// traces the line of sight between every two mechs, and an open line is
// walked for its whole length, so this bounds how far apart two mechs may
// stand. It holds the placements' bound as a board of 200 rows of 200
// sheets (3,200 columns, 3,599 rows). The first map that would take the
// landscape past it is refused at its statement and the rest are dropped.
inline constexpr int most_landscape_span = 3600;

// The hexes a landscape's fire and smoke statements may name, together (a
// statement on a hex that already has one of its kind under the same
// spelling replaces it and is not counted again; a border hex named under
// each of its sheets' names counts twice, which reaches the bound early).
// Past it the first is refused at its statement and the rest are dropped.
inline constexpr int most_hex_statements = 40000;

// The hexes with fire or smoke a game may hold, the statements' and what
// the turn end spreads together: on woods the fires spread every turn and
// never go out, so only this bounds what each turn end walks, reports and
// keeps. Neither a turn end nor a weapon lights a fire or lays smoke past
// it; the fires there burn on.
inline constexpr int most_fire_and_smoke_hexes = 100000;
static_assert(most_hex_statements <= most_fire_and_smoke_hexes, "a landscape's statements fit in a game");

// The smoke levels a smoke statement may give: from level 1, the level the
// game lays (level 0 is what every text of a hex and the display feed say
// of a hex without smoke), and few enough digits that the top of smoke stays
// a small number over any level a map gives. Past them a statement is refused.
inline constexpr int lowest_smoke_level = 1;
inline constexpr int highest_smoke_level = 9999;

// Bit of map_placement::flags.
inline constexpr int placement_upside_down = 1;

// One map of a landscape, as its map statement places it.
struct map_placement {
  string2 map_name;        // as the landscape file writes it
  int number = 0;          // the map field of hex_position
  int flags = 0;
  resource* map = nullptr; // the loaded map; the resource database fills it
  absolute_position offset;
  hex_position other_hex{0, 0, -1};  // where the reference hex lies; map -1: nowhere given
  hex_position own_hex;              // the reference hex on this map
  parse_position where;

  // The loaded map; asking before the maps are loaded is an internal error.
  const ::map& loaded() const;
  bool upside_down() const { return (flags & placement_upside_down) != 0; }
  // The absolute position of a hex of this map, and back (with this
  // placement's number).
  absolute_position absolute_of(const hex_position& hex) const;
  hex_position map_position_of(const absolute_position& position) const;
  // On the map; in the ring around it without being on it.
  bool covers(const absolute_position& position) const;
  bool is_near(const absolute_position& position) const;
};

// Kinds of changes and of fire and smoke statements.
inline constexpr int change_ground = 0;  // value: the new ground row
inline constexpr int change_fire = 1;
inline constexpr int change_smoke = 2;   // value: the smoke level

struct landscape_change {
  int kind = change_ground;
  int value = 0;
  int x = 0;
  int y = 0;

  absolute_position position() const { return {x, y}; }
};

// What a change of the landscape tells: the players' message and the lines
// for the display clients.
struct change_lines {
  string2 message;
  string2 feed;

  void append(const change_lines& other);
};

class landscape;

// What one turn of fire spreading brought: the positions newly set on fire
// and newly filled with smoke, in the order they came. Its texts are made
// from these lists, a line at a time or whole: the report of a whole
// landscape catching fire is made once, however many read it.
struct fire_spread {
  std::vector<absolute_position> fires;
  std::vector<absolute_position> smoke;
  bool fires_stayed = false;  // hexes burned and the fire spread to none
  // The map positions that name them in the players' message, when found
  // once ahead (name_positions): a report that many read is not looked up
  // in the placements again for each.
  std::vector<hex_position> fire_names;
  std::vector<hex_position> smoke_names;

  void name_positions(const landscape& land);
  // The landscape reached most_fire_and_smoke_hexes with fire left to
  // spread: nothing past it was set.
  bool held_at_bound = false;

  // The players' message: a line for each new fire, "fires do not spread."
  // when there was fire and none spread, a line for each new smoke.
  size_t message_lines() const;
  void append_message_line(size_t line, const landscape& land, std::string& text) const;
  // The display lines: the new fires, then the new smoke.
  size_t feed_lines() const;
  void append_feed_line(size_t line, std::string& text) const;
  // Each text whole.
  std::string message(const landscape& land) const;
  std::string feed() const;
  // Both texts whole.
  change_lines lines(const landscape& land) const;
};

// A fire or smoke statement of a landscape file.
struct hex_statement {
  int kind = change_fire;
  int level = 0;  // smoke only
  hex_position hex;
  parse_position where;
  // When it was read among the statements: a statement that replaces one
  // of the same spelling takes the earlier one's place in the list and is
  // numbered as read.
  int sequence = 0;
  // The statement that named it: the hexes of one statement share it, so
  // that what is wrong with all of them is reported once.
  int statement = 0;
};

// A range of levels (both inclusive) that blocks sight with value.
struct sight_layer {
  int low = 0;
  int high = 0;
  int value = 0;
  const char* name = "";  // a ground type's name or "smoke": fixed texts, never copied
};

// What a hex puts in the way of sight: the floor a unit stands on, the top
// of its water, and disjoint blocking layers above that.
struct hex_sight {
  int level = 0;
  int top = 0;
  valarr<sight_layer> layers;

  // The first layer holding the level, nullptr when none does.
  const sight_layer* layer_at(int at) const;
};

class landscape : public resource {
 public:
  // Parser actions while the landscape block is read.
  void add_map(const map_placement& placement);
  // Each placement is logged as it is read; not for a block that is read
  // only to be dropped.
  bool logs_placements = true;
  // A statement naming one hex, and one naming each hex of the list (with
  // where each stands) with the kind and level given.
  void add_hex_statement(const hex_statement& statement);
  void add_hex_statements(memarr<hex_statement>& hexes, int kind, int level);
  // Names the maps to load and turns the fire and smoke statements into changes.
  void finish() override;
  // The empty text when overlapping maps agree and no hex lies on more than
  // two maps, else what is wrong.
  string2 check(output_settings* settings) override;
  // Landscapes are never written.
  void write(FILE* file) override;

  bool has_map(int number) const;
  // Whether the hex lies on its map of this landscape: the test to make
  // before converting a hex from outside (absolute_of, map_position_of).
  bool contains_hex(const hex_position& hex) const;
  // Through the first placement of the hex's map; another map number is an
  // internal error.
  absolute_position absolute_of(const hex_position& hex) const;
  // Through the covering placement with the highest number, else the one
  // with the highest number it lies next to; neither is an internal error.
  hex_position map_position_of(const absolute_position& position) const;
  // The map position that names a position in texts: map_position_of's for
  // one on or next to a map; one farther out, in a gap between the sheets,
  // through the sheet whose centre lies nearest (the higher number of
  // equals), with a column or row beyond that sheet's.
  hex_position nearest_map_position(const absolute_position& position) const;
  // On some map.
  bool covers(const absolute_position& position) const;

  // Ground row (road bits in spare) and level with the game's ground changes.
  // A hex neither on nor next to any map is answered with normal ground at
  // level 0, a typed one after a line on standard error. A position in a gap
  // between the sheets is such open ground for sight too: nothing in it
  // blocks a line traced across the gap.
  void hex_content(const hex_position& hex, ground_row& ground_out, int& level_out) const;
  void hex_content(const absolute_position& position, ground_row& ground_out, int& level_out) const;
  hex_sight sight_layers(const hex_position& hex) const;
  hex_sight sight_layers(const absolute_position& position) const;
  // The same into a record, whose room for layers is reused.
  void sight_layers(const absolute_position& position, hex_sight& sight) const;
  // The same, looked up once for each position while the changes stay as
  // they are, and kept: the answer holds until the next change.
  const hex_sight& sight_at(const absolute_position& position) const;
  // The bounds of sight by tiles, as the changes are now: built at the
  // first question (or before, by asking), and brought up to date after a
  // change.
  const sight_tiles& sight_tile_bounds() const;
  bool sight_tiles_built() const { return sight_tiles_.built != nullptr; }
  bool same_hex(const hex_position& a, const hex_position& b) const;
  int direction_between(const hex_position& from, const hex_position& to) const;
  int hex_distance(const hex_position& a, const hex_position& b) const;

  // Changes. The list holds at most one change per position and kind.
  void set_change(int kind, int value, const absolute_position& position);
  change_lines record_change(const absolute_position& position, int kind, bool on, int value);
  change_lines record_change(const hex_position& hex, int kind, bool on, int value);
  bool has_change(const absolute_position& position, int kind) const;
  bool has_change(const hex_position& hex, int kind) const;
  memarr<hex_position> positions_with_change(int kind) const;
  memarr<absolute_position> absolute_positions_with_change(int kind) const;
  // Whether the hexes with fire or smoke are most_fire_and_smoke_hexes:
  // no new fire or smoke may be set then.
  bool fire_and_smoke_at_bound() const;
  // A 2d6 roll against threshold sets a hex that can burn on fire.
  bool try_ignite(const absolute_position& position, int threshold);
  // Burns or clears the hex into the ground its ground converts to.
  change_lines convert_terrain(const hex_position& hex);
  // One turn of fire spreading with the wind and filling hexes with smoke;
  // wind is the direction (0-5) the wind comes from.
  // Past most_fire_and_smoke_hexes it sets nothing and draws no dice.
  fire_spread spread_fire(int wind);
  // Whether the server has logged that the game reached
  // most_fire_and_smoke_hexes: it does so once.
  bool fire_bound_logged = false;
  // The same with its texts made whole.
  change_lines spread_fire_and_smoke(int wind);
  // Tells states of the changes apart: it is new after every change set,
  // replaced or removed, and no two landscapes share one.
  long long change_state() const { return change_state_; }

  // Texts: the display feed (one line per hex), the answers of hexinfo,
  // landchanges and landinfo.
  memarr<string2> feed_text() const;
  // The feed's line of one covered position (without the line end), as the
  // changes are now; the cover is this landscape's.
  void append_feed_line(const placement_cover& cover, const absolute_position& at, std::string& text) const;
  // The landscape's own cover of its placements, built on the first
  // question and kept until a map is added: every display's feed and
  // every question about a hex share it. Holding it keeps it alive.
  std::shared_ptr<const placement_cover> shared_cover() const;
  // The number of covered positions: the feed's lines. The maps never move
  // during a game: it is counted once, when a sound landscape is checked
  // after loading (or at the first question), and kept.
  long long covered_count() const;
  string2 describe_hex(const hex_position& hex) const;
  // landchanges' answer; with a limit (0 or more), the empty text when the
  // answer would be longer than that, found without writing past the limit.
  string2 changes_text(long long most_characters = -1) const;
  string2 layout_text() const;
  // The length of layout_text, found without drawing it. The maps never
  // move during a game: the length is measured once, when a sound landscape
  // is checked after loading (or at the first question), and kept.
  long long layout_length() const;

  // The shortest way for a jump from one hex to another of at most max_steps
  // steps, leaving no hex above max_level: the hexes from the start to the
  // target, both included; empty when there is none. Of several shortest
  // ways the one whose directions come first, step by step.
  memarr<hex_position> find_way(const hex_position& from, const hex_position& to, int max_steps,
                                int max_level) const;

  // Typed hexes ("0512,1", "0512") and placements ("0512:0511"). The cursor
  // moves over what was read; the answer is the error text for the player,
  // empty on success. line_start (the cursor when nullptr) is the line an
  // error is shown in. The hex a placement faces is given back in
  // facing_hex when asked for; it may lie off the maps.
  string2 parse_hex(char** cursor, hex_position& hex, const char* line_start, int default_map) const;
  string2 parse_position_and_facing(char** cursor, unit_placement& placement, const char* line_start,
                                    int default_map, hex_position* facing_hex = nullptr) const;
  // A hex on the landscape (contains_hex) as the landscape itself names it:
  // a hex on a column or row two maps share has a name on each, and the
  // one map_position_of gives is the name units stand under.
  hex_position own_spelling(const hex_position& hex) const;

  // The bytes the index of the fire and smoke statements read so far holds
  // besides the statements themselves: its entries and their table.
  size_t statement_index_bytes() const;

  looked_at_list<hex_statement> hex_statements;  // until finish
  // Changed through the operations above, which keep their index in step.
  looked_at_list<landscape_change> changes;
  looked_at_list<map_placement> placements;

 private:
  // The indexes of the placements and of the changes by position, built on
  // the first question.
  const placement_lookup& placement_index() const;
  change_lookup& change_index() const;
  mutable built_when_asked<placement_lookup> placement_index_;
  mutable built_when_asked<change_lookup> change_index_;
  mutable built_when_asked<sight_memo> sight_memo_;
  mutable built_when_asked<sight_tiles> sight_tiles_;
  long long change_state_ = new_change_state();
  static long long new_change_state();
  mutable built_when_asked<long long> layout_length_;
  mutable built_when_asked<long long> covered_count_;
  // Ground and level of any position and the changes at it (empty when
  // none); on_or_next_to, when asked for, tells whether it lies on or next
  // to a map.
  position_changes content_at(const absolute_position& at, ground_row& ground_out, int& level_out,
                              bool* on_or_next_to = nullptr) const;

  // The smallest box holding every hex of every placed map.
  struct box {
    int x_first;
    int x_last;
    int y_first;
    int y_last;
  };
  box placement_box() const;
  // Whether a map placed at offset keeps the landscape within
  // most_landscape_span; if not, the map is refused at where and the later
  // ones are dropped.
  bool within_span(const absolute_position& offset, const parse_position& where);
  const map_placement* placement_numbered(int number) const;

  // The index in placements of each map number: a landscape of many maps
  // finds a map without a walk over all of them.
  std::unordered_map<int, int> placement_of_number;
  // Past most_map_placements or most_landscape_span.
  bool placements_refused = false;
  // Past most_hex_statements.
  bool statements_refused = false;
  int statements_read = 0;
  // The fire and smoke statements read, each numbered by it.
  int statements_named = 0;
  // A smoke statement whose level is refused, reported at where.
  bool refuses_smoke_level(int kind, int level, const parse_position& where);
  void add_named_hex(const hex_statement& statement);
  // The box of the maps placed so far (while placements is not empty).
  box placed_box_ = {0, -1, 0, -1};

  // The index in hex_statements of each kind and hex, -1 for none: a
  // statement on a hex that already has one of its kind replaces it without
  // a walk over all. Each statement takes one entry by its whole key,
  // whether its hexes lie close together or a fire on each of thousands of
  // sheets (blocks of a tile of hexes each held a few hundred bytes for
  // such a fire, at the peak of a load beside all of its maps).
  int& statement_index(const hex_statement& statement);
  struct statement_key {
    int kind;
    int column;
    int row;
    int map;

    bool operator==(const statement_key& other) const = default;
  };
  struct statement_key_hash {
    size_t operator()(const statement_key& key) const;
  };
  std::unordered_map<statement_key, int, statement_key_hash> statement_of_key;
};

// How many times a landscape has looked at one of its placements, to find
// it by its number or to ask whether it covers a hex: the work of
// everything that walks over placements.
long long placement_visits();
// How many times a landscape has looked at one of its fire and smoke
// statements while reading or finishing them.
long long hex_statement_visits();
// Adds to that count: work that looks at placements without asking them.
void note_placement_visits(long long count);
// How many times the landscape's questions and the display feed have
// looked at one of a landscape's changes, in its list or in its index.
long long change_visits();
void note_change_visits(long long count);
// How many times a landscape was asked for the sight of a position it
// keeps (sight_at), whether it had it or looked it up.
long long sight_questions();

// The conversions on a landscape, or on a single unplaced map without one
// (x = column, y = 17 - row, map number 0).
absolute_position to_absolute(const hex_position& hex, const landscape* land);
hex_position to_map_position(const absolute_position& position, const landscape* land);
bool is_on_landscape(const absolute_position& position, const landscape* land);

// The line from line_start, a caret under error_point and the message.
string2 mark_input_error(const char* error_point, const char* line_start, const string2& message);
