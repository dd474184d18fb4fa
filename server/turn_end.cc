#include "server/turn_end.h"

#include <memory>
#include <string>
#include <utility>

#include "battlefield/landscape.h"
#include "game/falling.h"
#include "game/game_records.h"
#include "game/output.h"
#include "lib/dice.h"
#include "rules/ammo_explosion.h"
#include "server/log_shares.h"
#include "tables/component_tables.h"
#include "tables/heat_scale.h"
#include "unitrules/heat_effects.h"
#include "unitrules/pilot.h"

namespace {

// The highest roll two dice can show.
constexpr int best_roll = 12;

// A reactor that shuts down this turn may throw the mech over; the roll is
// made as if the reactor still ran (a roll with it shut down fails at once).
void roll_against_shutdown_fall(int mech_index) {
  design_config& unit = game_mechs[mech_index].config;
  unit.shut_down = 0;
  memarr<string2> reasons;
  reasons.insert(-1) = " +3  reactor shuts down";
  string2 text = "making piloting skill roll against falling:\n";
  int passed = piloting_roll_with_modifiers(unit, text, 0, reasons, 3);
  send_to_mech_owner(mech_index, text);
  if (!passed) fall_after_failed_roll(mech_index, reasons, 3);
  unit.shut_down = 1;
}

}  // namespace

void roll_reactor(int mech_index) {
  design_config& unit = game_mechs[mech_index].config;
  int was_shut_down = unit.shut_down != 0;
  int value = 0;
  if (heat_effect_value(unit, heat_shutdown, &value)) {
    string2 text = string2(was_shut_down ? "\ntrying to restart reactor for mech \""
                                         : "\ntrying to avoid automatic shutdown for mech \"") +
                   owner_alias(mech_index) + "\": ";
    if (unit.pilot_state != 1) {
      text += "pilotrix is unconsciousness -> shutdown\n";
      unit.shut_down = 1;
    } else if (value > best_roll) {
      text += "could not be avoided -> shutdown\n";
      unit.shut_down = 1;
    } else {
      int roll = roll_dice(2, 6);
      unit.shut_down = value > roll;
      text.append_form("needed to avoid: %d , dice roll is %d -> %sshutdown\n", value, roll,
                       unit.shut_down ? "" : "no ");
    }
    send_to_mech_owner(mech_index, text);
  } else if (was_shut_down) {
    unit.shut_down = 0;
    send_to_mech_owner(mech_index,
                       string2("\nautomatic restart of reactor for mech \"") + owner_alias(mech_index) + "\".\n");
  }
  // A mech on the ground cannot fall any further.
  if (!was_shut_down && unit.shut_down && !unit.placement.prone) roll_against_shutdown_fall(mech_index);
}

void roll_ammo_explosion(int mech_index) {
  int value = 0;
  if (!heat_effect_value(game_mechs[mech_index].config, heat_ammo_explosion, &value)) return;
  int roll = roll_dice(2, 6);
  bool explodes = value > roll;
  string2 text = string2("trying to avoid ammo explosion for mech \"") + owner_alias(mech_index) + "\". ";
  text.append_form("needed to avoid: %d , dice roll is %d -> %sexplosion.\n", value, roll, explodes ? "" : "no ");
  send_to_mech_owner(mech_index, text);
  if (explodes) explode_ammo(mech_index);
}

void roll_pilot_heat_damage(int mech_index) {
  design_config& unit = game_mechs[mech_index].config;
  int value = 0;
  if (heat_effect_value(unit, heat_pilot_damage, &value)) {
    string2 text;
    text.form("heat is %d. ", unit.heat);
    damage_pilot(unit, text, value);
    send_to_mech_owner(mech_index, text);
    // The heat killed the pilot: nothing more happens to the wreck.
    if (game_mechs[mech_index].out_of_game()) return;
  }
  const cockpit_row& cockpit = cockpit_table[unit.cockpit.type];
  if (cockpit_code::marked_system_hit(cockpit, unit.cockpit.where.hits) &&
      heat_effect_value(unit, heat_pilot_no_support, &value)) {
    string2 text;
    text.form("damaged lifesupport and heat is %d. ", unit.heat);
    damage_pilot(unit, text, value);
    send_to_mech_owner(mech_index, text);
  }
}

void roll_consciousness(int mech_index) {
  if (game_mechs[mech_index].pilot_damage_at_start == 0) return;
  string2 text = string2("pilotrix of mech \"") + owner_alias(mech_index) + "\" may regain consciousness:\n";
  consciousness_roll(game_mechs[mech_index].config, text);
  send_to_mech_owner(mech_index, text);
}

namespace {

// The lines of one turn's report (or of its display lines), made from the
// spread as each channel's socket takes them: the spread's positions are
// held once, however many teams read them, and the text of a whole
// landscape catching fire (megabytes) is never held whole. The maps never
// move during a game, so a line made late reads as one made at once.
// Its size is found once, each line made into one scratch text, so that
// what a reader has not read of it counts in the reader's bound however
// many read it.
class spread_lines : public line_source {
 public:
  spread_lines(std::shared_ptr<const fire_spread> spread, const landscape& land, bool feed)
      : spread_(std::move(spread)), land_(land), feed_(feed) {
    std::string line;
    for (std::size_t k = 0; k < line_count(); ++k) {
      line.clear();
      append_line(k, line);
      bytes_ += line.size();
    }
  }

  std::size_t line_count() const override { return feed_ ? spread_->feed_lines() : spread_->message_lines(); }
  void append_line(std::size_t line, std::string& text) const override {
    if (feed_) {
      spread_->append_feed_line(line, text);
    } else {
      spread_->append_message_line(line, land_, text);
    }
  }
  std::size_t byte_count() const override { return bytes_; }

 private:
  std::shared_ptr<const fire_spread> spread_;
  const landscape& land_;
  bool feed_;
  std::size_t bytes_ = 0;
};

}  // namespace

void spread_fire_and_smoke() {
  auto spread = std::make_shared<fire_spread>(current_landscape->spread_fire(wind_direction));
  if (spread->held_at_bound && !current_landscape->fire_bound_logged) {
    current_landscape->fire_bound_logged = true;
    // The game's own line, whichever player's ready ended the turn.
    log_shares::write_own_line(
        string2().form("the landscape holds %d hexes of fire and smoke: fire and smoke spread no further",
                       most_fire_and_smoke_hexes),
        log_shares::clock::now());
  }
  // Each hex's name is found once, not once for each team's lines.
  spread->name_positions(*current_landscape);
  // Every team gets the same report, each channel keeping only how far it
  // has gone. The display lines go only to the teams with a display open.
  auto message = std::make_shared<const spread_lines>(spread, *current_landscape, false);
  for (int t = 0; t < teams.count; ++t) queue_lines_in_pieces(t, message, command_channel);
  // The display lines are sized only when some team has a display open.
  bool displays = false;
  for (int t = 0; t < teams.count; ++t) {
    const client_channel& display = clients[t].channels[display_channel];
    displays = displays || (display.fd != -1 && !display.lost);
  }
  if (!displays) return;
  auto feed = std::make_shared<const spread_lines>(spread, *current_landscape, true);
  for (int t = 0; t < teams.count; ++t) queue_lines_in_pieces(t, feed, display_channel);
}
