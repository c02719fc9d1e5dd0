// The chart manager over the "(S57)" database of synthetic cells: Init with
// and without the tide component, opening and closing databases, views on
// forms, display settings, palettes, supplementary data and tide stations.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "chartview/AioLayers.h"
#include "chartview/ChartFunctions.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/TMapUpdateListCache.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "chartview/tools/ColourFileWriter.h"
#include "platform/navtor/SdkConfig.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/util/IniFile.h"
#include "platform/util/Text.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDatabaseChange.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IManualUpdate.h"
#include "platform/zeza/ManualCorrections.h"
#include "platform/zeza/ZezaObjects.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

class MapManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    manager_.callback = &MapManagerTest::Collect;
    lines_.clear();
  }
  static int Collect(int kind, int, void*, int, const std::string& text) {
    lines_.push_back((kind == 1 ? "progress: " : "") + text);
    return 0;
  }
  static bool Logged(const std::string& line) {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
  }
  test::ChartFolder folder_;
  MapManager manager_;
  static inline std::vector<std::string> lines_;
};

TEST_F(MapManagerTest, InitNeedsTheTideComponentAndRollsBackWithoutIt) {
  {
    test::FactoryOverride noTides([](const com::CLSID& clsid, const com::IID& iid, void** out) {
      if (clsid == zeza::CLSID_CMCLTides2) return zeza::REGDB_E_CLASSNOTREG;
      return zeza::CreateZezaObject(clsid, iid, out);
    });
    EXPECT_EQ(manager_.Init(test::kS57Name), 0);
    EXPECT_TRUE(Logged("<MapManager::Init> Exception, starting Uninit."));
    EXPECT_FALSE(manager_.initialised());
    EXPECT_TRUE(manager_.databases().empty());
    EXPECT_TRUE(manager_.symbologies().empty());
    EXPECT_EQ(manager_.tidalHeightCalculator(), nullptr);
  }
  lines_.clear();
  ASSERT_EQ(manager_.Init(test::kS57Name), 1);
  EXPECT_TRUE(Logged("<MapManager::Init> Completed successfully"));
  EXPECT_NE(manager_.tidalHeightCalculator(), nullptr);
  EXPECT_NE(manager_.streamCalculator(), nullptr);
  ASSERT_EQ(manager_.databases().size(), 1u);
  EXPECT_EQ(manager_.GetDatabaseList(), "(S57);");
  ASSERT_FALSE(manager_.symbologies().empty());
  EXPECT_EQ(manager_.symbologies().front().topic, "S52");
  EXPECT_NE(manager_.symbologies().front().palette, nullptr);
  // The manual-update layer gives the record's database: the database
  // that shows the corrections and answers IManualUpdate.
  EXPECT_FALSE(Logged("<MapManager::AddBase> Failed to create ManualUpdates interface for ((S57))."));
  EXPECT_EQ(manager_.databases().front().database.get(),
            manager_.databases().front().plainDatabase.get());
  com::ComPtr<zeza::IManualUpdate> manual;
  EXPECT_EQ(manager_.databases().front().database.As(manual), S_OK);
  // The update list cache is loaded: no records in a database just made.
  TMapUpdateListCache* cache = manager_.GetUpdateListCache(test::kS57Name);
  ASSERT_NE(cache, nullptr);
  EXPECT_TRUE(cache->valid());
  EXPECT_EQ(cache->Begin(), cache->End());
  EXPECT_FALSE(manager_.ApplyFonts(nullptr));
}

TEST_F(MapManagerTest, WithoutTheManualUpdateComponentThePlainDatabaseServes) {
  test::FactoryOverride noManual([](const com::CLSID& clsid, const com::IID& iid, void** out) {
    if (clsid == zeza::CLSID_ManualUpdate) return zeza::REGDB_E_CLASSNOTREG;
    return zeza::CreateZezaObject(clsid, iid, out);
  });
  ASSERT_EQ(manager_.Init(test::kS57Name), 1);
  EXPECT_TRUE(Logged("<MapManager::AddBase> Failed to create ManualUpdates interface for ((S57))."));
  ASSERT_EQ(manager_.databases().size(), 1u);
  EXPECT_EQ(manager_.databases().front().database.get(),
            manager_.databases().front().plainDatabase.get());
}

