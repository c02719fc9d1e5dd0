/*
 * Runs drawing commands from text to pixels. Symbol-set text is registered in a catalogue, a
 * command is parsed into a resource number and a parameter stream, a symbolizer turns these into a
 * visual object, and that is drawn on a small off-screen texture. The fixture builds the chain
 * once per test, and its Run and Pixel helpers drive it and read back the result. The target is
 * cleared only in SetUp, so later draws in a test land on top of earlier ones. The final test
 * loads its symbol sets from written files and swaps them into the fixture.
 */
#include "platform/navtor/Sdl.h"

#include "platform/navtor/SdkConfig.h"
#include "platform/navtor/tools/PortrayalWriter.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace sdk::vis::sdl {
namespace {

// A small symbol set with palettes DAY and NIGHT only. The tests rely on what is absent: DUSK,
// CHGRF and CHGRX are not defined here.
constexpr const char* kS52 = R"(# S-52 symbols the overlay uses
symbol_set s52
colour DAY CHRED FFF01010
colour DAY CHMGD FFC045D1
colour DAY CHBLK FF000000
colour NIGHT CHRED FF500000
colour NIGHT CHMGD FF3A1540
colour NIGHT CHBLK FF000000
symbol LS line width=1
symbol QUESMRK1 point colour=CHMGD size=14 text=?
symbol LC_QUESMRK1 complex_line colour=CHMGD width=1 dash=6,4
)";
// AOI_NAME declares a parameter called STRING, which the text test looks up by name and fills.
constexpr const char* kAio = R"(symbol_set aio
colour DAY CHBLK FF000000
colour NIGHT CHBLK FF808080
symbol AP_AOI_NOTICE area_pattern spacing=6
symbol AOI_NAME text colour=CHBLK size=12 params=STRING
)";

// Writing leaves the position at the end, so the stream is moved back to its start. Without that a
// reader would find nothing left to read.
SDKRefPtr<base::ISDKStream> Stream(const std::string& text) {
  SDKRefPtr<base::ISDKStream> s;
  base::SDKCreateMemoryStream(s.Put());
  s->Write(text.data(), static_cast<uint32_t>(text.size()), nullptr);
  s->Seek(0, 0, nullptr);
  return s;
}

