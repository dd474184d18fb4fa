/*
 * Puts weapons, equipment and ammunition on a placement_design one item at a time and compares
 * what that leaves behind: the result code, the message, the slots filled at once, the slots
 * queued for later and the overrides that were used. The rule tables build a fresh design for
 * every row, so their rows don't affect each other. Other tests call the placement again on the
 * same design after changing its config, so there the order of the steps matters and leftovers
 * have to be cleared in between. The sweep near the end runs the rows of the big tables through
 * placement and then through printing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "design/item_placement.h"
#include "design/placement_fixture.h"
#include "tables/direction_table.h"
#include "texts/multi_language_text.h"

namespace {

// One weapon placed on a 50-ton mech: what it leaves behind.
struct weapon_case {
  const char* weapon;
  // Comma-separated location codes, one per slot in list order; empty means that no location is
  // given, and "any" leaves a slot open.
  const char* where;
  // Comma-separated names of the rules that this design may break.
  const char* overrides;
  // 0 when the weapon was accepted; 2 and 100 both come with a message and leave nothing placed or
  // queued.
  int result;
  const char* message;
  // Filled slots counted per location, in the order of the locations and not of the list:
  // "ra,rt,ra" gives "rt=1 ra=2".
  const char* placed;
  // One item per queue entry: the number of slots that must stay together, then the locations they
  // may go to. "3[*]" is one block of three, while "1[rt,ra] 1[rt,ra]" is two single slots.
  const char* queued;
  // The overrides that were really needed, which may be fewer than those granted; a refused weapon
  // can still have used one.
  const char* used;
};

// Runs one row on its own design, where the weapon has index 0. The strings are compared even for
// a refusal, which proves that a refused weapon has filled and queued nothing.
void check_weapon(const weapon_case& c, int type = design_mech) {
  // Failures are reported at the lines of this helper, so the trace has to say which row was
  // running.
  SCOPED_TRACE(std::string(c.weapon) + " '" + c.where + "' overrides '" + c.overrides + "'");
  placement_design d(type);
  d.override_rules(c.overrides);
  d.add_weapon(c.weapon, c.where);
  EXPECT_EQ(d.place_weapon(0, d.message, d.queue), c.result);
  EXPECT_STREQ(d.message, c.message);
  EXPECT_EQ(d.placed(), c.placed);
  EXPECT_EQ(d.queued(), c.queued);
  EXPECT_STREQ(d.used(), c.used);
  // The flag follows the used rules whose name contains "split", so "artemis_split" and
  // "weapeq_split_adjacent" set it and "mech_phyweap_hand" does not. It is set even if the weapon
  // is refused later, as in the lrm15a row.
  EXPECT_EQ(d.config.weapons[0].split_override, strstr(c.used, "split") != nullptr ? 1 : 0);
}

// Slots that the list doesn't name end up in the queue. The ac20 has 10 slots, so "ra,rt,ra" fills
// 3 and queues 7 single ones, each allowed in either of the two locations already in use. The ppc
// has 3, so "ra,rt" with its override fills 2 and queues 1.
TEST(PlaceWeapon, SplitRules) {
  const weapon_case cases[] = {
      // one location: every slot there; none: the whole weapon queued
      {"ppc", "ra", "", 0, "", "ra=3", "", ""},
      {"ppc", "ra,ra", "", 0, "", "ra=3", "", ""},
      {"ppc", "", "", 0, "", "", "3[*]", ""},
      // not to be split
      {"ppc", "ra,rt", "", 2,
       ";;m:the weapon/equipment \"PPC\" cannot be split into different locations.;;t:rule;;r:"
       "weapeq_split",
       "", "", ""},
      {"ppc", "ra,rt", "weapeq_split", 0, "", "rt=1 ra=1", "1[rt,ra]", "weapeq_split"},
      // over two adjacent locations, the listed slots of one location as one group
      {"ac20", "ra,rt,ra", "", 0, "", "rt=1 ra=2", "1[rt,ra] 1[rt,ra] 1[rt,ra] 1[rt,ra] 1[rt,ra] 1[rt,ra] 1[rt,ra]", ""},
      {"ac20", "la,ct", "", 2,
       ";;m:the location \"ct\" and \"la\" are not adjacent.;;t:rule;;r:weapeq_split_adjacent", "",
       "", ""},
      {"ac20", "la,ct", "weapeq_split_adjacent", 0, "", "ct=1 la=1",
       "1[ct,la] 1[ct,la] 1[ct,la] 1[ct,la] 1[ct,la] 1[ct,la] 1[ct,la] 1[ct,la]",
       "weapeq_split_adjacent"},
      // open slots of a weapon with one location stay beside it
      {"ac20", "ct,any,any", "", 0, "", "ct=1",
       "1[h,ct,lt,rt] 1[h,ct,lt,rt] 1[h,ct,lt,rt] 1[h,ct,lt,rt] 1[h,ct,lt,rt] 1[h,ct,lt,rt] "
       "1[h,ct,lt,rt] 1[h,ct,lt,rt] 1[h,ct,lt,rt]",
       ""},
      // three parts: only with an open one
      {"ac20", "ra,rt,ct,lt", "", 2,
       ";;m:can't split weapon/equipment in three parts.;;t:rule;;r:weapeq_split_three", "", "", ""},
      {"ac20", "ra,rt,ct", "", 2,
       ";;m:can't split weapon/equipment in three parts.;;t:rule;;r:weapeq_split_three", "", "", ""},
      {"ac20", "ra,rt,any,ra,ra,ra,ra,ra,ra,ra", "", 0, "", "rt=1 ra=8", "1[rt,ra]", ""},
      {"ac20", "ra,rt,ct,lt,ra,ra,ra,ra,ra,ra", "weapeq_split_three", 0, "", "ct=1 lt=1 rt=1 ra=7",
       "", "weapeq_split_three"},
      {"ac20", "ra,ra,ra,ra,ra,ra,ra,ra,ra,ra,rt", "", 2,
       ";;m:weapon/equipment \"AC/20\" has only 10 slots, not 11", "", "", ""},
      // Artemis launchers: the fire control may sit in the head beside the centre torso
      {"lrm5a", "ct,h", "", 0, "", "h=1 ct=1", "", ""},
      {"lrm5a", "ct,any", "", 0, "", "h=1 ct=1", "", ""},
      {"lrm10a", "ct,h,h", "", 2,
       ";;m:artemis must in the same location as the launcher, except for center torso and "
       "head.;;t:rule;;r:artemis_split",
       "", "", ""},
      {"lrm5a", "la,ra", "", 2,
       ";;m:artemis must in the same location as the launcher, except for center torso and "
       "head.;;t:rule;;r:artemis_split",
       "", "", ""},
      {"lrm15a", "la,la,ra,ra", "artemis_split", 2,
       ";;m:weapon/equipment \"LRM-15 Artemis IV\" can only be splitted 3:1",
       "", "", "artemis_split"},
      {"lrm10a", "la,ra,ra", "artemis_split", 2,
       ";;m:the location \"ra\" and \"la\" are not adjacent.;;t:rule;;r:weapeq_split_adjacent", "",
       "", "artemis_split"},
      {"lrm10a", "la,ra,ra", "artemis_split,weapeq_split_adjacent", 0, "", "la=1 ra=2", "",
       "artemis_split,weapeq_split_adjacent"},
      // hits within the slots, and within the extra slot of an ultra cannon
      {"ac20u", "ra,ra,ra,ra,ra,ra,ra,ra,ra,ra", "", 0, "", "ra=10", "", ""},
  };
  for (const weapon_case& c : cases) check_weapon(c);
}

// The fire control is one slot at the end of the list, and the launcher slots come before it. When
// the list names the lone slot first, entries and hit bits have to be reordered together, or the
// hit would land on another part.
TEST(PlaceWeapon, ArtemisFireControlTakesTheLastSlotAndItsHit) {
  placement_design d(design_mech);
  d.override_rules("artemis_split,weapeq_split_adjacent");
  // The lone la slot is listed first and hit: it moves to the end with its hit.
  weapon_item& w = d.add_weapon("lrm10a", "la,ra,ra");
  // Bit n of the hits belongs to element n of the list, so this marks the first one, la.
  w.where.hits = 0b001;
  ASSERT_EQ(d.place_weapon(0, d.message, d.queue), 0) << d.message;
  EXPECT_EQ(w.where.count(), 3);
  EXPECT_EQ(w.where[2], loc_la);
  // The list is now ra,ra,la: la went from element 0 to element 2, and its bit went with it.
  EXPECT_EQ(w.where.hits, 0b100);
  const location_slots& la = d.config.slots[loc_la];
  ASSERT_EQ(la.entries.count, 1);
  EXPECT_STREQ(la.entries[0].label, "Artemis IV FCS");
  // The slot refers back to its element in the reordered list, not to the order in which the
  // locations were given.
  EXPECT_EQ(la.entries[0].ref.sub_index, 2);
  // The value carries the hit of that element into the slot.
  EXPECT_EQ(la.entries[0].ref.value, 1);
  EXPECT_EQ(d.labels(loc_ra), "LRM-10 Artemis IV|LRM-10 Artemis IV");
}

// A queued slot has no location yet, so its queue entry must know where to write the one that is
// found.
TEST(PlaceWeapon, QueuedSlotsReportTheirLocationIntoTheList) {
  placement_design d(design_mech);
  weapon_item& w = d.add_weapon("lrm5a", "ct");
  // One location: the whole launcher goes there.
  ASSERT_EQ(d.place_weapon(0, d.message, d.queue), 0);
  EXPECT_EQ(d.placed(), "ct=2");
  // An empty list makes the second call queue the launcher instead of filling ct again.
  w.where = locations_of("");
  d.config.slots[loc_ct].entries.clear();
  ASSERT_EQ(d.place_weapon(0, d.message, d.queue), 0);
  ASSERT_EQ(d.queue.count, 1);
  // The list gets one element for the one queue entry, although the launcher fills two slots.
  ASSERT_EQ(w.where.count(), 1);
  // The entry holds the address of an element inside the weapon's own list, so that element must
  // not move while the entry is in use.
  EXPECT_EQ(d.queue[0].location_out, &w.where.locations[0].location);
}

// A listed location that breaks an arm rule is refused, while an open weapon just has its choice
// narrowed. The hatchet needs a hand and is left with ra; the buzzsaw must not have one and is
// left with la, or with both arms once mech_phyweap_nohand is overridden. Overriding
// mech_phyweap_location for an open hatchet still ends in a refusal, with a message that names no
// rule.
TEST(PlaceWeapon, HandAndArmRules) {
  // The right arm has a hand, the left has none (lower arm actuator kept).
  const weapon_case cases[] = {
      {"hatchet", "", "", 0, "", "", "4[ra]", ""},
      {"hatchet", "la,la,la,la", "", 2,
       ";;m:hand actuators are needed to use a \"hatchet\".;;t:rule;;r:mech_phyweap_hand", "", "", ""},
      {"hatchet", "la,la,la,la", "mech_phyweap_hand", 0, "", "la=4", "", "mech_phyweap_hand"},
      {"hatchet", "", "mech_phyweap_location", 2,
       ";;m:weapon with flag \"handneeded\" must be arm-mounted...", "", "", "mech_phyweap_location"},
      {"buzzsaw", "", "", 0, "", "", "3[la]", ""},
      {"buzzsaw", "ra,ra,ra", "", 2,
       ";;m:a an arm with a \"buzzsaw\" cannot have a hand actuator.;;t:rule;;r:mech_phyweap_nohand",
       "", "", ""},
      {"buzzsaw", "", "mech_phyweap_nohand", 0, "", "", "3[la,ra]", "mech_phyweap_nohand"},
      {"hatchet", "ct", "", 100,
       ";;m:physical weapons like \"hatchet\" must be mounted in an arm.;;t:rule;;r:mech_phyweap_location",
       "", "", ""},
  };
  for (const weapon_case& c : cases) check_weapon(c);
}

// The rule looks at the part as well as the arm: the same ppc in ra is refused for part_pod and
// accepted on a design made without it.
TEST(PlaceWeapon, OmniArmRuleOnlyForPodDesigns) {
  // A design of pod configurations: the arms keep their lower actuators.
  placement_design pods(design_mech, 50000, part_pod);
  pods.add_weapon("ppc", "ra");
  EXPECT_EQ(pods.place_weapon(0, pods.message, pods.queue), 100);
  EXPECT_STREQ(pods.message,
               ";;m:an ppc may not be mounted in a pod together with lower arm/hand "
               "actuators.;;t:rule;;r:mech_armactuators_omni");
  placement_design open(design_mech, 50000, part_pod);
  open.add_weapon("ppc", "");
  EXPECT_EQ(open.place_weapon(0, open.message, open.queue), 0);
  // With no location given there is no refusal; la and ra are simply absent from the choice.
  EXPECT_EQ(open.queued(), "3[h,ct,lt,rt,ll,rl,rfl,lfl,rrl,lrl,f,ls,rs,r,t,b,rot,any,n,rw,lw,c,e,fl]");
  // An arm without its lower actuator takes it.
  open.config.arm_type[loc_la] = arm_code::find_count(3);
  // Emptied so that the next check sees the entry of the second call alone.
  open.queue.resize(0);
  EXPECT_EQ(open.place_weapon(0, open.message, open.queue), 0);
  // Only la has joined the list, since the right arm keeps its lower actuator.
  EXPECT_EQ(open.queued(), "3[h,ct,lt,rt,la,ll,rl,rfl,lfl,rrl,lrl,f,ls,rs,r,t,b,rot,any,n,rw,lw,c,e,fl]");

  placement_design single(design_mech);
  single.add_weapon("ppc", "ra");
  EXPECT_EQ(single.place_weapon(0, single.message, single.queue), 0);
  EXPECT_EQ(single.placed(), "ra=3");
}

TEST(PlaceWeapon, HitsBeyondTheSlots) {
  placement_design d(design_mech);
  weapon_item& ppc = d.add_weapon("ppc", "ra");
  // Bit 3 is a fourth slot, and the ppc has three, so the weapon is refused although its location
  // is fine.
  ppc.where.hits = 0b1000;
  EXPECT_EQ(d.place_weapon(0, d.message, d.queue), 2);
  EXPECT_STREQ(d.message, ";;m:weapon \"Particle Projection Cannon\" has hit(s) out of its critical slots.");
  EXPECT_EQ(d.placed(), "");
  // An ultra cannon has one hit-capable slot more than it fills.
  placement_design u(design_mech);
  weapon_item& ultra = u.add_weapon("ac20u", "ra");
  // The weapon fills ten slots, bits 0 to 9. Bit 10 is the extra one and passes; bit 11 is past it
  // and fails.
  ultra.where.hits = 1 << 10;
  EXPECT_EQ(u.place_weapon(0, u.message, u.queue), 0) << u.message;
  ultra.where.hits = 1 << 11;
  EXPECT_EQ(u.place_weapon(0, u.message, u.queue), 2);
}

// Three weapons share one design here, and the index passed to place_weapon is the order in which
// they were added.
TEST(PlaceWeapon, TargetingWeightAndMounts) {
  placement_design d(design_mech);
  d.add_weapon("ppc", "lt");
  d.add_weapon("lrm5a", "rt");
  EXPECT_EQ(d.place_weapon(0, d.message, d.queue), 0);
  EXPECT_EQ(d.place_weapon(1, d.message, d.queue), 0);
  // The sum runs over both calls, so the lrm5a must have added nothing to it.
  EXPECT_EQ(d.targeting_weight, 7000);  // only the ppc counts

  // A torso flip in an arm: refused with the mount's message, not an ending.
  weapon_item& flip = d.add_weapon("ml", "ra");
  string2 unknown;
  // The check takes the address of a char pointer, so the word has to sit in a writable array and
  // not in a literal.
  char code[] = "torsoflip";
  char* cursor = code;
  direction_code::check(unknown, flip.direction, &cursor, "");
  EXPECT_EQ(d.place_weapon(2, d.message, d.queue), 2);
  EXPECT_STREQ(d.message, ";;m:weapons with direction \"torsoflip\" must be side torse mounted (ml)");
  // In a side torso its slots may go to both side torsos only.
  flip.where = locations_of("");
  EXPECT_EQ(d.place_weapon(2, d.message, d.queue), 0);
  EXPECT_EQ(d.queued(), "1[lt,rt]");
}

struct equipment_case {
  const char* equipment;
  const char* where;
  // 1 puts the item on the fixed part, 0 in a pod, which some equipment such as masc refuses.
  int fixed;
  const char* overrides;
  int result;
  const char* message;
  const char* placed;
  const char* queued;
};

// How a location list is treated depends on the equipment. The ecm takes it like a weapon does,
// comcon and bs refuse it with 100 because their places are set, jumpbooster2 accepts "any" but
// still goes two and two into the legs, and the searchlight accepts ct without taking a slot.
TEST(PlaceEquipment, Rules) {
  const equipment_case cases[] = {
      {"ecm", "lt,lt", 1, "", 0, "", "lt=2", ""},
      {"ecm", "", 1, "", 0, "", "", "2[*]"},
      {"ecm", "lt,rt", 1, "", 2,
       ";;m:the weapon/equipment \"Guardian ECM Suite\" cannot be split into different "
       "locations.;;t:rule;;r:weapeq_split",
       "", ""},
      // messages name the item, its slots carry the slot label
      {"case", "lt,lt", 1, "", 2, ";;m:weapon/equipment \"CASE\" has only 1 slots, not 2", "", ""},
      {"case", "ct", 1, "", 100,
       ";;m:case must be placed in side torso location.;;t:rule;;r:mech_case_location", "", ""},
      {"masc", "", 0, "", 2,
       ";;m:equipment \"MASC\" may not be mounted in pods.;;t:rule;;r:mech_pod_limits", "", ""},
      {"masc", "", 0, "mech_pod_limits", 0, "", "", "3[*]"},
      // the table says where these go
      {"comcon", "", 1, "", 0, "", "h=1 ct=1", ""},
      {"comcon", "ct", 1, "", 100, ";;m:you cannot give mounting locations for \"comcon\".", "", ""},
      {"jumpbooster2", "any", 1, "", 0, "", "ll=2 rl=2", ""},
      // one slot in every location that has slots
      {"bs", "", 1, "", 0, "", "h=1 ct=1 lt=1 rt=1 la=1 ra=1 ll=1 rl=1", ""},
      {"bs", "ct", 1, "", 100, ";;m:for equipment bs are no locations needed\n", "", ""},
      {"searchlight", "ct", 1, "", 0, "", "", ""},
  };
  for (const equipment_case& c : cases) {
    SCOPED_TRACE(std::string(c.equipment) + " '" + c.where + "'");
    placement_design d(design_mech);
    d.override_rules(c.overrides);
    d.add_equipment(c.equipment, c.where, c.fixed);
    int done = 0;
    // The counter picks the side for equipment with alternative sides; 2 stands for both.
    int counter = 2;
    EXPECT_EQ(d.place_equipment(0, d.message, d.queue, &done, &counter), c.result);
    EXPECT_STREQ(d.message, c.message);
    EXPECT_EQ(d.placed(), c.placed);
    EXPECT_EQ(d.queued(), c.queued);
    // Stays 0 because no row here has alternative sides; the dynamiccase test shows it becoming 1.
    EXPECT_EQ(done, 0);
  }
}

// Messages say "CASE", but the slot must carry the separate label from the table.
TEST(PlaceEquipment, SlotsCarryTheSlotLabel) {
  placement_design d(design_mech);
  d.add_equipment("case", "lt");
  int done = 0;
  int counter = 2;
  ASSERT_EQ(d.place_equipment(0, d.message, d.queue, &done, &counter), 0);
  EXPECT_EQ(d.labels(loc_lt), "#wCase");
}

TEST(PlaceEquipment, OnceAndHits) {
  placement_design d(design_mech);
  d.add_equipment("masc", "");
  d.add_equipment("masc", "");
  int done = 0;
  int counter = 2;
  // Item 0 is refused because the same equipment follows it in the list; item 1 has none after it.
  EXPECT_EQ(d.place_equipment(0, d.message, d.queue, &done, &counter), 2);
  EXPECT_STREQ(d.message, ";;m:equipment \"MASC\" can't be used twice.");
  EXPECT_EQ(d.place_equipment(1, d.message, d.queue, &done, &counter), 0);  // the last one passes

  placement_design h(design_mech);
  // The ecm has two slots, so bit 2 is already one too many.
  h.add_equipment("ecm", "lt").where.hits = 0b100;
  EXPECT_EQ(h.place_equipment(0, h.message, h.queue, &done, &counter), 2);
  EXPECT_STREQ(h.message, ";;m:equipment \"Guardian ECM Suite\" has hit(s) out of its critical slots.");
  // Jump boosters name no slots of their own: a hit is out of them.
  placement_design j(design_mech);
  j.add_equipment("jumpbooster1", "").where.hits = 1;
  EXPECT_EQ(j.place_equipment(0, j.message, j.queue, &done, &counter), 2);
  // Required locations the type lacks take no slot and no hit.
  placement_design q(design_quad);
  // The places of comcon are h and then ct, so bit 1 is the hit on ct and is accepted while the
  // head has slots.
  q.add_equipment("comcon", "").where.hits = 0b10;
  EXPECT_EQ(q.place_equipment(0, q.message, q.queue, &done, &counter), 0) << q.message;
  // Without head slots only ct is left, which makes it slot 0. The unchanged bit 1 now points past
  // the end, and the second call must refuse it.
  q.config.slots[loc_h].capacity = 0;
  // The entries of the first call go too, so that the second one starts from empty locations.
  q.config.slots[loc_h].entries.clear();
  q.config.slots[loc_ct].entries.clear();
  // A comcon with listed locations is refused with 100, which would hide the hit check that this
  // call is about.
  q.config.equipment[0].where.locations.clear();  // as read: no locations
  EXPECT_EQ(q.place_equipment(0, q.message, q.queue, &done, &counter), 2);
  EXPECT_STREQ(q.message, ";;m:equipment \"Command Console\" has hit(s) out of its critical slots.");
  // One slot per location: hits up to the number of those locations.
  placement_design b(design_mech);
  // On a mech the item takes eight slots in the order h, ct, lt, rt, la, ra, ll, rl, so bit 7 is
  // the one in rl and bit 8 would be a ninth.
  b.add_equipment("bs", "").where.hits = 1 << 7;
  EXPECT_EQ(b.place_equipment(0, b.message, b.queue, &done, &counter), 0) << b.message;
  EXPECT_EQ(b.config.slots[loc_rl].entries[0].ref.value, 1);
  b.config.equipment[0].where.hits = 1 << 8;
  EXPECT_EQ(b.place_equipment(0, b.message, b.queue, &done, &counter), 2);
}

// One call handles one choice of side: counter 0 fills rt, 1 fills lt and 2 fills both.
TEST(PlaceEquipment, AlternativeSides) {
  const struct {
    int counter;
    const char* placed;
    // A bit mask with 0x4 for lt and 0x8 for rt, so both sides give 0xc. Open ammunition is later
    // limited to these sides.
    int sides;
  } cases[] = {{2, "lt=1 rt=1", 0xc}, {0, "rt=1", 0x8}, {1, "lt=1", 0x4}};
  for (const auto& c : cases) {
    placement_design d(design_mech);
    d.add_equipment("dynamiccase", "");
    int done = 0;
    int counter = c.counter;
    EXPECT_EQ(d.place_equipment(0, d.message, d.queue, &done, &counter), 0);
    EXPECT_EQ(d.placed(), c.placed);
    EXPECT_EQ(d.alternative_sides, c.sides);
    // The weight is the same for one side and for both.
    EXPECT_EQ(d.alternative_weight, 500);
    // Tells the caller that this item has alternative sides.
    EXPECT_EQ(done, 1);
    // The placement reads the counter but leaves it as it was.
    EXPECT_EQ(counter, c.counter);
  }
}

// For fuel the list itself sets the number of slots: "b,b,r" gives three, two of them in the same
// location.
TEST(PlaceEquipment, OneSlotPerListedLocation) {
  placement_design d(design_vehicle);
  equipment_item& fuel = d.add_equipment("fuel", "b,b,r");
  int done = 0;
  int counter = 2;
  EXPECT_EQ(d.place_equipment(0, d.message, d.queue, &done, &counter), 0);
  EXPECT_EQ(d.placed(), "r=1 b=2");
  // The second b is element 1 of the list, and its slot carries that number.
  EXPECT_EQ(d.config.slots[loc_b].entries[1].ref.sub_index, 1);
  fuel.where.hits = 1;  // fuel has no slots of its own to hit
  EXPECT_EQ(d.place_equipment(0, d.message, d.queue, &done, &counter), 2);
}

// The four bins are added first and then placed by index: a numbered one in lt, an open one, a
// half ton and a quarter ton.
TEST(PlaceAmmunition, BinsAndTheirPlaces) {
  int ac10 = ammo_row_of("ac10");
  // The refusals below depend on a row that doesn't allow half tons, so the test stops here if the
  // table says otherwise.
  ASSERT_EQ(ammo_rows()[ac10].ammo_flags & ammo_half_tons, 0);
  placement_design d(design_mech);
  d.add_ammo("ac10", loc_lt).number = 2;
  d.add_ammo("ac10", loc_any);
  // The last argument divides the ton: 2 is a half-ton lot and 4 a quarter.
  d.add_ammo("ac10", loc_any, 2);
  d.add_ammo("ac10", loc_any, 4);
  EXPECT_EQ(d.place_ammunition(0, d.message, &d.queue, 1), 0);
  // The slot label ends in the number given to the bin.
  EXPECT_EQ(d.labels(loc_lt).substr(d.labels(loc_lt).size() - 3), " #2");
  // Both side torsos are marked, so the open bin may go to lt or rt and nowhere else.
  d.alternative_sides = 0xc;
  EXPECT_EQ(d.place_ammunition(1, d.message, &d.queue, 1), 0);
  EXPECT_EQ(d.queued(), "1[lt,rt]");
  // As with weapons, the entry points at the place where the found location is to be written, here
  // the bin itself.
  EXPECT_EQ(d.queue[0].location_out, &d.config.ammunition[1].bin.location);
  const char* halftons = ";;m:ac10 ammo can't be acquired in half-ton lots.;;t:rule;;r:ammo_halftons";
  EXPECT_EQ(d.place_ammunition(2, d.message, &d.queue, 1), 200);
  EXPECT_STREQ(d.message, halftons);
  // Cleared so that the text of the previous refusal can't satisfy the next comparison.
  d.message[0] = '\0';
  EXPECT_EQ(d.place_ammunition(3, d.message, &d.queue, 2), 200);  // a quarter ton: the same rule
  EXPECT_STREQ(d.message, halftons);
  d.override_rules("ammo_halftons");
  d.message[0] = '\0';
  EXPECT_EQ(d.place_ammunition(3, d.message, nullptr, 2), 0);  // style 2 only checks
  // A run that only checks still records the override it needed.
  EXPECT_STREQ(d.used(), "ammo_halftons");
  // The one entry is that of bin 1; neither the refusals nor the check added another.
  EXPECT_EQ(d.queue.count, 1);
}

TEST(PlaceAmmunition, HalfTonsWhereTheRowAllowsThem) {
  int half = -1;
  // Takes the last row with the flag, so the test doesn't depend on a particular ammunition.
  for (int i = 0; i < ammo_count; ++i) {
    if (ammo_rows()[i].ammo_flags & ammo_half_tons) half = i;
  }
  // Stops before -1 could be used as an index.
  ASSERT_GE(half, 0);
  placement_design d(design_mech);
  // The same half-ton lot that ac10 was refused passes without an override, because the row allows
  // it.
  d.add_ammo(ammo_rows()[half].code, loc_ct, 2);
  EXPECT_EQ(d.place_ammunition(0, d.message, &d.queue, 1), 0) << d.message;
  EXPECT_EQ(d.placed(), "ct=1");
}

TEST(PlaceAmmunition, BadInputGetsAMessage) {
  placement_design d(design_aerospace);
  d.add_ammo("ac10", loc_any);
  // Aircraft queue nothing: a bin without a place is refused.
  EXPECT_EQ(d.place_ammunition(0, d.message, nullptr, 3), 200);
  EXPECT_STREQ(d.message, ";;m:ammo \"ac10\" needs a location.");
  d.config.ammunition[0].bin.location = loc_n;
  // A bin has one slot, so only bit 0 can be a hit: 2 is bit 1 and is refused, 1 is accepted
  // below.
  d.config.ammunition[0].bin.hits = 2;
  EXPECT_EQ(d.place_ammunition(0, d.message, nullptr, 3), 2);
  EXPECT_STREQ(d.message, ";;m:ammo \"ac10\" has hit(s) out of its critical slots.");
  d.config.ammunition[0].bin.hits = 1;
  EXPECT_EQ(d.place_ammunition(0, d.message, nullptr, 3), 0);
  EXPECT_EQ(d.placed(), "n=1");
  // The accepted hit has reached the slot.
  EXPECT_EQ(d.config.slots[loc_n].entries[0].ref.value, 1);
}

// Every weapon, equipment and ammunition row, placed once without a
// location on a design type that may mount it: a result, never an ending.
bool takes(const unit_types& types, int design) {
  const design_row& row = design_table[design];
  if (!word_in_list(design_class_word(row), types.classes)) return false;
  if (word_in_list(row.name, types.not_designs)) return false;
  return types.only_designs[0] == '\0' || word_in_list(row.name, types.only_designs);
}

// Gives the first match in the order below, so a mech is preferred where several types fit, and -1
// if none of the four does.
int taking_design(const unit_types& types) {
  for (int design : {design_mech, design_quad, design_vehicle, design_aerospace}) {
    if (takes(types, design)) return design;
  }
  return -1;
}

// Table rows are data, so a new row is covered without a new test. Printing follows each placement
// to show that the state it leaves can also be written out, even after a weapon was refused.
TEST(EveryRow, PlacesWithoutEnding) {
  for (int i = 0; i < weapon_count; ++i) {
    const weapon_row& row = weapon_rows()[i];
    int design = taking_design(row.unit_types);
    // Weapons are tried on walkers only; a row whose first match is another class is skipped.
    if (design < 0 || design_table[design].design_class != design_class_walker) continue;
    placement_design d(design);
    d.add_weapon(row.code, "");
    int result = d.place_weapon(0, d.message, d.queue);
    // A refusal with 2 is fine for a weapon without a location, but 100 would fail here.
    EXPECT_TRUE(result == 0 || result == 2) << row.code << ": " << d.message;
    EXPECT_EQ(d.print_weapons_and_ammo(d.message, 1), 0) << row.code << ": " << d.message;
  }
  for (int i = 0; i < equipment_count; ++i) {
    const equipment_row& row = equipment_table[i];
    int design = taking_design(row.unit_types);
    // Unlike weapons and ammunition, equipment isn't skipped: each row must fit one of the four
    // types.
    ASSERT_GE(design, 0) << row.code;
    placement_design d(design);
    d.add_equipment(row.code, "");
    int done = 0;
    int counter = 2;
    int result = d.place_equipment(0, d.message, d.queue, &done, &counter);
    EXPECT_EQ(result, 0) << row.code << ": " << d.message;
    EXPECT_EQ(d.print_weapons_and_ammo(d.message, d.config.design_type == design_mech ? 1 : 2), 0);
  }
  for (int i = 0; i < ammo_count; ++i) {
    const ammo_row& row = ammo_rows()[i];
    int design = taking_design(row.unit_types);
    if (design < 0) continue;
    placement_design d(design);
    // Walkers use style 1, which places the bin, so it gets a location. The others use style 2,
    // which only checks and needs none.
    d.add_ammo(row.code, design_table[design].design_class == design_class_walker ? loc_ct : loc_any);
    int style = design_table[design].design_class == design_class_walker ? 1 : 2;
    EXPECT_EQ(d.place_ammunition(0, d.message, &d.queue, style), 0) << row.code << ": " << d.message;
    EXPECT_EQ(d.print_weapons_and_ammo(d.message, style), 0);
  }
}

// The link is followed while the slots are filled: the weapon lists rt, yet both the entries and
// the used count appear in loc_t.
TEST(PlaceWeapon, ALinkedLocationHandsItsSlotsOn) {
  // The turret of a turret quad stands where a side torso was: what a design
  // lists there goes into the turret.
  placement_design d(design_quad_tl);
  d.config.slots[loc_rt].link = loc_t;
  d.add_weapon("ppc", "rt");
  EXPECT_EQ(d.place_weapon(0, d.message, d.queue), 0) << d.message;
  EXPECT_EQ(d.placed(), "t=3");
  EXPECT_EQ(d.config.slots[loc_t].used, 3);
}

TEST(CopyLocationList, EntriesAndHits) {
  // The repeated ct must survive, since each element stands for a slot of its own.
  location_list source = locations_of("ct,la,ct");
  // 5 is bits 0 and 2, the two ct elements.
  source.hits = 5;
  // Starts with an element of its own, so a copy that appended would end with four instead of
  // three.
  location_list copy = locations_of("h");
  copy_location_list(copy, source);
  ASSERT_EQ(copy.count(), 3);
  EXPECT_EQ(copy[1], loc_la);
  EXPECT_EQ(copy.hits, 5);
}

}  // namespace