// A committed correction: the kernel's notice drops the cache, the next
// reader loads the list with the corrected object's record.
TEST_F(MapManagerTest, UpdateListCacheFollowsCorrections) {
  ASSERT_EQ(manager_.Init(test::kS57Name), 1);
  TMapUpdateListCache* cache = manager_.GetUpdateListCache(test::kS57Name);
  ASSERT_NE(cache, nullptr);
  ASSERT_TRUE(cache->valid());
  EXPECT_EQ(cache->Begin(), cache->End());

  zeza::IGeoDatabase* db = nullptr;
  ASSERT_GE(manager_.GetDatabaseInterface(test::kS57Name, &db, nullptr), 0);
  com::ComPtr<zeza::IManualUpdate> manual;
  void* raw = nullptr;
  ASSERT_EQ(db->QueryInterface(zeza::IManualUpdate::iid, &raw), S_OK);
  manual.Attach(static_cast<zeza::IManualUpdate*>(raw));
  const zeza::LongName island = zeza::MakeLongName(550, 10, 1);
  const ObjectKey ds = zeza::DataSetKey("XX5DEMO1");
  const ObjectKey object = zeza::ObjectKeyOf(island, "XX5DEMO1");
  ObjectKey record;
  ASSERT_EQ(manual->Update(&ds, &object, zeza::CORRECTION_DELETE, -1, 0, nullptr, nullptr, 0,
                           nullptr, &record),
            S_OK);
  EXPECT_TRUE(cache->valid());  // staged only
  ASSERT_EQ(manual->Commit(&ds), S_OK);
  EXPECT_FALSE(cache->valid());

  cache = manager_.GetUpdateListCache(test::kS57Name);
  ASSERT_TRUE(cache->valid());
  ASSERT_EQ(cache->End() - cache->Begin(), 12);
  EXPECT_TRUE(std::equal(island.begin(), island.end(), cache->Begin()));
  uint32_t status = 0;
  std::memcpy(&status, cache->Begin() + 8, 4);
  EXPECT_EQ(status, zeza::GEOSTATUS_UPDATE_OBJECT | zeza::GEOSTATUS_DELETED);

  // Taken back: dropped again, and empty when read.
  ASSERT_EQ(manual->Reject(8, &ds, &record), S_OK);
  EXPECT_FALSE(cache->valid());
  cache = manager_.GetUpdateListCache(test::kS57Name);
  EXPECT_EQ(cache->Begin(), cache->End());
}

TEST_F(MapManagerTest, AddAndRemoveBases) {
  ASSERT_EQ(manager_.Init(""), 1);
  ASSERT_EQ(manager_.AddBase(""), 1);  // the default one, stored by its name
  EXPECT_TRUE(manager_.IsBaseOpen(test::kS57Name));
  EXPECT_EQ(manager_.AddBase(test::kS57Name), 0);
  EXPECT_EQ(manager_.AddBase("Not installed"), 0);
  EXPECT_TRUE(Logged("<MapManager::AddBase> Error adding database (Not installed)"));
  EXPECT_TRUE(manager_.HasNonS63Base());

  zeza::IGeoDatabase* db = nullptr;
  com::IUnknown* companion = nullptr;
  EXPECT_EQ(manager_.GetDatabaseInterface("", nullptr, nullptr), E_POINTER);
  ASSERT_EQ(manager_.GetDatabaseInterface("", &db, &companion), S_OK);
  EXPECT_NE(companion, nullptr);
  EXPECT_EQ(manager_.GetDatabaseInterface("Other", &db, nullptr), E_INVALIDARG);

  // Removing tells the database's change interface.
  com::ComPtr<zeza::IGeoDatabaseChange> change;
  ASSERT_EQ(manager_.databases().front().plainDatabase.As(change), S_OK);
  uint32_t before = 0, after = 0;
  change->GetChangeCount(&before);
  EXPECT_EQ(manager_.RemoveBase("Other"), 0);
  EXPECT_TRUE(Logged("<MapManager::RemoveBase> Database (Other) not found. No bases removed."));
  ASSERT_EQ(manager_.RemoveBase(""), 1);
  change->GetChangeCount(&after);
  EXPECT_EQ(after, before + 1);
  EXPECT_TRUE(manager_.databases().empty());
  EXPECT_FALSE(manager_.HasNonS63Base());
  EXPECT_TRUE(Logged("<MapManager::RemoveBase> Database ((S57)) successfully removed"));
}

// A database that goes (closed alone or with the manager) detaches its
// manual-update object, which then holds neither the database nor what it
// staged.
TEST_F(MapManagerTest, AClosedDatabaseDetachesItsManualUpdates) {
  for (const bool alone : {true, false}) {
    SCOPED_TRACE(alone ? "RemoveBase" : "UnInit");
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    ASSERT_EQ(manager_.databases().size(), 1u);
    com::ComPtr<zeza::IManualUpdate> manual;
    ASSERT_EQ(manager_.databases().front().manualUpdate.As(manual), S_OK);
    com::ComPtr<zeza::IGeoDatabase> attached;
    ASSERT_EQ(manual->GetDatabase(attached.ReleaseAndGetAddressOf(), nullptr), S_OK);
    EXPECT_EQ(attached.get(), manager_.databases().front().plainDatabase.get());
    attached = nullptr;
    if (alone) {
      ASSERT_EQ(manager_.RemoveBase(test::kS57Name), 1);
    } else {
      manager_.UnInit();
    }
    EXPECT_EQ(manual->GetDatabase(attached.ReleaseAndGetAddressOf(), nullptr), E_UNEXPECTED);
    manager_.UnInit();
  }
}

