// MapView: presentation, palette, colours, safety settings, display
// category, viewing groups and display options.
#include <algorithm>
#include "chartview/ColorCalibrator.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/util/DebugOutput.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/IViewingGroupFilter.h"

namespace kovren {

namespace {

enum class WordType { Float, Int, Double };

// Safety settings word -> display parameter. Word 16 is the view's settings
// switch; words 38, 54, 56, 59 and 69 go nowhere.
struct SafetyWord {
  int word;
  WordType type;
  com::DISPID param;
};
constexpr SafetyWord kSafetyWords[] = {
    {0, WordType::Float, 0},   {1, WordType::Float, 1},   {2, WordType::Float, 2},
    {3, WordType::Float, 7},   {4, WordType::Float, 23},  {5, WordType::Float, 31},
    {6, WordType::Int, 3},     {7, WordType::Int, 4},     {8, WordType::Int, 5},
    {9, WordType::Int, 6},     {10, WordType::Int, 8},    {11, WordType::Int, 9},
    {12, WordType::Int, 10},   {13, WordType::Int, 11},   {14, WordType::Int, 12},
    {15, WordType::Int, 14},   {17, WordType::Int, 16},   {18, WordType::Int, 17},
    {19, WordType::Int, 18},   {20, WordType::Int, 19},   {21, WordType::Int, 20},
    {22, WordType::Int, 21},   {23, WordType::Int, 22},   {24, WordType::Int, 24},
    {25, WordType::Int, 26},   {26, WordType::Int, 27},   {27, WordType::Int, 34},
    {28, WordType::Int, 37},   {29, WordType::Int, 39},   {30, WordType::Int, 40},
    {31, WordType::Int, 41},   {32, WordType::Int, 49},   {33, WordType::Int, 60},
    {34, WordType::Int, 54},   {35, WordType::Int, 55},   {36, WordType::Int, 64},
    {37, WordType::Int, 43},   {39, WordType::Int, 62},   {40, WordType::Int, 66},
    {41, WordType::Int, 74},   {42, WordType::Int, 75},   {43, WordType::Int, 44},
    {44, WordType::Int, 46},   {45, WordType::Int, 50},   {46, WordType::Double, 51},
    {48, WordType::Double, 52}, {50, WordType::Int, 57},  {51, WordType::Int, 58},
    {52, WordType::Int, 65},   {53, WordType::Int, 76},   {55, WordType::Int, 78},
    {57, WordType::Int, 42},   {58, WordType::Int, 72},   {60, WordType::Int, 82},
    {61, WordType::Int, 83},   {62, WordType::Int, 84},   {63, WordType::Int, 86},
    {64, WordType::Int, 88},   {65, WordType::Int, 87},   {66, WordType::Int, 92},
    {67, WordType::Int, 99},   {68, WordType::Int, 100},
};

// Fixed parameters every view sends.
struct FixedParam {
  com::DISPID param;
  int32_t value;
};
constexpr FixedParam kFixedParams[] = {
    {77, 0},  {79, 0},  {81, 0},  {108, 1}, {110, 0}, {111, 1}, {112, 1}, {113, 1},
    {114, 1}, {115, 1}, {116, 1}, {124, 1}, {125, 0}, {130, 1}, {25, 0},
    {32, 0x7FFFFFFF}, {33, 0x7FFFFFFF},
};

// Palette type -> the kernel's palette id (parameter 85).
constexpr uint32_t kPaletteIds[5] = {0, 3, 4, 3, 4};

}  // namespace

int SafetySettingsWord(int parameter) {
  for (const SafetyWord& w : kSafetyWords)
    if (w.param == parameter) return w.word;
  return -1;
}

HRESULT MapView::SetDisplayParam(com::DISPID key, const com::Variant& value) {
  std::lock_guard<std::mutex> lock(paramsLock_);
  return AddDispParam(&displayParams_, key, &value);
}

HRESULT MapView::GetDisplayParam(com::DISPID key, com::Variant* out) {
  std::lock_guard<std::mutex> lock(paramsLock_);
  return GetDispParam(&displayParams_, key, out);
}

void MapView::ApplySafetySettings(const SafetySettings& s) {
  for (const SafetyWord& w : kSafetyWords) {
    switch (w.type) {
      case WordType::Float: SetDisplayParam(w.param, com::Variant::Of<VT_R4>(s.Float(w.word))); break;
      case WordType::Int: SetDisplayParam(w.param, com::Variant::Of<VT_I4>(s.Int(w.word))); break;
      case WordType::Double: SetDisplayParam(w.param, com::Variant::Of<VT_R8>(s.Double(w.word))); break;
    }
  }
  settingsSwitch_ = s.Int(16) != 0;
  if (ChartKernelVersion() > 500) {
    SetDisplayParam(101, com::Variant::Of<VT_I4>(1));
    SetDisplayParam(102, com::Variant::Of<VT_I4>(s.Int(11)));
  }
  for (const FixedParam& f : kFixedParams) SetDisplayParam(f.param, com::Variant::Of<VT_I4>(f.value));
  SetDisplayParam(123, com::Variant::Of<VT_I4>(presentationName_ == "S52" ? 1 : 0));
  SetDisplayParam(13, com::Variant::Of<VT_R8>(presentationTimes_[0]));
  SetDisplayParam(63, com::Variant::Of<VT_R8>(presentationTimes_[1]));
  SetDisplayParam(69, com::Variant::Of<VT_I4>(displayOptions_[3]));
  SetDisplayParam(70, com::Variant::Of<VT_I4>(drawingValue3_));
  SetDisplayParam(85, com::Variant::Of<VT_UI4>(paletteId_));
  SetDisplayParam(80, com::Variant::Unknown(displayInterface_));
}

void MapView::SetSafetySettings(const SafetySettings& s) {
  BeginUpdate();
  ApplySafetySettings(s);
  EndUpdate();
}

HRESULT MapView::SetPalette(HPALETTE h, int type) {
  UINT count = h ? GetPaletteEntries(h, 0, 0, nullptr) : 0;
  if (count == 0) return E_INVALIDARG;
  std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(count);
  if (GetPaletteEntries(h, 0, count, lp->palPalEntry) != count) return E_INVALIDARG;
  HPALETTE copy = CreatePalette(lp);
  if (!copy) return E_INVALIDARG;
  BeginUpdate();
  if (palette_) DeleteObject(palette_);
  palette_ = copy;
  paletteType_ = type;
  if (type >= 0 && type <= 4) paletteId_ = kPaletteIds[type];
  SetDisplayParam(85, com::Variant::Of<VT_I4>(static_cast<int32_t>(paletteId_)));
  LoadColourMap(colourSymbology_.get());
  EndUpdate();
  return S_OK;
}

int MapView::SetPaletteType(int t) {
  if (!Ready()) return 0;
  BeginUpdate();
  t = std::clamp(t, 0, 2);
  int number = t == 1 ? 3 : (t == 2 ? 4 : 0);
  int result = owner_->LoadPalette(number, true) == S_OK ? 1 : 0;
  // The radar echo colours follow the palette while the overlay is on.
  if (radarOverlayMode_ != 0 && radarHooks.updateColourTable) radarHooks.updateColourTable();
  EndUpdate();
  return result;
}

int MapView::SetPresentation(bool s52) {
  if (!Ready()) return 0;
  BeginUpdate();
  int result = owner_->SetViewPresentation(s52 ? "S52" : "Z-Eza", this) == 0 ? 1 : 0;
  EndUpdate();
  return result;
}

void MapView::LoadColourMap(com::IUnknown* c) {
  colourMap_.assign(1024, 0);
  for (size_t i = 0; i < colourMap_.size(); ++i) colourMap_[i] = static_cast<uint16_t>(i);
  if (!c) return;
  com::ComPtr<com::IUnknown> holder(c);
  com::ComPtr<zeza::ISymbologyColourTable> table;
  if (FAILED(holder.As(table))) return;
  uint32_t n = 0;
  if (FAILED(table->GetColourIndexTable(0, nullptr, &n)) || n == 0) return;
  std::vector<uint16_t> indices(n);
  uint32_t got = 0;
  if (FAILED(table->GetColourIndexTable(n, indices.data(), &got))) return;
  indices.resize(std::min(got, n));
  colourMap_ = std::move(indices);
}

bool MapView::ReadColourTable(int palette, bool int1, std::vector<COLORREF>* colours) {
  if (!symbology_) return false;
  com::ComPtr<zeza::ISymbologyColourTable> table;
  if (FAILED(symbology_.As(table))) return false;
  uint32_t count = 0;
  if (FAILED(table->GetColourCount(&count)) || count == 0) return false;
  std::vector<zeza::GeoColourEntry> entries(count);
  if (FAILED(table->GetColours(palette, count, entries.data()))) return false;
  colours->clear();
  for (const auto& e : entries) colours->push_back(e.colour);
  // With the owner's colour calibration on, the calibrated colours take
  // their tokens' places (a token beyond the table is left out).
  if (owner_ && owner_->colourCalibration()) {
    std::vector<tagCALCOLOR> calibrated;
    ColorCalibrator::GetCalibratedTable(static_cast<unsigned>(palette), &calibrated, int1 ? 1 : 0);
    for (const tagCALCOLOR& c : calibrated)
      if (c.ColourTokenNumber >= 0 && static_cast<size_t>(c.ColourTokenNumber) < colours->size())
        (*colours)[static_cast<size_t>(c.ColourTokenNumber)] = c.colour;
  }
  return true;
}

bool MapView::GetColourTable(int palette, uint8_t out[189]) {
  if (!out) return false;
  std::vector<COLORREF> colours;
  if (!ReadColourTable(palette, false, &colours)) return false;
  // Only as many entries as the table has: a short table leaves the rest 0.
  for (uint32_t i = 0; i < 63; ++i) {
    COLORREF c = i < colours.size() ? colours[i] : 0;
    out[i * 3] = GetRValue(c);
    out[i * 3 + 1] = GetGValue(c);
    out[i * 3 + 2] = GetBValue(c);
  }
  return true;
}

COLORREF MapView::GetColour(int index, int palette) {
  if (!initialised_ || index < 0 || index > 62) return 0;
  if (palette < 0) palette = paletteType_;
  // The paper-chart presentation takes the INT-1 calibration.
  std::vector<COLORREF> colours;
  if (!ReadColourTable(palette, presentationName() != "S52", &colours)) return 0;
  return static_cast<size_t>(index) < colours.size() ? colours[static_cast<size_t>(index)] & 0xFFFFFF : 0;
}

int MapView::SetDisplayCategory(int c) {
  c = std::clamp(c, 0, 2);
  BeginUpdate();
  displayCategory_ = c;
  {
    util::AutoLockCritSection lock(*viewingGroupLock_);
    if (viewingGroups_.Number == 0) viewingGroups_.SetCategory(c);
  }
  EndUpdate();
  return 1;
}

void MapView::SetDisplayParameters(const DisplayParameters& block) {
  if (!Ready()) return;
  BeginUpdate();
  displayParameters_ = block;
  anyDisplayParameter_ = block.IsAnySet();
  EndUpdate();
}

void MapView::SetViewingGroups(const TMapViewingGroup& tree) {
  if (!Ready()) return;
  BeginUpdate();
  {
    util::AutoLockCritSection lock(*viewingGroupLock_);
    viewingGroups_ = tree;
  }
  EndUpdate();
}

int MapView::GetViewingGroups(TMapViewingGroup* out) const {
  if (!out) return 0;
  *out = viewingGroups_;
  return 1;
}

HRESULT MapView::ApplyViewingGroups(uint32_t* textFlags) {
  zeza::IViewingGroupFilter* filter = queryFilters_[0].get();
  if (!filter) return 1;
  util::AutoLockCritSection lock(*viewingGroupLock_);
  HRESULT hr = filter->Reset();
  if (SUCCEEDED(hr)) hr = viewingGroups_.ApplyToDisplay(filter);
  int category;
  if (viewingGroups_.Number != 0)
    category = 255;
  else if (viewingGroups_.IsOn(30000, true))
    category = 2;
  else if (viewingGroups_.IsOn(20000, true))
    category = 1;
  else
    category = 0;
  displayCategory_ = category;
  if (textFlags) *textFlags = viewingGroups_.GetTextFlags();
  return hr;
}

void MapView::SetDisplayOptions(const uint8_t* b) {
  if (!b) return;
  displayOptions_[0] = b[0];
  displayOptions_[1] = b[1];
  displayOptions_[2] = b[2] == 0 ? 1 : 0;
  displayOptions_[3] = b[3];
  displayOptions_[4] = b[4];
  displayOptions_[5] = b[5];
  displayFlags_ = (b[8] ? 2 : (b[6] ? 1 : 0)) | (b[7] ? 4 : 0);
  BeginUpdate();
  EndUpdate();
}


}  // namespace kovren