class SdlTest : public ::testing::Test {
 protected:
  // QGuiApplication keeps references to argc and argv for its whole life, so they are static. The
  // application is created once and shared, since only one may exist in a process.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "navtor-tests";
    static char* argv[] = {name, nullptr};
    // The platform is read when the application is constructed, so it must be set first. A value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qGuiApp) new QGuiApplication(argc, argv);  // fonts for text symbols
  }
  void SetUp() override {
    SDKRefPtr<ISymbolSetCatalogFactory> factory;
    ASSERT_EQ(SDKCreateInstance(kSDLCatalogFactoryID, factory), SDK_OK);
    ASSERT_EQ(factory->CreateCatalog(catalog.Put()), SDK_OK);
    // The order of registration is the order in names, which a test compares with s52, aio.
    for (const char* psc : {kS52, kAio}) {
      SDKStringHandler folder(std::string_view("/portrayal"));
      SDKStringHandler name;
      ASSERT_EQ(catalog->RegisterSymbolSet(folder.Get(), Stream(psc).Get(), name.Get()), SDK_OK);
      names.push_back(name.Utf8());
    }
    ASSERT_EQ(catalog->CreateSymbolizer(symbolizer.Put()), SDK_OK);
    SDKRefPtr<scene::IGraphicContextFactory> gcf;
    ASSERT_EQ(SDKCreateInstance(scene::kGraphicContextFactoryCID, gcf), SDK_OK);
    ASSERT_EQ(gcf->CreateGraphicContext(nullptr, gc.Put()), SDK_OK);
    ASSERT_EQ(gc->CreateTexture(scene::kTexture2D, 40, 40, tex.Put()), SDK_OK);
    ASSERT_EQ(gc->CreateRenderTarget(tex.Get(), rt.Put()), SDK_OK);
    // White makes drawn pixels easy to tell: any unpainted pixel has all channels at 255.
    ColorF white{1, 1, 1, 1};
    rt->Clear(&white);
    SDKRefPtr<geometry::I2DGeometryPathFactory> paths;
    gc->GetGeometryPathFactory(paths.Put());
    paths->CreatePath(square.Put());
    SDKRefPtr<geometry::I2DGeometryPathEditor> e;
    square->BeginEdit(e.Put());
    // Four corners around the origin, 20 units wide. The origin falls on the target's centre (20,
    // 20), so the right side runs down x = 30 from y = 10 to y = 30, and pixel (30, 20) is its
    // middle.
    PointF start{-10, -10};
    PointF rest[] = {{10, -10}, {10, 10}, {-10, 10}};
    uint32_t n = 3, closed = 1;
    e->BeginFigure(&start, 0);
    e->AddLines(rest, &n);
    e->EndFigure(&closed);
    square->EndEdit();
  }

  // Parses, creates and draws one command, returning the first failing code, so a table row cannot
  // tell which stage refused it. When extraParams is given it takes the place of the parsed
  // parameters and is not added to them.
  SDKResult Run(const std::string& command, float factor = 1.0f,
                base::ISDKStream* extraParams = nullptr) {
    SDKStringHandler c(std::string_view{command});
    uint16_t resource = 0;
    SDKRefPtr<base::ISDKStream> params;
    SDKResult r = catalog->ParseCommand(0, c.Get(), &resource, params.Put());
    if (SDKFailed(r)) return r;
    // A parse that reports success must also give a non-zero resource, so zero is turned into an
    // error here.
    if (resource == 0) return SDK_E_INTERNAL;
    SDKRefPtr<IVisualObject> v;
    r = symbolizer->CreateVisualObject(v.Put(), resource, rt.Get(), factor,
                                       extraParams ? extraParams : params.Get());
    if (SDKFailed(r)) return r;
    // The six numbers are the 2x2 part followed by the offset: no scaling, rotation or shift.
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    SDKRefPtr<ISDKComponent> ctx;
    return symbolizer->Draw(v.Get(), rt.Get(), square.Get(), identity, ctx.Put());
  }

  // Pixel (x, y) as (r, g, b).
  std::array<int, 3> Pixel(int x, int y) {
    // Copies out the whole texture on each call: 40 * 40 pixels of 4 bytes, with rows of 160
    // bytes. Pixel (30, 20) starts at byte (20 * 40 + 30) * 4 = 3320. Bytes are in blue, green,
    // red, alpha order, so the result is taken from offsets 2, 1 and 0.
    std::vector<uint8_t> px(40 * 40 * 4);
    RectI all{0, 0, 40, 40};
    tex->CopyOut(&all, scene::kPixelFormatBgra, 160, 1, px.size(), px.data());
    const uint8_t* p = &px[(y * 40 + x) * 4];
    return {p[2], p[1], p[0]};
  }

  SDKRefPtr<ISymbolSetCatalog> catalog;
  SDKRefPtr<ISymbolizer> symbolizer;
  SDKRefPtr<scene::IGraphicContext> gc;
  SDKRefPtr<scene::ITexture> tex;
  SDKRefPtr<gfx::I2DRenderTarget> rt;
  SDKRefPtr<geometry::I2DGeometryPath> square;
  std::vector<std::string> names;
};

TEST_F(SdlTest, TheOverlayCommandsParseAndDraw) {
  EXPECT_EQ(names, (std::vector<std::string>{"s52", "aio"}));
  struct Case {
    const char* command;
    SDKResult result;
  } cases[] = {
      {"SDL(aio.AP_AOI_NOTICE;WIDTH:width=\"3\";COLOR:color=\"s52.CHRED\")", SDK_OK},
      {"SDL(aio.AP_AOI_NOTICE;WIDTH:width=\"0\";COLOR:color=\"s52.CHGRF\")", SDK_OK},  // width 0
      {"SDL(s52.QUESMRK1)", SDK_OK},
      {"SDL(s52.LC_QUESMRK1)", SDK_OK},
      {"SDL(s52.LS;WIDTH:width=\"5\";COLOR:color=\"s52.CHRED\")", SDK_OK},  // drawn last
      {"SDL(s52.NOSUCH)", SDK_E_NOT_FOUND},
      {"SDL(s52.LS;WIDTH=5)", SDK_E_FORMAT},
      {"SDL s52.LS", SDK_E_FORMAT},
      {"SDL(s52.LS;WIDTH:width=\"5\";COLOR:color=\"s52.CHGRX\")", SDK_E_NOT_FOUND},  // no colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Run(c.command), c.result);
  }
  // The outline in CHRED of the day palette along the square's edge
  // (target centre (20, 20), edge at 10 pixels).
  auto edge = Pixel(30, 20);
  // CHRED by day is F01010, so red is about 240 and green about 16. A white, unpainted pixel would
  // pass the first check but fail the second.
  EXPECT_GT(edge[0], 200);
  EXPECT_LT(edge[1], 60);
}