TEST_F(MapManagerTest, ADatabaseBeingUpdatedIsNotOpened) {
  ASSERT_EQ(manager_.Init(""), 1);
  const auto marker = folder_.charts() / kUpdateMarkerFile;
  {
    std::ofstream out(marker);
    out << "Another base\n";
  }
  EXPECT_FALSE(manager_.IsBaseBeingUpdated(test::kS57Name));
  {
    std::ofstream out(marker);
    out << test::kS57Name << "\r\n";
  }
  EXPECT_TRUE(manager_.IsBaseBeingUpdated(test::kS57Name));
  EXPECT_EQ(manager_.AddBase(test::kS57Name), 0);
  EXPECT_FALSE(manager_.IsBaseOpen(test::kS57Name));
  std::filesystem::remove(marker);
  EXPECT_EQ(manager_.AddBase(test::kS57Name), 1);
}

TEST_F(MapManagerTest, DetachRemembersAndReattachOpensOnce) {
  ASSERT_EQ(manager_.Init(test::kS57Name), 1);
  EXPECT_EQ(manager_.DetachAllBases(0), E_INVALIDARG);
  ASSERT_EQ(manager_.DetachAllBases(2), S_OK);
  EXPECT_TRUE(manager_.databases().empty());
  EXPECT_EQ(manager_.AddBase(test::kS57Name), 1);  // only remembered
  EXPECT_EQ(manager_.AddBase(test::kS57Name), 1);
  EXPECT_TRUE(manager_.databases().empty());
  ASSERT_EQ(manager_.ReattachBases(), S_OK);
  EXPECT_EQ(manager_.detachMode(), 0);
  EXPECT_EQ(manager_.databases().size(), 1u);
}

class MapManagerViewTest : public MapManagerTest {
 protected:
  void SetUp() override {
    MapManagerTest::SetUp();
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    form_ = test::MakeViewForm(640, 480);
    ASSERT_EQ(view_.Init(form_->Handle, 27, nullptr), 1);
    values_.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
    values_.scale = 30000;
    values_.displayCategory = 2;
    ASSERT_EQ(manager_.AddView(&view_, &values_), 1);
  }
  void TearDown() override {
    manager_.RemoveView(27);
    manager_.UnInit();
  }
  std::unique_ptr<vcl::TForm> form_;
  MapView view_;
  TMapViewInitialValues values_;
};

