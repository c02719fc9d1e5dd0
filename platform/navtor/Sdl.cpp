/*
 * Holds a catalogue of drawing symbols and colours read from PSC text, resolves SDL commands to
 * those symbols and draws them on a 2D render target. RegisterSymbolSet parses the text and
 * appends it to a Data object that the catalogue shares with its palette manager, symbolizers and
 * scripts, so a colour changed through one is seen by the next drawing through another.
 * ParseCommand yields a resource number and a parameter stream; CreateVisualObject takes both, and
 * Draw combines the symbol's PSC keys, those parameters and the current palette. Scripts build the
 * same kind of stream from numeric parameter ids.
 */
#include "platform/navtor/Sdl.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/util/Result.h"
#include "platform/util/Text.h"

namespace sdk::vis::sdl {

namespace {

using kovren::util::Utf16ToUtf8;
using kovren::util::Utf8ToUtf16;

std::string Utf8(const SDKString* s) { return Utf16ToUtf8(SDKStringText(s)); }

SDKResult SetOut(SDKString* out, const std::string& utf8) {
  if (!out) return SDK_E_ARGUMENT;
  std::u16string w = Utf8ToUtf16(utf8);
  return SDKStringCreateW(out, w.data(), static_cast<uint32_t>(w.size()));
}

enum class Kind { AreaPattern, Line, Point, ComplexLine, Text };

// One symbol line of a PSC text. The keys are kept as text and turned into numbers or colours at
// drawing time, so a bad width or an unknown colour does not show when the set is registered.
struct Symbol {
  std::string set, name;
  Kind kind = Kind::Line;
  std::map<std::string, std::string> keys;  // from the PSC line
  std::vector<std::string> params;          // declared parameter names
};

struct SymbolSet {
  std::string name, folder;
  // palette -> token -> 0xAARRGGBB
  std::map<std::string, std::map<std::string, uint32_t>> palettes;
};

// Catalogue data shared by the catalogue, its symbolizers and scripts.
struct Data {
  // Entries are appended and not removed or reordered, which keeps the ids handed out earlier
  // valid. Id 0 is free to mean "none".
  std::vector<SymbolSet> sets;   // id = index + 1
  std::vector<Symbol> symbols;   // resource number = index + 1
  // The scan stops at the first match; names are unique because RegisterSymbolSet turns away a
  // name that is already present.
  std::optional<uint32_t> Set(const std::string& name) const {
    for (size_t i = 0; i < sets.size(); ++i)
      if (sets[i].name == name) return static_cast<uint32_t>(i + 1);
    return std::nullopt;
  }
  // Parameter ids: resource number * 256 + parameter index + 1.
  std::string ParamName(uint32_t id) const {
    // Undoes the packing of GetParameterId: 770 is 3 * 256 + 2, so it means symbol 3 and its
    // second parameter, params[1]. An id that fits no declared parameter gives an empty name,
    // which Add reports as SDK_E_NOT_FOUND.
    uint32_t sym = id >> 8, idx = id & 0xFF;
    if (sym == 0 || sym > symbols.size() || idx == 0 || idx > symbols[sym - 1].params.size())
      return {};
    return symbols[sym - 1].params[idx - 1];
  }
};

// Parameter streams: lines NAME=value (value UTF-8, no line breaks).
std::map<std::string, std::string> ReadParams(base::ISDKStream* s) {
  std::map<std::string, std::string> out;
  if (!s) return out;
  std::string text;
  // Rewinding first lets one stream serve several visual objects, wherever the previous reader
  // left the position.
  s->Seek(0, 0, nullptr);
  char buf[1024];
  uint32_t got = 0;
  while (SDKSucceeded(s->Read(buf, sizeof buf, &got)) && got) {
    text.append(buf, got);
    if (text.size() > (1 << 20)) break;
  }
  for (const std::string& line : kovren::util::Split(text, '\n', true)) {
    // The first = ends the name, so a value may contain further ones: A=b=c gives A the value b=c.
    // Lines without = are passed over, and of two lines with the same name the later one wins.
    size_t eq = line.find('=');
    if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

// Counterpart of ReadParams. The map makes the lines come out sorted by name, so equal parameters
// give equal bytes. On success the caller receives the stream's reference.
SDKResult WriteParams(const std::map<std::string, std::string>& params, base::ISDKStream** out) {
  SDKRefPtr<base::ISDKStream> s;
  SDKResult r = base::SDKCreateMemoryStream(s.Put());
  if (SDKFailed(r)) return r;
  for (const auto& [k, v] : params) {
    std::string line = k + "=" + v + "\n";
    s->Write(line.data(), static_cast<uint32_t>(line.size()), nullptr);
  }
  // Back to the start, so that a consumer which does not rewind by itself still sees the first
  // line.
  s->Seek(0, 0, nullptr);
  *out = s.Detach();
  return SDK_OK;
}

// Collects values by parameter name, not by id: after COLOR was added for one symbol, adding COLOR
// for another replaces it. A collection is therefore best filled for one symbol at a time.
class Parameters final : public SDKObject<ISDLParametersCollection> {
 public:
  explicit Parameters(std::shared_ptr<Data> d) : d_(std::move(d)) {}
  SDKResult Add(uint32_t id, const SDKAny* value) override {
    if (!value) return SDK_E_POINTER;
    std::string name = d_->ParamName(id);
    if (name.empty()) return SDK_E_NOT_FOUND;
    // Works on a copy in text form, because the stream holds text; the caller's value is const and
    // stays as it is.
    SDKAnyHandler text;
    SDKResult r = value->type == SDK_ANY_STRING ? SDKAnyDuplicate(text.Get(), value)
                                                : SDKAnyChangeType(text.Get(), value, SDK_ANY_STRING);
    if (SDKFailed(r)) return r;
    std::string v = Utf16ToUtf8(text.String());
    // A line break inside a value would end its line in the stream and turn the rest into another
    // entry, so breaks become blanks.
    std::replace(v.begin(), v.end(), '\n', ' ');
    std::replace(v.begin(), v.end(), '\r', ' ');
    values_[name] = v;
    return SDK_OK;
  }
  SDKResult Serialize(base::ISDKStream** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    // Each call builds a new stream from the values present now; later calls of Add do not change
    // a stream already handed out.
    return WriteParams(values_, out);
  }

 private:
  std::shared_ptr<Data> d_;
  std::map<std::string, std::string> values_;
};

class Script final : public SDKObject<ISDLScript> {
 public:
  explicit Script(std::shared_ptr<Data> d) : d_(std::move(d)) {}
  SDKResult CreateParameters(ISDLParametersCollection** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = SDKMakeRef<Parameters>(d_).Detach();
    return SDK_OK;
  }

 private:
  std::shared_ptr<Data> d_;
};

// Writes straight into the shared Data. Symbolizers look colours up at each drawing, so a change
// needs no new symbolizer or visual object.
class PaletteManager final : public SDKObject<IPaletteManager> {
 public:
  explicit PaletteManager(std::shared_ptr<Data> d) : d_(std::move(d)) {}
  SDKResult ChangeColour(const SDKString* palette, const SDKString* set, const SDKString* token,
                         uint32_t argb) override {
    if (!palette || !set || !token) return SDK_E_POINTER;
    auto id = d_->Set(Utf8(set));
    if (!id) return SDK_E_NOT_FOUND;
    std::string p = Utf8(palette), t = Utf8(token);
    if (p.empty() || t.empty()) return SDK_E_ARGUMENT;
    // Creates what is missing: a new palette name starts with just this one token, and SetPalette
    // accepts it from then on.
    d_->sets[*id - 1].palettes[p][t] = argb;
    return SDK_OK;
  }

 private:
  std::shared_ptr<Data> d_;
};

class VisualObject final : public SDKObject<IVisualObject> {
 public:
  const Symbol* symbol = nullptr;
  float factor = 1.0f;
  std::map<std::string, std::string> params;
};

// Takes 0xAARRGGBB apart and puts alpha last: 0x80FF0000 becomes red 1, green 0, blue 0 and alpha
// 128 / 255, about 0.5.
ColorF ToColor(uint32_t argb) {
  return {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
          ((argb >> 24) & 0xFF) / 255.0f};
}

class Symbolizer final : public SDKObject<ISymbolizer> {
 public:
  // A failure here is not reported. gc_ then stays null, and Hatch answers SDK_E_NOT_INITIALIZED;
  // the other symbol kinds do not use gc_ and can still be drawn.
  explicit Symbolizer(std::shared_ptr<Data> d) : d_(std::move(d)) {
    SDKRefPtr<ISDKComponent> f;
    if (SDKSucceeded(scene::CreateGraphicContextFactory(f.Put()))) {
      SDKRefPtr<scene::IGraphicContextFactory> gcf;
      if (SDKSucceeded(SDKQuery(f.Get(), gcf))) gcf->CreateGraphicContext(nullptr, gc_.Put());
    }
  }
  SDKResult SetPalette(const SDKString* name) override {
    if (!name) return SDK_E_POINTER;
    std::string p = Utf8(name);
    bool known = false;
    // One set that knows the palette is enough. A symbol from a set without it then finds no
    // colour, and Draw returns SDK_E_NOT_FOUND.
    for (const SymbolSet& s : d_->sets) known = known || s.palettes.count(p);
    if (!known) return SDK_E_NOT_FOUND;
    palette_ = p;
    return SDK_OK;
  }
  SDKResult CreateVisualObject(IVisualObject** out, uint32_t resource, gfx::I2DRenderTarget* target,
                               float factor, base::ISDKStream* params) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = nullptr;
    if (!target) return SDK_E_POINTER;
    if (resource == 0 || resource > d_->symbols.size()) return SDK_E_NOT_FOUND;
    // Written as a negation so that NaN is refused together with 0 and negative factors.
    if (!(factor > 0)) return SDK_E_ARGUMENT;
    auto v = SDKMakeRef<VisualObject>();
    v->symbol = &d_->symbols[resource - 1];
    v->factor = factor;
    // The stream is read once, here. Null gives an empty map, and Draw then falls back to the
    // symbol's PSC keys or its defaults.
    v->params = ReadParams(params);
    *out = v.Detach();
    return SDK_OK;
  }
  SDKResult Draw(IVisualObject* object, gfx::I2DRenderTarget* target, ISDKComponent* geometry,
                 const float* matrix, ISDKComponent** context) override;

 private:
  // A colour reference "set.TOKEN" or "TOKEN" (the symbol's set) in the
  // current palette.
  std::optional<ColorF> Colour(const Symbol& s, const std::string& ref) const {
    // The symbol's own set is the default. For a reference such as S2.T1 the part before the first
    // dot names another set, so symbols can borrow colours across sets.
    std::string set = s.set, token = ref;
    if (size_t dot = ref.find('.'); dot != std::string::npos) {
      set = ref.substr(0, dot);
      token = ref.substr(dot + 1);
    }
    auto id = d_->Set(set);
    if (!id) return std::nullopt;
    const auto& palettes = d_->sets[*id - 1].palettes;
    auto p = palettes.find(palette_);
    if (p == palettes.end()) return std::nullopt;
    auto t = p->second.find(token);
    if (t == p->second.end()) return std::nullopt;
    return ToColor(t->second);
  }
  SDKResult Brush(gfx::I2DRenderTarget* rt, const ColorF& c, SDKRefPtr<gfx::I2DRenderTargetBrush>& b) {
    return rt->CreateSolidColorBrush(&c, b.Put());
  }
  SDKResult Hatch(gfx::I2DRenderTarget* rt, const ColorF& c, float width, float spacing,
                  SDKRefPtr<gfx::I2DRenderTargetBrush>& out);

  std::shared_ptr<Data> d_;
  // The starting palette is not checked against the registered sets; if a colour's set has no DAY
  // palette, Draw reports SDK_E_NOT_FOUND until SetPalette chooses another.
  std::string palette_ = "DAY";
  SDKRefPtr<scene::IGraphicContext> gc_;
};

// A missing key, text that is no number and a value that is not finite all give def, so the
// callers need no error path.
float Number(const std::map<std::string, std::string>& m, const std::string& key, float def) {
  auto it = m.find(key);
  if (it == m.end()) return def;
  auto v = kovren::util::ParseDouble(it->second);
  return v && std::isfinite(*v) ? static_cast<float>(*v) : def;
}
std::string Text(const std::map<std::string, std::string>& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() ? std::string() : it->second;
}

// A square tile with a diagonal line, repeated over the area.
SDKResult Symbolizer::Hatch(gfx::I2DRenderTarget* rt, const ColorF& c, float width, float spacing,
                            SDKRefPtr<gfx::I2DRenderTargetBrush>& out) {
  if (!gc_) return SDK_E_NOT_INITIALIZED;
  // The tile side is a whole number of pixels from 2 to 64: a spacing of 8.7 gives 8, and 100
  // gives 64. The limits avoid an empty texture for tiny spacings and a huge one for large
  // factors.
  uint32_t n = static_cast<uint32_t>(std::clamp(spacing, 2.0f, 64.0f));
  SDKRefPtr<scene::ITexture> tile;
  SDKResult r = gc_->CreateTexture(scene::kTexture2D, n, n, tile.Put());
  if (SDKFailed(r)) return r;
  SDKRefPtr<gfx::I2DRenderTarget> t;
  if (SDKFailed(r = gc_->CreateRenderTarget(tile.Get(), t.Put()))) return r;
  uint32_t aa = 1;
  t->SetAntiAliasMode(&aa);
  SDKRefPtr<gfx::I2DRenderTargetFactory> f;
  SDKRefPtr<gfx::I2DGraphicsPath> line;
  if (SDKFailed(r = t->GetFactory(f.Put())) || SDKFailed(r = f->CreateGraphicsPath(line.Put())))
    return r;
  {
    SDKRefPtr<gfx::I2DGraphicsPathEditor> e;
    if (SDKFailed(r = line->Open(e.Put()))) return r;
    // Corner to corner and beyond, so neighbouring tiles join up.
    float h = n / 2.0f;
    PointF a{-h - 1, -h - 1};
    PointF b[] = {{h + 1, h + 1}};
    uint32_t one = 1;
    e->BeginFigure(&a, 0);
    e->AddLines(b, &one);
    e->EndFigure(0);
    line->Close();
  }
  SDKRefPtr<gfx::I2DRenderTargetBrush> solid;
  // The brush comes from the tile's own target t, since it is used for drawing there; the bitmap
  // and the final brush below come from rt, where the area is filled.
  if (SDKFailed(r = Brush(t.Get(), c, solid))) return r;
  ColorF clear{};
  t->Clear(&clear);
  if (SDKFailed(r = t->StrokePath(line.Get(), width, solid.Get(), nullptr))) return r;
  SDKRefPtr<gfx::I2DRenderTargetBitmap> bitmap;
  if (SDKFailed(r = rt->CreateBitmapFromTexture(tile.Get(), bitmap.Put()))) return r;
  return rt->CreateBitmapBrush(bitmap.Get(), 1, 1, out.Put());
}

SDKResult Symbolizer::Draw(IVisualObject* object, gfx::I2DRenderTarget* rt, ISDKComponent* geometry,
                           const float* matrix, ISDKComponent** context) {
  if (context) *context = nullptr;
  // The cast refuses null and objects of a foreign class in one step, as the symbol, factor and
  // parameters are not reachable through the interface.
  auto* v = dynamic_cast<VisualObject*>(object);
  if (!v || !rt) return SDK_E_POINTER;
  const Symbol& s = *v->symbol;
  if (matrix) {
    // The matrix applies on top of the target's transformation only for
    // this drawing; the identity needs no change.
    static constexpr float kIdentity[6] = {1, 0, 0, 1, 0, 0};
    // An exact comparison: a matrix that differs from the identity in one number is refused rather
    // than ignored.
    if (!std::equal(matrix, matrix + 6, kIdentity)) return SDK_E_NOT_SUPPORTED;
  }
  float f = v->factor;
  SDKRefPtr<gfx::I2DRenderTargetBrush> brush;
  SDKResult r = SDK_OK;
  switch (s.kind) {
    case Kind::AreaPattern:
    case Kind::Line: {
      // The drawing's WIDTH goes before the PSC width, and 1 is the last resort; the factor scales
      // whichever was found. WIDTH=2 with factor 1.5 gives 3. A WIDTH that is not a number falls
      // back to the PSC key as if it were absent.
      float width = Number(v->params, "WIDTH", Number(s.keys, "width", 1)) * f;
      if (!geometry) return SDK_E_POINTER;
      // Comes before the colour lookup, so a symbol of width 0 succeeds even when its colour is
      // unknown.
      if (width <= 0) return SDK_OK;  // width 0: nothing to draw
      // An empty COLOR counts as not given, since Text returns an empty string in both cases.
      auto c = Colour(s, Text(v->params, "COLOR").empty() ? Text(s.keys, "colour") : Text(v->params, "COLOR"));
      if (!c) return SDK_E_NOT_FOUND;
      if (s.kind == Kind::Line) {
        if (SDKFailed(r = Brush(rt, *c, brush))) return r;
        return rt->StrokePath(geometry, width, brush.Get(), nullptr);
      }
      if (SDKFailed(r = Hatch(rt, *c, width, Number(s.keys, "spacing", 8) * f, brush))) return r;
      return rt->FillPath(geometry, brush.Get());
    }
    // Uses the PSC keys alone; parameters of the visual object have no effect on this kind.
    case Kind::ComplexLine: {
      if (!geometry) return SDK_E_POINTER;
      auto c = Colour(s, Text(s.keys, "colour"));
      if (!c) return SDK_E_NOT_FOUND;
      if (SDKFailed(r = Brush(rt, *c, brush))) return r;
      // A dash entry that is no number counts as 1, and small or negative ones are raised to 0.1:
      // "4,x,0" gives 4, 1 and 0.1. Without a dash key the list is empty and dashStyle is 0.
      std::vector<float> dash;
      for (const std::string& d : kovren::util::Split(Text(s.keys, "dash"), ',', true))
        dash.push_back(std::max(0.1f, static_cast<float>(kovren::util::ParseDouble(d).value_or(1))));
      gfx::StrokeStyleRecord rec;
      rec.dashStyle = dash.empty() ? 0 : 5;
      SDKRefPtr<gfx::I2DRenderTargetStrokeStyle> style;
      if (SDKFailed(r = rt->CreateStrokeStyle(&rec, dash.data(), static_cast<uint32_t>(dash.size()),
                                              style.Put())))
        return r;
      return rt->StrokePath(geometry, Number(s.keys, "width", 1) * f, brush.Get(), style.Get());
    }
    case Kind::Point:
    case Kind::Text: {
      auto c = Colour(s, Text(s.keys, "colour"));
      if (!c) return SDK_E_NOT_FOUND;
      if (SDKFailed(r = Brush(rt, *c, brush))) return r;
      // Text symbols are drawn at the origin and need no geometry, so placing them is left to the
      // target's transformation.
      PointF at{0, 0};
      if (s.kind == Kind::Point) {
        SDKRefPtr<geometry::I2DGeometryPathUtils> utils;
        RectF b;
        if (!geometry || SDKFailed(SDKQuery(geometry, utils)) || SDKFailed(utils->GetBounds(&b)))
          return SDK_E_POINTER;
        // The middle of the bounding box: bounds from 10 to 30 across and 0 to 8 down give (20,
        // 4).
        at = {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
      }
      // A point's text is fixed in the PSC line. A text symbol takes it from its first declared
      // parameter, or from STRING when it declares none; the value must have been passed under
      // that name.
      std::string text = s.kind == Kind::Point ? Text(s.keys, "text") : Text(v->params, s.params.empty() ? "STRING" : s.params[0]);
      if (text.empty()) return SDK_OK;
      SDKStringHandler t(Utf8ToUtf16(text));
      return rt->DrawText(t.Get(), Number(s.keys, "size", 12) * f, &at, brush.Get());
    }
  }
  // The cases above all return, so this is reached only with a kind outside the enumeration.
  return SDK_E_INTERNAL;
}

// ---- PSC files and SDL commands -------------------------------------------------

std::optional<Kind> KindOf(const std::string& k) {
  if (k == "area_pattern") return Kind::AreaPattern;
  if (k == "line") return Kind::Line;
  if (k == "point") return Kind::Point;
  if (k == "complex_line") return Kind::ComplexLine;
  if (k == "text") return Kind::Text;
  return std::nullopt;
}

// Parses a PSC text; an error names the line.
kovren::util::Result<std::pair<SymbolSet, std::vector<Symbol>>> ParsePsc(const std::string& text) {
  SymbolSet set;
  std::vector<Symbol> symbols;
  int lineNo = 0;
  for (std::string line : kovren::util::Split(text, '\n')) {
    // Counted before blank and comment lines are skipped, so that those are included in the number
    // an error names.
    ++lineNo;
    // A # starts a comment anywhere in the line, even within a value, and words end at blanks; a
    // PSC value can therefore contain neither.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::vector<std::string> t;
    for (const std::string& w : kovren::util::Split(kovren::util::Trim(line), ' ', true))
      if (!kovren::util::Trim(w).empty()) t.push_back(kovren::util::Trim(w));
    if (t.empty()) continue;
    auto fail = [&](const std::string& why) {
      return kovren::util::MakeError("PSC line " + std::to_string(lineNo) + ": " + why);
    };
    if (t[0] == "symbol_set" && t.size() == 2) {
      if (!set.name.empty()) return fail("a second symbol_set");
      set.name = t[1];
    } else if (t[0] == "colour" && t.size() == 4) {
      uint32_t argb = 0;
      // Exactly eight hex digits are required, which also means that stoul below cannot throw:
      // FF102030 becomes 0xFF102030.
      if (t[3].size() != 8 || t[3].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return fail("colour '" + t[3] + "' is not AARRGGBB");
      argb = static_cast<uint32_t>(std::stoul(t[3], nullptr, 16));
      // Repeating a palette and token replaces the earlier colour. Colour lines may stand before
      // symbol_set, because they go into the set under construction.
      set.palettes[t[1]][t[2]] = argb;
    } else if (t[0] == "symbol" && t.size() >= 3) {
      auto kind = KindOf(t[2]);
      if (!kind) return fail("unknown symbol kind '" + t[2] + "'");
      // The symbol copies the set's name, so the name has to be known by now.
      if (set.name.empty()) return fail("symbol before symbol_set");
      Symbol s{set.name, t[1], *kind, {}, {}};
      for (size_t i = 3; i < t.size(); ++i) {
        size_t eq = t[i].find('=');
        if (eq == std::string::npos) return fail("'" + t[i] + "' is not key=value");
        s.keys[t[i].substr(0, eq)] = t[i].substr(eq + 1);
      }
      if (s.keys.count("params"))
        s.params = kovren::util::Split(s.keys["params"], ',', true);
      // Replaces a params key on these kinds, because Draw looks for exactly these two names. The
      // order matters too: WIDTH gets parameter index 1 and COLOR index 2.
      if (s.kind == Kind::AreaPattern || s.kind == Kind::Line) s.params = {"WIDTH", "COLOR"};
      symbols.push_back(std::move(s));
    } else {
      return fail("unknown statement '" + t[0] + "'");
    }
  }
  if (set.name.empty()) return kovren::util::MakeError("PSC file without symbol_set");
  return std::make_pair(std::move(set), std::move(symbols));
}

class Catalog final : public SDKObject<ISymbolSetCatalog> {
 public:
  Catalog() : d_(std::make_shared<Data>()) {}
  SDKResult RegisterSymbolSet(const SDKString* folder, base::ISDKStream* psc, SDKString* name) override {
    if (!psc || !name) return SDK_E_POINTER;
    std::string text;
    char buf[4096];
    uint32_t got = 0;
    while (SDKSucceeded(psc->Read(buf, sizeof buf, &got)) && got) {
      text.append(buf, got);
      if (text.size() > (4u << 20)) return SDK_E_BUFFER;
    }
    // The parser's message with the line number goes no further than here; the caller learns only
    // SDK_E_FORMAT.
    auto parsed = ParsePsc(text);
    if (!parsed) return SDK_E_FORMAT;
    auto& [set, symbols] = parsed.value();
    // Here neither the catalogue nor *name is changed: the set registered first stays in force.
    if (d_->Set(set.name)) return SDK_EXISTS;
    set.folder = folder ? Utf8(folder) : std::string();
    // Resource numbers have to fit the uint16_t of ParseCommand. With 65,530 symbols present a set
    // of 5 still fits and one of 6 does not. Tested before the first push_back, so a refused set
    // leaves no trace.
    if (d_->symbols.size() + symbols.size() > 0xFFFF) return static_cast<SDKResult>(0x80000013u);
    // Copied rather than moved, since the name is needed once more for the answer below.
    d_->sets.push_back(set);
    for (Symbol& s : symbols) d_->symbols.push_back(std::move(s));
    return SetOut(name, set.name);
  }
  SDKResult GetPaletteManager(IPaletteManager** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = SDKMakeRef<PaletteManager>(d_).Detach();
    return SDK_OK;
  }
  SDKResult CreateSymbolizer(ISymbolizer** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = SDKMakeRef<Symbolizer>(d_).Detach();
    return SDK_OK;
  }
  SDKResult CreateScript(ISDLScript** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = SDKMakeRef<Script>(d_).Detach();
    return SDK_OK;
  }
  // Takes a command such as SDL(S.L;WIDTH:w="2"): set S, symbol L and one parameter. The symbol is
  // looked up last, so a malformed command gives SDK_E_FORMAT whether or not the symbol exists.
  SDKResult ParseCommand(uint32_t flags, const SDKString* command, uint16_t* resource,
                         base::ISDKStream** params) override {
    if (!resource || !params) return SDK_E_ARGUMENT;
    *resource = 0;
    *params = nullptr;
    if (!command) return SDK_E_POINTER;
    if (flags != 0) return SDK_E_ARGUMENT;
    std::string c = Utf8(command);
    // Six characters are the four of the opening, the closing bracket and at least one between
    // them, so the body is not empty.
    if (c.size() < 6 || c.compare(0, 4, "SDL(") != 0 || c.back() != ')') return SDK_E_FORMAT;
    std::string body = c.substr(4, c.size() - 5);
    std::vector<std::string> parts = kovren::util::Split(body, ';');
    size_t dot = parts[0].find('.');
    if (dot == std::string::npos) return SDK_E_FORMAT;
    std::string set = parts[0].substr(0, dot), symbol = parts[0].substr(dot + 1);
    std::map<std::string, std::string> values;
    for (size_t i = 1; i < parts.size(); ++i) {
      // NAME:name="value"
      const std::string& p = parts[i];
      // For WIDTH:w="2" the colon is at 5, = at 7 and the length is 11, so the value starts at 9
      // and has 11 - 7 - 3 = 1 character. The shortest legal ending is an empty pair of quotes,
      // which is why eq + 3 is required.
      size_t colon = p.find(':'), eq = p.find('=');
      if (colon == std::string::npos || eq == std::string::npos || eq < colon || p.size() < eq + 3 ||
          p[eq + 1] != '"' || p.back() != '"')
        return SDK_E_FORMAT;
      // The word between colon and = is not kept, and the name is not compared with the symbol's
      // declared parameters; one that Draw does not look up has no effect.
      values[p.substr(0, colon)] = p.substr(eq + 2, p.size() - eq - 3);
    }
    for (size_t i = 0; i < d_->symbols.size(); ++i) {
      if (d_->symbols[i].set == set && d_->symbols[i].name == symbol) {
        SDKResult r = WriteParams(values, params);
        if (SDKFailed(r)) return r;
        *resource = static_cast<uint16_t>(i + 1);
        return SDK_OK;
      }
    }
    return SDK_E_NOT_FOUND;
  }
  SDKResult GetSymbolSetId(const SDKString* name, uint32_t* id) override {
    if (!name || !id) return SDK_E_POINTER;
    auto s = d_->Set(Utf8(name));
    *id = s.value_or(0);
    return s ? SDK_OK : SDK_E_NOT_FOUND;
  }
  // Symbol ids are the same numbers as the resources of ParseCommand, so CreateVisualObject
  // accepts them. They run on across sets: after a first set of 5 symbols, the second set starts
  // at 6.
  SDKResult GetSymbolId(uint32_t setId, const SDKString* name, uint32_t* id) override {
    if (!name || !id) return SDK_E_POINTER;
    *id = 0;
    if (setId == 0 || setId > d_->sets.size()) return SDK_E_NOT_FOUND;
    std::string set = d_->sets[setId - 1].name, n = Utf8(name);
    for (size_t i = 0; i < d_->symbols.size(); ++i)
      if (d_->symbols[i].set == set && d_->symbols[i].name == n) {
        *id = static_cast<uint32_t>(i + 1);
        return SDK_OK;
      }
    return SDK_E_NOT_FOUND;
  }
  SDKResult GetParameterId(uint32_t symbolId, const SDKString* name, uint32_t* id) override {
    if (!name || !id) return SDK_E_POINTER;
    *id = 0;
    if (symbolId == 0 || symbolId > d_->symbols.size()) return SDK_E_NOT_FOUND;
    const auto& params = d_->symbols[symbolId - 1].params;
    std::string n = Utf8(name);
    // Stops at 255 because the index shares the number with the symbol in its low 8 bits; an index
    // of 256 would be read as the next symbol.
    for (size_t i = 0; i < params.size() && i < 255; ++i)
      if (params[i] == n) {
        *id = symbolId * 256 + static_cast<uint32_t>(i + 1);
        return SDK_OK;
      }
    return SDK_E_NOT_FOUND;
  }

 private:
  std::shared_ptr<Data> d_;
};

// Each catalogue made here starts empty with its own Data, so ids from one catalogue mean nothing
// in another.
class CatalogFactory final : public SDKObject<ISymbolSetCatalogFactory> {
 public:
  SDKResult CreateCatalog(ISymbolSetCatalog** out) override {
    if (!out) return SDK_E_ARGUMENT;
    *out = SDKMakeRef<Catalog>().Detach();
    return SDK_OK;
  }
};

}  // namespace

SDKResult CreateSymbolSetCatalogFactory(ISDKComponent** out) {
  if (!out) return SDK_E_ARGUMENT;
  auto* f = new CatalogFactory;
  f->AddRef();
  *out = f;
  return SDK_OK;
}

}  // namespace sdk::vis::sdl