TEST_F(SdlTest, PalettesSwitchAndChangeColours) {
  SDKStringHandler night(std::string_view("NIGHT")), dusk(std::string_view("DUSK"));
  EXPECT_EQ(symbolizer->SetPalette(dusk.Get()), SDK_E_NOT_FOUND);  // no file names DUSK yet
  SDKRefPtr<IPaletteManager> pm;
  ASSERT_EQ(catalog->GetPaletteManager(pm.Put()), SDK_OK);
  SDKStringHandler s52(std::string_view("s52")), red(std::string_view("CHRED"));
  // Changing a colour in an unknown palette creates that palette, so the same SetPalette call that
  // failed above succeeds later.
  ASSERT_EQ(pm->ChangeColour(dusk.Get(), s52.Get(), red.Get(), 0xFF00FF00), SDK_OK);
  SDKStringHandler nosuch(std::string_view("xyz"));
  // The symbol set must exist already: it is not created on demand as the palette was.
  EXPECT_EQ(pm->ChangeColour(dusk.Get(), nosuch.Get(), red.Get(), 0), SDK_E_NOT_FOUND);

  const std::string ls = "SDL(s52.LS;WIDTH:width=\"5\";COLOR:color=\"s52.CHRED\")";
  ASSERT_EQ(symbolizer->SetPalette(night.Get()), SDK_OK);
  ASSERT_EQ(Run(ls), SDK_OK);
  auto n = Pixel(30, 20);
  // CHRED by night has red 0x50, which is 80, so 72 to 88 is accepted.
  EXPECT_NEAR(n[0], 0x50, 8);
  ASSERT_EQ(symbolizer->SetPalette(dusk.Get()), SDK_OK);
  ASSERT_EQ(Run(ls), SDK_OK);
  auto d = Pixel(30, 20);
  // The green line covers the night one on the same target. The symbolizer was made before
  // ChangeColour, so it must pick up palette changes made later.
  EXPECT_LT(d[0], 40);
  EXPECT_GT(d[1], 200);
}

TEST_F(SdlTest, TextSymbolTakesItsStringParameter) {
  SDKStringHandler aio(std::string_view("aio")), symbolName(std::string_view("AOI_NAME")),
      parameterName(std::string_view("STRING"));
  // The ids are looked up in steps: set, then symbol within the set, then parameter. The last step
  // takes no set id, so a symbol id has to identify its symbol on its own.
  uint32_t setId = 0, symbolId = 0, parameterId = 0;
  ASSERT_EQ(catalog->GetSymbolSetId(aio.Get(), &setId), SDK_OK);
  ASSERT_EQ(catalog->GetSymbolId(setId, symbolName.Get(), &symbolId), SDK_OK);
  ASSERT_EQ(catalog->GetParameterId(symbolId, parameterName.Get(), &parameterId), SDK_OK);
  // The product is non-zero only if none of the three ids is zero.
  EXPECT_NE(setId * symbolId * parameterId, 0u);
  SDKStringHandler other(std::string_view("OTHER"));
  // Starts at 1 so that the check shows the failed lookup writes zero.
  uint32_t none = 1;
  EXPECT_EQ(catalog->GetParameterId(symbolId, other.Get(), &none), SDK_E_NOT_FOUND);
  EXPECT_EQ(none, 0u);

  SDKRefPtr<ISDLScript> script;
  ASSERT_EQ(catalog->CreateScript(script.Put()), SDK_OK);
  SDKRefPtr<ISDLParametersCollection> params;
  ASSERT_EQ(script->CreateParameters(params.Put()), SDK_OK);
  // The text travels as a value stored under the parameter id, is serialized into a stream, and
  // reaches the symbol through CreateVisualObject. This is the route for parameters that are not
  // written in a command string.
  SDKAnyHandler text;
  text.SetString(u"WWW");
  ASSERT_EQ(params->Add(parameterId, text.Get()), SDK_OK);
  SDKRefPtr<base::ISDKStream> stream;
  ASSERT_EQ(params->Serialize(stream.Put()), SDK_OK);
  SDKRefPtr<IVisualObject> v;
  ASSERT_EQ(symbolizer->CreateVisualObject(v.Put(), symbolId, rt.Get(), 0.75f, stream.Get()), SDK_OK);
  // A text symbol needs no path, and without a transform it is placed at the target's origin.
  ASSERT_EQ(symbolizer->Draw(v.Get(), rt.Get(), nullptr, nullptr, nullptr), SDK_OK);
  int dark = 0;
  // Counts dark pixels in a window of 30 by 20 around the centre. A count, not exact positions,
  // keeps the check independent of the font in use.
  for (int y = 10; y < 30; ++y)
    for (int x = 5; x < 35; ++x) dark += Pixel(x, y)[0] < 128;
  EXPECT_GT(dark, 5);  // the text around the target's origin (the centre)
  // A quarter turn, which text symbols refuse.
  const float turned[6] = {0, 1, -1, 0, 0, 0};
  EXPECT_EQ(symbolizer->Draw(v.Get(), rt.Get(), nullptr, turned, nullptr), SDK_E_NOT_SUPPORTED);
}

