// The chart presentation: the presentation object, its symbologies (one
// per presentation topic of a database type), their colour tables and the
// palette builder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/DispParams.h"
#include "platform/com/IUnknown.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"

namespace kovren::zeza {

class IGeoDatabaseQuery;
class IGeoDraw;
class IGeoObject;
class IGeoSymbology;
class IEnumVisibleObjects;
struct GeoCanvas;

inline constexpr com::CLSID CLSID_GeoPresentation =
    com::Guid::Literal("{BCE1A010-C667-11D2-9B94-00105A1FEBD3}");
// The class of the S-52 symbology (ISymbologyInfo::GetClassId and the
// owner of the queries of S-57 databases, IGeoDatabaseQuery::GetOwner).
inline constexpr com::CLSID CLSID_S52Symbology =
    com::Guid::Literal("{2370C513-8569-4315-86DC-212E7EE66EF4}");

// The presentation object. The views share one; any thread may call it.
class IGeoPresentation : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{3FC20120-B784-11D1-8E21-00A024133A16}");

  // A new drawing object (each drawing thread keeps its own).
  virtual HRESULT GetDrawObject(IGeoDraw** draw) = 0;
  // The symbology of presentation topic `topic` (8-bit text) for database
  // type `type` (a zero GUID means the default type), drawing with symbols
  // sized for the pixel density pixelDensity[0] (x) and [1] (y), pixels per
  // metre (null or values <= 0: 3779). This kernel has the topic "S52" for
  // the default type and the topic "Weather" (any case) for the weather data
  // set's type (WeatherSymbology.h): E_INVALIDARG for another topic or type.
  virtual HRESULT CreateSymbology(const com::Guid& type, const char* topic,
                                  const int32_t* pixelDensity, IGeoSymbology** symbology) = 0;

 protected:
  ~IGeoPresentation() = default;
};

// The palette builder of the presentation object (QueryInterface).
class IPaletteBuilder : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{2AE61B9C-9BD0-489D-BEAE-935AB20513B4}");

  // A GDI palette of the colours of palette `index` (0..4) of every
  // symbology the presentation made: the colours of each symbology's
  // section of the .pal file (SetPalFilePath), else of the topic's own file
  // (RegisteredTopicPalFile, S52Colours.h), else its built-in ones; pure
  // white becomes (224, 224, 224) and pure black (1, 1, 1), as the program's
  // own palettes have them; a colour used twice has one entry. Each
  // symbology's colour-index table is set to its colours' entries. The
  // caller owns the palette. The four further arguments must be 0.
  // E_INVALIDARG for another index, E_FAIL when no symbology exists.
  virtual HRESULT BuildPalette(HPALETTE* palette, int32_t index, int32_t a, int32_t b, int32_t c,
                               int32_t d) = 0;
  // The .pal file the next BuildPalette reads (a file-system path, UTF-16).
  virtual HRESULT SetPalFilePath(const char16_t* path) = 0;

 protected:
  ~IPaletteBuilder() = default;
};

// A symbology: the presentation of one topic. Numbered properties
// (IGeoProperties): 4 the presentation library's name (VT_BSTR, read
// only); 5 queue mode (VT_I4): 1 makes DrawObject queue the object on the
// canvas's drawing object for IGeoDraw::DrawDisplayList instead of drawing
// it at once. Any thread may call it; property 5 is one value for all.
class IGeoSymbology : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{3FC20121-B784-11D1-8E21-00A024133A16}");

  // Draws one chart object into canvas->dc with the display parameters, as
  // the frame would (without the dataset's region clip; the canvas's
  // device context clip applies). S_FALSE when the parameters hide it.
  virtual HRESULT DrawObject(const GeoCanvas* canvas, IGeoObject* object,
                             const com::DISPPARAMS* params) = 0;
  // Fills a polygon given in logical points of canvas->dc by fill code:
  // 22 the no-data colour (NODTA), 23 the no-data pattern over it. The
  // colours are the palette's selected into the device context (with a
  // colour-index table set), else those of the palette the last frame
  // (IGeoDraw::Play) or object (DrawObject) of the presentation was drawn in.
  // E_INVALIDARG for another code or fewer than 3 points.
  virtual HRESULT FillArea(const GeoCanvas* canvas, const POINT* points, uint32_t count,
                           int32_t fillCode) = 0;
  // The objects the queries select that the presentation would show with
  // the parameters and whose drawing meets canvas->rect (or, with an empty
  // rectangle, all shown). The enumeration hands them out after Open.
  virtual HRESULT GetVisibleObjectsExt(IGeoDatabaseQuery* const* queries, uint32_t count,
                                       const GeoCanvas* canvas, const com::DISPPARAMS* params,
                                       IEnumVisibleObjects** objects) = 0;

 protected:
  ~IGeoSymbology() = default;
};

