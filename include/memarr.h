#pragma once
// The two array templates every list of the system is kept in.
//
// memarr<T>: pointers to separately allocated elements. An element keeps its
// address while the array grows and shrinks, and is a full object created by
// its default constructor and destroyed by its destructor; the array owns it.
// Elements, pointer arrays and valarr blocks of small sizes come from the
// calling thread's block pool (lib/block_pool.h), larger ones from the
// general allocator.
//
// valarr<T>: plain records side by side in one block, zero-filled on growth,
// without any checks; element addresses change when the block is reallocated.
//
// Both keep spare room for later insertions: a full pointer array (or block)
// doubles, one that has become three quarters empty halves, and an array that
// becomes empty releases its block (items NULL). `count` is the number of
// elements, `capacity` the number the block has room for.

#include <cstdio>
#include <cstdlib>
#include <compare>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "lib/block_pool.h"
#include "lib/error_core.h"

// Bit values of memarr_debug_flags.
constexpr int memarr_check_removal = 1;  // removal checks its index
constexpr int memarr_trace = 2;          // "new %p" / "delete %p" on standard error

// Shared by every memarr; 1 unless a test changes it.
extern int memarr_debug_flags;

// For tests and benches: the looks at elements that the calling thread's
// lists (memarr and valarr) have served so far. An element reached by its
// index is a look, whether through the list or straight through its block
// (`items`), so is each element index_of compares, and each element
// that an insertion or a removal in the middle moves along. A reader that
// walks all the items it read before for each new one looks at a number
// that grows with the square of its input, whatever it compares them by
// and without allocating or measuring anything.
extern constinit thread_local long long list_element_looks;

// The room a block of `capacity` entries grows to so that `needed` fit.
inline int grown_capacity(int capacity, int needed) {
  int room = capacity < 4 ? 4 : capacity;
  while (room < needed) room = room > (1 << 29) ? needed : room * 2;
  return room;
}

// Whether assigning a value over an existing element leaves it exactly as a
// new element assigned that value would be, so that array assignment may
// reuse elements. True for plain records; a record type whose assignment
// copies every member (no state such as running iterations or pending input
// that assignment leaves behind) may declare it true beside its definition.
template <class T>
inline constexpr bool memarr_assigns_in_place = std::is_trivially_copyable_v<T>;

// The block of a list as code outside the list reaches it: an element
// reached through it (by index, or by dereferencing it as an iterator, as a
// sort does) is a look, as through the list's own accessors, so a walk
// written straight over the block counts as any other. It steps as a pointer
// does. `raw` is the block itself, for the list's own work and for handing
// the block whole to code that copies or compares it bytewise.
template <class E>
class counted_block {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = std::remove_cv_t<E>;
  using difference_type = std::ptrdiff_t;
  using pointer = E*;
  using reference = E&;

  E* raw = nullptr;

  counted_block() = default;
  counted_block(E* block) : raw(block) {}  // NOLINT: stands for the block it holds

  E& operator*() const {
    ++list_element_looks;
    return *raw;
  }
  E* operator->() const {
    ++list_element_looks;
    return raw;
  }
  // Any integer type: an index never needs a conversion to reach this one.
  template <class I>
    requires std::is_integral_v<I>
  E& operator[](I index) const {
    ++list_element_looks;
    return raw[index];
  }

  counted_block& operator++() {
    ++raw;
    return *this;
  }
  counted_block operator++(int) { return counted_block(raw++); }
  counted_block& operator--() {
    --raw;
    return *this;
  }
  counted_block operator--(int) { return counted_block(raw--); }
  counted_block& operator+=(difference_type n) {
    raw += n;
    return *this;
  }
  counted_block& operator-=(difference_type n) {
    raw -= n;
    return *this;
  }
  friend counted_block operator+(counted_block b, difference_type n) { return counted_block(b.raw + n); }
  friend counted_block operator+(difference_type n, counted_block b) { return counted_block(b.raw + n); }
  friend counted_block operator-(counted_block b, difference_type n) { return counted_block(b.raw - n); }
  friend difference_type operator-(counted_block a, counted_block b) { return a.raw - b.raw; }
  friend bool operator==(counted_block a, counted_block b) { return a.raw == b.raw; }
  friend auto operator<=>(counted_block a, counted_block b) { return a.raw <=> b.raw; }
};

template <class T>
class memarr {
 public:
  counted_block<T*> items;
  int count = 0;
  int capacity = 0;

