/*
 * Checks who frees a design's output settings, what reset, copying and assignment do to its
 * members, and how its error handlers report. The tests set members directly and then compare, and
 * they prove sharing by changing the settings through one design and reading them through another.
 * design_read_position is a global that the handlers read and a design's destructor may clear, so
 * a test that points it somewhere leaves it as it found it or null. Cases that end the process run
 * under EXPECT_EXIT in a child process, so the test's own objects live on.
 */
#include "design/mech_design.h"

#include <gtest/gtest.h>

#include <cstring>

#include "design/fixed_text.h"
#include "design/temp_dir.h"

namespace {

// A design built without an argument makes its settings and flags them as owned; one given a
// pointer only borrows. Both designs end with the inner block, before the caller's settings are
// used again.
TEST(MechDesign, OwnsOnlySettingsItMade) {
  output_settings callers;
  {
    mech_design own;
    EXPECT_NE(own.settings, nullptr);
    EXPECT_EQ(own.owns_settings, 1);
    mech_design shared(&callers);
    EXPECT_EQ(shared.settings, &callers);
    EXPECT_EQ(shared.owns_settings, 0);
  }
  // still usable: the design left them alone (the sanitizer build catches a
  // delete of the caller's settings or a leak of the design's own)
  callers.set_variable("$F", "x");
  EXPECT_EQ(callers.variables.count, 1);
}

// Each member gets a value other than its starting one first, so a reset that skips it shows up as
// a leftover such as 7 or 55000.
TEST(MechDesign, ResetStartsAsReadDesign) {
  mech_design d;
  EXPECT_EQ(d.link_state, link_read);
  EXPECT_EQ(d.report, &mech_design::report_design_error);
  d.link_state = link_configuration;
  d.link_target = &d;
  d.battle_value = 7;
  d.slot_state = 3;
  d.parts.insert(-1);
  d.common_part.heat_sinks = 4;
  d.config.tonnage = 55000;
  d.configs.insert(-1);
  d.reset();
  EXPECT_EQ(d.link_state, link_read);
  EXPECT_EQ(d.link_target, nullptr);
  EXPECT_EQ(d.battle_value, 0);
  EXPECT_EQ(d.slot_state, 0);
  EXPECT_EQ(d.parts.count, 0);
  EXPECT_EQ(d.common_part.heat_sinks, 0);
  EXPECT_EQ(d.config.tonnage, 0);
  EXPECT_EQ(d.configs.count, 1);  // replaced by the completion, not by a reset
}

TEST(MechDesign, CopiesAreDeepAndShareTheSettings) {
  mech_design* original = new mech_design;
  original->name = "mech Scout";
  original->common_part.weapons.insert(-1).where.add(4);
  // The part and the config point at each other inside one design. A plain member copy would leave
  // both pointers aimed at the original.
  original->parts.insert(-1).owner_config = &original->config;
  original->config.current_part = &original->parts[0];
  original->configs.insert(-1).tonnage = 20000;
  set_fixed_text(original->file_name, "scout.mech");
  original->costs[4] = 123;
  original->armor_boxes.insert(-1).location = 7;
  original->armor_diagram_height = ps_value("cachedmax3 120 add");
  original->ammo_lines.insert(-1).y = 55;

  mech_design copy(*original);
  mech_design assigned(nullptr);
  assigned = *original;
  for (mech_design* d : {&copy, &assigned}) {
    EXPECT_STREQ(d->name.text, "mech Scout");
    EXPECT_EQ(d->settings, original->settings);
    EXPECT_EQ(d->owns_settings, 1);
    EXPECT_EQ(d->common_part.weapons[0].where[0], 4);
    EXPECT_NE(&d->common_part.weapons[0], &original->common_part.weapons[0]);
    // The pointers must be redirected to the same element of the copy's own storage, here parts[0]
    // and config; otherwise they would dangle once the original is deleted below.
    EXPECT_EQ(d->config.current_part, &d->parts[0]);
    EXPECT_EQ(d->parts[0].owner_config, &d->config);
    EXPECT_EQ(d->configs[0].tonnage, 20000);
    EXPECT_STREQ(d->file_name, "scout.mech");
    EXPECT_EQ(d->costs[4], 123);
    EXPECT_EQ(d->armor_boxes[0].location, 7);
    EXPECT_NE(&d->armor_boxes[0], &original->armor_boxes[0]);
    EXPECT_STREQ(d->armor_diagram_height.c_text(), "cachedmax3 120 add");
    EXPECT_EQ(d->ammo_lines[0].y, 55);
  }
  // The settings outlive the original while its copies use them (the
  // sanitizer build catches a use after free or a leak).
  output_settings* shared = original->settings;
  delete original;
  copy.settings->set_variable("$F", "x");
  // Set through copy and counted through assigned: the 1 shows that both hold the same settings
  // object.
  EXPECT_EQ(assigned.settings->variables.count, 1);
  EXPECT_EQ(copy.settings, shared);
}

// Assigning back and forth between a design and its copy: each design
// frees only what no other uses.
TEST(MechDesign, AssignmentsBetweenCopiesKeepTheSettingsAlive) {
  mech_design a;
  mech_design b(a);
  // Both sides already hold the same settings here, so dropping the target's before taking the
  // source's must not free them.
  a = b;
  b = a;
  a.settings->set_variable("$F", "x");
  EXPECT_EQ(b.settings->variables.count, 1);
  output_settings callers;
  mech_design c(&callers);
  c = a;  // c now shares a's settings; the caller's stay the caller's
  // The temporary borrows the caller's settings, so a takes over the pointer together with an
  // owns_settings of 0. The settings a held until now must survive, since b and c still use them.
  a = mech_design(&callers);
  EXPECT_EQ(a.settings, &callers);
  EXPECT_EQ(a.owns_settings, 0);
  EXPECT_EQ(c.settings, b.settings);
  mech_design own;
  output_settings* before = own.settings;
  own = c;  // its own settings go, it shares c's
  EXPECT_EQ(own.settings, c.settings);
  EXPECT_NE(own.settings, before);
}

// The destructor clears the global position only when it points into the dying design; a position
// held elsewhere is kept.
TEST(MechDesign, ReadPositionDoesNotOutliveTheDesign) {
  source_line elsewhere;
  {
    mech_design d;
    design_read_position = &d.common_part.source_line;
  }
  EXPECT_EQ(design_read_position, nullptr);
  {
    mech_design d;
    design_read_position = &elsewhere;
  }
  EXPECT_EQ(design_read_position, &elsewhere);
  design_read_position = nullptr;
}

TEST(MechDesignDeathTest, WriteIsInternal) {
  mech_design d;
  // The directory in the pattern is optional because __FILE__ carries whatever path the compiler
  // was given.
  EXPECT_EXIT(d.write(stdout), testing::ExitedWithCode(255),
              "^panic in (.*/)?design/mech_design\\.cc in line [0-9]+\n$");
}

TEST(MechDesign, HandlersWriteToTheMessageChannel) {
  mech_design d;
  d.settings->activate(channel_messages);
  d.settings->open_channels();
  source_line position;
  memset(&position, 0, sizeof position);
  strcpy(position.line, "tonnage=55t");
  strcpy(position.file_name, "scout.mech");
  position.number = 3;
  source_line* saved = design_read_position;
  design_read_position = &position;

  testing::internal::CaptureStderr();
  // The handler is called through the member pointer, as report holds it. With -1 as first
  // argument it returns after writing; the 1 further down ends the process with that exit code.
  d.report = &mech_design::report_design_error_at_line;
  (d.*d.report)(-1, "expected: one of \"%s\" instead of \"%s\"", "0", "t");
  d.report = &mech_design::report_design_error_in_file;
  (d.*d.report)(-1, "%s", "no design");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "an error occured in line 3 of \"scout.mech\":\ntonnage=55t\n"
            "expected: one of \"0\" instead of \"t\"\n"
            "an error occured in \"scout.mech\":\nno design\n");
  // The output names neither line nor file although a position is set: this handler leaves the
  // position out.
  EXPECT_EXIT(d.report_design_error(1, "%s", "bad"), testing::ExitedWithCode(1),
              "^an error occured:\nbad\n$");
  design_read_position = saved;
}

// Even -1, which lets a handler return in the test above, ends in a panic when the message has no
// channel to go to.
TEST(MechDesignDeathTest, HandlerWithoutActiveMessageChannelIsInternal) {
  mech_design d;  // channel 12 inactive, no writer
  EXPECT_EXIT(d.report_design_error(-1, "x"), testing::ExitedWithCode(255),
              "^panic in (.*/)?lib/design_error\\.cc in line [0-9]+\n$");
}

}  // namespace
