#pragma once
// Access to a table that is built at start-up. Its rows own heap copies of
// their group lists, so they are built on first use inside a function; the
// accessor is a constant and can be used from any static initialiser.

template <typename Row, const Row* (*Rows)()>
struct built_table {
  const Row& operator[](int index) const { return Rows()[index]; }
  const Row* rows() const { return Rows(); }
};