  // Not explicit, so an empty list can stand in a member's initializer.
  memarr() = default;
  explicit memarr(int n) {
    reserve(n);
    for (int i = 0; i < n; ++i) insert(-1);
  }
  memarr(const memarr& other) { append_all(other); }
  // Elements that can be assigned in place are reused: the array ends with
  // exactly other's values either way, without deleting and creating the
  // elements both arrays have.
  memarr& operator=(const memarr& other) {
    if (this == &other) return *this;
    if constexpr (memarr_assigns_in_place<T>) {
      if (other.count == 0) {
        clear();
        return *this;
      }
      while (count > other.count) delete_last();
      for (int i = 0; i < count; ++i) *items.raw[i] = *other.items.raw[i];
      reserve(other.count);
      for (int i = count; i < other.count; ++i) append_copy(*other.items.raw[i]);
    } else {
      clear();
      append_all(other);
    }
    return *this;
  }
  // A moved array takes over the other's elements and pointer array, so the
  // elements keep their addresses; the other is left empty.
  memarr(memarr&& other) noexcept : items(other.items), count(other.count), capacity(other.capacity) {
    other.forget_elements();
  }
  memarr& operator=(memarr&& other) noexcept {
    if (this == &other) return *this;
    clear();
    items = other.items;
    count = other.count;
    capacity = other.capacity;
    other.forget_elements();
    return *this;
  }
  ~memarr() { clear(); }

  // Appends a copy of every element of other, in order.
  void append_all(const memarr& other) {
    int n = other.count;  // other may be this array
    reserve(count + n);
    for (int i = 0; i < n; ++i) append_copy(*other.items.raw[i]);
  }

  // Deletes the elements from the last to the first and releases the pointers.
  void clear() {
    for (int i = count - 1; i >= 0; --i) {
      trace("delete", items.raw[i]);
      delete_element(items.raw[i]);
    }
    resize_block(0);
    count = 0;
  }

  // Room for at least n elements without a further reallocation.
  void reserve(int n) {
    if (n > capacity) resize_block(n);
  }

  // A new default element at index (-1 appends); the later ones move up.
  T& insert(int index) {
    if (index == -1) index = count;
    if (index < 0 || index > count) {
      fprintf(stderr, "new at %d size %d\n", index, count);
      panic(__FILE_NAME__, __LINE__);
    }
    if (count == capacity) resize_block(grown_capacity(capacity, count + 1));
    // The element is made before the array changes: an allocation that
    // fails ends the program, and the array's destructor at exit must find
    // every entry it counts in place, none twice.
    T* element = new_element();
    if (index < count) {
      list_element_looks += count - index;
      memmove(items.raw + index + 1, items.raw + index, (count - index) * sizeof(T*));
    }
    ++count;
    items.raw[index] = element;
    trace("new", element);
    return *element;
  }

  // A new element at the end built from value's contents by moving: a
  // large record is not first made empty and then assigned over.
  T& append_moved(T&& value) {
    if (count == capacity) resize_block(grown_capacity(capacity, count + 1));
    T* element = new (take_element_room(sizeof(T))) T(std::move(value));
    items.raw[count++] = element;
    trace("new", element);
    return *element;
  }

  // Deletes the element at index; the later ones move down.
  void remove(int index) {
    if ((memarr_debug_flags & memarr_check_removal) && (index < 0 || index >= count)) {
      out_of_range(index);
    }
    trace("delete", items.raw[index]);
    delete_element(items.raw[index]);
    if (index < count - 1) {
      list_element_looks += count - index - 1;
      memmove(items.raw + index, items.raw + index + 1, (count - index - 1) * sizeof(T*));
    }
    --count;
    if (count == 0) {
      resize_block(0);
    } else if (capacity > 8 && count <= capacity / 4) {
      resize_block(capacity / 2);
    }
  }

  T& operator[](int index) { return *items.raw[checked(index)]; }
  const T& operator[](int index) const { return *items.raw[checked(index)]; }

  T& last() {
    if (count == 0) out_of_range(-1);
    return *items.raw[count - 1];
  }
  const T& last() const {
    if (count == 0) out_of_range(-1);
    return *items.raw[count - 1];
  }

  // qsort over the pointers: cmp receives two pointers to element pointers.
  void sort(int (*cmp)(const void*, const void*)) {
    if (count > 1) qsort(items.raw, count, sizeof(T*), cmp);
  }

  // The index of the first element equal to value, -1 when there is none.
  int index_of(const T& value) const {
    for (int i = 0; i < count; ++i) {
      ++list_element_looks;
      if (*items.raw[i] == value) return i;
    }
    return -1;
  }

