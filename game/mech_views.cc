/*
 * Stores one pointer per mech and makes a record only on the first edit. Records are built by
 * placement new in element room, so remove, clear and assignment all end them through release;
 * reads of an empty entry share one constant blank view.
 */
#include "game/mech_views.h"

#include <new>

#include "lib/error_core.h"

namespace {

const mech_view& unknown_view() {
  static const mech_view view;
  return view;
}

}  // namespace

mech_views& mech_views::operator=(const mech_views& other) {
  // Clearing first would destroy the very records about to be copied.
  if (this == &other) return *this;
  clear();
  entries.resize(other.entries.count);
  for (int i = 0; i < other.entries.count; ++i) {
    const mech_view* view = other.entries[i];
    if (view != nullptr) entries[i] = new (take_element_room(sizeof(mech_view))) mech_view(*view);
  }
  return *this;
}

int mech_views::checked(int index) const {
  if (index < 0 || index >= entries.count) {
    fail("cannot access element %ld of %ld\n", static_cast<long>(index), static_cast<long>(entries.count));
  }
  return index;
}

const mech_view& mech_views::operator[](int index) const {
  const mech_view* view = entries[checked(index)];
  return view == nullptr ? unknown_view() : *view;
}

mech_view& mech_views::edit(int index) {
  // A reference to the slot, so that a new record is stored in the list itself.
  mech_view*& view = entries[checked(index)];
  if (view == nullptr) view = new (take_element_room(sizeof(mech_view))) mech_view();
  return *view;
}

int mech_views::records_held() const {
  int held = 0;
  for (int i = 0; i < entries.count; ++i) held += entries[i] != nullptr;
  return held;
}

void mech_views::append_unknown() { entries.insert(-1) = nullptr; }

void mech_views::remove(int index) {
  // The list holds bare pointers, so the record must go before its slot does.
  release(entries[checked(index)]);
  entries.remove(index);
}

void mech_views::clear() {
  for (int i = entries.count - 1; i >= 0; --i) release(entries[i]);
  entries.resize(0);
}

void mech_views::release(mech_view* view) {
  if (view == nullptr) return;
  view->~mech_view();
  give_back_element_room(view, sizeof(mech_view));
}
