// Helpers of the drawing tests: a memory device context laid out as a
// chart view's, a whole frame drawn through the presentation, pixels read
// back, and PNG files written for a person to look at.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/DispParams.h"
#include "platform/gdi/Gdi.h"
#include "platform/util/FileIo.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoInfo.h"
#include "platform/zeza/GeoPresentation.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabaseQuery.h"
#include "platform/zeza/IGeoDraw.h"
#include "platform/zeza/MapViewport.h"

namespace kovren::zeza::test {

// A 32-bit bottom-up DIB section in a memory DC with the chart views'
// mapping: MM_ANISOTROPIC, viewport extent (1, -1), origin at the centre.
class RenderTarget {
 public:
  RenderTarget(int width, int height) : w_(width), h_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bmp_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    old_ = SelectObject(dc_, bmp_);
    SetMapMode(dc_, MM_ANISOTROPIC);
    SetWindowExtEx(dc_, 1, 1, nullptr);
    SetViewportExtEx(dc_, 1, -1, nullptr);
    SetViewportOrgEx(dc_, (width + 1) / 2, height / 2, nullptr);
  }
  ~RenderTarget() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  HDC dc() const { return dc_; }
  int width() const { return w_; }
  int height() const { return h_; }
  // The centre-origin, y-up rectangle of the whole bitmap.
  RECT rect() const {
    int ox = (w_ + 1) / 2, oy = h_ / 2;
    return RECT{-ox, oy - h_, w_ - ox, oy};
  }
  // The pixel at window coordinates (x right, y down) as COLORREF.
  COLORREF Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return CLR_INVALID;
    uint32_t v = bits_[static_cast<size_t>(h_ - 1 - y) * w_ + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // The window pixel of a logical point.
  POINT ToWindow(POINT logical) const {
    LPtoDP(dc_, &logical, 1);
    return logical;
  }
  // How many pixels within `radius` of window point (x, y) have colour c.
  int Count(int x, int y, int radius, COLORREF c) const {
    int n = 0;
    for (int yy = y - radius; yy <= y + radius; ++yy)
      for (int xx = x - radius; xx <= x + radius; ++xx)
        if (xx >= 0 && yy >= 0 && xx < w_ && yy < h_ && Pixel(xx, yy) == c) ++n;
    return n;
  }
  void Clear(COLORREF c) {
    uint32_t v = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    std::fill(bits_, bits_ + static_cast<size_t>(w_) * h_, v);
  }

  // Writes the bitmap as an 8-bit RGB PNG.
  bool SavePng(const std::string& path) const {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(h_) * (1 + 3 * w_));
    for (int y = 0; y < h_; ++y) {
      raw.push_back(0);
      for (int x = 0; x < w_; ++x) {
        COLORREF c = Pixel(x, y);
        raw.push_back(GetRValue(c));
        raw.push_back(GetGValue(c));
        raw.push_back(GetBValue(c));
      }
    }
    uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(zlen);
    if (compress2(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
      return false;
    z.resize(zlen);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [](std::string& s, uint32_t v) {
      for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto chunk = [&](const char* type, const std::string& data) {
      be32(png, static_cast<uint32_t>(data.size()));
      std::string body = std::string(type, 4) + data;
      png += body;
      be32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                            static_cast<uInt>(body.size()))));
    };
    std::string ihdr;
    be32(ihdr, static_cast<uint32_t>(w_));
    be32(ihdr, static_cast<uint32_t>(h_));
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    chunk("IHDR", ihdr);
    chunk("IDAT", std::string(z.begin(), z.end()));
    chunk("IEND", "");
    return util::WriteFileAtomic(path, png).ok();
  }

 private:
  int w_, h_;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

// Display parameters built up by number.
class Params {
 public:
  Params& Set(int32_t id, com::Variant v) {
    for (size_t i = 0; i < ids_.size(); ++i)
      if (ids_[i] == id) {
        values_[i] = std::move(v);
        return *this;
      }
    ids_.push_back(id);
    values_.push_back(std::move(v));
    return *this;
  }
  Params& Real(int32_t id, double v) { return Set(id, com::Variant::Of<VT_R4>(static_cast<float>(v))); }
  Params& Int(int32_t id, int32_t v) { return Set(id, com::Variant::Of<VT_I4>(v)); }
  const com::DISPPARAMS* get() {
    p_.rgvarg = values_.data();
    p_.rgdispidNamedArgs = ids_.data();
    p_.cArgs = static_cast<uint32_t>(values_.size());
    p_.cNamedArgs = 0;
    return &p_;
  }

