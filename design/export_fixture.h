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
