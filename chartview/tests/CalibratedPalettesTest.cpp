// The presentation palette files: calibrated S52 and Z-Eza sections from
// the colour folder's palettes, other topics from their own .pal file or
// the kernel's colours, brightened by the monitor's background levels
// when calibrating; refused runs keep the old file.
#include "chartview/CalibratedPalettes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "chartview/ColorCalibrator.h"
#include "chartview/tools/ColourFileWriter.h"
#include "platform/com/ComObject.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/win/Registry.h"
#include "platform/zeza/IGeoPresentation.h"
#include "platform/zeza/S52Colours.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
namespace s52 = zeza::s52;

// A topic's chart kernel object: its colour table, one list per palette.
class FakeTopic : public com::ComObject<zeza::ISymbologyColourTable> {
 public:
  explicit FakeTopic(std::vector<COLORREF> colours, bool failPalette4 = false)
      : colours_(std::move(colours)), failPalette4_(failPalette4) {}
  HRESULT GetPaletteCount(uint32_t* count) override {
    *count = 5;
    return S_OK;
  }
  HRESULT GetColourCount(uint32_t* count) override {
    *count = static_cast<uint32_t>(colours_.size());
    return S_OK;
  }
  // Palette p gives each colour plus p in every channel.
  HRESULT GetColours(int32_t palette, uint32_t count, zeza::GeoColourEntry* out) override {
    if (palette < 0 || palette > 4 || count > colours_.size() || (failPalette4_ && palette == 4))
      return E_INVALIDARG;
    for (uint32_t i = 0; i < count; ++i) out[i] = {colours_[i] + static_cast<COLORREF>(palette) * 0x010101u, 0};
    return S_OK;
  }
  HRESULT GetColourName(uint32_t, std::string*) override { return E_NOTIMPL; }
  HRESULT SetColours(int32_t, uint32_t, const zeza::GeoColourEntry*) override { return E_NOTIMPL; }
  HRESULT SetColourIndexTable(uint32_t, const uint16_t*) override { return S_OK; }
  HRESULT GetColourIndexTable(uint32_t, uint16_t*, uint32_t* count) override {
    *count = 0;
    return S_OK;
  }

 private:
  std::vector<COLORREF> colours_;
  bool failPalette4_;
};

// A type GUID for the topics of the tests' second database type.
constexpr com::Guid kOtherType = com::Guid::Literal("{11112222-3333-4444-5555-666677778888}");

class CalibratedPalettesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.ok());
    util::SetProgramFolder(tmp_.str());
    ASSERT_TRUE(colourfiles::WriteColourFolder(Colour(""), colourfiles::SrgbDisplay()).ok());
    Write("monitor.cfg", "[Monitor]\r\nBackDay=255\r\nBackDusk=255\r\nBackNight=255\r\n");
    // The S52 topic's own palette file, registered as the kernel does.
    ASSERT_TRUE(zeza::WriteDefaultPalFiles(Colour("")).ok());
    ASSERT_TRUE(zeza::RegisterPresentationTopics(Colour("")).ok());
    topics_.push_back(Topic("S52", zeza::GEODB_TYPE_DEFAULT, {RGB(10, 20, 30)}));
    topics_.push_back(Topic("Z-Eza", zeza::GEODB_TYPE_DEFAULT, {RGB(11, 21, 31)}));
    topics_.push_back(Topic("CSI", kOtherType, {RGB(100, 100, 100), RGB(200, 100, 50)}));
    topics_.push_back(Topic("GeoImage", kOtherType, {RGB(1, 1, 1)}));
  }
  void TearDown() override {
    for (auto& t : topics_) t.symbology = nullptr;
    util::SetFileWriteFaultHook(nullptr);
    util::SetProgramFolder("");
  }
  static TMapSymbolization Topic(const std::string& name, const com::Guid& type, std::vector<COLORREF> colours,
                                 bool failPalette4 = false) {
    TMapSymbolization s;
    s.symbology = com::MakeCom<FakeTopic>(std::move(colours), failPalette4);
    s.topic = name;
    s.type = type;
    return s;
  }
  std::string Colour(const std::string& name) const { return (tmp_ / "Color" / name).string(); }
  std::string Folder() const { return Colour(""); }
  void Write(const std::string& name, const std::string& text) const {
    ASSERT_TRUE(util::WriteFileAtomic(Colour(name), text).ok());
  }
  std::string Read(const std::string& path) const {
    std::string text;
    util::ReadFileString(path, text);
    return text;
  }
  std::string Key(const std::string& pal, const std::string& section, const std::string& key) const {
    return util::TIniFile(pal).ReadString(section, key, "(none)");
  }
  // The "RGB(...);" text of a calibrated table sorted by token number.
  std::string CalibratedText(const std::string& palette, const char* table) const {
    auto t = ColorCalibrator::ReadPalFile(Colour(palette), table);
    std::vector<tagCALCOLOR> list;
    ColorCalibrator::TableToCalColors(&*t, &list);
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.ColourTokenNumber < b.ColourTokenNumber; });
    std::string text;
    for (const auto& c : list)
      text += "RGB(" + std::to_string(c.colour & 0xFF) + "," + std::to_string((c.colour >> 8) & 0xFF) + "," +
              std::to_string((c.colour >> 16) & 0xFF) + ");";
    return text;
  }

  testing::TempFolder tmp_{"palettes"};
  std::vector<TMapSymbolization> topics_;
};