// The initial values give no screen (their diagonal is 0): the view keeps
// a screen's density from the start.
TEST_F(MapManagerViewTest, ScreenMetricsSetTheDensityUnlessTheyAreNoSize) {
  EXPECT_GT(view_.pixelsPerMetreX, 1000);
  EXPECT_LT(view_.pixelsPerMetreX, 20000);
  // 24 inches at 16:9 and 1920 pixels across: 3614 pixels a metre.
  EXPECT_EQ(view_.SetScreenMetrics(24.0, 16, 9, 1920, 1080), 1);
  EXPECT_NEAR(view_.pixelsPerMetreX, 3614, 2);
  const int kept = view_.pixelsPerMetreX;
  struct Case {
    const char* what;
    double diagonal, aspectWidth, aspectHeight;
    int resolutionX, resolutionY;
  };
  const Case cases[] = {
      {"no size in the settings (0 - 0.2)", -0.2, 4, 3, 1920, 1080},
      {"zero diagonal", 0.0, 4, 3, 1920, 1080},
      {"no aspect", 24.0, 0, 3, 1920, 1080},
      {"no resolution", 24.0, 16, 9, 0, 1080},
      {"not a number", std::nan(""), 16, 9, 1920, 1080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(view_.SetScreenMetrics(c.diagonal, c.aspectWidth, c.aspectHeight, c.resolutionX, c.resolutionY), 0);
    EXPECT_EQ(view_.pixelsPerMetreX, kept);
  }
}

TEST_F(MapManagerViewTest, AnAttachedViewHasTheDatabaseSymbologyAndPalette) {
  EXPECT_TRUE(view_.Ready());
  ASSERT_EQ(view_.databases().size(), 1u);
  EXPECT_EQ(view_.databases().front().name, test::kS57Name);
  EXPECT_NE(view_.queryFilter(0), nullptr);
  EXPECT_NE(view_.queryFilter(2), nullptr);
  ASSERT_EQ(view_.symbologies().size(), 1u);
  EXPECT_EQ(view_.symbologies().front().name, "S52");
  EXPECT_NE(view_.palette(), nullptr);
  EXPECT_EQ(view_.displayCategory(), 2);
  EXPECT_NEAR(view_.GetScale(), 30000, 1);
  // Every drawing category: all three groups on.
  TMapViewingGroup tree;
  ASSERT_EQ(view_.GetViewingGroups(&tree), 1);
  EXPECT_TRUE(tree.IsOn(30000, false));
  uint32_t textFlags = 0;
  EXPECT_GE(view_.ApplyViewingGroups(&textFlags), 0);
  EXPECT_EQ(view_.displayCategory(), 2);
  EXPECT_EQ(textFlags & 1u, 1u);
  const struct {
    int asked, stored;
  } categories[] = {{7, 2}, {-3, 0}, {1, 1}};
  for (const auto& c : categories) {
    EXPECT_EQ(view_.SetDisplayCategory(c.asked), 1);
    EXPECT_EQ(view_.displayCategory(), c.stored);
  }
  // Detached, the view keeps its owner and attached flag.
  EXPECT_EQ(manager_.RemoveView(28), 0);
  EXPECT_EQ(manager_.RemoveView(27), 1);
  EXPECT_TRUE(manager_.views().empty());
}

TEST_F(MapManagerViewTest, CentreScaleAndRotationThroughTheAttachedView) {
  GeoPoint target{deg2nrm(10.66), deg2nrm(59.10)};
  EXPECT_EQ(view_.CenterAt(&target), 1);
  EXPECT_EQ(view_.CenterAt(&target), 0);
  EXPECT_EQ(view_.SetRotation(360.0), 0);
  EXPECT_EQ(view_.SetRotation(-361.0), 0);
  EXPECT_EQ(view_.SetRotation(-90.0), 1);
  EXPECT_EQ(view_.rotation(), 270.0);
  // Scale 0 takes the best chart's scale at the centre: the approach chart.
  EXPECT_EQ(view_.SetScale(0, 0), 1);
  EXPECT_NEAR(view_.GetScale(), 22000, 1);
  // Outside the approach chart only the overview chart covers.
  GeoPoint outside{deg2nrm(10.45), deg2nrm(59.00)};
  view_.CenterAt(&outside);
  EXPECT_EQ(view_.GetBestScale(&outside), 90000u);
  GeoPoint nowhere{deg2nrm(-40.0), deg2nrm(10.0)};
  EXPECT_EQ(view_.GetLargestChartScale(&nowhere, false), 0u);
  EXPECT_EQ(view_.GetBestScale(&nowhere), view_.scale);  // no chart: the current scale
}

TEST_F(MapManagerViewTest, CoverageAndScaleLevelsOverTwoCells) {
  GeoPoint approach{deg2nrm(10.65), deg2nrm(59.09)};
  GeoPoint overviewOnly{deg2nrm(10.45), deg2nrm(59.00)};
  std::vector<TMapScaleLevelItem> levels;
  ASSERT_EQ(view_.ComputeScaleLevels(&levels, false, &approach), 1);
  ASSERT_GE(levels.size(), 2u);
  // Band ascending: the overview chart (band 4) before the approach chart.
  EXPECT_LT(levels[0].band, levels.back().band);
  EXPECT_EQ(levels[0].scale, 90000u);
  EXPECT_EQ(levels.back().scale, 22000u);
  levels.clear();
  ASSERT_EQ(view_.ComputeScaleLevels(&levels, false, &overviewOnly), 1);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].scale, 90000u);
  EXPECT_EQ(view_.GetLargestChartScale(&approach, true), 22000u);
  EXPECT_TRUE(view_.IsOfficialChartAt(&approach));
  std::vector<std::string> bases, cells;
  ASSERT_TRUE(view_.GetCellNames(&approach, &bases, &cells, true, false, false));
  EXPECT_EQ(bases, (std::vector<std::string>{test::kS57Name}));
  // The approach chart and the tide cell share scale and coverage: on equal
  // scale the later cell (by name) is reported.
  EXPECT_EQ(cells, (std::vector<std::string>{"XX5TIDE1"}));
  bases.clear();
  EXPECT_FALSE(view_.GetCellNames(&approach, &bases, &cells, false, true, false));
}

