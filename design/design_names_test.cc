/*
 * Checks the texts built from a design's names: the display names of build_design_names, the
 * capitals of capitalize_words and the file names of design_file_name. Most cases are tables of
 * inputs with the exact text expected. Others fill the fields or shrink the output buffer to fix
 * where a text is cut.
 */
#include "design/design_names.h"

#include <gtest/gtest.h>

#include <string>

#include "design/fixed_text.h"

namespace {

// The designation is left empty because build_design_names sets it from the type. The type and
// version are lower case so that the changes made for list_name show.
design_names halvaran(const char* configuration) {
  design_names n;
  set_fixed_text(n.type, "halvaran");
  set_fixed_text(n.code, "HV-1");
  set_fixed_text(n.version, "b");
  set_fixed_text(n.configuration, configuration);
  return n;
}

// A configuration takes precedence over base_mark, so the third case gives the same texts as the
// second; "<base>" needs an empty configuration and appears in full_name alone. In list_name the
// code and version are put in upper case, while the configuration keeps its spelling.
TEST(BuildDesignNames, DerivedTexts) {
  struct {
    const char* configuration;
    int base_mark;
    const char* full_name;
    const char* list_name;
  } cases[] = {
      {"", 0, "HV-1 halvaran b", "HV-1 Halvaran B"},
      {"prime", 0, "HV-1 halvaran b [prime]", "HV-1 Halvaran B prime"},
      {"prime", 1, "HV-1 halvaran b [prime]", "HV-1 Halvaran B prime"},
      {"", 1, "HV-1 halvaran b <base>", "HV-1 Halvaran B"},
  };
  for (const auto& c : cases) {
    design_names n = halvaran(c.configuration);
    build_design_names(n, c.base_mark);
    EXPECT_STREQ(n.designation, "halvaran");
    EXPECT_STREQ(n.full_name, c.full_name);
    EXPECT_STREQ(n.list_name, c.list_name);
    // The family was empty, so it takes the designation and is then capitalized in its own field;
    // the designation above stays lower case.
    EXPECT_STREQ(n.family, "Halvaran");
  }
}

// Without a type the designation falls back to a fixed text. The lower-case code stays as given in
// full_name and is raised in list_name.
TEST(BuildDesignNames, NoTypeNoCodeNoVersionAndGivenFamily) {
  design_names n;
  set_fixed_text(n.code, "ab-2");
  set_fixed_text(n.family, "scout family");
  build_design_names(n, 0);
  EXPECT_STREQ(n.designation, "unknown machine");
  EXPECT_STREQ(n.full_name, "ab-2 unknown machine");
  EXPECT_STREQ(n.list_name, "AB-2 Unknown Machine");
  // A family given by the design is kept and only capitalized, not replaced by the designation.
  EXPECT_STREQ(n.family, "Scout Family");

  // With neither code nor version no separating blank may be left at either end.
  design_names bare;
  set_fixed_text(bare.type, "Twin Peak");
  build_design_names(bare, 0);
  EXPECT_STREQ(bare.full_name, "Twin Peak");
  EXPECT_STREQ(bare.list_name, "Twin Peak");
}

// Names that fill their fields: the derived names are their joins cut to
// the field, never longer, and the family is the designation capitalized.
TEST(BuildDesignNames, FullFieldsAreCutToTheField) {
  // 255 characters and the terminator fill a 256-byte field exactly.
  const std::string type(255, 't');
  const std::string code(255, 'c');
  const std::string version(255, 'v');
  const std::string configuration(255, 'p');
  design_names n;
  set_fixed_text(n.type, type.c_str());
  set_fixed_text(n.code, code.c_str());
  set_fixed_text(n.version, version.c_str());
  set_fixed_text(n.configuration, configuration.c_str());
  build_design_names(n, 1);
  const std::string full = code + " " + type + " " + version + " [" + configuration + "]";
  // The joined text is longer than the field: the code alone takes all 255 places, so what remains
  // is 255 times 'C'. The type's capital first letter falls beyond the cut.
  const std::string list = std::string(255, 'C') + " T" + std::string(254, 't');
  EXPECT_EQ(std::string(n.full_name), full.substr(0, 255));
  EXPECT_EQ(std::string(n.list_name), list.substr(0, 255));
  EXPECT_EQ(std::string(n.family), "T" + std::string(254, 't'));
}

// One capital anywhere turns the change off for the whole text. A letter counts as first when it
// starts the text or follows a blank, so the 'x' of "2x" stays small.
TEST(CapitalizeWords, OnlyTextsWithoutCapitals) {
  EXPECT_STREQ(capitalize_words("twin peak").text, "Twin Peak");
  EXPECT_STREQ(capitalize_words("Twin peak").text, "Twin peak");
  EXPECT_STREQ(capitalize_words("twin  peak 2x").text, "Twin  Peak 2x");
  EXPECT_STREQ(capitalize_words("").text, "");
}

// Each case has version "b". The code goes before the designation, and with neither the path
// itself is the stem. In "../../etc/x" each '/' first becomes '_', giving ".._.._etc_x", then the
// leading '.' does too. With no names and no path the result starts as "-b.zq", and its leading
// '-' becomes '_'.
TEST(DesignFileName, PartsInOrder) {
  struct {
    const char* code;
    const char* designation;
    const char* configuration;
    int subversion;
    const char* path;
    int flags;
    const char* expected;
  } cases[] = {
      {"SN-1", "", "prime", 2, "designs/old.txt", 0, "designs/SN-1-b-prime__.zq"},
      {"SN-1", "", "prime", 2, "designs/old.txt", 2, "designs/SN-1-b__.zq"},
      {"SN 1", "", "", 0, "designs/old.txt", 0, "designs/SN_1-b.zq"},
      // the directory the user gave keeps its blanks
      {"SN 1", "", "", 0, "my designs/old.txt", 0, "my designs/SN_1-b.zq"},
      {"", "", "", 0, "my designs/old file", 0, "my designs/old file-b.zq"},
      {"", "twin peak", "", 0, nullptr, 0, "twin_peak-b.zq"},
      {"", "", "", 0, "a/old", 0, "a/old-b.zq"},
      {"SN-1", "", "", 0, "noslash", 0, "SN-1-b.zq"},
      // names from the design never leave the directory
      {"../../etc/x", "", "", 0, "designs/old.txt", 0, "designs/_._.._etc_x-b.zq"},
      {"SN-1", "", "a/../../b", 0, "d/", 0, "d/SN-1-b-a_.._.._b.zq"},
      {"-rf", "", "", 0, nullptr, 0, "_rf-b.zq"},
      {"", "", "", 0, nullptr, 0, "_b.zq"},
  };
  for (const auto& c : cases) {
    design_names n;
    set_fixed_text(n.code, c.code);
    set_fixed_text(n.designation, c.designation);
    set_fixed_text(n.version, "b");
    set_fixed_text(n.configuration, c.configuration);
    n.subversion = c.subversion;
    char out[256];
    // The template overload takes the size, 256 here, from the array itself.
    design_file_name(n, out, c.path, ".zq", c.flags);
    EXPECT_STREQ(out, c.expected) << c.code << " " << c.configuration;
  }
}

// Room for 8 bytes leaves 7 characters and the terminator. The cut is made on the finished name,
// so the extension is lost as well.
TEST(DesignFileName, CutToTheBuffer) {
  design_names n;
  set_fixed_text(n.code, "ABCDEFGHIJ");
  char out[8];
  design_file_name(n, out, nullptr, ".zq", 0);
  EXPECT_STREQ(out, "ABCDEFG");
}

// A subversion fills the output with marks; however large, the work stays
// that of one output.
TEST(DesignFileName, HugeSubversionIsCutToTheBuffer) {
  design_names n;
  set_fixed_text(n.code, "SN-1");
  char out[16];
  // For 2000000000 the marks are limited to the size, 16; "SN-1" and 11 of them fill the 15
  // characters that fit. A negative count adds no mark, so the extension stays.
  for (int subversion : {2000000000, -5}) {
    n.subversion = subversion;
    design_file_name(n, out, nullptr, ".zq", 0);
    EXPECT_STREQ(out, subversion > 0 ? "SN-1___________" : "SN-1.zq");
  }
}

}  // namespace