TEST_F(CalibratedPalettesTest, CalibratedAndPlainFiles) {
  const std::string standard = Colour("Standard.pal"), brisca = Colour("Brisca.pal");
  ASSERT_EQ(ApplyCalibratedPalettes(standard, Folder(), &topics_, false), S_OK);
  ASSERT_EQ(ApplyCalibratedPalettes(brisca, Folder(), &topics_, true), S_OK);

  // Calibrated: S52 gets the S-52 tables, Z-Eza the INT-1 tables, each
  // table to its keys.
  EXPECT_EQ(Key(brisca, "S52", "Colors"), "64");
  EXPECT_EQ(Key(brisca, "S52", "Day Bright"), CalibratedText("S52-DAY.PAL", "DAY"));
  EXPECT_EQ(Key(brisca, "S52", "Dusk"), CalibratedText("S52-DUSK.PAL", "DUSK"));
  EXPECT_EQ(Key(brisca, "S52", "Day Whiteback"), Key(brisca, "S52", "Dusk"));
  EXPECT_EQ(Key(brisca, "S52", "Night"), CalibratedText("S52-NIGHT.PAL", "NIGHT"));
  EXPECT_EQ(Key(brisca, "S52", "Day Blackback"), Key(brisca, "S52", "Night"));
  EXPECT_EQ(Key(brisca, "Z-Eza", "Night"), CalibratedText("INT1-NIGHT.PAL", "NIGHT"));
  EXPECT_EQ(Key(brisca, "S52", "StartIndex"), "(none)");
  // The calibrated S-52 day colours are the kernel's (the colour files
  // describe the sRGB display the kernel's colours are made for).
  std::vector<COLORREF> day;
  for (int c = 0; c < s52::kColourCount; ++c) day.push_back(s52::DefaultColour(s52::DAY_BRIGHT, c));
  EXPECT_EQ(zeza::ReadPalColours(brisca, "S52", 0), day);

  // Without calibration S52 comes from its own registered file, not from
  // the S-52 tables; Z-Eza from the kernel (no registered file).
  EXPECT_EQ(zeza::ReadPalColours(standard, "S52", 4), zeza::ReadPalColours(Colour("S52.pal"), "S52", 4));
  EXPECT_EQ(Key(standard, "Z-Eza", "Colors"), "1");
  EXPECT_EQ(Key(standard, "Z-Eza", "Night"), "RGB(15,25,35);");
  // All levels 255: the other topics are the same in both files.
  for (const char* key : {"Colors", "Day Bright", "Day Blackback", "Day Whiteback", "Dusk", "Night"})
    EXPECT_EQ(Key(brisca, "CSI", key), Key(standard, "CSI", key)) << key;
  EXPECT_EQ(Key(standard, "CSI", "Day Bright"), "RGB(100,100,100);RGB(200,100,50);");
  EXPECT_EQ(Key(standard, "GeoImage", "Colors"), "(none)");
  EXPECT_TRUE(Read(brisca).starts_with("[S52]\r\nColors=64\r\nDay Bright=RGB("));
}