// The manager hands a highlight to the views of an id (0: all), and
// answers 0 when no view was asked.
TEST_F(MapManagerViewTest, HighlightGoesToTheViewsOfTheId) {
  const ObjectKey island = zeza::ObjectKeyOf(zeza::MakeLongName(550, 10, 1), "XX5DEMO1");
  const std::u16string text = util::AnsiToUtf16(com::Guid::FromKey(island).ToString());
  EXPECT_EQ(manager_.HighlightObjectInViews(28, text.c_str(), 0), 0);
  EXPECT_TRUE(view_.highlightedObject().isNone());
  EXPECT_EQ(manager_.HighlightObjectInViews(0, text.c_str(), 0), 1);
  EXPECT_EQ(view_.highlightedObject(), island);
  EXPECT_EQ(manager_.HighlightObjectInViews(27, nullptr, 1), 1);
  EXPECT_TRUE(view_.highlightedObject().isNone());
}

// Reads display parameter `key` of the view as a double.
double Param(MapView& v, int key) {
  com::Variant out;
  if (v.GetDisplayParam(key, &out) != S_OK) return NAN;
  auto d = out.As<VT_R8>();
  return d ? *d : NAN;
}

TEST_F(MapManagerViewTest, SafetySettingsGoToTheirDisplayParameters) {
  SafetySettings s;
  DefaultSafetySettings(&s);
  s.SetFloat(0, 3.0f);   // shallow contour
  s.SetFloat(1, 12.0f);  // safety contour
  s.SetFloat(2, 40.0f);  // deep contour
  s.SetFloat(3, 9.5f);   // safety depth
  s.SetInt(11, 1);
  s.SetInt(16, 0);
  s.SetInt(59, 77);
  for (int version : {402, 502}) {
    SCOPED_TRACE(version);
    SetChartKernelVersionOverride(version);
    MapView v;
    ASSERT_EQ(v.Init(0, 29, nullptr), 1);
    v.ApplySafetySettings(s);
    EXPECT_EQ(Param(v, 0), 3.0);
    EXPECT_EQ(Param(v, 1), 12.0);
    EXPECT_EQ(Param(v, 2), 40.0);
    EXPECT_EQ(Param(v, 7), 9.5);
    EXPECT_EQ(Param(v, 23), 2.0);
    EXPECT_EQ(Param(v, 51), 2.0);
    EXPECT_EQ(Param(v, 52), 401769.0);
    EXPECT_EQ(Param(v, 9), 1);
    EXPECT_EQ(Param(v, 81), 0);  // whatever word 59 holds
    EXPECT_EQ(Param(v, 32), 0x7FFFFFFF);
    EXPECT_FALSE(v.settingsSwitch());
    com::Variant p101;
    if (version > 500) {
      EXPECT_EQ(Param(v, 101), 1);
      EXPECT_EQ(Param(v, 102), 1);
    } else {
      EXPECT_EQ(v.GetDisplayParam(101, &p101), 1);
    }
  }
  SetChartKernelVersionOverride(0);
}

TEST_F(MapManagerViewTest, PalettesDayDuskAndNight) {
  const struct {
    int type, manager, id;
  } cases[] = {{0, 0, 0}, {1, 3, 3}, {2, 4, 4}, {5, 4, 4}};
  std::vector<PALETTEENTRY> firstEntries[5];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_EQ(view_.SetPaletteType(c.type), 1);
    EXPECT_EQ(manager_.currentPalette(), c.manager);
    EXPECT_EQ(view_.paletteId(), static_cast<uint32_t>(c.id));
    ASSERT_NE(view_.palette(), nullptr);
    UINT n = GetPaletteEntries(view_.palette(), 0, 0, nullptr);
    ASSERT_GT(n, 10u);
    firstEntries[c.manager].resize(n);
    GetPaletteEntries(view_.palette(), 0, n, firstEntries[c.manager].data());
    for (const auto& e : firstEntries[c.manager]) {
      EXPECT_FALSE(e.peRed == 255 && e.peGreen == 255 && e.peBlue == 255);
      EXPECT_FALSE(e.peRed == 0 && e.peGreen == 0 && e.peBlue == 0);
    }
  }
  EXPECT_NE(firstEntries[0].front().peRed, firstEntries[4].front().peRed);
  // The night palette follows the .pal file: its first colour changed there.
  util::TIniFile pal(manager_.PaletteFilePath());
  std::string night = pal.ReadString("S52", "Night", "");
  ASSERT_FALSE(night.empty());
  pal.WriteString("S52", "Night", "RGB(12,34,56);" + night.substr(night.find(';') + 1));
  ASSERT_EQ(manager_.LoadPalette(4), S_OK);
  PALETTEENTRY e{};
  GetPaletteEntries(view_.palette(), 0, 1, &e);
  EXPECT_EQ(e.peRed, 12);
  EXPECT_EQ(e.peGreen, 34);
  EXPECT_EQ(e.peBlue, 56);
}

