// The presentation object, its symbologies and colour tables, the palette
// builder, the colour files and topics, single-object drawing (at once and
// queued), visible objects, the class factory and the display parameters.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/win/Registry.h"
#include "platform/zeza/DisplayParameters.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/IViewingGroupFilter.h"
#include "platform/zeza/IXChartLegend.h"
#include "platform/zeza/S52Colours.h"
#include "platform/zeza/Symbols_p.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/TMapMetrics.h"
#include "platform/zeza/ZezaObjects.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tests/RenderSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "platform/zeza/WeatherSymbology.h"

namespace kovren::zeza {
namespace {

using com::ComPtr;

TEST(PresentationTest, SymbologiesOfTheS52TopicOnly) {
  auto p = GeoPresentation::Create();
  ComPtr<IGeoSymbology> s;
  int32_t density[2] = {4000, 3900};
  ASSERT_EQ(p->CreateSymbology(GEODB_TYPE_DEFAULT, "S52", density, s.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(p->CreateSymbology(com::Guid{}, "S52", nullptr, s.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(p->CreateSymbology(GEODB_TYPE_DEFAULT, "CSI", nullptr, s.ReleaseAndGetAddressOf()),
            E_INVALIDARG);
  EXPECT_EQ(p->CreateSymbology(com::Guid::Literal("{11111111-2222-3333-4444-555555555555}"), "S52",
                               nullptr, s.ReleaseAndGetAddressOf()),
            E_INVALIDARG);
  ASSERT_EQ(p->CreateSymbology(GEODB_TYPE_DEFAULT, "S52", density, s.ReleaseAndGetAddressOf()), S_OK);

  ComPtr<ISymbologyInfo> info;
  ASSERT_EQ(s.As(info), S_OK);
  std::u16string text;
  info->GetName(&text);
  EXPECT_EQ(text, u"S52");
  info->GetPresentationName(&text);
  EXPECT_EQ(text, u"S52");
  info->GetTypeGuid(&text);
  EXPECT_EQ(util::Utf16ToAnsi(text), GEODB_TYPE_DEFAULT.ToString());
  info->GetClassId(&text);
  EXPECT_EQ(util::Utf16ToAnsi(text), CLSID_S52Symbology.ToString());
  int32_t x = 0, y = 0;
  info->GetPixelDensity(&x, &y);
  EXPECT_EQ(x, 4000);
  EXPECT_EQ(y, 3900);

  ComPtr<IGeoProperties> props;
  ASSERT_EQ(s.As(props), S_OK);
  com::Variant v;
  ASSERT_EQ(props->GetProperty(4, &v), S_OK);
  EXPECT_EQ(v.text().value_or(""), GeoSymbology::kLibraryName);
  EXPECT_EQ(props->SetProperty(4, com::Variant::Text("x")), E_ACCESSDENIED);
  EXPECT_EQ(props->SetProperty(5, com::Variant::Text("x")), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(props->GetProperty(6, &v), E_INVALIDARG);
  // The presentation object answers the same name.
  ComPtr<ISymbologyInfo> pinfo;
  ASSERT_EQ(com::ComPtr<IGeoPresentation>(p.get()).As(pinfo), S_OK);
  pinfo->GetPresentationName(&text);
  EXPECT_EQ(text, u"S52");
}

// The weather data set's type has the topic "Weather" (any case): a
// symbology of its own class, so that a view keeps its S-52 symbology beside
// it, with the weather layer's colour table of the five palettes.
TEST(PresentationTest, WeatherTopicOfTheWeatherDataSetType) {
  auto p = GeoPresentation::Create();
  ComPtr<IGeoSymbology> s;
  struct Case {
    com::Guid type;
    const char* topic;
    HRESULT want;
  } cases[] = {
      {weather::kWeatherDataSetType, "Weather", S_OK},
      {weather::kWeatherDataSetType, "WEATHER", S_OK},
      {weather::kWeatherDataSetType, "S52", E_INVALIDARG},
      {GEODB_TYPE_DEFAULT, "Weather", E_INVALIDARG},
  };
  for (const Case& c : cases)
    EXPECT_EQ(p->CreateSymbology(c.type, c.topic, nullptr, s.ReleaseAndGetAddressOf()), c.want) << c.topic;
  ASSERT_EQ(p->CreateSymbology(weather::kWeatherDataSetType, "weather", nullptr, s.ReleaseAndGetAddressOf()),
            S_OK);
  ComPtr<ISymbologyInfo> info;
  ASSERT_EQ(s.As(info), S_OK);
  std::u16string text;
  info->GetClassId(&text);
  EXPECT_EQ(util::Utf16ToAnsi(text), weather::CLSID_WeatherSymbology.ToString());
  EXPECT_NE(weather::CLSID_WeatherSymbology, CLSID_S52Symbology);
  info->GetTypeGuid(&text);
  EXPECT_EQ(util::Utf16ToAnsi(text), weather::kWeatherDataSetType.ToString());
  info->GetName(&text);
  EXPECT_EQ(text, u"Weather");

  ComPtr<ISymbologyColourTable> table;
  ASSERT_EQ(s.As(table), S_OK);
  uint32_t palettes = 0, colours = 0;
  ASSERT_EQ(table->GetPaletteCount(&palettes), S_OK);
  ASSERT_EQ(table->GetColourCount(&colours), S_OK);
  EXPECT_EQ(palettes, 5u);
  ASSERT_EQ(colours, 6u);
  std::string name;
  ASSERT_EQ(table->GetColourName(3, &name), S_OK);
  EXPECT_EQ(name, "Cyclone");
  EXPECT_EQ(table->GetColourName(6, &name), E_INVALIDARG);
  // Day Bright, Day Blackback and Day Whiteback draw the day colours; dusk
  // and night their own.
  const weather::WeatherPalette want[5] = {weather::WeatherPalette::Day, weather::WeatherPalette::Day,
                                           weather::WeatherPalette::Day, weather::WeatherPalette::Dusk,
                                           weather::WeatherPalette::Night};
  for (int32_t palette = 0; palette < 5; ++palette) {
    GeoColourEntry entries[6];
    ASSERT_EQ(table->GetColours(palette, 6, entries), S_OK);
    EXPECT_EQ(entries[3].colour, weather::ColoursOf(want[palette]).cyclone) << palette;
    EXPECT_EQ(entries[0].colour, weather::ColoursOf(want[palette]).isobar) << palette;
  }
  GeoColourEntry one{};
  EXPECT_EQ(table->GetColours(5, 1, &one), E_INVALIDARG);
  EXPECT_EQ(table->GetColours(0, 7, nullptr), E_POINTER);
  // It draws no chart object and picks none.
  GeoCanvas canvas;
  ComPtr<IEnumVisibleObjects> objects;
  ASSERT_EQ(s->GetVisibleObjectsExt(nullptr, 0, &canvas, nullptr, objects.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(objects->Open(), S_OK);
  ComPtr<IGeoObject> object;
  EXPECT_NE(objects->Next(object.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_FALSE(object);
}

// Every point symbol has its strokes: lines and polygons with at least two
// whole points (coordinates are written "x,y x,y"), circles with a radius.
TEST(PresentationTest, SymbolTableParsesEveryStroke) {
  for (uint16_t id = detail::SYM_QUESTION; id < detail::SYM_COUNT; ++id) {
    SCOPED_TRACE(::testing::Message() << "symbol " << id);
    const detail::SymbolDef& def = detail::GetSymbol(id);
    ASSERT_FALSE(def.parts.empty());
    EXPECT_GT(def.extent, 0.0f);
    for (const detail::SymbolPart& p : def.parts) {
      if (p.kind == detail::SymbolPart::Polyline || p.kind == detail::SymbolPart::Polygon) {
        EXPECT_GE(p.xy.size(), 4u);
        EXPECT_EQ(p.xy.size() % 2, 0u);
      } else {
        EXPECT_EQ(p.xy.size(), 2u);
        EXPECT_GT(p.radius, 0.0f);
      }
    }
  }
  // The stream arrow: a shaft from (0, -40) to (0, 40) and a head.
  const detail::SymbolDef& arrow = detail::GetSymbol(detail::SYM_CURRENT_ARROW);
  ASSERT_EQ(arrow.parts.size(), 2u);
  EXPECT_EQ(arrow.parts[0].xy, (std::vector<float>{0, -40, 0, 40}));
  EXPECT_EQ(arrow.parts[1].xy, (std::vector<float>{-10, 25, 0, 40, 10, 25}));
}

TEST(PresentationTest, ColourTableHasTheS52Tokens) {
  auto sp = com::MakeCom<GeoSymbology>(GEODB_TYPE_DEFAULT, "S52", 3779, 3779);
  GeoSymbology& s = *sp;
  uint32_t n = 0;
  s.GetColourCount(&n);
  EXPECT_EQ(n, 64u);
  s.GetPaletteCount(&n);
  EXPECT_EQ(n, 5u);
  GeoColourEntry day[64];
  ASSERT_EQ(s.GetColours(s52::DAY_BRIGHT, 64, day), S_OK);
  EXPECT_EQ(day[s52::NODTA].colour, RGB(163, 180, 183));
  EXPECT_EQ(day[s52::DEPDW].colour, RGB(212, 234, 238));
  EXPECT_EQ(day[s52::LAND2].colour, day[s52::LANDA].colour);
  EXPECT_EQ(s.GetColours(5, 64, day), E_INVALIDARG);
  EXPECT_EQ(s.GetColours(0, 65, day), E_INVALIDARG);
  std::string name;
  s.GetColourName(0, &name);
  EXPECT_EQ(name, "NODTA");
  s.GetColourName(62, &name);
  EXPECT_EQ(name, "BKAJ2");
  s.GetColourName(63, &name);
  EXPECT_EQ(name, "LAND2");
  EXPECT_EQ(s.GetColourName(64, &name), E_INVALIDARG);
  EXPECT_EQ(s52::ColourByName("DNGHL"), 18);
  EXPECT_EQ(s52::ColourByName("UINFM"), 53);
  EXPECT_STREQ(s52::PaletteKey(s52::DAY_WHITEBACK), "Day Whiteback");
  // The colour-index table as the program sets it.
  uint16_t table[3] = {7, 8, 9};
  ASSERT_EQ(s.SetColourIndexTable(3, table), S_OK);
  uint16_t out[5] = {};
  ASSERT_EQ(s.GetColourIndexTable(5, out, &n), S_OK);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(out[2], 9);
}

// The palette builder as the program's own: white and black moved off the
// reserved entries, each colour once, each symbology's index table set;
// colours from the .pal file's section when it has one.
TEST(PresentationTest, PaletteBuilderBuildsFromFileOrTable) {
  test::TempFolder tmp;
  auto p = GeoPresentation::Create();
  ComPtr<IPaletteBuilder> builder;
  ASSERT_EQ(com::ComPtr<IGeoPresentation>(p.get()).As(builder), S_OK);
  HPALETTE pal = nullptr;
  EXPECT_EQ(builder->BuildPalette(&pal, 0, 0, 0, 0, 0), E_FAIL);  // no symbology yet
  ComPtr<IGeoSymbology> s;
  p->CreateSymbology(GEODB_TYPE_DEFAULT, "S52", nullptr, s.ReleaseAndGetAddressOf());
  EXPECT_EQ(builder->BuildPalette(&pal, 5, 0, 0, 0, 0), E_INVALIDARG);
  ASSERT_EQ(builder->BuildPalette(&pal, s52::DAY_BRIGHT, 0, 0, 0, 0), S_OK);
  ComPtr<ISymbologyColourTable> table;
  ASSERT_EQ(s.As(table), S_OK);
  uint16_t idx[64];
  uint32_t n = 0;
  ASSERT_EQ(table->GetColourIndexTable(64, idx, &n), S_OK);
  ASSERT_EQ(n, 64u);
  EXPECT_EQ(idx[s52::CHBLK], idx[s52::SNDG2]);  // the same colour, one entry
  PALETTEENTRY e{};
  GetPaletteEntries(pal, idx[s52::NODTA], 1, &e);
  EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), RGB(163, 180, 183));
  DeleteObject(pal);

  // A .pal file with pure white and black and a hexadecimal entry.
  std::string file = tmp / "Standard.pal";
  ASSERT_TRUE(util::WriteFileAtomic(
      file, "[S52]\r\nStartIndex=0\r\nColors=3\r\nNight=RGB(255,255,255);RGB(0,0,0);0000FF\r\n"));
  builder->SetPalFilePath(util::AnsiToUtf16(file).c_str());
  ASSERT_EQ(builder->BuildPalette(&pal, s52::NIGHT, 0, 0, 0, 0), S_OK);
  table->GetColourIndexTable(64, idx, &n);
  GetPaletteEntries(pal, idx[0], 1, &e);
  EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), RGB(224, 224, 224));
  GetPaletteEntries(pal, idx[1], 1, &e);
  EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), RGB(1, 1, 1));
  GetPaletteEntries(pal, idx[2], 1, &e);
  EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), RGB(255, 0, 0));
  // Colours the file does not list keep the table's.
  GetPaletteEntries(pal, idx[s52::LANDA], 1, &e);
  EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), s52::DefaultColour(s52::NIGHT, s52::LANDA));
  DeleteObject(pal);
}

TEST(PresentationTest, ColourFilesAreWrittenAndReadBack) {
  test::TempFolder tmp;
  ASSERT_TRUE(WriteDefaultPalFiles(tmp.path()));
  for (const char* name : {"Standard.pal", "S52.pal"}) {
    std::string path = tmp / name;
    for (int palette = 0; palette < s52::kPaletteCount; ++palette) {
      int32_t start = -1;
      auto colours = ReadPalColours(path, "S52", palette, &start);
      ASSERT_EQ(colours.size(), 64u) << name << " " << palette;
      EXPECT_EQ(start, 0);
      for (int c = 0; c < 64; ++c) EXPECT_EQ(colours[c], s52::DefaultColour(palette, c));
    }
  }
  std::string text;
  util::ReadFileString(tmp / "Standard.pal", text);
  EXPECT_EQ(text.rfind("[S52]\r\nStartIndex=0\r\nColors=64\r\nDay Bright=RGB(163,180,183);", 0), 0u);
  // Sections without a "Colors" count, or a count of 0, are not read; a
  // malformed RGB entry is black.
  std::string odd = tmp / "odd.pal";
  util::WriteFileAtomic(odd,
                        "[A]\r\nDay Bright=RGB(1,2,3)\r\n[B]\r\nColors=0\r\nDay Bright=RGB(1,2,3)\r\n"
                        "[C]\r\nColors=2\r\nDusk=RGB(12,x,3); rgb( 4, 5, 6 )\r\n");
  EXPECT_TRUE(ReadPalColours(odd, "A", 0).empty());
  EXPECT_TRUE(ReadPalColours(odd, "B", 0).empty());
  auto c = ReadPalColours(odd, "C", s52::DUSK);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0], 0u);
  EXPECT_EQ(c[1], RGB(4, 5, 6));
  EXPECT_TRUE(ReadPalColours(odd, "C", 7).empty());
  EXPECT_FALSE(WriteDefaultPalFiles(tmp / "no/such/folder"));
}