TEST_F(CalibratedPalettesTest, BackgroundLevelsBrightenOtherTopicsOnly) {
  Write("Auto_Monitor.cfg", "[Monitor]\r\nBackDay=128\r\nBackDusk=102\r\n");
  const std::string brisca = Colour("Brisca.pal");
  ASSERT_EQ(ApplyCalibratedPalettes(brisca, Folder(), &topics_, true), S_OK);
  // 100 * 255 / 128 = 199.2: the grey becomes 199.
  EXPECT_TRUE(Key(brisca, "CSI", "Day Bright").starts_with("RGB(199,199,199);")) << Key(brisca, "CSI", "Day Bright");
  // Palettes 1 and 3 follow BackDusk (factor 2.5), 2 and 4 BackNight
  // (absent: 255): 101 * 2.5 = 252.5 goes to the even 252.
  EXPECT_TRUE(Key(brisca, "CSI", "Day Blackback").starts_with("RGB(252,252,252);"));
  EXPECT_TRUE(Key(brisca, "CSI", "Dusk").starts_with("RGB(255,255,255);"));
  EXPECT_TRUE(Key(brisca, "CSI", "Day Whiteback").starts_with("RGB(102,102,102);"));
  EXPECT_TRUE(Key(brisca, "CSI", "Night").starts_with("RGB(104,104,104);"));
  // The calibrated tables are never brightened.
  EXPECT_EQ(Key(brisca, "S52", "Day Bright"), CalibratedText("S52-DAY.PAL", "DAY"));
  // Without calibration nothing is brightened.
  const std::string standard = Colour("Standard.pal");
  ASSERT_EQ(ApplyCalibratedPalettes(standard, Folder(), &topics_, false), S_OK);
  EXPECT_TRUE(Key(standard, "CSI", "Day Bright").starts_with("RGB(100,100,100);"));
}

TEST_F(CalibratedPalettesTest, BrighteningAndLevelBounds) {
  const struct {
    const char* level;
    double factor;
  } levels[] = {{"255", 1.0}, {"128", 255.0 / 128}, {"", 1.0},   {"abc", 1.0},      {"0", 255.0},
                {"-5", 255.0}, {"300", 1.0},        {"1", 255.0}, {"0x80", 255.0 / 128}};
  for (const auto& l : levels) EXPECT_DOUBLE_EQ(BackgroundFactor(l.level), l.factor) << l.level;

  const struct {
    COLORREF in;
    double factor;
    COLORREF out;
  } colours[] = {
      {RGB(100, 100, 100), 255.0 / 128, RGB(199, 199, 199)},
      {RGB(1, 1, 1), 2.5, RGB(2, 2, 2)},  // 2.5 goes to the even 2
      {RGB(3, 3, 3), 2.5, RGB(8, 8, 8)},  // 7.5 goes to the even 8
      {RGB(200, 200, 200), 2.0, RGB(255, 255, 255)},
      {RGB(255, 0, 0), 1.0, RGB(255, 0, 0)},
      {RGB(60, 60, 60) | 0x01000000u, 2.0, RGB(120, 120, 120) | 0x01000000u},
  };
  for (const auto& c : colours) EXPECT_EQ(BrightenColour(c.in, c.factor), c.out) << std::hex << c.in;

  const struct {
    int16_t r, g, b, h, s, v;
  } hsv[] = {{255, 0, 0, 0, 255, 255},    {0, 255, 0, 120, 255, 255}, {0, 0, 255, 240, 255, 255},
             {100, 100, 100, 999, 0, 100}, {0, 0, 0, 999, 0, 0},       {255, 0, 255, 300, 255, 255}};
  for (const auto& c : hsv) {
    int16_t h, s, v, r, g, b;
    ColorCalibrator::RgbToHsv(c.r, c.g, c.b, &h, &s, &v);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(v, c.v);
    ColorCalibrator::HsvToRgb(h, s, v, &r, &g, &b);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
  }
}

