/*
 * Gathers the on-screen coverage regions of a frame's datasets and outlines them on request.
 * Setting the hand-over property to 1 only marks the list for renewal; the next AddDataSetRegion
 * empties it, so until then Draw and Entries still serve the previous regions. One lock guards the
 * list and both flags. Every region in the list is the layer's own GDI copy, deleted through
 * FreeEntries.
 */
#include "chartview/DatasetRegionLayer.h"

#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/util/DebugOutput.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/IDatasetRegions.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/ZezaObjects.h"

namespace kovren {

namespace {

// A parameter that is absent, not readable as VT_I4 or 0 counts as not set.
bool ParamSet(const com::DISPPARAMS* params, com::DISPID id) {
  const com::Variant* v = params ? com::FindDispParam(params, id) : nullptr;
  if (!v) return false;
  auto i = v->As<VT_I4>();
  return i && *i != 0;
}

HRGN CopyRegion(HRGN from) {
  if (!from) return nullptr;
  // CombineRgn needs an existing destination region, so an empty one is made first; with RGN_COPY
  // only the first source counts.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  if (copy) CombineRgn(copy, from, from, RGN_COPY);
  return copy;
}

}  // namespace

DatasetRegionLayer::~DatasetRegionLayer() { DropLocked(); }

void DatasetRegionLayer::DropLocked() { FreeEntries(entries_); }

void DatasetRegionLayer::FreeEntries(std::vector<Entry>& entries) {
  for (Entry& e : entries)
    if (e.region) DeleteObject(e.region);
  entries.clear();
}

HRESULT DatasetRegionLayer::AddDataSetRegion(zeza::IGeoDatabase* database, const ObjectKey& dataSet,
                                             const zeza::GeoCanvas* canvas,
                                             const com::DISPPARAMS* params) {
  if (!database || !canvas) return E_POINTER;
  // The region is made outside the lock: the calculator reads the store.
  HRGN region = nullptr;
  com::ComPtr<zeza::IGeoDataSet> ds;
  HRESULT hr = database->OpenDataSet(dataSet, ds.ReleaseAndGetAddressOf());
  if (SUCCEEDED(hr)) {
    com::ComPtr<zeza::IDatasetRegionsCalculator> calc;
    hr = zeza::CreateZezaObject(zeza::CLSID_DatasetRegionsCalculator,
                                zeza::IDatasetRegionsCalculator::iid,
                                reinterpret_cast<void**>(calc.ReleaseAndGetAddressOf()));
    com::ComPtr<zeza::IDatasetRegion> r;
    if (SUCCEEDED(hr)) hr = calc->GetDataSetRegion(ds.get(), canvas, r.ReleaseAndGetAddressOf());
    HRGN borrowed = nullptr;
    // The entry outlives `r`, which is released at the end of this block, so it gets a copy of the
    // handle's region.
    if (SUCCEEDED(hr) && SUCCEEDED(r->GetRegion(&borrowed))) region = CopyRegion(borrowed);
  }
  if (!region)
    util::OutputDebugString("DatasetRegionLayer: no region for data set " +
                            zeza::DataSetNameOf(dataSet) + " (" + std::to_string(hr) + ")");
  std::lock_guard guard(lock_);
  if (startNew_) {
    DropLocked();
    startNew_ = false;
  }
  // A dataset whose region could not be had is still listed, with a null region that Draw skips,
  // and the caller gets S_FALSE.
  Entry e;
  e.database = com::ComPtr<zeza::IGeoDatabase>(database);
  e.dataSet = dataSet;
  e.frameDataSet = ParamSet(params, 120);
  e.flagged = ParamSet(params, 121);
  e.region = region;
  entries_.push_back(std::move(e));
  return region ? S_OK : S_FALSE;
}

HRESULT DatasetRegionLayer::SetProperty(int32_t id, const com::Variant& value) {
  if (id != REGION_LAYER_PROP_HANDOVER) return E_INVALIDARG;
  auto on = value.As<VT_I4>();
  if (!on) return DISP_E_TYPEMISMATCH;
  std::lock_guard guard(lock_);
  // Only the step from 0 to 1 asks for a new list: a repeated 1 during a hand-over keeps what was
  // gathered, and 0 leaves the entries in place for drawing.
  if (*on && !handover_) startNew_ = true;
  handover_ = *on != 0;
  return S_OK;
}

HRESULT DatasetRegionLayer::GetProperty(int32_t id, com::Variant* value) {
  if (!value) return E_POINTER;
  if (id != REGION_LAYER_PROP_HANDOVER) return E_INVALIDARG;
  std::lock_guard guard(lock_);
  *value = com::Variant::Of<VT_I4>(handover_ ? 1 : 0);
  return S_OK;
}

std::vector<DatasetRegionLayer::Entry> DatasetRegionLayer::Entries() const {
  std::lock_guard guard(lock_);
  std::vector<Entry> out = entries_;
  // The vector copy shares the layer's handles, so each is replaced by a duplicate while the lock
  // keeps the originals alive; the caller's FreeEntries then cannot delete a region of the layer.
  for (Entry& e : out) e.region = CopyRegion(e.region);
  return out;
}

void DatasetRegionLayer::Draw(HDC dc, COLORREF plain, COLORREF flagged) const {
  if (!dc) return;
  HBRUSH brushes[2] = {CreateSolidBrush(plain), CreateSolidBrush(flagged)};
  {
    // Held while drawing, since an AddDataSetRegion on another thread could otherwise delete a
    // region in use.
    std::lock_guard guard(lock_);
    for (const Entry& e : entries_)
      if (e.region) FrameRgn(dc, e.region, brushes[e.flagged ? 1 : 0], 1, 1);
  }
  for (HBRUSH b : brushes) DeleteObject(b);
}

}  // namespace kovren