TEST(PresentationTest, ColourListEntries) {
  struct Case {
    const char* list;
    std::vector<COLORREF> colours;
  };
  const Case cases[] = {
      {"", {}},
      {";;", {}},
      {"RGB(1,2,3)", {RGB(1, 2, 3)}},
      {"rgb( 10 , 20 , 30 ) ;FF8000", {RGB(10, 20, 30), 0xFF8000u}},
      {"RGB(256,0,0);RGB(-1,0,0);RGB(1,2);RGB(1,2,3,4)", {0u, 0u, 0u, 0u}},
      {"RGB(;RGB);RGB(1,2,3", {0u, 0u, 0u}},
      {"1FF000000;zz;7f", {0u, 0u, 0x7Fu}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePalColourList(c.list), c.colours) << c.list;
}

class RegistryTest : public test::ProgramFolderTest {};

TEST_F(RegistryTest, TopicsAreRegisteredWhereTheProgramLooks) {
  ASSERT_TRUE(RegisterPresentationTopics("C:\\Zeza\\Color"));
  std::string key = "SOFTWARE\\Z-Eza\\Topics\\{4C0D7C80-BE95-11D2-8D71-008048C219D3}\\Pres";
  auto topics = win::RegSubKeyNames(win::HKEY_LOCAL_MACHINE, key);
  ASSERT_EQ(topics, std::vector<std::string>{"S52"});
  EXPECT_EQ(win::RegReadString(win::HKEY_LOCAL_MACHINE, key + "\\S52", "Name"), "S52");
  EXPECT_EQ(win::RegReadString(win::HKEY_LOCAL_MACHINE, key + "\\S52", "Path"), "C:\\Zeza\\Color");
  // The key names the type in lower case too (keys ignore case).
  EXPECT_EQ(win::RegReadString(win::HKEY_LOCAL_MACHINE,
                               "SOFTWARE\\Z-Eza\\Topics\\{4c0d7c80-be95-11d2-8d71-008048c219d3}\\Pres\\S52",
                               "Name"),
            "S52");
}

TEST(PresentationTest, ClassFactoryMakesTheKernelsObjects) {
  const com::CLSID classes[] = {CLSID_GeoDatabase,   CLSID_GeoProjection,      CLSID_MapViewport,
                                CLSID_GeoInfo,       CLSID_GeoPresentation,    CLSID_ViewingGroupFilter,
                                CLSID_XChartLegend};
  for (const com::CLSID& c : classes) {
    ComPtr<com::IUnknown> o;
    EXPECT_EQ(test::CreateObject(c, com::IUnknown::iid, o),
              S_OK)
        << c.ToString();
    EXPECT_TRUE(o);
  }
  ComPtr<IGeoProjection> proj;
  EXPECT_EQ(test::CreateObject(CLSID_GeoProjection, IGeoProjection::iid, proj),
            S_OK);
  ComPtr<IGeoInfo> info;
  EXPECT_EQ(test::CreateObject(CLSID_GeoProjection, IGeoInfo::iid, info),
            E_NOINTERFACE);
  EXPECT_EQ(test::CreateObject(com::Guid::Literal("{11111111-2222-3333-4444-555555555555}"), com::IUnknown::iid, info),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CreateZezaObject(CLSID_GeoInfo, IGeoInfo::iid, nullptr), E_POINTER);
}

TEST(DisplayParametersTest, ValuesConvertAndDefaultsHold) {
  test::Params p;
  p.Set(0, com::Variant::Of<VT_R8>(3.5))
      .Set(1, com::Variant::Of<VT_R4>(12.0f))  // the numbers as the views send them
      .Set(7, com::Variant::Of<VT_I4>(8))
      .Set(3, com::Variant::Of<VT_I4>(1))
      .Set(85, com::Variant::Of<VT_UI4>(4))
      .Set(9, com::Variant::Text("1"))
      .Set(2, com::Variant::Text("deep"));  // does not convert: the default
  DisplaySettings s = DisplaySettings::From(p.get());
  EXPECT_EQ(s.shallowContourM, 3.5);
  EXPECT_EQ(s.safetyContourM, 12.0);
  EXPECT_EQ(s.safetyDepthM, 8.0);
  EXPECT_EQ(s.deepContourM, 30.0);
  EXPECT_TRUE(s.twoShades);
  EXPECT_EQ(s.palette, 4);
  EXPECT_TRUE(s.otherText);
  EXPECT_TRUE(s.importantText);
  EXPECT_EQ(s.displayCategory, GEOCAT_STANDARD);
  DisplaySettings none = DisplaySettings::From(nullptr);
  EXPECT_EQ(none.safetyContourM, 30.0);
  EXPECT_FALSE(none.otherText);
  // A palette outside 0..4 keeps day; a text mask with bit 0 rules text.
  test::Params q;
  q.Int(85, 9).Int(131, 0x1 | 0x80).Int(8, 1).Int(200, 7);
  DisplaySettings t = DisplaySettings::From(q.get());
  EXPECT_EQ(t.palette, 0);
  EXPECT_EQ(t.displayCategory, GEOCAT_ALL);
  EXPECT_FALSE(t.TextGroupOn(11));
  EXPECT_TRUE(t.TextGroupOn(26));
  EXPECT_FALSE(t.TextGroupOn(21));
  // Groups switched off, as a VT_ARRAY | VT_I4.
  com::SafeArray groups(VT_I4, 2);
  int32_t* g = nullptr;
  groups.AccessData(reinterpret_cast<void**>(&g));
  g[0] = 33010;
  g[1] = 27070;
  groups.UnaccessData();
  test::Params r;
  r.Set(201, com::Variant::Array(groups));
  DisplaySettings u = DisplaySettings::From(r.get());
  EXPECT_TRUE(u.GroupOff(27070));
  EXPECT_TRUE(u.GroupOff(33010));
  EXPECT_FALSE(u.GroupOff(13030));
}

// Single objects drawn through the symbology: at once into the device
// context, or queued on the drawing object and drawn by DrawDisplayList;
// and the objects a search would find.
class SymbologyDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto written = test::WriteCells(
        "cell XX5SYMB1 scale=22000\n"
        "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
        "LNDARE area 10.64,59.08 10.66,59.08 10.66,59.10 10.64,59.10 id=2\n"
        "WRECKS point 10.62,59.09 CATWRK=1 id=3\n",
        tmp_ / "cells");
    ASSERT_TRUE(written) << written.error();
    db_ = test::ImportedDatabase(tmp_ / "db", "(TEST)", {written->front()});
    ASSERT_TRUE(db_);
    frame_.SetView(10.65, 59.09, 40000);
  }
  ComPtr<IGeoObject> Object(uint32_t fidn) {
    ComPtr<IGeoObject> o;
    db_->GetObject(test::WrittenObjectKey("XX5SYMB1", fidn), o.ReleaseAndGetAddressOf());
    return o;
  }
  POINT Window(double lon, double lat) { return frame_.WindowOf(target_, lon, lat); }

  test::TempFolder tmp_;
  ComPtr<GeoDatabase> db_;
  test::ChartFrame frame_;
  test::RenderTarget target_{300, 200};
};