// Without the manager's palette file the colours come from the topic's own
// file, where the kernel registered the topic.
TEST_F(MapManagerViewTest, WithoutThePaletteFileTheTopicsOwnFileServes) {
  const std::string topicFile = (folder_.path() / "Color" / "S52.pal").string();
  auto firstNight = [](const std::string& file, const std::string& colour) {
    util::TIniFile pal(file);
    const std::string night = pal.ReadString("S52", "Night", "");
    ASSERT_FALSE(night.empty()) << file;
    pal.WriteString("S52", "Night", colour + night.substr(night.find(';')));
  };
  firstNight(manager_.PaletteFilePath(), "RGB(12,34,56)");
  firstNight(topicFile, "RGB(65,43,21)");
  const struct {
    const char* what;
    bool managerFile;
    uint8_t red, green, blue;
  } cases[] = {
      {"the manager's palette file", true, 12, 34, 56},
      {"the topic's own file", false, 65, 43, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.managerFile) std::filesystem::remove(manager_.PaletteFilePath());
    ASSERT_EQ(manager_.LoadPalette(4), S_OK);
    PALETTEENTRY e{};
    ASSERT_EQ(GetPaletteEntries(view_.palette(), 0, 1, &e), 1u);
    EXPECT_EQ(e.peRed, c.red);
    EXPECT_EQ(e.peGreen, c.green);
    EXPECT_EQ(e.peBlue, c.blue);
  }
}

TEST_F(MapManagerViewTest, TideSetIsListedSwitchedAndRemembered) {
  std::vector<TMapSupplementaryData> list;
  manager_.GetSupplementaryData(test::kS57Name, &list);
  auto tide = std::find_if(list.begin(), list.end(),
                           [](const TMapSupplementaryData& d) { return d.type == kTideDataType; });
  ASSERT_NE(tide, list.end());
  EXPECT_FALSE(tide->title.empty());
  EXPECT_TRUE(tide->visible);
  EXPECT_FALSE(manager_.SetSupplementaryVisible(test::kS57Name, 256, false, true));
  EXPECT_FALSE(manager_.SetSupplementaryVisible(test::kS57Name, kTideDataType, false, true));
  util::TIniFile ini(util::ProgramPath(".\\Supplementary.ini"));
  EXPECT_EQ(ini.ReadString(test::kS57Name, "183", ""), "0");
  // Closed and opened again, the database takes the stored choice.
  ASSERT_EQ(manager_.RemoveBase(test::kS57Name), 1);
  ASSERT_EQ(manager_.AddBase(test::kS57Name), 1);
  manager_.GetSupplementaryData(test::kS57Name, &list);
  tide = std::find_if(list.begin(), list.end(),
                      [](const TMapSupplementaryData& d) { return d.type == kTideDataType; });
  ASSERT_NE(tide, list.end());
  EXPECT_FALSE(tide->visible);
  EXPECT_TRUE(manager_.SetSupplementaryVisible(test::kS57Name, kTideDataType, true, true));
  EXPECT_EQ(ini.ReadString(test::kS57Name, "183", ""), "1");
  EXPECT_TRUE(manager_.ReadSupplementarySetting(test::kS57Name, kTideDataType));
  EXPECT_TRUE(manager_.HideAllSupplementaryData(test::kS57Name, false));
  EXPECT_EQ(ini.ReadString(test::kS57Name, "183", ""), "1");  // not stored
}

TEST_F(MapManagerViewTest, NearestTideStationAndItsHeight) {
  ASSERT_TRUE(manager_.tideDataAvailable());
  EXPECT_EQ(manager_.tideBaseName(), test::kS57Name);
  EXPECT_EQ(manager_.tidePorts().size(), 3u);  // the three tide stations
  const double when = util::EncodeDate(2026, 12, 17) + 6.0 / 24.0;
  manager_.SetViewingDate(true, when);
  ObjectKey id;
  std::string name;
  double height = 0;
  // Next to Kovhavn (10.662 E, 59.097 N).
  ASSERT_EQ(manager_.FindNearestTideStation(GeoPoint{deg2nrm(10.660), deg2nrm(59.096)}, &id, &name,
                                            &height),
            1);
  EXPECT_EQ(name, "Kovhavn");
  // The same as the calculator gives for that station and moment.
  com::ComPtr<zeza::IGeoObject> station;
  ASSERT_EQ(manager_.GetTideObject(id, station.ReleaseAndGetAddressOf()), 1);
  zeza::ICMCLTidalHLW* calc = manager_.tidalHeightCalculator();
  calc->SetInputTimeGMT(1);
  calc->SetOutputTimeGMT(1);
  ASSERT_EQ(calc->SetDateTime(2026, 12, 17, 6.0), S_OK);
  ASSERT_EQ(calc->SetStation(station.get()), S_OK);
  double expected = 0;
  ASSERT_EQ(calc->GetHeight(&expected), S_OK);
  EXPECT_NEAR(height, expected, 1e-9);
  EXPECT_GT(height, 1.2 - 1.7);
  EXPECT_LT(height, 1.2 + 1.7);
  // Near the series station the series station wins.
  ASSERT_EQ(manager_.FindNearestTideStation(GeoPoint{deg2nrm(10.69), deg2nrm(59.114)}, &id, &name,
                                            &height),
            1);
  EXPECT_EQ(name, "Serieholmen");
  EXPECT_NEAR(height, 0.6, 1e-6);  // 06:00 is the series' seventh sample
}

