#include "server/ready.h"

#include <vector>

#include "game/game_records.h"
#include "game/output.h"
#include "lib/dice.h"
#include "server/comings_and_goings.h"
#include "server/phase_end.h"
#include "server/watching.h"

int declare_ready(int team_index) {
  team& declaring = teams[team_index];
  // A team that joined a running game has no part in this phase: its ready
  // would count for nothing, and nobody else waits for it.
  if (!declaring.active) {
    send_to_team(team_index, "your team waits for the next turn. it takes part from its placing phase on.\n",
                 command_channel);
    return -1;
  }
  if (declaring.ready) {
    send_to_team(team_index, "you are already ready.\n", command_channel);
    return -1;
  }
  declaring.ready = 1;

  // A team that waits for the next placing phase, or watches this one, does
  // not hold it up.
  std::vector<char> waited = teams_waited_for();
  int n = 0;
  int ready_count = 0;
  int missing = -1;
  for (int i = 0; i < teams.count; ++i) {
    if (!waited[static_cast<size_t>(i)]) continue;
    ++n;
    if (teams[i].ready) {
      ++ready_count;
    } else {
      missing = i;
    }
  }

  // Four texts at most: the declaring team's, the missing team's and the
  // one every other team reads, in two forms when the team missing is not
  // known to all, each held once for its readers, so that what a
  // ready costs its team does not grow with the teams others have opened.
  bool one_missing = ready_count == n - 1;
  auto count_form = [&] {
    return string2().form(" %d of the %d teams are ready. phase will be finished when all teams are ready.\n",
                          ready_count, n);
  };
  auto count_text = [&](bool to_missing) {
    if (ready_count == n) return string2(" all teams are ready. next phase begins.\n");
    if (one_missing && to_missing) {
      return string2(" all teams but you are ready. phase will be finished when you are ready.\n");
    }
    if (one_missing) {
      const string2& missing_name = teams[missing].name;
      return string2(" all teams but team \"") + missing_name + "\" are ready. phase will be finished when team \"" +
             missing_name + "\" is ready.\n";
    }
    return count_form();
  };
  // The team still missing is named only to those that know it is there:
  // a newcomer whose join has not been told yet (it cannot have readied:
  // its ready waits for that) is counted, not named, to the others.
  auto names_missing = [&](int i) {
    return !one_missing || comings_and_goings::known_to(clients[i].serial, clients[missing].serial);
  };
  auto reads_the_others_text = [&](int i) {
    return i < teams.count && i != team_index && !(one_missing && i == missing);
  };
  string2 told = string2("team \"") + declaring.name + "\" is ready.";
  send_to_team(team_index,
               string2("ok. you are ready.") + (names_missing(team_index) ? count_text(false) : count_form()),
               command_channel);
  if (one_missing) send_to_team(missing, told + count_text(true), command_channel);
  queue_text_to_chosen((told + count_text(false)).text, command_channel,
                       [&](int i) { return reads_the_others_text(i) && names_missing(i); });
  if (one_missing) {
    queue_text_to_chosen((told + count_form()).text, command_channel,
                         [&](int i) { return reads_the_others_text(i) && !names_missing(i); });
  }
  // The last ready of the phase ends it, within the same command.
  end_phase_when_all_ready();
  return ready_count;
}

namespace {

// The roll among the given teams (in index order); first_roll picks the
// text form of the opening roll. Teams are held as a list, not a mask, so
// that ties are rolled again whatever the number of teams.
void roll_among(const std::vector<int>& group, int* positions, string2* roll_texts, bool first_roll, int first) {
  std::vector<int> rolls;
  bool wide = false;
  for (size_t k = 0; k < group.size(); ++k) {
    rolls.push_back(random_below(6) + random_below(6) + 2);
    if (rolls.back() > 9) wide = true;
  }
  const char* gap = first_roll ? "" : " ";
  for (size_t k = 0; k < group.size(); ++k) roll_texts[group[k]].append_form(wide ? "%s%2d" : "%s%d", gap, rolls[k]);

  int next = first;
  for (int value = 12; value >= 2; --value) {
    int start = next;
    std::vector<int> tied;
    for (size_t k = 0; k < group.size(); ++k) {
      if (rolls[k] != value) continue;
      positions[group[k]] = start;
      ++next;
      tied.push_back(group[k]);
    }
    if (tied.size() > 1) roll_among(tied, positions, roll_texts, false, start);
  }
}

}  // namespace

void roll_initiative(int team_count, int* positions, string2* roll_texts, int team_mask, int first) {
  std::vector<int> group;
  for (int i = 0; i < team_count; ++i) {
    if (team_mask == -1 || (i < 31 && (team_mask >> i) & 1)) group.push_back(i);
  }
  roll_among(group, positions, roll_texts, team_mask == -1, first);
}