TEST_F(SymbologyDrawingTest, DrawsOneObjectAtOnceOrQueued) {
  COLORREF land = s52::DefaultColour(0, s52::LANDA);
  GeoCanvas canvas = frame_.Canvas(target_);
  target_.Clear(RGB(0, 0, 0));
  auto island = Object(2);
  ASSERT_TRUE(island);
  ASSERT_EQ(frame_.symbology->DrawObject(&canvas, island.get(), nullptr), S_OK);
  POINT c = Window(10.65, 59.09);
  EXPECT_EQ(target_.Pixel(c.x, c.y), land);

  // Queue mode: nothing until the display list is drawn.
  ComPtr<IGeoProperties> props;
  ASSERT_EQ(frame_.symbology.As(props), S_OK);
  ASSERT_EQ(props->SetProperty(5, com::Variant::Of<VT_I4>(1)), S_OK);
  target_.Clear(RGB(0, 0, 0));
  ASSERT_EQ(frame_.symbology->DrawObject(&canvas, island.get(), nullptr), S_OK);
  EXPECT_EQ(target_.Pixel(c.x, c.y), RGB(0, 0, 0));
  ASSERT_EQ(frame_.draw->DrawDisplayList(&canvas, nullptr), S_OK);
  EXPECT_EQ(target_.Pixel(c.x, c.y), land);
  // Reset drops what is queued.
  target_.Clear(RGB(0, 0, 0));
  frame_.symbology->DrawObject(&canvas, island.get(), nullptr);
  frame_.draw->Reset();
  frame_.draw->DrawDisplayList(&canvas, nullptr);
  EXPECT_EQ(target_.Pixel(c.x, c.y), RGB(0, 0, 0));
  props->SetProperty(5, com::Variant::Of<VT_I4>(0));

  // The display category can hide an object: S_FALSE. The non-dangerous
  // wreck of unknown depth (20.1 m) is a danger only with a deeper safety
  // contour, and dangers show in every category.
  test::Params base;
  base.Int(200, GEOCAT_BASE).Real(GEODP_SAFETY_CONTOUR, 10);
  auto wreck = Object(3);
  EXPECT_EQ(frame_.symbology->DrawObject(&canvas, wreck.get(), base.get()), S_FALSE);
  base.Real(GEODP_SAFETY_CONTOUR, 25);
  EXPECT_EQ(frame_.symbology->DrawObject(&canvas, wreck.get(), base.get()), S_OK);
  EXPECT_EQ(frame_.symbology->DrawObject(&canvas, nullptr, nullptr), E_POINTER);
}

