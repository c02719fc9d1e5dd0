#include "platform/zeza/GeoDataSetIterator.h"

#include "platform/util/DebugOutput.h"
#include "platform/zeza/GeoDataSet.h"
#include "platform/zeza/ComCalls.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/ListEnumerators.h"
#include "platform/zeza/Strings_p.h"

namespace kovren::zeza {

GeoDataSetIterator::GeoDataSetIterator(DatabaseContext context) : context_(std::move(context)) {}

GeoDataSetIterator::GeoDataSetIterator(DatabaseContext context, std::vector<StoredDataSet> fixed)
    : context_(std::move(context)), fixed_(true), all_(std::move(fixed)) {}

bool GeoDataSetIterator::Accepts(const StoredDataSet& d) const {
  if (type_ && d.info.type != *type_) return false;
  if (d.info.scale < minScale_ || d.info.scale > maxScale_) return false;
  if (cover_ && !cross__GeoCover_GeoRect(*cover_, d.info.bounds)) return false;
  return true;
}

bool GeoDataSetIterator::Load() {
  if (loaded_) return true;
  if (!fixed_) {
    if (!context_.store) {
      util::OutputDebugString("GeoDataSetIterator: no database store to walk");
      return false;
    }
    auto rows = context_.store->DataSets();
    if (!rows) {
      util::OutputDebugString(detail::Cat({"GeoDataSetIterator: ", rows.error()}));
      return false;
    }
    all_ = *rows.value();
  }
  list_.clear();
  for (const StoredDataSet& d : all_)
    if (Accepts(d)) list_.push_back(d);
  position_ = 0;
  loaded_ = true;
  return true;
}

HRESULT GeoDataSetIterator::GetDatabase(IGeoDatabase** database) {
  if (!database) return E_POINTER;
  *database = nullptr;
  if (!context_.database) return S_OK;
  *database = context_.database->geoDatabase();
  (*database)->AddRef();
  return S_OK;
}

HRESULT GeoDataSetIterator::Select(const GeoCover* cover, uint32_t minScale, uint32_t maxScale) {
  cover_ = cover ? std::optional<GeoCover>(*cover) : std::nullopt;
  minScale_ = minScale;
  maxScale_ = maxScale;
  loaded_ = false;
  return S_OK;
}

HRESULT GeoDataSetIterator::NextKeys(uint32_t count, ObjectKey* keys, uint32_t* fetched) {
  if (fetched) *fetched = 0;
  if (count > 0 && !keys) return E_POINTER;
  if (!Load()) return E_FAIL;
  return NextFromList(count, keys, fetched, position_, list_.size(),
                      [this](size_t i) { return DataSetKey(list_[i].name); });
}

HRESULT GeoDataSetIterator::Next(uint32_t count, IGeoDataSet** dataSets, uint32_t* fetched) {
  if (fetched) *fetched = 0;
  if (count > 0 && !dataSets) return E_POINTER;
  if (!Load()) return E_FAIL;
  return NextFromList(count, dataSets, fetched, position_, list_.size(),
                      [this](size_t i) { return com::MakeCom<GeoDataSet>(context_, list_[i]); });
}

HRESULT GeoDataSetIterator::Skip(uint32_t count) {
  if (!Load()) return E_FAIL;
  return SkipInList(position_, list_.size(), count);
}

HRESULT GeoDataSetIterator::Reset() {
  loaded_ = false;
  return S_OK;
}

HRESULT GeoDataSetIterator::Clone(IGeoDataSetIterator** out) {
  if (!out) return E_POINTER;
  auto c = fixed_ ? com::MakeCom<GeoDataSetIterator>(context_, all_)
                  : com::MakeCom<GeoDataSetIterator>(context_);
  c->all_ = all_;
  c->list_ = list_;
  c->loaded_ = loaded_;
  c->position_ = position_;
  c->cover_ = cover_;
  c->minScale_ = minScale_;
  c->maxScale_ = maxScale_;
  c->type_ = type_;
  *out = static_cast<IGeoDataSetIterator*>(c.Detach());
  return S_OK;
}

HRESULT GeoDataSetIterator::SetProperty(int32_t id, const com::Variant& value) {
  if (id != GEODSIT_PROP_TYPE) return E_INVALIDARG;
  if (value.isEmpty()) {
    type_.reset();
  } else {
    auto t = value.As<VT_I4>();
    if (!t) return DISP_E_TYPEMISMATCH;
    type_ = *t;
  }
  loaded_ = false;
  return S_OK;
}

HRESULT GeoDataSetIterator::GetProperty(int32_t id, com::Variant* value) {
  if (!value) return E_POINTER;
  return id == GEODSIT_PROP_TYPE ? GiveOut(value, type_ ? com::Variant::Of<VT_I4>(*type_) : com::Variant())
                                 : E_INVALIDARG;
}

}  // namespace kovren::zeza
