// A row order: maps cursor positions to row indices so that a cursor
// (cRow, cTable.h) visits a table's rows in ascending order of one column.
#pragma once

#include <cstdint>
#include <memory>

namespace kovren::catalogue {

class cArray;
class cUintArray;

class cAssortment {
 public:
  cAssortment();
  virtual ~cAssortment();
  cAssortment(const cAssortment&) = delete;
  cAssortment& operator=(const cAssortment&) = delete;

  // The row shown at `position`: the order's entry when there is an order
  // and 0 <= position < its count, else `position` itself.
  virtual int32_t Map(int32_t position) const;
  // The first position showing `row` (-1 when absent), or `row` itself
  // without an order.
  virtual int32_t PositionOf(int32_t row) const;

  // Builds the order for a column's values. Text, wide-text and unsigned
  // values sort (text by the library's case fold, empty entries first;
  // an equal value goes before the equal one the binary search met); any
  // other kind, or no values, leaves no order (natural row order).
  void Build(const cArray* values);
  // After row `row` was deleted from the table: its entry goes and every
  // entry above it is lowered by one.
  void RemoveRow(int32_t row);

  bool HasOrder() const { return order_ != nullptr; }
  // The order's entries (empty without an order).
  uint32_t Count() const;

 private:
  std::unique_ptr<cUintArray> order_;
};

}  // namespace kovren::catalogue