TEST_F(SymbologyDrawingTest, FillAreaByFillCode) {
  GeoCanvas canvas = frame_.Canvas(target_);
  RECT r = canvas.rect;
  POINT outline[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  target_.Clear(RGB(0, 0, 0));
  ASSERT_EQ(frame_.symbology->FillArea(&canvas, outline, 4, 22), S_OK);
  EXPECT_EQ(target_.Pixel(150, 100), s52::DefaultColour(0, s52::NODTA));
  ASSERT_EQ(frame_.symbology->FillArea(&canvas, outline, 4, 23), S_OK);
  int hatch = 0;
  for (int x = 0; x < 64; ++x)
    if (target_.Pixel(x, 100) == s52::DefaultColour(0, s52::CHGRD)) ++hatch;
  EXPECT_GT(hatch, 0);
  EXPECT_LT(hatch, 32);
  EXPECT_EQ(frame_.symbology->FillArea(&canvas, outline, 4, 5), E_INVALIDARG);
  EXPECT_EQ(frame_.symbology->FillArea(&canvas, outline, 2, 22), E_INVALIDARG);
}

TEST_F(SymbologyDrawingTest, VisibleObjectsAtAPlace) {
  GeoCanvas canvas = frame_.Canvas(target_);
  // A small rectangle around the wreck, in logical points.
  POINT w = Window(10.62, 59.09);
  POINT logical = w;
  DPtoLP(target_.dc(), &logical, 1);
  canvas.rect = RECT{logical.x - 5, logical.y - 5, logical.x + 5, logical.y + 5};
  ComPtr<IGeoDatabaseQuery> q;
  db_->CreateQuery(q.ReleaseAndGetAddressOf());
  GeoCover cover;
  GeoRect area{deg2nrm(10.61), deg2nrm(59.085), deg2nrm(10.63), deg2nrm(59.095)};
  GeoCover__asn_GeoRect(&cover, &area);
  q->SetArea(&cover, 0, 40000, 0xFFFFFFFF);
  IGeoDatabaseQuery* qs[1] = {q.get()};
  auto found = [&](const com::DISPPARAMS* params) {
    ComPtr<IEnumVisibleObjects> e;
    EXPECT_EQ(frame_.symbology->GetVisibleObjectsExt(qs, 1, &canvas, params, e.ReleaseAndGetAddressOf()),
              S_OK);
    ComPtr<IGeoObject> o;
    EXPECT_EQ(e->Next(o.ReleaseAndGetAddressOf()), E_UNEXPECTED);
    EXPECT_EQ(e->Open(), S_OK);
    std::vector<int32_t> classes;
    while (e->Next(o.ReleaseAndGetAddressOf()) == S_OK) {
      int32_t code = 0;
      o->GetClassCode(&code);
      classes.push_back(code);
    }
    e->Close();
    return classes;
  };
  test::Params all;
  all.Int(200, GEOCAT_ALL);
  auto classes = found(all.get());
  // The wreck (159) and, around it, the coverage which draws nothing.
  EXPECT_EQ(classes, std::vector<int32_t>{159});
  test::Params base;
  base.Int(200, GEOCAT_BASE).Real(GEODP_SAFETY_CONTOUR, 10);
  EXPECT_TRUE(found(base.get()).empty());
}

TEST_F(SymbologyDrawingTest, LegendOfADataset) {
  ComPtr<IXChartLegend2> legend;
  ASSERT_EQ(test::CreateObject(CLSID_XChartLegend, IXChartLegend2::iid, legend),
            S_OK);
  std::u16string text;
  EXPECT_EQ(legend->GetTitle(&text), E_UNEXPECTED);
  ComPtr<IGeoDataSet> ds;
  ASSERT_EQ(db_->OpenDataSet(DataSetKey("XX5SYMB1"), ds.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(legend->Bind(ds.get(), nullptr, GeoPoint{deg2nrm(10.65), deg2nrm(59.09)}), S_OK);
  legend->GetTitle(&text);
  EXPECT_EQ(text, u"XX5SYMB1");
  legend->GetFileName(&text);
  EXPECT_EQ(text, u"XX5SYMB1.000");
  legend->GetDepthUnits(&text);
  EXPECT_EQ(text, u"Meters");
  legend->GetIntendedUsage(&text);
  EXPECT_EQ(text, u"Harbour");
  int32_t scale = 0, edition = 0;
  legend->GetCompilationScale(&scale);
  EXPECT_EQ(scale, 22000);
  legend->GetEditionNumber(&edition);
  EXPECT_EQ(edition, 1);
  double date = 0;
  legend->GetEditionDate(&date);
  EXPECT_NEAR(date, 45292.0, 0.5);  // 2024-01-01
  double variation = 0, unused = 0, change = 0;
  int32_t year = 0;
  legend->GetMagneticVariation(&variation, &unused, &year, &change);
  EXPECT_GT(variation, 1e8);  // none charted
  double accuracy = 0;
  legend->GetAccuracy(&accuracy);
  EXPECT_GT(accuracy, 1e8);
}

// The object's own view helpers: fitting the projection to it and its
// geometry in logical points cut to a rectangle.
TEST_F(SymbologyDrawingTest, ObjectFitsTheViewAndGivesItsScreenGeometry) {
  auto island = Object(2);
  auto wreck = Object(3);
  ASSERT_TRUE(island && wreck);
  auto projection = GeoProjection::Create();
  TGeoProjectionInit init;
  frame_.projection->GetInit(&init);
  projection->SetInit(&init);

  RECT logical{-150, -100, 150, 100};
  ASSERT_EQ(island->Fit(&logical, projection.get()), S_OK);
  TGeoProjectionInit fitted;
  projection->GetInit(&fitted);
  EXPECT_NEAR(nrm2deg(fitted.centre.x), 10.65, 1e-6);
  EXPECT_NEAR(nrm2deg(fitted.centre.y), 59.09, 1e-6);
  // The island's 0.02° of latitude is the tall side: it now spans the
  // rectangle's height, and its width lies inside.
  GeoRect bounds{deg2nrm(10.64), deg2nrm(59.08), deg2nrm(10.66), deg2nrm(59.10)};
  RECT r;
  projection->GeoToMapRects(1, &bounds, &r);
  EXPECT_NEAR(std::abs(r.bottom - r.top), 200, 2);
  EXPECT_LE(std::abs(r.right - r.left), 300);
  // A point object keeps the scale; an empty rectangle is refused.
  ASSERT_EQ(wreck->Fit(&logical, projection.get()), S_OK);
  TGeoProjectionInit atWreck;
  projection->GetInit(&atWreck);
  EXPECT_EQ(atWreck.scale, fitted.scale);
  EXPECT_NEAR(nrm2deg(atWreck.centre.x), 10.62, 1e-6);
  RECT empty{0, 0, 0, 10};
  EXPECT_EQ(island->Fit(&empty, projection.get()), E_INVALIDARG);

  // Screen geometry at the island's fit: one closed ring of five points
  // whose cover is the projected bounds.
  projection->SetInit(&fitted);
  TMapMetrics m;
  ASSERT_EQ(island->GetScreenMetrics(projection.get(), &logical, &m), S_OK);
  EXPECT_EQ(m.primitive, PMM_AREA);
  ASSERT_EQ(m.polyCount, 1u);
  ASSERT_EQ(m.polyPoints[0], 5u);
  EXPECT_EQ(m.points.front().x, m.points.back().x);
  EXPECT_EQ(m.points.front().y, m.points.back().y);
  EXPECT_NEAR(m.cover.x1 - m.cover.x0, std::abs(r.right - r.left), 2);
  // Cut to the left half: the ring is clipped at x = 0.
  RECT left{-150, -100, 0, 100};
  ASSERT_EQ(island->GetScreenMetrics(projection.get(), &left, &m), S_OK);
  EXPECT_LE(m.cover.x1, 0);
  EXPECT_GT(m.cover.x1 - m.cover.x0, 0);
  // The wreck lies west, outside the fitted rectangle: S_FALSE and empty.
  ASSERT_EQ(wreck->GetScreenMetrics(projection.get(), &logical, &m), S_FALSE);
  EXPECT_EQ(m.primitive, PMM_NONE);
  projection->SetInit(&atWreck);
  ASSERT_EQ(wreck->GetScreenMetrics(projection.get(), &logical, &m), S_OK);
  EXPECT_EQ(m.primitive, PMM_POINT);
  EXPECT_EQ(m.point.x, 0);
  EXPECT_EQ(m.point.y, 0);
  EXPECT_EQ(wreck->GetScreenMetrics(nullptr, &logical, &m), E_POINTER);
}

}  // namespace
}  // namespace kovren::zeza