 private:
  int checked(int index) const {
    ++list_element_looks;
    if (index < 0 || index >= count) out_of_range(index);
    if ((memarr_debug_flags & memarr_check_removal) && index >= count) out_of_range(index);
    return index;
  }
  [[noreturn]] void out_of_range(int index) const {
    fail("cannot access element %ld of %ld\n", static_cast<long>(index), static_cast<long>(count));
  }
  // A new element at the end holding a copy of value. Plain records are
  // copy-constructed; other elements are created by their default constructor
  // and then assigned, as every new element is. value stays valid while the
  // pointer array grows: it is an element, not an entry.
  T& append_copy(const T& value) {
    if (count == capacity) resize_block(grown_capacity(capacity, count + 1));
    T* element;
    if constexpr (std::is_trivially_copyable_v<T>) {
      element = new_element(value);
    } else {
      element = new_element();
      *element = value;
    }
    items.raw[count++] = element;
    trace("new", element);
    return *element;
  }
  // Deletes the last element; the pointer array keeps its room.
  void delete_last() {
    --count;
    trace("delete", items.raw[count]);
    delete_element(items.raw[count]);
  }
  // Elements are built in and destroyed out of room from the block pool.
  static T* new_element() { return new (take_element_room(sizeof(T))) T(); }
  static T* new_element(const T& value) { return new (take_element_room(sizeof(T))) T(value); }
  static void delete_element(T* element) {
    element->~T();
    give_back_element_room(element, sizeof(T));
  }
  // The pointer array with room for n entries; 0 releases it.
  void resize_block(int n) {
    resize_pooled(items.raw, capacity, n, sizeof(T*));
    capacity = items.raw == nullptr ? 0 : n;
  }
  // Empty without deleting anything: the elements now belong to another array.
  void forget_elements() {
    items.raw = nullptr;
    count = 0;
    capacity = 0;
  }
  // "new %p" or "delete %p" on standard error while the trace bit is set.
  static void trace(const char* action, const void* element) {
    if (memarr_debug_flags & memarr_trace) fprintf(stderr, "%s %p\n", action, element);
  }
};

template <class T>
class valarr {
  static_assert(std::is_trivially_copyable_v<T>, "valarr holds plain records");

 public:
  counted_block<T> items;
  int count = 0;
  int capacity = 0;

  explicit valarr(int n = 0) { resize(n); }
  valarr(const valarr& other) {
    resize(other.count);
    if (count > 0) memcpy(static_cast<void*>(items.raw), other.items.raw, count * sizeof(T));
  }
  valarr& operator=(const valarr& other) {
    if (this != &other) {
      resize(other.count);
      if (count > 0) memcpy(static_cast<void*>(items.raw), other.items.raw, count * sizeof(T));
    }
    return *this;
  }
  // A moved array takes over the other's block; the other is left empty.
  valarr(valarr&& other) noexcept : items(other.items), count(other.count), capacity(other.capacity) {
    other.forget_block();
  }
  valarr& operator=(valarr&& other) noexcept {
    if (this == &other) return *this;
    resize_pooled(items.raw, capacity, 0, sizeof(T));
    items = other.items;
    count = other.count;
    capacity = other.capacity;
    other.forget_block();
    return *this;
  }
  ~valarr() { resize_pooled(items.raw, capacity, 0, sizeof(T)); }

  // Room for at least n records without a further reallocation.
  void reserve(int n) {
    if (n > capacity) resize_block(n);
  }

  // A zero-filled record at index (-1 appends); the later ones move up.
  T& insert(int index) {
    if (index == -1) index = count;
    if (count == capacity) resize_block(grown_capacity(capacity, count + 1));
    if (index < count) {
      list_element_looks += count - index;
      memmove(static_cast<void*>(items.raw + index + 1), items.raw + index, (count - index) * sizeof(T));
    }
    ++count;
    memset(static_cast<void*>(items.raw + index), 0, sizeof(T));
    return items.raw[index];
  }

  void remove(int index) {
    if (index < count - 1) {
      list_element_looks += count - index - 1;
      memmove(static_cast<void*>(items.raw + index), items.raw + index + 1, (count - index - 1) * sizeof(T));
    }
    --count;
    if (count == 0) {
      resize_block(0);
    } else if (capacity > 8 && count <= capacity / 4) {
      resize_block(capacity / 2);
    }
  }

  // Exactly n records; the added ones are zero-filled. 0 releases the block.
  void resize(int n) {
    if (n == 0) {
      resize_block(0);
    } else {
      reserve(n);
    }
    if (n > count) memset(static_cast<void*>(items.raw + count), 0, (n - count) * sizeof(T));
    count = n;
  }
  // No records; the block keeps its room for the next ones (the destructor
  // or resize(0) releases it), so a record refilled again and again
  // allocates only when it outgrows its room.
  void clear() { count = 0; }

  T& operator[](int index) {
    ++list_element_looks;
    return items.raw[index];
  }
  const T& operator[](int index) const {
    ++list_element_looks;
    return items.raw[index];
  }
  T& last() { return items.raw[count - 1]; }
  const T& last() const { return items.raw[count - 1]; }

  // qsort over the records: cmp receives pointers to two records.
  void sort(int (*cmp)(const void*, const void*)) {
    if (count > 1) qsort(static_cast<void*>(items.raw), count, sizeof(T), cmp);
  }

 private:
  // Empty without releasing anything: the block now belongs to another array.
  void forget_block() {
    items.raw = nullptr;
    count = 0;
    capacity = 0;
  }
  // The block with room for n records; 0 releases it.
  void resize_block(int n) {
    resize_pooled(items.raw, capacity, n, sizeof(T));
    capacity = items.raw == nullptr ? 0 : n;
  }
};
