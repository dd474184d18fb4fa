/*
 * Finds the left-recursive rules of a yacc-style grammar and lists, as text, what each can append
 * to its list. The grammar text is first cut into tokens, then the tokens are grouped into rules
 * and their alternatives, and last the list rules are picked out and expanded by one level where a
 * symbol stands for a whole statement. Alternatives that use the error token are left out. The
 * result follows grammar order without duplicates, and is empty when the text cannot be read this
 * way.
 */
#include "bench/grammar_lists.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

using alternative = std::vector<std::string>;

// The rules section with comments and actions left out: what stays are
// names, quoted characters and ':', '|' and ';'.
std::vector<std::string> rule_tokens(const std::string& grammar) {
  size_t begin = grammar.find("\n%%\n");
  // The search resumes after the first separator, so a second "%%" on a line of its own is
  // required; without it there are no tokens.
  size_t end = begin == std::string::npos ? begin : grammar.find("\n%%\n", begin + 4);
  std::vector<std::string> tokens;
  if (end == std::string::npos) return tokens;
  const std::string text = grammar.substr(begin + 4, end - begin - 4);
  // Moves i past a comment starting there and tells whether it did; an unclosed comment takes the
  // rest of the text.
  auto skip_comment = [&](size_t& i) {
    if (text.compare(i, 2, "/*") == 0) {
      size_t close = text.find("*/", i + 2);
      i = close == std::string::npos ? text.size() : close + 2;
      return true;
    }
    if (text.compare(i, 2, "//") == 0) {
      size_t close = text.find('\n', i);
      i = close == std::string::npos ? text.size() : close;
      return true;
    }
    return false;
  };
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (skip_comment(i)) continue;
    if (c == '{') {
      // An action: braces in its strings, characters and comments do not count.
      int depth = 0;
      while (i < text.size()) {
        if (skip_comment(i)) continue;
        char d = text[i];
        if (d == '"' || d == '\'') {
          // A backslash skips the character after it, so an escaped quote does not end the
          // literal.
          for (++i; i < text.size() && text[i] != d; ++i) {
            if (text[i] == '\\') ++i;
          }
          ++i;
          continue;
        }
        ++i;
        if (d == '{') ++depth;
        // Depth starts at zero and the opening brace itself raises it to 1: "{ a { b } }" goes 1,
        // 2, 1, 0 and stops there.
        if (d == '}' && --depth == 0) break;
      }
      continue;
    }
    if (c == '\'') {
      size_t close = text.find('\'', i + 1);
      if (close == std::string::npos) break;
      // The quotes stay in the token, which keeps a literal "';'" apart from the bare ";" that
      // ends a rule.
      tokens.push_back(text.substr(i, close - i + 1));
      i = close + 1;
      continue;
    }
    // With '%' allowed in names, a directive such as %prec becomes one token and later counts as
    // an ordinary symbol.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '%') {
      size_t start = i;
      while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' || text[i] == '%')) ++i;
      tokens.push_back(text.substr(start, i - start));
      continue;
    }
    if (c == ':' || c == '|' || c == ';') tokens.push_back(std::string(1, c));
    ++i;
  }
  return tokens;
}

// Rule "list" with the symbols item and ';' in quotes gives "list item ';'".
std::string joined(const std::string& rule, const alternative& symbols) {
  std::string text = rule;
  for (const std::string& symbol : symbols) text += " " + symbol;
  return text;
}

bool recovers(const alternative& symbols) { return std::find(symbols.begin(), symbols.end(), "error") != symbols.end(); }

}  // namespace

std::vector<std::string> grammar_list_alternatives(const std::string& grammar) {
  std::vector<std::string> tokens = rule_tokens(grammar);
  std::vector<std::string> order;
  std::map<std::string, std::vector<alternative>> rules;
  for (size_t i = 0; i + 1 < tokens.size();) {
    const std::string name = tokens[i];
    if (tokens[i + 1] != ":") return {};  // not a grammar this reading knows
    order.push_back(name);
    std::vector<alternative>& alternatives = rules[name];
    // The first alternative exists before any symbol is read, so "a : | b ;" yields an empty one
    // and then {b}.
    alternatives.emplace_back();
    for (i += 2; i < tokens.size() && tokens[i] != ";"; ++i) {
      if (tokens[i] == "|") {
        alternatives.emplace_back();
      } else {
        alternatives.back().push_back(tokens[i]);
      }
    }
    ++i;
  }
  // A rule is a list when some alternative begins with the rule's own name; tokens without a rule
  // never are.
  auto is_list = [&](const std::string& rule) {
    auto found = rules.find(rule);
    if (found == rules.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](const alternative& symbols) { return !symbols.empty() && symbols[0] == rule; });
  };
  std::vector<std::string> lists;
  auto add = [&](const std::string& text) {
    if (std::find(lists.begin(), lists.end(), text) == lists.end()) lists.push_back(text);
  };
  // Goes by order, since the map would give the rules alphabetically.
  for (const std::string& rule : order) {
    for (const alternative& symbols : rules[rule]) {
      if (symbols.empty() || symbols[0] != rule || recovers(symbols)) continue;
      // The leading self-reference is dropped: "list : list item" is recorded as "list item".
      add(joined(rule, alternative(symbols.begin() + 1, symbols.end())));
      // A statement the list takes through one symbol: "R X ';'", or "R X"
      // where every alternative of X ends a statement of its own.
      if (symbols.size() < 2 || !rules.count(symbols[1]) || is_list(symbols[1])) continue;
      const std::vector<alternative>& inner = rules[symbols[1]];
      // For "list : list stmt ';'" with "stmt : A | B C", the results are "list stmt ';'", "stmt
      // A" and "stmt B C"; the semicolon stays with the list's entry.
      bool whole = symbols.size() == 3 && symbols[2] == "';'";
      // One empty alternative, or one ending otherwise, is enough to prevent the expansion.
      bool each_ends = symbols.size() == 2 && std::all_of(inner.begin(), inner.end(), [](const alternative& a) {
                         return !a.empty() && a.back() == "';'";
                       });
      if (!whole && !each_ends) continue;
      for (const alternative& statement : inner) {
        if (!recovers(statement)) add(joined(symbols[1], statement));
      }
    }
  }
  return lists;
}
