// The record sheet's heat scale: one line per heat level from the highest
// level with an effect down to 0, each effect of a level on a line of its own.

#include <charconv>
#include <cstring>

#include "design/mech_design.h"
#include "readout/sheet_state.h"

namespace {

constexpr int heat_size = 20;

// The level in two digits at least ("%02d"), then the suffix, into digits.
const char* level_text(int level, const char* suffix, char (&digits)[16]) {
  char* end = digits;
  if (level >= 0 && level < 10) *end++ = '0';
  end = std::to_chars(end, digits + sizeof digits - 4, level).ptr;
  std::strcpy(end, suffix);
  return digits;
}

// The text of a heat effect. The designs of a run share a few dozen
// effects, so each kind and value is spelled once and kept.
const string2& effect_text_of(const heat_effect& effect) {
  struct spelled_effect {
    int kind = 0;
    int value = 0;
    string2 text;
  };
  // A memarr keeps each element in place as it grows, so the text returned stays valid.
  static memarr<spelled_effect> known;
  for (int i = 0; i < known.count; ++i)
    if (known[i].kind == effect.kind && known[i].value == effect.value) return known[i].text;
  string2 text = heatscale_code::effect_text(effect);
  spelled_effect& spelled = known.insert(-1);
  spelled.kind = effect.kind;
  spelled.value = effect.value;
  spelled.text = static_cast<string2&&>(text);
  return spelled.text;
}

}  // namespace

void mech_design::measure_heat_scale() {
  heat_scale_lines = 0;
  heat_level_width = 0;
  heat_effect_width = 0;
  heat_scale_texts.clear();
  const heat_scale& scale = config.heat_scale;
  for (int level = scale.max_heat; level >= 0; --level) {
    char digits[16];
    heat_level_width = sheet_writer->cached_max(
        heat_level_width, sheet_writer->cached_string_width(heat_size, level_text(level, ". ", digits)));
    int lines = 0;
    for (int i = 0; i < scale.effects.count; ++i) {
      if (scale.effects[i].heat != level) continue;
      const string2& text = effect_text_of(scale.effects[i]);
      if (text.text[0] == '\0') continue;
      ++lines;
      heat_effect_width =
          sheet_writer->cached_max(heat_effect_width, sheet_writer->cached_string_width(heat_size, text.text));
      heat_line& line = heat_scale_texts.insert(-1);
      line.level = level;
      line.text = text;
    }
    heat_scale_lines += lines != 0 ? lines : 1;
  }
  heat_effect_width = heat_effect_width + heat_level_width;
  heat_scale_width = ps_value(60) + heat_effect_width + ps_value(20);
}

void mech_design::draw_heat_scale(ps_value x, ps_value y) {
  sheet_writer->set_color(ps_color());
  draw_block_frame(x, y, heat_scale_width, heat_scale_lines * sheet_table_pitch + sheet_frame_extra,
                   "Heat Scale");
  const heat_scale& scale = config.heat_scale;
  ps_value line_y = y + ps_value(sheet_first_line);
  ps_value text_x = x + ps_value(sheet_text_indent), effect_x = text_x + heat_level_width;
  int next = 0;
  for (int level = scale.max_heat; level >= 0; --level) {
    // The number stands on the line of the level's first effect.
    char digits[16];
    sheet_writer->text(level_text(level, "", digits), heat_size, text_x, line_y);
    int lines = 0;
    for (; next < heat_scale_texts.count && heat_scale_texts[next].level == level; ++next) {
      sheet_writer->text(heat_scale_texts[next].text.text, heat_size, effect_x, line_y);
      line_y = line_y + ps_value(sheet_table_pitch);
      ++lines;
    }
    if (lines == 0) line_y = line_y + ps_value(sheet_table_pitch);
  }
}
