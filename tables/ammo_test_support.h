#pragma once
// Helpers shared by the ammunition table tests.

#include <string>
#include <vector>

#include "lib/error_core.h"

// The words of a comma list, as next_word yields them.
inline std::vector<std::string> words(const char* list) {
    std::vector<std::string> result;
    std::string text(list);
    std::vector<char> word(text.size() + 1);
    char* cursor = text.data();
    while (next_word(&cursor, word.data(), word.size())) result.emplace_back(word.data());
    return result;
}

inline bool is_clan_code(const std::string& code) { return code.size() > 2 && code.compare(0, 2, "c-") == 0; }