TEST_F(MapManagerViewTest, AcronymsOfTheDictionary) {
  std::vector<TMapAcronym> list;
  ASSERT_TRUE(manager_.GetAcronyms(&list));
  auto lights = std::find_if(list.begin(), list.end(), [](const TMapAcronym& a) { return a.code == 75; });
  ASSERT_NE(lights, list.end());
  EXPECT_EQ(lights->acronym, "LIGHTS");
  size_t first = list.size();
  ASSERT_TRUE(manager_.GetAcronyms(&list));
  EXPECT_EQ(list.size(), 2 * first);
}

// The chart loader window's 20 colours: the system colours, given only when
// the calibrated table of the palette (INT-1 for mode 0, S-52 otherwise) is
// there.
TEST(MapManagerColoursTest, SystemColoursOnlyWithACalibratedTable) {
  testing::TempFolder tmp{"system-colours"};
  util::SetProgramFolder(tmp.str());
  MapManager manager;
  std::vector<COLORREF> table{1, 2, 3};
  EXPECT_FALSE(manager.UpdateSystemColours(1, &table, 1)) << "no colour folder";
  EXPECT_TRUE(table.empty());
  const auto colour = [&](const char* name) { return (tmp.path() / "Color" / name).string(); };
  ASSERT_TRUE(colourfiles::WriteColourFolder(colour(""), colourfiles::SrgbDisplay()).ok());
  // Only the ready palettes of dusk are left: S-52 without INT-1.
  for (const char* name : {"DUSK.MON", "S52-DUSK.COL", "INT1-DUSK.PAL"}) std::filesystem::remove(colour(name));
  const int indexes[] = {COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_WINDOW};
  COLORREF saved[4];
  for (int i = 0; i < 4; ++i) saved[i] = GetSysColor(indexes[i]);
  const COLORREF mine[4] = {0x000011u, 0x002200u, 0x330000u, 0x444444u};
  ASSERT_TRUE(SetSysColors(4, indexes, mine));
  const struct {
    int32_t palette;
    uint8_t mode;
    bool given;
  } cases[] = {{1, 1, true}, {3, 1, true}, {1, 0, false}, {0, 0, true}, {5, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.palette) + " mode " + std::to_string(c.mode));
    table.assign(25, 7);
    EXPECT_EQ(manager.UpdateSystemColours(c.palette, &table, c.mode), c.given);
    if (!c.given) {
      EXPECT_TRUE(table.empty());
      continue;
    }
    ASSERT_EQ(table.size(), 20u);
    const std::map<size_t, COLORREF> named = {{0, mine[0]},  {7, mine[1]},  {8, mine[2]},  {15, mine[3]},
                                              {16, mine[0]}, {17, mine[2]}, {18, mine[1]}, {19, mine[3]}};
    for (size_t i = 0; i < 20; ++i) {
      auto it = named.find(i);
      EXPECT_EQ(table[i], it == named.end() ? mine[0] : it->second) << "entry " << i;
    }
  }
  SetSysColors(4, indexes, saved);
  util::SetProgramFolder("");
}

// Fake overlay renderers: the main view's overlay layers exist.
struct ReadyOverlay : AioFeatureRenderer {
  bool Draw(const zeza::GeoCanvas&, HDC) override { return true; }
  bool FillCellList(AioCellList* cells) override {
    (*cells)["GB5X01NE"].CellName = "GB5X01NE";
    return true;
  }
  bool RenderedFeatures(std::vector<AioFeature>*) override { return true; }
  bool HitTest(POINT, std::vector<AioFeatureId>*) override { return true; }
  bool SetDisplayFlags(const std::array<bool, 7>&) override { return true; }
  void Select(AioFeatureId) override {}
  void ClearSelection() override {}
};
struct OverlayLayers : AioLayerManager {
  Result MakeRenderers(std::shared_ptr<AioFeatureRenderer>* f, std::shared_ptr<AioTextRenderer>* t) override {
    *f = std::make_shared<ReadyOverlay>();
    *t = std::make_shared<ReadyOverlay>();
    return result;
  }
  Result result = Result::kAvailable;
};

