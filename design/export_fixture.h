#pragma once
// Test support for the design writers: a design read with the old-format
// reader and brought into the shape the completion leaves it in (design
// type chosen, common part merged into the configuration, names derived,
// the single configuration of a design without pods), and what a writer
// writes caught as a text.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "design/design_names.h"
#include "design/oldvok_fixture.h"
#include "tables/design_table.h"

class export_fixture : public oldvok_fixture {
 protected:
  static int design_type_named(const char* name) {
    for (int i = 0; i < design_count; ++i) {
      if (strcmp(design_table[i].name, name) == 0) return i;
    }
    ADD_FAILURE() << "no design type " << name;
    return 0;
  }

  // Reads the text (which must read without a message) as a design of the
  // type named.
  void read_completed(const std::string& text, const char* type = "mech") {
    ASSERT_EQ(read(text), "");
    design_config& config = design_.config;
    config.design_type = design_type_named(type);
    config.merge_part(design_.common_part);
    build_design_names(config.names, 0);
    if (design_.parts.count == 0 && config.omni == 0) {
      design_part& single = design_.parts.insert(-1);
      single.part_kind = part_single;
      single.owner_config = &config;
    }
  }

  template <typename Write>
  static std::string captured(Write write) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    write(file);
    fclose(file);
    std::string text(buffer, size);
    free(buffer);
    return text;
  }

  std::string old_format() {
    return captured([this](FILE* f) { design_.export_oldvok(f); });
  }
  std::string block_format() {
    return captured([this](FILE* f) { design_.export_vok(f); });
  }
};

// A design with every kind of line of the old format, in the order the
// reader does not care about and the writers do; written by every writer
// and read back by the resource parser.
const char* const whole_design =
    "name=Scout Walker\n"
    "type=scout\n"
    "version=b\n"
    "code=SC-1\n"
    "subversion=2\n"
    "family=Light Scouts\n"
    "tonnage=22.5\n"
    "armorpoints=[5.5]\n"
    "armorpoints=h:9;ct:20/7[0/3/1];lt,rt:15/5;la,ra:10;ll,rl:12\n"
    "armor=ferro-fibrous\n"
    "internalstructure=endosteel(Maker \\(A\\))[1,2]:2ct,la\n"
    "engine=300xl[1-3]:lt;rt[2]\n"
    "cockpit=[1]:ct\n"
    "gyroscope=[2]\n"
    "turret=[1,2]\n"
    "round=soft\n"
    "override_armorvalue=80\n"
    "override_mpwalk=4\n"
    "heatsinks=10x2:lt;rt[1]\n"
    "weapon=ml:la;ra\n"
    "weapon=ml(Maker 5)/rear[1]:ct[2]\n"
    "weapon=erll:ra\n"
    "weapon=ml:lt\n"
    "ammo=1/2lrm20:lt;rt/2[]\n"
    "ammo=ac10\n"
    "ammo=10ac10:ll\n"
    "equipment=masc:lt\n"
    "equipment=case:lt;rt\n"
    "equipment=jumpjets[1.5]:ll\n"
    "override_weight=1.25\n"
    "arm=la,ra:-1[1-4]\n"
    "leg=ll,rl:[3]\n"
    "available=2750\n"
    "available=sol,mer 3025 4\n"
    "source=1601,mag1\n"
    "source-ref=p. 7\n"
    "source-time=3050\n"
    "source-author=A. Writer\n"
    "producer=Works A\n"
    "picture-url=u\n"
    "com-sys=Talker\n"
    "tt-sys=Tracker\n"
    "bat-com=Not in this format\n";