TEST(SdlCatalog, MalformedOrRepeatedSetsRegisterNothing) {
  SDKRefPtr<ISymbolSetCatalogFactory> factory;
  ASSERT_EQ(SDKCreateInstance(kSDLCatalogFactoryID, factory), SDK_OK);
  SDKRefPtr<ISymbolSetCatalog> catalog;
  ASSERT_EQ(factory->CreateCatalog(catalog.Put()), SDK_OK);
  struct Case {
    const char* what;
    std::string psc;
    SDKResult result;
  } cases[] = {
      {"no set name", "symbol LS line\n", SDK_E_FORMAT},
      {"bad colour", "symbol_set x\ncolour DAY CHRED red\n", SDK_E_FORMAT},
      {"unknown kind", "symbol_set x\nsymbol A blob\n", SDK_E_FORMAT},
      {"good", "symbol_set x\nsymbol A line\n", SDK_OK},
      {"same name again", "symbol_set x\nsymbol B line\n", SDK_EXISTS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDKStringHandler name;
    EXPECT_EQ(catalog->RegisterSymbolSet(nullptr, Stream(c.psc).Get(), name.Get()), c.result);
  }
  // Symbol B occurs only in the refused repeat, so finding it would mean the second set had been
  // merged into the first.
  SDKStringHandler b(std::string_view("SDL(x.B)"));
  // Starts at 7 to show that the failing parse resets it to zero.
  uint16_t resource = 7;
  SDKRefPtr<base::ISDKStream> params;
  EXPECT_EQ(catalog->ParseCommand(0, b.Get(), &resource, params.Put()), SDK_E_NOT_FOUND);
  EXPECT_EQ(resource, 0);
}

}  // namespace
}  // namespace sdk::vis::sdl

