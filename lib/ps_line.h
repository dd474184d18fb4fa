#pragma once
// The text a PostScript writer gathers before it goes to the stream. A
// drawing operation is a dozen short pieces; appending one is a capacity
// check and a copy the compiler sees whole, where a std::string calls out of
// line for each. Its room only grows.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

class ps_line {
public:
  ps_line() = default;
  ps_line(const ps_line &) = delete;
  ps_line &operator=(const ps_line &) = delete;

  ps_line &operator+=(std::string_view text) {
    copy(room(text.size()), text.data(), text.size());
    return *this;
  }
  ps_line &operator+=(char c) {
    *room(1) = c;
    return *this;
  }
  ps_line &append(const char *text, size_t length) { return *this += std::string_view(text, length); }

  // n more bytes at the end for the caller to fill.
  char *room(size_t n) {
    if (n > capacity_ - size_) grow(n);
    char *at = chars_.get() + size_;
    size_ += n;
    return at;
  }

  // Room for n bytes in all, made at once: growing by doubling copies the
  // text every time.
  void reserve(size_t n) {
    if (n > capacity_) grow(n - size_);
  }

  // Takes back the last n bytes of room the caller did not fill.
  void give_back(size_t n) { size_ -= n; }

  std::string_view view() const { return {chars_.get(), size_}; }
  const char *data() const { return chars_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }

private:
  // Most pieces are a few bytes long, where memcpy of a length the compiler
  // cannot see is a call: up to 32 bytes are two loads and two stores of a
  // size that may overlap in the middle.
  static void copy(char *to, const char *from, size_t n) {
    if (n > 32) {
      memcpy(to, from, n);
    } else if (n > 16) {
      copy_ends<16>(to, from, n);
    } else if (n >= 8) {
      copy_ends<8>(to, from, n);
    } else if (n >= 4) {
      copy_ends<4>(to, from, n);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }
  // The first and the last `size` bytes of n, size <= n <= 2 * size.
  template <size_t size>
  static void copy_ends(char *to, const char *from, size_t n) {
    char head[size], tail[size];
    memcpy(head, from, size);
    memcpy(tail, from + n - size, size);
    memcpy(to, head, size);
    memcpy(to + n - size, tail, size);
  }

  void grow(size_t n) {
    size_t capacity = capacity_ < 256 ? 256 : capacity_;
    while (capacity - size_ < n) capacity *= 2;
    std::unique_ptr<char[]> chars(new char[capacity]);
    if (size_ != 0) memcpy(chars.get(), chars_.get(), size_);
    chars_ = std::move(chars);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> chars_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};
