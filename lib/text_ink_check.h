#pragma once
// Test support: where the texts of a PostScript document land as Ghostscript
// draws them, page by page, which of them leave their boxes, and what is
// painted past the paper.
//
// A prologue run before the document redefines show, stroke, fill, rectfill
// and showpage so that Ghostscript reports, in points of the default user
// space, the box of every string's outline, every straight stroked segment
// with its width, the box of every path with curves (the circles of marks),
// the box of everything painted, and the end of every page. A text leaves
// its box when its outline crosses a rule (a frame side, a table line, a
// box outline: any segment at least rule_width wide; thinner lines strike
// texts through on purpose), meets a mark or another text, or reaches past
// the paper. A text drawn again a little offset over itself is a drop
// shadow, not an overlap.

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lib/output_check.h"

struct ink_box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct ink_text {
  ink_box box;
  std::string text;
};

struct page_ink {
  std::vector<ink_text> texts;
  std::vector<ink_box> rules;  // segments with their width around them
  std::vector<ink_box> marks;
  std::vector<ink_box> paint;  // everything painted: strokes with their width, fills, texts
};

inline const char text_ink_prologue[] = R"(
/vok_num { 20 string cvs print ( ) print } bind def
/vok_box {
  /vok_ury exch def /vok_urx exch def /vok_lly exch def /vok_llx exch def
  vok_llx vok_num vok_lly vok_num vok_urx vok_num vok_ury vok_num
} bind def
/vok_has_curves {
  /vok_curved false def
  { pop pop } { pop pop } { pop pop pop pop pop pop /vok_curved true def } { } pathforall
  vok_curved
} bind def
/vok_segments {
  currentlinewidth /vok_width exch def
  { /vok_y exch def /vok_x exch def }
  { /vok_y2 exch def /vok_x2 exch def
    (L ) print vok_x vok_num vok_y vok_num vok_x2 vok_num vok_y2 vok_num vok_width vok_num (\n) print
    /vok_x vok_x2 def /vok_y vok_y2 def }
  { pop pop pop pop pop pop }
  { } pathforall
} bind def
/show {
  gsave
  currentpoint newpath moveto dup false charpath flattenpath
  (T ) print pathbbox vok_box dup print (\n) print
  grestore
  systemdict /show get exec
} bind def
/vok_paint {
  { pathbbox } stopped { } { (P ) print vok_box (\n) print } ifelse
} bind def
/stroke {
  vok_has_curves { (C ) print pathbbox vok_box (\n) print } { vok_segments } ifelse
  gsave strokepath flattenpath vok_paint grestore
  systemdict /stroke get exec
} bind def
/fill {
  vok_has_curves { (C ) print pathbbox vok_box (\n) print } if
  gsave flattenpath vok_paint grestore
  systemdict /fill get exec
} bind def
/rectfill {
  4 copy gsave newpath 4 2 roll moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto closepath
  vok_paint grestore
  systemdict /rectfill get exec
} bind def
/showpage { (E\n) print systemdict /showpage get exec } bind def
)";

// Lines of the document's strokes thinner than this (in points) may cross texts.
inline constexpr double rule_width = 0.25;
// Outlines may touch by this much (points) without meeting.
inline constexpr double ink_slack = 0.2;
// A4 in points.
inline constexpr double paper_width = 595.28, paper_height = 841.89;

// The pages of the report; what follows the last page's end (nothing, in a
// document that ends its pages) makes one more.
inline std::vector<page_ink> parse_text_ink(const std::string& report) {
  std::vector<page_ink> pages(1);
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    page_ink& ink = pages.back();
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "E") {
      pages.emplace_back();
    } else if (kind == "T") {
      ink_text text;
      in >> text.box.x0 >> text.box.y0 >> text.box.x1 >> text.box.y1;
      in.get();
      std::getline(in, text.text);
      // A string of blanks has no outline.
      if (text.box.x1 > text.box.x0) {
        ink.texts.push_back(text);
        ink.paint.push_back(text.box);
      }
    } else if (kind == "P") {
      ink_box box;
      in >> box.x0 >> box.y0 >> box.x1 >> box.y1;
      ink.paint.push_back(box);
    } else if (kind == "L") {
      double x0, y0, x1, y1, width;
      in >> x0 >> y0 >> x1 >> y1 >> width;
      if (width < rule_width) continue;
      ink.rules.push_back({std::min(x0, x1) - width / 2, std::min(y0, y1) - width / 2,
                           std::max(x0, x1) + width / 2, std::max(y0, y1) + width / 2});
    } else if (kind == "C") {
      ink_box mark;
      in >> mark.x0 >> mark.y0 >> mark.x1 >> mark.y1;
      ink.marks.push_back(mark);
    }
  }
  if (pages.size() > 1 && pages.back().paint.empty() && pages.back().rules.empty()) pages.pop_back();
  return pages;
}

