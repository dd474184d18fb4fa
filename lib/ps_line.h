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
    memcpy(room(text.size()), text.data(), text.size());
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
