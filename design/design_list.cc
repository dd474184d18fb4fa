/*
 * Prints the designs gathered in design_list as nested HTML lists on standard output. The list is
 * sorted first, since the walk opens a class or family heading just where an entry differs from
 * the one before it; unsorted entries would repeat headings. Visible text goes through the HTML
 * escape and link parameters through query_value.
 */
#include "design/design_list.h"

#include <cstdio>
#include <cstring>

#include "lib/mfile.h"
#include "tables/design_table.h"

memarr<design_list_entry> design_list;

// The sort hands over pointers to element pointers, hence the double dereference. Equal class,
// family and version leave the code to decide.
int compare_design_list_entries(const void* first, const void* second) {
  const design_list_entry& a = **static_cast<design_list_entry* const*>(first);
  const design_list_entry& b = **static_cast<design_list_entry* const*>(second);
  if (a.design_class != b.design_class) return a.design_class < b.design_class ? -1 : 1;
  if (int order = strcmp(a.family, b.family)) return order;
  if (int order = strcmp(a.version, b.version)) return order;
  return strcmp(a.code, b.code);
}

namespace {
// A query value: blanks become '+', the path's '/' stay readable, every
// other byte outside the unreserved set is percent-encoded.
string2 query_value(const char* text) {
  string2 value;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == ' ') {
      value += '+';
    } else if (*c == '/') {
      value += '/';
    } else {
      // url_encode takes a terminated text, so each byte is passed as a text of one character.
      char one[2] = {*c, '\0'};
      value += mfile::url_encode(one);
    }
  }
  return value;
}

const char* class_title(int design_class) {
  // A class outside the table gets an empty heading instead of an index beyond design_classes.
  if (design_class < 0 || design_class >= design_class_count) return "";
  return design_classes[design_class].plural_title;
}
}  // namespace

void write_design_list_html() {
  design_list.sort(compare_design_list_entries);
  mfile out("-", mfile_html);
  int current_class = -1;
  const char* current_family = "";
  bool class_open = false;
  bool family_open = false;
  for (int i = 0; i < design_list.count; ++i) {
    const design_list_entry& entry = design_list[i];
    if (entry.design_class != current_class) {
      if (family_open) out.print_raw("      </UL>\n");
      if (class_open) out.print_raw("   </UL>\n");
      current_class = entry.design_class;
      out.print_raw("<H1>%s</H1>\n", out.escape(class_title(current_class)).text);
      out.print_raw("   <UL>\n");
      // Clearing family_open makes the new class open its own family list, even when its first
      // family has the name of the last one: "Strider" may end the walkers and start the vehicles.
      class_open = family_open = false;
    }
    // Without the family_open test, an empty family name would equal the initial current_family
    // and its list would never open.
    if (!family_open || strcmp(entry.family, current_family) != 0) {
      if (family_open) out.print_raw("      </UL>\n");
      out.print_raw("   <H2><LI>%s</H2>\n", out.escape(entry.family).text);
      current_family = entry.family;
      out.print_raw("      <UL>\n");
      family_open = true;
    }
    out.print_raw("      <LI><A HREF=\"/cgi/mechdisplay.cgi?mechfile=%s&amp;mechname=%s\">%s</A> ",
                  query_value(entry.path).text, query_value(entry.list_name).text,
                  out.escape(entry.list_name).text);
    out.print_raw("(%d tons", entry.tons);
    if (entry.configurations > 1) out.print_raw(", %d configurations", entry.configurations);
    out.print_raw(")\n");
    class_open = true;
  }
  if (family_open) out.print_raw("      </UL>\n");
  if (class_open) out.print_raw("   </UL>\n");
  fflush(stdout);
}
