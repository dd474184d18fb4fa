// The HTML list of the designs read: order, headings, links and escaping.

#include "design/design_list.h"

#include <gtest/gtest.h>

#include <string>

#include "design/fixed_text.h"
#include "tables/design_table.h"

namespace {

// The version stays empty, so entries of one class and family are ordered by code alone. Most
// tests do not care about the path and take the default.
void add(int design_class, const char* family, const char* name, const char* code, int tons,
         int configurations, const char* path = "/d/x.mech") {
  design_list_entry& entry = design_list.insert(-1);
  set_fixed_text(entry.path, path);
  set_fixed_text(entry.list_name, name);
  set_fixed_text(entry.family, family);
  set_fixed_text(entry.version, "");
  set_fixed_text(entry.code, code);
  entry.design_class = design_class;
  entry.tons = tons;
  entry.configurations = configurations;
  entry.design_type = 0;
}

// The writer prints straight to standard output, so the capture must start before the call;
// fetching the text also ends the capture, which leaves the next call a fresh start.
std::string listed() {
  testing::internal::CaptureStdout();
  write_design_list_html();
  return testing::internal::GetCapturedStdout();
}

class DesignListHtml : public testing::Test {
 protected:
  // design_list is shared by the whole process: an entry left from another test would appear in
  // this one's output, so it is emptied before and after.
  void SetUp() override { design_list.clear(); }
  void TearDown() override { design_list.clear(); }
};

TEST_F(DesignListHtml, EmptyListWritesNothing) { EXPECT_EQ(listed(), ""); }

// The entries go in out of order. Walkers come out before vehicles, and ST-1 before ST-2 by code,
// as family and version are equal. "Strider" stands in both classes and needs a heading in each.
TEST_F(DesignListHtml, SortedByClassThenFamilyWithOneHeadingEach) {
  add(design_class_vehicle, "Hauler", "Hauler HL-1", "HL-1", 40, 1);
  add(design_class_walker, "Strider", "Strider ST-2", "ST-2", 50, 3, "/m/Strider ST-2.mech");
  // Counts of 0 and 1 both print the tonnage alone; a configuration count appears from 2 up, as
  // with the 3 of ST-2.
  add(design_class_walker, "Strider", "Strider ST-1", "ST-1", 50, 0);
  add(design_class_vehicle, "Strider", "Strider Tank", "STT", 60, 1);
  EXPECT_EQ(listed(),
            "<H1>warstriders</H1>\n"
            "   <UL>\n"
            "   <H2><LI>Strider</H2>\n"
            "      <UL>\n"
            "      <LI><A HREF=\"/cgi/mechdisplay.cgi?mechfile=/d/x.mech&amp;mechname=Strider+ST-1\">"
            "Strider ST-1</A> (50 tons)\n"
            "      <LI><A HREF=\"/cgi/mechdisplay.cgi?mechfile=/m/Strider+ST-2.mech&amp;"
            "mechname=Strider+ST-2\">Strider ST-2</A> (50 tons, 3 configurations)\n"
            "      </UL>\n"
            "   </UL>\n"
            "<H1>vehicles</H1>\n"
            "   <UL>\n"
            "   <H2><LI>Hauler</H2>\n"
            "      <UL>\n"
            "      <LI><A HREF=\"/cgi/mechdisplay.cgi?mechfile=/d/x.mech&amp;mechname=Hauler+HL-1\">"
            "Hauler HL-1</A> (40 tons)\n"
            "      </UL>\n"
            "   <H2><LI>Strider</H2>\n"
            "      <UL>\n"
            "      <LI><A HREF=\"/cgi/mechdisplay.cgi?mechfile=/d/x.mech&amp;mechname=Strider+Tank\">"
            "Strider Tank</A> (60 tons)\n"
            "      </UL>\n"
            "   </UL>\n");
}

// The empty name equals the family the writer starts with, so a comparison of names alone would
// leave out the heading and the inner list.
TEST_F(DesignListHtml, EmptyFamilyStillOpensItsList) {
  add(design_class_aircraft, "", "Kite", "K", 30, 1);
  EXPECT_EQ(listed(),
            "<H1>aerospace fighters</H1>\n"
            "   <UL>\n"
            "   <H2><LI></H2>\n"
            "      <UL>\n"
            "      <LI><A HREF=\"/cgi/mechdisplay.cgi?mechfile=/d/x.mech&amp;mechname=Kite\">Kite</A> "
            "(30 tons)\n"
            "      </UL>\n"
            "   </UL>\n");
}

// The same name is written in two forms: entities in the visible text, percent codes in the link.
// In the path, '&' becomes %26 so that it cannot start another parameter, the blank becomes '+',
// and '/' stays.
TEST_F(DesignListHtml, NamesAndPathsAreEscaped) {
  add(design_class_walker, "<b>&", "A\"><script>", "X", 20, 1, "/d/a&b c\"d.mech");
  std::string html = listed();
  EXPECT_NE(html.find("<H2><LI>&lt;b&gt;&amp;</H2>"), std::string::npos) << html;
  EXPECT_NE(html.find("mechfile=/d/a%26b+c%22d.mech&amp;mechname=A%22%3E%3Cscript%3E\">"
                      "A&quot;&gt;&lt;script&gt;</A>"),
            std::string::npos)
      << html;
  // Searches the whole output, so a raw tag fails the test wherever it stands.
  EXPECT_EQ(html.find("<script>"), std::string::npos);
}

}  // namespace