// One colour of a colour table.
struct GeoColourEntry {
  COLORREF colour = 0;
  uint32_t flags = 0;  // 0
};

// The colour table of a symbology (QueryInterface): the 64 colours of
// s52::Colour in each of the 5 palettes.
class ISymbologyColourTable : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{3FC20122-B784-11D1-8E21-00A024133A16}");

  virtual HRESULT GetPaletteCount(uint32_t* count) = 0;
  virtual HRESULT GetColourCount(uint32_t* count) = 0;
  // The first `count` colours of a palette (0..4). E_INVALIDARG for
  // another palette or more colours than the table has.
  virtual HRESULT GetColours(int32_t palette, uint32_t count, GeoColourEntry* out) = 0;
  // The token name of a colour ("NODTA").
  virtual HRESULT GetColourName(uint32_t index, std::string* name) = 0;
  // Replaces the first `count` colours of a palette (calibrated colours).
  virtual HRESULT SetColours(int32_t palette, uint32_t count, const GeoColourEntry* in) = 0;
  // The palette entry of each colour: with a table set, drawing into a
  // device context that has a palette selected uses PALETTEINDEX of these
  // entries. count 0 removes the table.
  virtual HRESULT SetColourIndexTable(uint32_t count, const uint16_t* indices) = 0;
  // The table set: *count receives its length; up to `capacity` entries
  // go to out[] (may be null when capacity is 0).
  virtual HRESULT GetColourIndexTable(uint32_t capacity, uint16_t* out, uint32_t* count) = 0;

 protected:
  ~ISymbologyColourTable() = default;
};

// Names of a symbology or of the presentation object (QueryInterface).
class ISymbologyInfo : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{E9B0A510-3D42-4D35-AABE-A876E7A17181}");

  // The symbology's class as GUID text ("{2370C513-...}").
  virtual HRESULT GetClassId(std::u16string* text) = 0;
  // The presentation name: "S52".
  virtual HRESULT GetPresentationName(std::u16string* name) = 0;
  // The database type as GUID text.
  virtual HRESULT GetTypeGuid(std::u16string* text) = 0;
  // The pixel densities the symbology was made for.
  virtual HRESULT GetPixelDensity(int32_t* x, int32_t* y) = 0;
  // The symbology's name: its topic ("S52").
  virtual HRESULT GetName(std::u16string* name) = 0;

 protected:
  ~ISymbologyInfo() = default;
};

// The objects of IGeoSymbology::GetVisibleObjectsExt. One thread at a time.
class IEnumVisibleObjects : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{B2D36E8C-5CD8-4FF6-B6DA-96504FBFB53A}");

  // Runs the queries. E_FAIL when a query fails.
  virtual HRESULT Open() = 0;
  // The next object (one reference): S_OK, or S_FALSE and null at the end.
  // E_UNEXPECTED before Open.
  virtual HRESULT Next(IGeoObject** object) = 0;
  virtual HRESULT Close() = 0;

 protected:
  ~IEnumVisibleObjects() = default;
};

}  // namespace kovren::zeza
