#include "battlefield/scenario.h"

#include <cstring>
#include <vector>

#include "lib/comparison_operator.h"

namespace {

const char* const quantity_words[] = {"mechs", "cv", "tonnage"};
const char* const operator_texts[] = {"&&", "!", "||"};

// A node's own fields, without its operands.
void copy_fields(force_condition& to, const force_condition& from) {
  to.is_leaf = from.is_leaf;
  to.comparison = from.comparison;
  to.op = from.op;
  to.value = from.value;
  to.quantity = from.quantity;
}

// Conditions read from a file can be chains of a million operators: every
// walk over a tree below keeps its own list of nodes still to visit rather
// than calling itself once per level.

// Deletes the tree below node's operands and empties them; node stays.
void delete_operands(force_condition& node) {
  std::vector<force_condition*> pending;
  if (node.right != nullptr) pending.push_back(node.right);
  if (node.left != nullptr) pending.push_back(node.left);
  node.right = nullptr;
  node.left = nullptr;
  while (!pending.empty()) {
    force_condition* next = pending.back();
    pending.pop_back();
    if (next->right != nullptr) pending.push_back(next->right);
    if (next->left != nullptr) pending.push_back(next->left);
    next->right = nullptr;
    next->left = nullptr;
    delete next;
  }
}

// Gives to copies of from's operands, and of theirs, down to the leaves.
void copy_operands(force_condition& to, const force_condition& from) {
  struct pair {
    force_condition* to;
    const force_condition* from;
  };
  std::vector<pair> pending = {{&to, &from}};
  while (!pending.empty()) {
    pair next = pending.back();
    pending.pop_back();
    if (next.from->right != nullptr) {
      next.to->right = new force_condition;
      copy_fields(*next.to->right, *next.from->right);
      pending.push_back({next.to->right, next.from->right});
    }
    if (next.from->left != nullptr) {
      next.to->left = new force_condition;
      copy_fields(*next.to->left, *next.from->left);
      pending.push_back({next.to->left, next.from->left});
    }
  }
}

force_condition* copy_of(const force_condition* node) {
  return node != nullptr ? new force_condition(*node) : nullptr;
}

}  // namespace

force_condition::force_condition(const force_condition& other) {
  copy_fields(*this, other);
  copy_operands(*this, other);
}

force_condition& force_condition::operator=(const force_condition& other) {
  if (this == &other) return *this;
  // other may lie inside this tree: copy first, then let go of the old operands.
  force_condition copied(other);
  delete_operands(*this);
  copy_fields(*this, copied);
  right = copied.right;
  left = copied.left;
  copied.right = nullptr;
  copied.left = nullptr;
  return *this;
}

force_condition::~force_condition() { delete_operands(*this); }

void force_condition::write(FILE* file) const {
  // Each entry is a node to write whole, or (node null) a text to write.
  struct step {
    const force_condition* node;
    const char* text;
  };
  std::vector<step> pending = {{this, nullptr}};
  while (!pending.empty()) {
    step next = pending.back();
    pending.pop_back();
    if (next.node == nullptr) {
      fputs(next.text, file);
      continue;
    }
    const force_condition& node = *next.node;
    fputc('(', file);
    if (node.is_leaf) {
      fputs(quantity_words[node.quantity], file);
      write_comparison_operator(file, node.comparison);
      fprintf(file, "%d)", node.value);
      continue;
    }
    // Pushed in reverse: left operand, operator, right operand, ")".
    pending.push_back({nullptr, ")"});
    if (node.right != nullptr) pending.push_back({node.right, nullptr});
    pending.push_back({nullptr, operator_texts[node.op]});
    if (node.op != condition_not && node.left != nullptr) pending.push_back({node.left, nullptr});
  }
}

scenario_team::scenario_team(const scenario_team& other)
    : name(other.name), condition(copy_of(other.condition)) {}

scenario_team& scenario_team::operator=(const scenario_team& other) {
  if (this == &other) return *this;
  force_condition* copied = copy_of(other.condition);
  delete condition;
  name = other.name;
  condition = copied;
  return *this;
}

scenario_team::~scenario_team() { delete condition; }

void scenario_team::write(FILE* file) const {
  if (name.text[0] != '\0') {
    fprintf(file, "team %s {\n", name.text);
  } else {
    fputs("team {\n", file);
  }
  if (condition != nullptr) {
    fputs("forcestrength ", file);
    condition->write(file);
    fputs(";\n", file);
  }
  fputs("}\n", file);
}

void scenario::write(FILE* file) {
  const char* own_name = strchr(name.text, ' ');
  own_name = own_name != nullptr ? own_name + 1 : name.text;
  if (own_name[0] != '\0') {
    fprintf(file, "scenario %s {\n", own_name);
  } else {
    fputs("scenario {\n", file);
  }
  for (int i = 0; i < teams.count; ++i) teams[i].write(file);
  fputs("}\n", file);
}