 private:
  std::vector<com::DISPID> ids_;
  std::vector<com::Variant> values_;
  com::DISPPARAMS p_;
};

// A frame of a chart view, drawn the way the views draw it: backdrop fill,
// one query per database over the frame's area, QueryDrawExt dataset by
// dataset, Play, Finish.
class ChartFrame {
 public:
  ChartFrame() {
    presentation = GeoPresentation::Create();
    int32_t density[2] = {3779, 3779};
    presentation->CreateSymbology(GEODB_TYPE_DEFAULT, "S52", density,
                                  symbology.ReleaseAndGetAddressOf());
    presentation->GetDrawObject(draw.ReleaseAndGetAddressOf());
    projection = GeoProjection::Create();
    viewport = MapViewport::Create();
    info = GeoInfo::Create();
  }

  void SetView(double lonDeg, double latDeg, uint32_t scale, double rotationDeg = 0,
               int32_t density = 3779) {
    TGeoProjectionInit init;
    init.scale = scale;
    init.centre = GeoPoint{deg2nrm(lonDeg), deg2nrm(latDeg)};
    init.pixelsPerMetreX = init.pixelsPerMetreY = density;
    projection->SetInit(&init);
    viewport->SetRotation(rotationDeg);
  }

  // The pixel of target t where a position is drawn: projected, turned by
  // the viewport, mapped by the target's device context.
  POINT WindowOf(const RenderTarget& t, double lonDeg, double latDeg) const {
    GeoPoint g{deg2nrm(lonDeg), deg2nrm(latDeg)};
    POINT map, win;
    projection->GeoToMap(1, &g, &map);
    viewport->MapToWinPoints(1, &map, &win);
    return t.ToWindow(win);
  }

  GeoCanvas Canvas(RenderTarget& t) {
    GeoCanvas c;
    c.dc = t.dc();
    c.rect = t.rect();
    c.draw = draw.get();
    c.projection = projection.get();
    c.viewport = viewport.get();
    c.info = static_cast<IGeoInfo*>(info.get());
    return c;
  }

  // Draws the frame; the result of the first failing call, else S_OK.
  HRESULT Draw(RenderTarget& t, IGeoDatabase* db, const com::DISPPARAMS* params) {
    GeoCanvas canvas = Canvas(t);
    info->Clear();
    // Backdrop: the no-data fill and pattern over the whole frame.
    RECT r = canvas.rect;
    POINT outline[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    symbology->FillArea(&canvas, outline, 5, 22);
    symbology->FillArea(&canvas, outline, 5, 23);
    // The query over the frame's area (the bounding square when turned).
    RECT map;
    viewport->WinToMapRects(1, &r, &map);
    GeoRect area = GeoRect::World();
    projection->MapToGeoRects(1, &map, &area);
    GeoCover cover;
    GeoCover__asn_GeoRect(&cover, &area);
    TGeoProjectionInit init;
    projection->GetInit(&init);
    com::ComPtr<IGeoDatabaseQuery> query;
    HRESULT hr = db->CreateQuery(query.ReleaseAndGetAddressOf());
    if (FAILED(hr)) return hr;
    query->SetArea(&cover, static_cast<uint32_t>(init.scale * 5.0 / 6.0), init.scale, 0xFFFFFFFF);
    if (queryHook) queryHook(query.get());
    query->Prepare();
    com::ComPtr<IGeoDataSetIterator> it;
    hr = query->GetDataSetIterator(it.ReleaseAndGetAddressOf());
    if (FAILED(hr)) return hr;
    com::ComPtr<IGeoDataSet> ds;
    IGeoDatabaseQuery* queries[1] = {query.get()};
    // Largest scale first, as the views order them.
    std::vector<std::pair<uint32_t, com::ComPtr<IGeoDataSet>>> sets;
    uint32_t fetched = 0;
    while (it->Next(1, ds.ReleaseAndGetAddressOf(), &fetched) == S_OK && fetched == 1) {
      uint32_t scale = 0;
      ds->GetCompilationScale(&scale);
      sets.emplace_back(scale, ds);
    }
    std::sort(sets.begin(), sets.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [scale, set] : sets) {
      hr = set->QueryDrawExt(queries, 1, &canvas, params);
      if (FAILED(hr)) return hr;
    }
    hr = draw->Play(&canvas, params);
    draw->Finish();
    return hr;
  }

  // Called with each query before it is prepared (filters, restrictions).
  std::function<void(IGeoDatabaseQuery*)> queryHook;
  com::ComPtr<GeoPresentation> presentation;
  com::ComPtr<IGeoSymbology> symbology;
  com::ComPtr<IGeoDraw> draw;
  com::ComPtr<GeoProjection> projection;
  com::ComPtr<MapViewport> viewport;
  com::ComPtr<GeoInfo> info;
};

}  // namespace kovren::zeza::test
