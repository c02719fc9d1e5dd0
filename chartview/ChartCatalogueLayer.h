// The chart catalogue layer a view holds as its object of kind 15: the
// outlines of a chart database's datasets, drawn over the chart by the
// view's background drawing every frame. The layer itself is made by the
// chart catalogue library above the views; the view reaches it only through
// this table and the factory hook below, which that library fills at start.
//
// Threads: loads come from the chart library's thread and window handlers,
// Draw from the view's drawing thread; the layer serialises them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/gdi/GdiTypes.h"

namespace kovren {

class IChartCatalogueLayer : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{5C1E0F3A-8D42-4B6E-9A7D-2F0C61B3E915}");

  // The dataset info record of item `index`, fetched again from the
  // database, as VT_ARRAY | VT_UI1; S_FALSE (empty) without a database, for
  // an index out of range or a refusal.
  virtual HRESULT GetItemInfo(int32_t index, com::Variant* info) = 0;
  virtual HRESULT GetCount(int32_t* count) = 0;
  // The database object of the last successful load (one reference) or null.
  virtual HRESULT GetDatabase(com::IUnknown** database) = 0;
  virtual HRESULT GetBandMask(int32_t* mask) = 0;
  // The datasets of the bands and office (-1: all) that meet the area: a
  // VT_ARRAY | VT_I4 of x, y pairs (or a VT_BYREF | VT_VARIANT to one).
  virtual HRESULT LoadInArea(com::IUnknown* database, const com::Variant& area, int32_t bandMask,
                             int32_t office) = 0;
  // The datasets named in `names`, each 8 characters followed by ";".
  virtual HRESULT LoadByNames(com::IUnknown* database, const char16_t* names) = 0;
  virtual HRESULT GetShowNames(int32_t* on) = 0;
  virtual HRESULT SetShowNames(int32_t on) = 0;
  // Draws the outlines that meet the area of `view` (an object answering
  // IGeoProjection and optionally IMapViewport) into `dc`: outlines in
  // `outline`, titles in `names`; `second` is not drawn with.
  virtual HRESULT Draw(HDC dc, com::IUnknown* view, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       COLORREF outline, COLORREF second, COLORREF names) = 0;
  virtual HRESULT GetItemName(int32_t index, std::u16string* name) = 0;
  virtual HRESULT GetItemTitle(int32_t index, std::u16string* title) = 0;
  virtual HRESULT GetItemBounds(int32_t index, int32_t* west, int32_t* north, int32_t* east, int32_t* south) = 0;
  // The first item at or after `start` whose bounds meet the rectangle:
  // S_OK with its index, S_FALSE with -1.
  virtual HRESULT FindNext(int32_t start, int32_t west, int32_t north, int32_t east, int32_t south,
                           int32_t* index) = 0;
  // The datasets of the bands and office (-1: all); a null database clears.
  virtual HRESULT Load(com::IUnknown* database, int32_t bandMask, int32_t office) = 0;

  // Release never frees the layer: the view that made it deletes it here.
  virtual ~IChartCatalogueLayer() = default;
};

struct ChartCatalogueLayerHooks {
  // Makes a view's layer (owned by the view); empty: views have none.
  std::function<IChartCatalogueLayer*()> create;
};
ChartCatalogueLayerHooks& CatalogueLayerHooks();

}  // namespace kovren
