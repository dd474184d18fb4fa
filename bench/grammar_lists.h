#pragma once
// The lists that the resource language's grammar lets a file make as long
// as it likes, read from the grammar's own text: every alternative of a
// rule that begins with the rule itself ("mechcontent engine ';'"), and
// every alternative of a statement such a list takes whole through one
// symbol ("cc PRODUCER extstring ';'" for "mechcontent cc"). Alternatives
// of error recovery are left out.

#include <string>
#include <vector>

// Each as "<rule> <symbols...>", the symbols as the grammar writes them,
// the actions left out; in the grammar's order, each once.
std::vector<std::string> grammar_list_alternatives(const std::string& grammar);