// The information overlay entry of the official overlay databases: listed
// (first) only with the overlay SDK; "(S63-GB)" lists nothing else; the
// switch sets the main view's display flag, stores it, and answers whether
// the overlay is drawn.
TEST(MapManagerOverlayTest, TheOverlayEntryOfTheOfficialOverlayBases) {
  testing::TempFolder sdkDir{"overlay-sdk"};
  std::ofstream(sdkDir / "s57_senc_converter") << "#!/bin/sh\n";
  std::ofstream(sdkDir / "sdk_config.xml")
      << "<navtor_sdk><global><version><sdk_version>1.5.4</sdk_version></version></global>"
         "<tools><s57_senc_converter kind=\"path\">s57_senc_converter</s57_senc_converter></tools></navtor_sdk>";
  const struct {
    const char* name;
    bool sdk, layersReady;
    bool overlayListed, ownSetsListed;
  } cases[] = {{"(S63-GB)", true, true, true, false},  {"(S63-GB)", false, true, false, false},
               {"CAES", true, true, true, true},       {"CAES", false, true, false, true},
               {"CAES", true, false, true, true},      {test::kS57Name, true, true, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.sdk ? " with" : " without") + " the SDK" +
                 (c.layersReady ? "" : ", no overlay data"));
    sdk::base::SDKSetConfigFile((sdkDir / (c.sdk ? "sdk_config.xml" : "none.xml")).string());
    CheckSdkVersion();
    ASSERT_EQ(SdkLevel() > 0, c.sdk);
    test::ChartFolder folder(false, {}, c.name);
    ASSERT_TRUE(folder.ok()) << folder.error();
    MapManager manager;
    ASSERT_EQ(manager.Init(c.name), 1);
    auto form = test::MakeViewForm(320, 240);
    MapView view;
    auto layers = std::make_shared<OverlayLayers>();
    if (!c.layersReady) layers->result = AioLayerManager::Result::kNoOverlayData;
    view.SetAioSupport(SdkLevel(), layers);
    ASSERT_EQ(view.Init(form->Handle, 27, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
    values.scale = 30000;
    ASSERT_EQ(manager.AddView(&view, &values), 1);

    std::vector<TMapSupplementaryData> list;
    manager.GetSupplementaryData(c.name, &list);
    const bool overlayFirst = !list.empty() && list.front().type == kOverlayDataType;
    EXPECT_EQ(overlayFirst, c.overlayListed);
    EXPECT_EQ(std::count_if(list.begin(), list.end(),
                            [](const TMapSupplementaryData& d) { return d.type == kOverlayDataType; }),
              c.overlayListed ? 1 : 0);
    EXPECT_EQ(list.size() > (c.overlayListed ? 1u : 0u), c.ownSetsListed);
    if (overlayFirst) {
      EXPECT_EQ(list.front().database, c.name);
      EXPECT_EQ(list.front().title, "Admiralty Information Overlay (AIO)");
      EXPECT_EQ(list.front().description, "Information on temporary and preliminary notices to mariners.");
      EXPECT_EQ(list.front().visible, view.overlayDisplay());
    }
    if (IsOfficialOverlayBase(c.name)) {
      util::TIniFile ini(util::ProgramPath(".\\Supplementary.ini"));
      EXPECT_FALSE(manager.SetSupplementaryVisible(c.name, kOverlayDataType, false, true));
      EXPECT_FALSE(view.overlayDisplay());
      EXPECT_EQ(ini.ReadString(c.name, "80", ""), "0");
      // Drawn only when the layers exist: with the SDK and overlay data.
      EXPECT_EQ(manager.SetSupplementaryVisible(c.name, kOverlayDataType, true, true), c.sdk && c.layersReady);
      EXPECT_TRUE(view.overlayDisplay());
      EXPECT_EQ(ini.ReadString(c.name, "80", ""), "1");
      manager.GetSupplementaryData(c.name, &list);
      if (c.overlayListed) EXPECT_TRUE(list.front().visible);
    }
    manager.RemoveView(27);
    manager.UnInit();
  }
  sdk::base::SDKSetConfigFile("");
  CheckSdkVersion();
}

}  // namespace
}  // namespace kovren
