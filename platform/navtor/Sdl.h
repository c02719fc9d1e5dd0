// The SDK's SDL portrayal: symbol-set catalogues loaded from PSC files,
// palettes (DAY, DUSK, NIGHT) of colour tokens per symbol set, SDL commands
// parsed into resource numbers and parameter streams, and the symbolizer
// that turns them into visual objects drawn along geometry paths.
//
// PSC file (the project's own format), one statement a line, '#' starts a
// comment:
//   symbol_set <name>
//   colour <palette> <token> <AARRGGBB in hex>
//   symbol <NAME> <kind> [key=value ...]
// Kinds and their keys:
//   area_pattern  spacing=<px>: hatches the area with lines WIDTH pixels
//                 wide in COLOR every `spacing` pixels (WIDTH 0: nothing)
//   line          strokes the path WIDTH pixels wide in COLOR
//   point         colour=<token> size=<px> text=<glyph>: the glyph at the
//                 centre of the path's bounds
//   complex_line  colour=<token> width=<px> dash=<on>,<off>: a dashed
//                 outline
//   text          colour=<token> size=<px> params=<NAME>: the STRING
//                 parameter's text centred on the target's origin
// COLOR values name a token of a set ("s52.CHRED"); a bare token is looked
// up in the symbol's own set.
//
// SDL command: SDL(<set>.<SYMBOL>[;<PARAM>:<name>="<value>"]...), e.g.
// SDL(aio.AP_AOI_NOTICE;WIDTH:width="3";COLOR:color="s52.CHGRF").
//
// Threads: a catalogue and its symbolizers are used by one thread at a time
// (callers share them under their own lock).
#pragma once

#include <cstdint>

#include "platform/navtor/Graphics.h"
#include "platform/navtor/SdkResource.h"

namespace sdk::vis::sdl {

constexpr const char* kSDLCatalogFactoryID = "SDLCatalogFactoryID";

class IVisualObject : public ISDKComponent {
 public:
  static constexpr const char* kName = "IVisualObject";
};

class IPaletteManager : public ISDKComponent {
 public:
  static constexpr const char* kName = "IPaletteManager";
  // Sets a token's colour (0xAARRGGBB) in one palette of one symbol set;
  // 0x80000011 for an unknown set.
  virtual SDKResult ChangeColour(const SDKString* palette, const SDKString* symbolSet,
                                 const SDKString* token, uint32_t argb) = 0;
};

class ISDLParametersCollection : public ISDKComponent {
 public:
  static constexpr const char* kName = "ISDLParametersCollection";
  // id from ISymbolSetCatalog::GetParameterId; value of any kind (strings
  // are kept as text, numbers as their decimal text).
  virtual SDKResult Add(uint32_t parameterId, const SDKAny* value) = 0;
  virtual SDKResult Serialize(base::ISDKStream** out) = 0;
};

class ISDLScript : public ISDKComponent {
 public:
  static constexpr const char* kName = "ISDLScript";
  virtual SDKResult CreateParameters(ISDLParametersCollection** out) = 0;
};

class ISymbolizer : public ISDKComponent {
 public:
  static constexpr const char* kName = "ISymbolizer";
  // "DAY", "DUSK" or "NIGHT" (any palette a PSC file names).
  virtual SDKResult SetPalette(const SDKString* name) = 0;
  // factor scales sizes (1.0 normal). params may be null.
  virtual SDKResult CreateVisualObject(IVisualObject** out, uint32_t resource,
                                       gfx::I2DRenderTarget* target, float factor,
                                       base::ISDKStream* params) = 0;
  // Draws along `geometry` (a geometry or graphics path; may be null for
  // text). The matrix must be null or the identity (0x80000008 otherwise):
  // callers place symbols with the target's transformation. *context (may
  // be null) gets nothing.
  virtual SDKResult Draw(IVisualObject* object, gfx::I2DRenderTarget* target,
                         ISDKComponent* geometry, const float* matrix, ISDKComponent** context) = 0;
};

class ISymbolSetCatalog : public ISDKComponent {
 public:
  static constexpr const char* kName = "ISymbolSetCatalog";
  // Reads a PSC stream; *name gets the set's name. 0x80000018 for a
  // malformed file (nothing is registered), 5 (exists) for a set of a name
  // already registered (nothing changes).
  virtual SDKResult RegisterSymbolSet(const SDKString* folder, base::ISDKStream* psc,
                                      SDKString* name) = 0;
  virtual SDKResult GetPaletteManager(IPaletteManager** out) = 0;
  virtual SDKResult CreateSymbolizer(ISymbolizer** out) = 0;
  virtual SDKResult CreateScript(ISDLScript** out) = 0;
  // flags must be 0. *resource 0 and 0x80000018 for a command that does not
  // parse, 0x80000011 for an unknown symbol.
  virtual SDKResult ParseCommand(uint32_t flags, const SDKString* command, uint16_t* resource,
                                 base::ISDKStream** params) = 0;
  virtual SDKResult GetSymbolSetId(const SDKString* name, uint32_t* id) = 0;
  // The symbol's resource number.
  virtual SDKResult GetSymbolId(uint32_t setId, const SDKString* name, uint32_t* id) = 0;
  virtual SDKResult GetParameterId(uint32_t symbolId, const SDKString* name, uint32_t* id) = 0;
};

class ISymbolSetCatalogFactory : public ISDKComponent {
 public:
  static constexpr const char* kName = "ISymbolSetCatalogFactory";
  virtual SDKResult CreateCatalog(ISymbolSetCatalog** out) = 0;
};

SDKResult CreateSymbolSetCatalogFactory(ISDKComponent** out);

}  // namespace sdk::vis::sdl
