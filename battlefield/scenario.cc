#include "battlefield/scenario.h"

#include <cstring>

#include "lib/comparison_operator.h"

namespace {

const char* const quantity_words[] = {"mechs", "cv", "tonnage"};
const char* const operator_texts[] = {"&&", "!", "||"};

force_condition* copy_of(const force_condition* node) {
  return node != nullptr ? new force_condition(*node) : nullptr;
}

}  // namespace

force_condition::force_condition(const force_condition& other)
    : is_leaf(other.is_leaf),
      comparison(other.comparison),
      op(other.op),
      value(other.value),
      quantity(other.quantity),
      right(copy_of(other.right)),
      left(copy_of(other.left)) {}

force_condition& force_condition::operator=(const force_condition& other) {
  if (this == &other) return *this;
  force_condition* new_right = copy_of(other.right);
  force_condition* new_left = copy_of(other.left);
  delete right;
  delete left;
  is_leaf = other.is_leaf;
  comparison = other.comparison;
  op = other.op;
  value = other.value;
  quantity = other.quantity;
  right = new_right;
  left = new_left;
  return *this;
}

force_condition::~force_condition() {
  delete right;
  delete left;
}

void force_condition::write(FILE* file) const {
  fputc('(', file);
  if (is_leaf) {
    fputs(quantity_words[quantity], file);
    write_comparison_operator(file, comparison);
    fprintf(file, "%d", value);
  } else {
    if (op != condition_not && left != nullptr) left->write(file);
    fputs(operator_texts[op], file);
    if (right != nullptr) right->write(file);
  }
  fputc(')', file);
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
