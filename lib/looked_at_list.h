#pragma once
// A list that counts every look at one of its elements by index: the work
// of whatever walks it or finds an element in it, however that code is
// written. Tests hold a reader to a bounded number of looks per item, so a
// lookup that walks the whole list for every new item shows in the count.

#include "memarr.h"

template <class T>
class looked_at_list : public memarr<T> {
 public:
  // The looks at elements of every list of this element type so far.
  static inline long long looks = 0;

  T& operator[](int index) {
    ++looks;
    return memarr<T>::operator[](index);
  }
  const T& operator[](int index) const {
    ++looks;
    return memarr<T>::operator[](index);
  }

  // As memarr's: the index of the first element equal to value, -1 when
  // there is none. Each element compared is a look.
  int index_of(const T& value) const {
    for (int i = 0; i < this->count; ++i)
      if ((*this)[i] == value) return i;
    return -1;
  }
};
