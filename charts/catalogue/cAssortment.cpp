#include "charts/catalogue/cAssortment.h"

#include "charts/catalogue/cArray.h"

namespace kovren::catalogue {

cAssortment::cAssortment() = default;
cAssortment::~cAssortment() = default;

int32_t cAssortment::Map(int32_t position) const {
  if (!order_ || position < 0 || position >= static_cast<int32_t>(order_->Count())) return position;
  return static_cast<int32_t>(order_->GetValue(position));
}

int32_t cAssortment::PositionOf(int32_t row) const {
  if (!order_) return row;
  const auto want = static_cast<uint32_t>(row);
  return order_->IndexOf(&want, 0);
}

uint32_t cAssortment::Count() const { return order_ ? order_->Count() : 0; }

void cAssortment::Build(const cArray* values) {
  if (order_) order_->Clear();
  else order_ = std::make_unique<cUintArray>();
  if (!values) return;
  const int kind = values->TypeCode();
  if (kind != kKindText && kind != kKindUint && kind != kKindWideText) {
    order_.reset();
    return;
  }
  std::unique_ptr<cArray> sorted(NewArrayOfKind(kind));
  for (int32_t i = 0; i < static_cast<int32_t>(values->Count()); ++i) {
    const int32_t p = sorted->InsertSorted(values->GetAt(i));
    const auto row = static_cast<uint32_t>(i);
    order_->InsertAt(&row, p);
  }
}

void cAssortment::RemoveRow(int32_t row) {
  if (!order_ || row < 0) return;
  const auto r = static_cast<uint32_t>(row);
  const int32_t at = order_->IndexOf(&r, 0);
  if (at >= 0) order_->RemoveAt(at);
  order_->LowerAbove(r, 1);
}

}  // namespace kovren::catalogue