TEST_F(CalibratedPalettesTest, RefusedRunsKeepTheOldFile) {
  const std::string pal = Colour("Brisca.pal");
  Write("Brisca.pal", "[S52]\r\nColors=1\r\nDay Bright=RGB(1,2,3);\r\n");
  const std::string old = Read(pal);
  EXPECT_EQ(ApplyCalibratedPalettes("", Folder(), &topics_, true), E_INVALIDARG);
  EXPECT_EQ(ApplyCalibratedPalettes(pal, "", &topics_, true), E_INVALIDARG);
  EXPECT_EQ(ApplyCalibratedPalettes(pal, Folder(), nullptr, true), E_INVALIDARG);
  std::vector<TMapSymbolization> none;
  EXPECT_EQ(ApplyCalibratedPalettes(pal, Folder(), &none, true), E_INVALIDARG);

  // A required table missing: both runs refuse before touching the file.
  fs::rename(Colour("INT1-NIGHT.PAL"), Colour("INT1-NIGHT.bak"));
  EXPECT_EQ(ApplyCalibratedPalettes(pal, Folder(), &topics_, false), E_ABORT);
  EXPECT_EQ(ApplyCalibratedPalettes(pal, Folder(), &topics_, true), E_ABORT);
  EXPECT_EQ(Read(pal), old);
  fs::rename(Colour("INT1-NIGHT.bak"), Colour("INT1-NIGHT.PAL"));

  // No monitor settings.
  fs::rename(Colour("monitor.cfg"), Colour("monitor.bak"));
  EXPECT_EQ(ApplyCalibratedPalettes(pal, Folder(), &topics_, true), E_ABORT);
  fs::rename(Colour("monitor.bak"), Colour("monitor.cfg"));

  // The new file cannot be put in place.
  util::SetFileWriteFaultHook([](util::FileWriteStage s) { return s == util::FileWriteStage::Rename ? EIO : 0; });
  EXPECT_EQ(ApplyCalibratedPalettes(pal, Folder(), &topics_, true), E_ABORT);
  util::SetFileWriteFaultHook(nullptr);
  EXPECT_EQ(Read(pal), old);
  EXPECT_EQ(ApplyCalibratedPalettes((tmp_ / "nowhere" / "Brisca.pal").string(), Folder(), &topics_, true), E_ABORT);

  // A calibrated table without its end line: E_FAIL, and the old file is
  // kept rather than one without the later topics.
  std::string dusk = Read(Colour("S52-DUSK.PAL"));
  Write("S52-DUSK.PAL", dusk.substr(0, dusk.find("BKAJ2")));
  EXPECT_EQ(ApplyCalibratedPalettes(pal, Folder(), &topics_, true), E_FAIL);
  EXPECT_EQ(Read(pal), old);
  // Uncalibrated runs do not read the tables.
  EXPECT_EQ(ApplyCalibratedPalettes(pal, Folder(), &topics_, false), S_OK);
  EXPECT_NE(Read(pal), old);
}

TEST_F(CalibratedPalettesTest, TableSizesAndTheKernelFallback) {
  // A DAY table of 63 entries sets Colors whatever the other tables hold.
  std::string day = Read(Colour("S52-DAY.PAL"));
  const size_t land2 = day.find("LAND2;");
  day.erase(land2, day.find("\r\n", land2) + 2 - land2);
  Write("S52-DAY.PAL", day);
  const std::string brisca = Colour("Brisca.pal");
  ASSERT_EQ(ApplyCalibratedPalettes(brisca, Folder(), &topics_, true), S_OK);
  EXPECT_EQ(Key(brisca, "S52", "Colors"), "63");

  // A topic whose own file has no "Day Bright" gets Colors 0 from it, then
  // the kernel's count and colours for what it lacks; a kernel palette that
  // fails stays out.
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE,
                                "SOFTWARE\\Z-Eza\\Topics\\" + kOtherType.ToString() + "\\Pres\\CSI", "Path",
                                (tmp_ / "csi").string()),
            0);
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE,
                                "SOFTWARE\\Z-Eza\\Topics\\" + kOtherType.ToString() + "\\Pres\\CSI", "Name", "CSIPal"),
            0);
  fs::create_directories(tmp_ / "csi");
  ASSERT_TRUE(util::WriteFileAtomic((tmp_ / "csi" / "CSIPal.pal").string(),
                                    "[CSIPal]\r\nColors=2\r\nDusk=RGB(5,6,7);RGB(8,9,10);\r\n")
                  .ok());
  topics_[2] = Topic("CSI", kOtherType, {RGB(100, 100, 100), RGB(200, 100, 50), RGB(1, 2, 3)}, true);
  const std::string standard = Colour("Standard.pal");
  ASSERT_EQ(ApplyCalibratedPalettes(standard, Folder(), &topics_, false), S_OK);
  EXPECT_EQ(Key(standard, "CSIPal", "Colors"), "3");
  EXPECT_EQ(Key(standard, "CSIPal", "Dusk"), "RGB(5,6,7);RGB(8,9,10);");
  EXPECT_EQ(Key(standard, "CSIPal", "Day Bright"), "RGB(100,100,100);RGB(200,100,50);RGB(1,2,3);");
  EXPECT_EQ(Key(standard, "CSIPal", "Night"), "(none)");
  EXPECT_EQ(Key(standard, "CSI", "Colors"), "(none)");
}

}  // namespace
}  // namespace kovren
