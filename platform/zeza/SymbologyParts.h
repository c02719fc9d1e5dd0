// What the symbologies share: the colour table of a presentation topic
// (palettes of calibrated colours and the palette-index table) and the
// answers of their information getters.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Text.h"
#include "platform/zeza/IGeoPresentation.h"

namespace kovren::zeza {

// An out-parameter answered: E_POINTER without one, else the value and S_OK.
template <class T, class V>
HRESULT Answer(T* out, V&& value) {
  if (!out) return E_POINTER;
  *out = std::forward<V>(value);
  return S_OK;
}
// A text answered as UTF-16.
inline HRESULT AnswerText(std::u16string* out, std::string_view text) {
  if (!out) return E_POINTER;
  *out = util::AnsiToUtf16(std::string(text));
  return S_OK;
}

// The colour table of `Palettes` palettes of `Colours` colours, under one
// lock that the symbology may take for its own state too. Colour names come
// from ColourNameOf (nullptr: no such colour).
template <size_t Palettes, size_t Colours>
class SymbologyColourTable : public ISymbologyColourTable {
 public:
  HRESULT GetPaletteCount(uint32_t* count) override { return Answer(count, static_cast<uint32_t>(Palettes)); }
  HRESULT GetColourCount(uint32_t* count) override { return Answer(count, static_cast<uint32_t>(Colours)); }
  HRESULT GetColours(int32_t palette, uint32_t count, GeoColourEntry* out) override {
    if (count && !out) return E_POINTER;
    if (!Fits(palette, count)) return E_INVALIDARG;
    std::lock_guard lk(lock_);
    for (uint32_t i = 0; i < count; ++i) out[i] = GeoColourEntry{tables_[palette][i], 0};
    return S_OK;
  }
  HRESULT GetColourName(uint32_t index, std::string* name) override {
    if (!name) return E_POINTER;
    const char* n = ColourNameOf(index);
    if (!n) return E_INVALIDARG;
    *name = n;
    return S_OK;
  }
  HRESULT SetColours(int32_t palette, uint32_t count, const GeoColourEntry* in) override {
    if (count && !in) return E_POINTER;
    if (!Fits(palette, count)) return E_INVALIDARG;
    std::lock_guard lk(lock_);
    for (uint32_t i = 0; i < count; ++i) tables_[palette][i] = in[i].colour & 0xFFFFFFu;
    return S_OK;
  }
  HRESULT SetColourIndexTable(uint32_t count, const uint16_t* indices) override {
    if (count && !indices) return E_POINTER;
    std::lock_guard lk(lock_);
    indexTable_.assign(indices, indices + count);
    return S_OK;
  }
  HRESULT GetColourIndexTable(uint32_t capacity, uint16_t* out, uint32_t* count) override {
    if (!count || (capacity && !out)) return E_POINTER;
    std::lock_guard lk(lock_);
    *count = static_cast<uint32_t>(indexTable_.size());
    for (uint32_t i = 0; i < capacity && i < indexTable_.size(); ++i) out[i] = indexTable_[i];
    return S_OK;
  }

 protected:
  virtual const char* ColourNameOf(uint32_t index) const = 0;

  mutable std::mutex lock_;
  std::array<std::array<COLORREF, Colours>, Palettes> tables_{};
  std::vector<uint16_t> indexTable_;

 private:
  static bool Fits(int32_t palette, uint32_t count) {
    return palette >= 0 && palette < static_cast<int32_t>(Palettes) && count <= Colours;
  }
};

// What a symbology tells of itself (ISymbologyInfo), as it sets it up.
struct SymbologyNames {
  com::Guid classId;
  std::string presentation;  // the presentation name ("S52")
  com::Guid type;            // the database type
  std::string name;          // the topic
  int32_t densityX = 0, densityY = 0;
};

class SymbologyInfoOf : public ISymbologyInfo {
 public:
  HRESULT GetClassId(std::u16string* text) override { return AnswerText(text, names_.classId.ToString()); }
  HRESULT GetPresentationName(std::u16string* name) override { return AnswerText(name, names_.presentation); }
  HRESULT GetTypeGuid(std::u16string* text) override { return AnswerText(text, names_.type.ToString()); }
  HRESULT GetPixelDensity(int32_t* x, int32_t* y) override {
    if (!x || !y) return E_POINTER;
    *x = names_.densityX;
    *y = names_.densityY;
    return S_OK;
  }
  HRESULT GetName(std::u16string* name) override { return AnswerText(name, names_.name); }

 protected:
  SymbologyNames names_;
};

}  // namespace kovren::zeza
