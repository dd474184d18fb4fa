#include "design/armor_spread.h"

#include "design/completion_shared.h"

int spread_armor_points(int (&table)[location_count][armor_column_count], int (&free)[location_count],
                        const int* armoured, int armoured_count, int to_spread,
                        const std::function<bool()>& beyond_maxima, char* message) {
  int next = 0;
  while (next < armoured_count && armoured[next] < loc_ct) ++next;
  bool progress = true;
  bool overflow = false;
  while (to_spread != 0) {
    if (next == armoured_count) {
      next = 0;
      if (!progress) {
        if (to_spread < 0) {
          write_design_message(message, "can't reduce more armor (%d points left to reduce)", -to_spread);
          return spread_refused;
        }
        // The override lets a location take points beyond its maximum; a
        // type without an armoured location has none to take them.
        if (!beyond_maxima() || armoured_count == 0) {
          write_design_message(message, "can't add more armor (%d points left to add)", to_spread);
          return spread_refused;
        }
        overflow = true;
      }
      progress = false;
      if (armoured_count == 0) continue;
      // While points are to be added, every round gives one to each
      // location with room, until one of them is full or the points do not
      // last a whole round: those rounds are counted out at once.
      if (to_spread > 0 && !overflow) {
        int taking = 0;
        int rounds = to_spread;
        for (int i = 0; i < armoured_count; ++i) {
          int room = free[armoured[i]];
          if (room == 0) continue;
          ++taking;
          if (room > 0 && room < rounds) rounds = room;
        }
        if (taking > 0 && to_spread / taking < rounds) rounds = to_spread / taking;
        if (taking > 0 && rounds > 0) {
          for (int i = 0; i < armoured_count; ++i) {
            int l = armoured[i];
            if (free[l] == 0) continue;
            table[l][armor_front_points] += rounds;
            if (free[l] > 0) free[l] -= rounds;
          }
          to_spread -= rounds * taking;
          progress = true;
          next = armoured_count;
          continue;
        }
      }
    }
    int l = armoured[next++];
    int& front = table[l][armor_front_points];
    int& rear = table[l][armor_rear_points];
    if (to_spread < 0) {
      if (front == 0 && rear == 0) continue;
      if (front != 0) --front; else --rear;
      ++to_spread;
      progress = true;
    } else if (free[l] != 0) {
      ++front;
      if (free[l] > 0) --free[l];
      --to_spread;
      progress = true;
    } else if (overflow) {
      ++front;
      table[l][armor_over_maximum] = 1;
      --to_spread;
      progress = true;
    }
  }
  return spread_fine;
}