inline bool on_paper(const ink_box& b) {
  return b.x0 >= 0 && b.y0 >= 0 && b.x1 <= paper_width && b.y1 <= paper_height;
}

inline bool boxes_meet(const ink_box& a, const ink_box& b) {
  return a.x0 + ink_slack < b.x1 && b.x0 + ink_slack < a.x1 && a.y0 + ink_slack < b.y1 && b.y0 + ink_slack < a.y1;
}

inline bool drop_shadow(const ink_text& a, const ink_text& b) {
  return a.text == b.text && std::fabs(a.box.x0 - b.box.x0) < 2 && std::fabs(a.box.y0 - b.box.y0) < 2;
}

// One line per text that leaves its box, naming the text and what it meets.
inline std::vector<std::string> text_overflows(const page_ink& ink) {
  std::vector<std::string> found;
  auto where = [](const ink_box& b) {
    std::ostringstream text;
    text << "(" << b.x0 << " " << b.y0 << " " << b.x1 << " " << b.y1 << ")";
    return text.str();
  };
  for (size_t i = 0; i < ink.texts.size(); ++i) {
    const ink_text& t = ink.texts[i];
    const std::string name = "\"" + t.text + "\" " + where(t.box);
    if (!on_paper(t.box)) found.push_back(name + " reaches past the paper");
    for (size_t j = i + 1; j < ink.texts.size(); ++j)
      if (boxes_meet(t.box, ink.texts[j].box) && !drop_shadow(t, ink.texts[j]))
        found.push_back(name + " meets \"" + ink.texts[j].text + "\" " + where(ink.texts[j].box));
    for (const ink_box& rule : ink.rules)
      if (boxes_meet(t.box, rule)) found.push_back(name + " crosses the rule " + where(rule));
    for (const ink_box& mark : ink.marks)
      if (boxes_meet(t.box, mark)) found.push_back(name + " meets the mark " + where(mark));
  }
  return found;
}

// One line per thing painted past the paper.
inline std::vector<std::string> paint_past_paper(const page_ink& ink) {
  std::vector<std::string> found;
  for (const ink_box& b : ink.paint)
    if (!on_paper(b)) {
      std::ostringstream text;
      text << "(" << b.x0 << " " << b.y0 << " " << b.x1 << " " << b.y1 << ") is painted past the paper";
      found.push_back(text.str());
    }
  return found;
}

// The rows of a table by its first column, from the top of the page down:
// for each text on the paper that is one of the labels, "label text" with
// the nearest text to its right on the same line, when that is on the paper
// too.
inline std::vector<std::string> labelled_texts(const page_ink& ink, const std::set<std::string>& labels) {
  std::vector<std::pair<double, std::string>> rows;
  auto middle = [](const ink_box& b) { return (b.y0 + b.y1) / 2; };
  for (const ink_text& label : ink.texts) {
    if (labels.count(label.text) == 0 || !on_paper(label.box)) continue;
    const ink_text* next = nullptr;
    for (const ink_text& t : ink.texts)
      if (t.box.x0 > label.box.x1 && std::fabs(middle(t.box) - middle(label.box)) < 3 &&
          (next == nullptr || t.box.x0 < next->box.x0))
        next = &t;
    if (next != nullptr && on_paper(next->box)) rows.emplace_back(-middle(label.box), label.text + " " + next->text);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> texts;
  for (const auto& row : rows) texts.push_back(row.second);
  return texts;
}

// Ghostscript's report of a document's ink, page by page (a page ends with
// its showpage); the run must be clean.
inline std::vector<page_ink> ghostscript_text_ink(const std::string& document) {
  temp_dir dir;
  write_file(dir.file("ink.ps"), text_ink_prologue);
  write_file(dir.file("doc.ps"), document);
  tool_result run = run_tool(dir, "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage ink.ps doc.ps");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return parse_text_ink(run.out);
}