namespace sdk::vis::sdl {
namespace {

// The portrayal files the tool writes load the way the overlay loads them
// (configuration -> PCT -> PSC -> catalogue) and draw every command of the
// overlay's style table in every palette.
TEST_F(SdlTest, PortrayalFilesLoadThroughTheConfiguration) {
  kovren::testing::TempFolder dir{"navtor-portrayal"};
  ASSERT_TRUE(tools::WritePortrayalFiles((dir / "portrayal").string()));
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before it is read. Neither root_path has a kind attribute, so "portrayal" comes back as plain
  // text and is joined to the program folder by hand below.
  std::ofstream(dir / "sdk_config.xml")
      << "<navtor_sdk><global><program_files><root_path>" << dir.str()
      << "</root_path></program_files></global><portrayal><root_path>portrayal</root_path>"
         "<s52><path>s52/s52.pct</path></s52><aio><path>aio/aio.pct</path></aio></portrayal>"
         "</navtor_sdk>";
  base::SDKSetConfigFile((dir / "sdk_config.xml").string());
  auto value = [](const char* key) {
    SDKRefPtr<base::ISDKConfiguration> cfg;
    base::SDKGetConfig(nullptr, nullptr, nullptr, 0, cfg.Put());
    SDKStringHandler k(std::string_view{key});
    SDKAnyHandler v;
    cfg->GetValue(k.Get(), v.Get());
    return v.String();
  };
  std::u16string folder = value("global/program_files/root_path") + u"/" +
                          value("portrayal/root_path") + u"/";
  SDKRefPtr<ISymbolSetCatalogFactory> factory;
  ASSERT_EQ(SDKCreateInstance(kSDLCatalogFactoryID, factory), SDK_OK);
  SDKRefPtr<ISymbolSetCatalog> cat;
  ASSERT_EQ(factory->CreateCatalog(cat.Put()), SDK_OK);
  for (const char* key : {"portrayal/s52/path", "portrayal/aio/path"}) {
    SCOPED_TRACE(key);
    // Returns its results through references because the ASSERT macros need a function returning
    // void. The folder is handed back along with the stream, since the next file is named relative
    // to it.
    auto open = [](const std::u16string& path, SDKRefPtr<base::ISDKStream>& s, std::u16string& dirOut) {
      SDKStringHandler p(path);
      SDKRefPtr<base::ISDKResource> res;
      ASSERT_EQ(base::SDKGetResource("file-system", "entity", p.Get(), 0, 0, res.Put()), SDK_OK);
      ASSERT_EQ(res->OpenStream(base::kStreamRead, 0, s.Put()), SDK_OK);
      SDKRefPtr<base::ISDKResourceInfo> info;
      ASSERT_EQ(res->GetInfo(info.Put()), SDK_OK);
      SDKStringHandler d;
      info->GetFolderPath(d.Get());
      dirOut = d.Text();
    };
    SDKRefPtr<base::ISDKStream> pct;
    std::u16string pctFolder;
    open(folder + value(key), pct, pctFolder);
    SDKRefPtr<ISDKComponent> reader;
    ASSERT_EQ(base::SDKCreateResourceReader(pct.Get(), 1, reader.Put()), SDK_OK);
    SDKRefPtr<base::ISDKXMLNode> node;
    ASSERT_EQ(SDKQuery(reader.Get(), node), SDK_OK);
    for (const char* name : {"portrayal", "symbol_set", "path"}) {
      SDKStringHandler n(std::string_view{name});
      SDKRefPtr<base::ISDKXMLNode> child;
      ASSERT_EQ(node->GetChild(n.Get(), child.Put()), SDK_OK);
      node = child;
    }
    SDKStringHandler pscName;
    node->GetText(pscName.Get());
    SDKRefPtr<base::ISDKStream> psc;
    std::u16string pscFolder;
    // The symbol-set file is found relative to the folder of the catalogue file that names it, not
    // to the configuration file.
    open(pctFolder + u"/" + pscName.Text(), psc, pscFolder);
    SDKStringHandler f(pscFolder + u"/"), setName;
    ASSERT_EQ(cat->RegisterSymbolSet(f.Get(), psc.Get(), setName.Get()), SDK_OK);
  }
  // The path is process-wide and this fixture has no TearDown, so it is replaced as soon as both
  // sets are loaded.
  base::SDKSetConfigFile("");
  // Run works on the fixture's members, so the new catalogue takes their place. The old symbolizer
  // came from the previous catalogue and must be made again; the render target and the square are
  // still usable.
  catalog = cat;
  symbolizer.Reset();
  ASSERT_EQ(catalog->CreateSymbolizer(symbolizer.Put()), SDK_OK);
  // The red line stands last, so after each pass the edge pixel shows CHRED in the current
  // palette.
  const char* commands[] = {
      "SDL(aio.AP_AOI_NOTICE;WIDTH:width=\"3\";COLOR:color=\"s52.CHGRF\")",
      "SDL(aio.AP_AOI_NOTICE;WIDTH:width=\"0\";COLOR:color=\"s52.RESBL\")",
      "SDL(s52.LS;WIDTH:width=\"5\";COLOR:color=\"s52.CHGRD\")",
      "SDL(s52.LS;WIDTH:width=\"5\";COLOR:color=\"s52.CHGRN\")",
      "SDL(s52.LC_QUESMRK1)",
      "SDL(s52.QUESMRK1)",
      "SDL(s52.LS;WIDTH:width=\"5\";COLOR:color=\"s52.CHRED\")",
  };
  std::vector<std::array<int, 3>> edges;
  for (const char* palette : {"DAY", "DUSK", "NIGHT"}) {
    SDKStringHandler p(std::string_view{palette});
    ASSERT_EQ(symbolizer->SetPalette(p.Get()), SDK_OK) << palette;
    for (const char* c : commands) EXPECT_EQ(Run(c), SDK_OK) << palette << " " << c;
    // Holds one sample per palette, so index 0 is DAY and index 2 is NIGHT. The target is not
    // cleared between passes; each red line covers the one before.
    edges.push_back(Pixel(30, 20));
  }
  // CHRED differs between the day and night tables.
  EXPECT_NE(edges[0], edges[2]);
}

}  // namespace
}  // namespace sdk::vis::sdl
