// Geometry editing of the manual update manager: the point list made a
// geometry block (point, line, area closed and stored clockwise), the
// positions read back from a chart object's geometry, and an area committed
// to the real store and read back after the databases are opened again.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "charts/ManualUpdateAccess.h"
#include "charts/catalogue/IntGeoObject.h"
#include "charts/catalogue/IntGeoObjectBlock.h"
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/tests/ManualUpdateTestSupport.h"
#include "chartview/MapManager.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "charts/catalogue/cHtmlParser.h"
#include "platform/vcl/TComboBox.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/ManualCorrections.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IManualUpdate.h"

namespace kovren {
namespace {

using catalogue::CEdgeEntry;
using catalogue::CFaceEntry;
using catalogue::CMetricsEntry;
using catalogue::CRingEntry;

// Longitude comes first, then latitude, both in degrees. Entered and expected positions go through
// the same deg2nrm conversion, so the tests can compare points for exact equality.
GeoPoint GeometryDeg(double lon, double lat) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

// The metrics a geometry VARIANT holds.
std::unique_ptr<CMetricsEntry> ReadBlock(const com::Variant& geometry) {
  // The result is never null. A VARIANT that holds no byte array, or whose data can't be accessed,
  // gives a fresh entry, so callers check Primitive() before they follow Node(), Edges() or
  // Faces().
  auto metrics = std::make_unique<CMetricsEntry>();
  const com::SafeArray* array = geometry.array();
  if (!array || geometry.vt() != (VT_ARRAY | VT_UI1)) return metrics;
  // The data is accessed through a local copy because the caller's geometry is const.
  com::SafeArray copy = *array;
  void* data = nullptr;
  if (FAILED(copy.AccessData(&data))) return metrics;
  // The span points straight into the array's data, so the block has to be parsed before
  // UnaccessData.
  catalogue::ReadGeometryBlock(*metrics, std::span<const uint8_t>(static_cast<const uint8_t*>(data), copy.size()));
  copy.UnaccessData();
  return metrics;
}

// Copies the edge's points in stored order, whatever its flags say about direction. The edge must
// not be null.
std::vector<GeoPoint> EdgePoints(const CEdgeEntry* e) { return {e->points, e->points + e->pointCount}; }

// A chart object that only hands out a geometry block.
class GeometryOnlyObject final : public com::ComObject<zeza::IGeoObject> {
 public:
  GeometryOnlyObject(int32_t kind, std::vector<uint8_t> block) : kind_(kind), block_(std::move(block)) {}
  // Apart from the geometry kind and the geometry block, the getters here fail. LoadPositions must
  // therefore manage with those two answers, and a change that made it depend on the key, class or
  // coordinates would show up in PositionsReadFromTheObjectsGeometry.
  HRESULT GetDatabase(zeza::IGeoDatabase**) override { return E_NOTIMPL; }
  HRESULT GetDataSet(zeza::IGeoDataSet**) override { return E_NOTIMPL; }
  HRESULT GetKey(ObjectKey*) override { return E_NOTIMPL; }
  HRESULT GetClassCode(int32_t*) override { return E_NOTIMPL; }
  HRESULT GetClassAcronym(std::u16string*) override { return E_NOTIMPL; }
  HRESULT GetGeometryKind(int32_t* kind) override {
    *kind = kind_;
    return S_OK;
  }
  HRESULT GetCoordinates(com::SafeArray*) override { return E_NOTIMPL; }
  HRESULT GetGeometryBlock(com::SafeArray* block) override {
    // A new array is filled on each call and moved out to the caller, so block_ stays whole and
    // the object can be asked again.
    com::SafeArray a(VT_UI1, static_cast<uint32_t>(block_.size()), 0);
    void* data = nullptr;
    a.AccessData(&data);
    std::copy(block_.begin(), block_.end(), static_cast<uint8_t*>(data));
    a.UnaccessData();
    *block = std::move(a);
    return S_OK;
  }
  HRESULT GetBounds(GeoRect*) override { return E_NOTIMPL; }
  HRESULT GetAttribute(int32_t, zeza::IGeoAttribute**) override { return E_NOTIMPL; }
  HRESULT GetAttributes(zeza::IEnumGeoAttributes**) override { return E_NOINTERFACE; }
  HRESULT GetProperty(int32_t, com::Variant*) override { return E_INVALIDARG; }
  HRESULT GetMaster(zeza::IGeoObject**) override { return E_FAIL; }
  HRESULT GetRelations(zeza::IEnumGeoObjectRelations**) override { return E_NOTIMPL; }
  HRESULT Fit(const RECT*, zeza::IGeoProjection*) override { return E_NOTIMPL; }
  HRESULT GetScreenMetrics(zeza::IGeoProjection*, const RECT*, TMapMetrics*) override { return E_NOTIMPL; }

 private:
  int32_t kind_;
  std::vector<uint8_t> block_;
};

// Gives each test a window, a manager attached to its controls and scripted dialogs, with no
// MapManager or chart database. BuildGeometry and LoadPositions depend on the global FormMU, so a
// test chooses the kind of object through window_->m_geometryKind and plays a missing window by
// clearing FormMU.
class ManualUpdateGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<TFormMU>(nullptr);
    FormMU = window_.get();
    test::AttachWindowControls(manager_, *window_);
  }
  // TearDown runs before the fixture's members are destroyed, so the global stops pointing at the
  // window while the window still exists.
  void TearDown() override { FormMU = nullptr; }
  // The texts stand in the order the dialogs were requested, counted from the last time Requests
  // was cleared.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& r : dialogs_.Requests) texts.push_back(r.text);
    return texts;
  }

  // Members are destroyed in reverse order: the manager goes first, while the window whose
  // controls it was given still exists, and the scripted dialogs go last.
  vcl::ScriptedDialogs dialogs_;
  std::unique_ptr<TFormMU> window_;
  ManualUpdateManager manager_;
};

TEST_F(ManualUpdateGeometryTest, TooFewPointsAreRefusedWithTheirTexts) {
  struct Case {
    int32_t kind;
    size_t points;
    bool closed;  // the first point repeated at the end
    const char* text;
  };
  const char* shortArea = "Sorry, but it's impossible to save area object with less than three coordinates";
  // Each row sits one point below the minimum for its kind: one for a point (0), two for a line
  // (1), three for an area (2). In the last row the list is A, B, A, which has three entries but
  // two corners, so counting entries alone would wrongly let it through.
  const Case cases[] = {
      {0, 0, false, "Sorry, but it's impossible to save object without coordinates"},
      {1, 1, false, "Sorry, but it's impossible to save line object with less than two coordinates"},
      {2, 2, false, shortArea},
      // An area the operator closed on two corners is no area either.
      {2, 2, true, shortArea},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    window_->m_geometryKind = c.kind;
    std::vector<GeoPoint> points;
    // The latitude alternates between 59.10 and 59.09, so neighbouring points differ in both
    // coordinates.
    for (size_t i = 0; i < c.points; ++i) points.push_back(GeometryDeg(10.6 + 0.01 * i, 59.1 - 0.01 * (i % 2)));
    if (c.closed) points.push_back(points.front());
    com::Variant geometry;
    int32_t primitive = 0;
    // Requests collects over the whole test, so it is emptied for each case; otherwise the texts
    // of earlier rows would be compared too.
    dialogs_.Requests.clear();
    EXPECT_FALSE(manager_.BuildGeometry(&points, &geometry, &primitive));
    EXPECT_EQ(Messages(), std::vector<std::string>{c.text});
    // A refusal leaves the operator's list as it was: nothing is appended to close it, and the
    // closing point of the last row is not taken away.
    EXPECT_EQ(points.size(), c.points + (c.closed ? 1 : 0));
  }
  // Without the window, or without a place for the geometry: refused quietly.
  std::vector<GeoPoint> one{GeometryDeg(10.6, 59.1)};
  com::Variant geometry;
  int32_t primitive = 0;
  // The last row left its message here, and the check below needs an empty list to show that these
  // refusals ask nothing.
  dialogs_.Requests.clear();
  EXPECT_FALSE(manager_.BuildGeometry(&one, nullptr, &primitive));
  FormMU = nullptr;
  EXPECT_FALSE(manager_.BuildGeometry(&one, &geometry, &primitive));
  EXPECT_TRUE(dialogs_.Requests.empty());
}

TEST_F(ManualUpdateGeometryTest, PointAndLineBlocks) {
  // A point object keeps its first point only.
  window_->m_geometryKind = 0;
  std::vector<GeoPoint> points{GeometryDeg(10.65, 59.08), GeometryDeg(10.66, 59.09), GeometryDeg(10.67, 59.10)};
  com::Variant geometry;
  int32_t primitive = 0;
  ASSERT_TRUE(manager_.BuildGeometry(&points, &geometry, &primitive));
  // The primitive is the window's geometry kind plus one: 0 gives 1 for a point, 1 gives 2 for a
  // line and 2 gives 3 for an area.
  EXPECT_EQ(primitive, 1);
  auto metrics = ReadBlock(geometry);
  ASSERT_EQ(metrics->Primitive(), 1);
  ASSERT_NE(metrics->Node(), nullptr);
  EXPECT_EQ(metrics->Node()->position, points[0]);

  // A line is one edge of all points in the operator's order.
  window_->m_geometryKind = 1;
  // The same list is used again, so this also shows that building the point did not cut the list
  // down to its first entry.
  ASSERT_TRUE(manager_.BuildGeometry(&points, &geometry, &primitive));
  EXPECT_EQ(primitive, 2);
  metrics = ReadBlock(geometry);
  ASSERT_EQ(metrics->Primitive(), 2);
  ASSERT_EQ(metrics->Edges()->count, 1u);
  EXPECT_EQ(metrics->Edges()->first->flags, catalogue::kLineEdgeFlags);
  EXPECT_EQ(EdgePoints(metrics->Edges()->first), points);
  // Only areas are closed; a line's list keeps its three points.
  EXPECT_EQ(points.size(), 3u);
}

TEST_F(ManualUpdateGeometryTest, AreaIsClosedAndStoredClockwise) {
  window_->m_geometryKind = 2;
  // Clockwise with north up: north, south-east, south-west.
  const std::vector<GeoPoint> clockwise{GeometryDeg(10.65, 59.11), GeometryDeg(10.70, 59.05), GeometryDeg(10.60, 59.05)};
  struct Case {
    const char* name;
    std::vector<GeoPoint> entered;
    bool reversed;
  };
  const Case cases[] = {
      {"clockwise", clockwise, false},
      {"counter-clockwise", {clockwise[0], clockwise[2], clockwise[1]}, true},
      {"already closed", {clockwise[0], clockwise[1], clockwise[2], clockwise[0]}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // BuildGeometry may append to the list it is given, so each case works on a copy of its
    // entered points.
    std::vector<GeoPoint> points = c.entered;
    com::Variant geometry;
    int32_t primitive = 0;
    ASSERT_TRUE(manager_.BuildGeometry(&points, &geometry, &primitive));
    EXPECT_EQ(primitive, 3);
    // The window's list is closed and keeps the operator's order.
    std::vector<GeoPoint> closed{c.entered[0], c.entered[1], c.entered[2], c.entered[0]};
    // Three entered corners become four points, while the list that already ends on its first
    // corner stays at four and does not get a second closing point.
    EXPECT_EQ(points, closed);
    auto metrics = ReadBlock(geometry);
    ASSERT_EQ(metrics->Primitive(), 3);
    ASSERT_EQ(metrics->Faces()->count, 1u);
    const CRingEntry* ring = metrics->Faces()->first->rings.first;
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->edges.count, 1u);
    EXPECT_EQ(ring->edges.first->flags, catalogue::kAreaEdgeFlags);
    const std::vector<GeoPoint> stored = EdgePoints(ring->edges.first);
    std::vector<GeoPoint> expected = closed;
    // Turning the closed list round keeps its start: north, south-west, south-east, north becomes
    // north, south-east, south-west, north.
    if (c.reversed) expected.assign(closed.rbegin(), closed.rend());
    EXPECT_EQ(stored, expected);
    // An orientation of 1 stands for clockwise. The stored points include the closing one, so the
    // count passed here is four.
    EXPECT_EQ(catalogue::RingOrientation(stored.data(), static_cast<uint32_t>(stored.size())), 1);
  }
  // A list passed as const is not closed.
  const std::vector<GeoPoint> open = clockwise;
  com::Variant geometry;
  int32_t primitive = 0;
  // Three open corners already meet the minimum for an area, so the call succeeds although the
  // caller's list gets no closing point.
  EXPECT_TRUE(manager_.BuildGeometry(&open, &geometry, &primitive));
  EXPECT_EQ(open.size(), 3u);
}

TEST_F(ManualUpdateGeometryTest, PositionsReadFromTheObjectsGeometry) {
  const GeoPoint a = GeometryDeg(10.60, 59.10), b = GeometryDeg(10.70, 59.10), c = GeometryDeg(10.70, 59.05), d = GeometryDeg(10.60, 59.05);
  // An area whose ring is two edges, the second running backwards, and a
  // second ring flagged to be left out.
  CMetricsEntry area(3);
  auto* face = new CFaceEntry;
  area.Faces()->Append(face);
  auto* ring = new CRingEntry;
  face->rings.Append(ring);
  const GeoPoint first[] = {a, b, c};
  const GeoPoint second[] = {a, d, c};  // c -> d -> a in ring order
  ring->edges.Append(new CEdgeEntry(0x18, 3, first));
  // The points are stored as a, d, c, and the flag makes the reader take them from the back, so
  // the ring goes on from c, where the first edge ended.
  ring->edges.Append(new CEdgeEntry(0x18 | catalogue::kEdgeReversed, 3, second));
  auto* skipped = new CRingEntry;
  skipped->flags = 0x2;
  const GeoPoint hole[] = {GeometryDeg(10.65, 59.08), GeometryDeg(10.66, 59.08), GeometryDeg(10.66, 59.07), GeometryDeg(10.65, 59.08)};
  skipped->edges.Append(new CEdgeEntry(0x18, 4, hole));
  face->rings.Append(skipped);

  CMetricsEntry line(2);
  // The two edges share no end point, so the expected list is simply one edge after the other, a,
  // b, c, d.
  const GeoPoint part1[] = {a, b};
  const GeoPoint part2[] = {c, d};
  line.Edges()->Append(new CEdgeEntry(8, 2, part1));
  line.Edges()->Append(new CEdgeEntry(8, 2, part2));

  CMetricsEntry point(1);
  point.Node()->position = c;

  struct Case {
    const char* name;
    int32_t kind;
    const CMetricsEntry* metrics;
    // This is the window's kind, numbered from 0, that LoadPositions has to set; the kind field
    // above is what the chart object itself reports.
    int32_t geometryKind;
    std::vector<GeoPoint> expected;
  };
  // The area's two edges give a, b, c and c, d, a. The shared corner c stays in twice, while the
  // final a, which only closes the ring, is dropped, leaving five points. None of the flagged
  // ring's points appear.
  const Case cases[] = {
      {"area", zeza::GEOKIND_AREA, &area, 2, {a, b, c, c, d}},
      {"line", zeza::GEOKIND_LINE, &line, 1, {a, b, c, d}},
      {"point", zeza::GEOKIND_POINT, &point, 0, {c}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto object = com::MakeCom<GeometryOnlyObject>(k.kind, catalogue::WriteGeometryBlock(*k.metrics));
    // The list starts with a stray point so that the comparison fails if LoadPositions adds to the
    // list instead of replacing it.
    std::vector<GeoPoint> points{GeometryDeg(1, 1)};
    // No object has kind -1, so the check after the call proves that LoadPositions set the value.
    window_->m_geometryKind = -1;
    ASSERT_TRUE(manager_.LoadPositions(object.get(), &points));
    EXPECT_EQ(window_->m_geometryKind, k.geometryKind);
    EXPECT_EQ(points, k.expected);
  }
  // Without the window nothing is read.
  FormMU = nullptr;
  // The object and its block are valid, so the refusal can only come from the missing window.
  auto object = com::MakeCom<GeometryOnlyObject>(zeza::GEOKIND_POINT, catalogue::WriteGeometryBlock(point));
  std::vector<GeoPoint> points;
  EXPECT_FALSE(manager_.LoadPositions(object.get(), &points));
}

TEST_F(ManualUpdateGeometryTest, ModifyMetricsNeedsAListAndAnObject) {
  EXPECT_FALSE(manager_.BeginGeometryEdit(ObjectKey{}, nullptr));
  std::vector<GeoPoint> points;
  EXPECT_FALSE(manager_.BeginGeometryEdit(ObjectKey{}, &points));
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Could not find geo info for the object.",
                            "There is no selected object! \n\rTo select an object please select an update "
                            "object on the history tree."}));
  // A refused edit must leave the edit mode at 0; a successful BeginGeometryEdit sets it to 4, as
  // the buoy in ModifyMetricsOfAChartObject shows.
  EXPECT_EQ(manager_.m_editMode, 0);
}

// A point, a line and an area entered counter-clockwise, committed to the
// store of the chart database and read back after the databases were
// opened again: the point and the line as entered, the area's ring
// clockwise (the operator's corners in reverse).
TEST(ManualUpdateGeometryStore, ReadBackAfterReopening) {
  // The folder is declared first so that it is destroyed last, after the chart managers working on
  // its files.
  test::ChartFolder folder;
  ASSERT_TRUE(folder.ok()) << folder.error();
  auto window = std::make_unique<TFormMU>(nullptr);
  FormMU = window.get();
  ManualUpdateManager manager;
  const GeoPoint north = GeometryDeg(10.65, 59.11), southWest = GeometryDeg(10.61, 59.07),
                 southEast = GeometryDeg(10.69, 59.07);
  struct Case {
    int32_t kind;
    const char* acronym;
    std::vector<GeoPoint> entered;
    std::vector<GeoPoint> read;
  };
  // The area is entered north, south-west, south-east, which is counter-clockwise. BuildGeometry
  // closes it and stores north, south-east, south-west, north; LoadPositions then drops the
  // closing point, which leaves the three corners in the last column.
  const Case cases[] = {
      {0, "BOYLAT", {southWest}, {southWest}},
      {1, "NAVLNE", {north, southWest, southEast}, {north, southWest, southEast}},
      {2, "RESARE", {north, southWest, southEast}, {north, southEast, southWest}},
  };
  ObjectKey dataSet;
  // The cell name fills bytes 8 to 15 of the key. It is exactly eight characters long, so no
  // terminator is copied.
  std::memcpy(dataSet.bytes.data() + 8, "XX5DEMO1", 8);
  {
    // The first manager lives only in this block. The reading below goes through a second manager
    // that opens the databases anew, so it sees what was committed and not what the first one held
    // in memory.
    MapManager maps;
    MapManagerInstance = &maps;
    ASSERT_EQ(maps.Init(test::kS57Name), 1);
    com::ComPtr<zeza::IManualUpdate> update;
    ASSERT_EQ(charts::GetManualUpdateInterface(update.ReleaseAndGetAddressOf(), test::kS57Name), S_OK);
    com::ComPtr<zeza::IGeoDatabase> database;
    ASSERT_EQ(update->GetDatabase(database.ReleaseAndGetAddressOf(), nullptr), S_OK);
    auto dictionary = database.As<zeza::IGeoDatabaseDictionary>();
    ASSERT_TRUE(dictionary);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.acronym);
      int32_t classCode = 0;
      // Class codes are looked up by acronym in the database's own dictionary, so the test does
      // not depend on their numbers.
      ASSERT_EQ(dictionary->GetClassCode(c.acronym, &classCode), S_OK);
      window->m_geometryKind = c.kind;
      std::vector<GeoPoint> points = c.entered;
      com::Variant geometry;
      int32_t primitive = 0;
      ASSERT_TRUE(manager.BuildGeometry(&points, &geometry, &primitive));
      ObjectKey created;
      // Operation 1 adds an object, so no existing object key is passed. The attribute count is 0
      // with null lists, and the primitive has to be the one BuildGeometry returned together with
      // this geometry.
      ASSERT_EQ(update->Update(&dataSet, nullptr, 1, classCode, 0, nullptr, nullptr, primitive, &geometry, &created),
                S_OK);
    }
    // One commit covers all three additions to the dataset.
    ASSERT_EQ(update->Commit(&dataSet), S_OK);
    update = nullptr;
    database = nullptr;
    maps.UnInit();
  }
  MapManager maps;
  MapManagerInstance = &maps;
  ASSERT_EQ(maps.Init(test::kS57Name), 1);
  {
    // The interface pointers live in this block so that they are released before UnInit closes the
    // databases.
    com::ComPtr<zeza::IManualUpdate> update;
    ASSERT_EQ(charts::GetManualUpdateInterface(update.ReleaseAndGetAddressOf(), test::kS57Name), S_OK);
    com::ComPtr<zeza::IEnumGeoObjects> updates;
    ASSERT_EQ(update->EnumUpdates(&dataSet, updates.ReleaseAndGetAddressOf()), S_OK);
    // The updates are expected back in the order they were added, so each Next is matched with the
    // case of the same position.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.acronym);
      zeza::IGeoObject* raw = nullptr;
      ASSERT_EQ(updates->Next(&raw), S_OK);
      com::ComPtr<zeza::IGeoObject> object;
      // Next hands over a reference of its own; Attach takes it without adding another, so the
      // ComPtr releases it exactly once.
      object.Attach(raw);
      std::vector<GeoPoint> read;
      window->m_geometryKind = -1;
      ASSERT_TRUE(manager.LoadPositions(object.get(), &read));
      EXPECT_EQ(window->m_geometryKind, c.kind);
      EXPECT_EQ(read, c.read);
    }
  }
  maps.UnInit();
  MapManagerInstance = nullptr;
  FormMU = nullptr;
}

// Modify Metrics on chart objects of the demo cell: the buoy's position
// becomes the point list; the depth area may not be edited. It needs the
// feature loading and the edit state of the selection, and is skipped
// where they are not built.
TEST(ManualUpdateGeometryStore, ModifyMetricsOfAChartObject) {
  test::ChartFolder folder;
  ASSERT_TRUE(folder.ok()) << folder.error();
  MapManager maps;
  MapManagerInstance = &maps;
  ASSERT_EQ(maps.Init(test::kS57Name), 1);
  auto window = std::make_unique<TFormMU>(nullptr);
  FormMU = window.get();
  catalogue::cHtmlParser types;
  ASSERT_TRUE(types.ReadFile(std::string(KOVREN_SOURCE_DIR) + "/charts/catalogue/ManUpdate.htm"));
  vcl::ScriptedDialogs dialogs;
  {
    // The inner block ends the manager, the interface pointers and the loaded feature while the
    // databases are still open, and before the globals are cleared.
    ManualUpdateManager manager;
    // After the manager, which makes a catalogue of its own.
    MUCatalogue = &types;
    test::AttachWindowControls(manager, *window);
    // BeginGeometryEdit is given a key but no database name, so the window's database box has to
    // have this database chosen.
    window->ComboMUDatabase->Items->Add(test::kS57Name);
    window->ComboMUDatabase->ItemIndex = 0;
    // The buoy is feature 50 of the cell and the depth area is feature 21.
    const ObjectKey buoy = zeza::ObjectKeyOf(zeza::MakeLongName(550, 50, 1), "XX5DEMO1");
    const ObjectKey depthArea = zeza::ObjectKeyOf(zeza::MakeLongName(550, 21, 1), "XX5DEMO1");
    com::ComPtr<zeza::IManualUpdate> update;
    ASSERT_EQ(charts::GetManualUpdateInterface(update.ReleaseAndGetAddressOf(), test::kS57Name), S_OK);
    com::ComPtr<zeza::IGeoDatabase> database;
    ASSERT_EQ(update->GetDatabase(database.ReleaseAndGetAddressOf(), nullptr), S_OK);
    com::ComPtr<zeza::IGeoObject> object;
    ASSERT_EQ(database->GetObject(buoy, object.ReleaseAndGetAddressOf()), S_OK);
    catalogue::CGeoFeature loaded;
    if (LoadWithRelations(loaded, object.get()) < 0 ||
        manager.GetEditState(buoy, database.get()) != ObjectEditState::Editable) {
      // GTEST_SKIP returns from the test at once, so the clean-up at the end is not reached. The
      // globals are cleared here because they point at locals of this function.
      MUCatalogue = nullptr;
      FormMU = nullptr;
      MapManagerInstance = nullptr;
      GTEST_SKIP() << "feature loading or edit state not built here";
    }
    // Two stray points and the area kind are set beforehand, so the single position and the kind 0
    // checked below can only come from the buoy.
    std::vector<GeoPoint> points{GeometryDeg(1, 1), GeometryDeg(2, 2)};
    window->m_geometryKind = 2;
    ASSERT_TRUE(manager.BeginGeometryEdit(buoy, &points));
    EXPECT_EQ(points, (std::vector<GeoPoint>{GeometryDeg(10.675, 59.080)}));
    EXPECT_EQ(window->m_geometryKind, 0);
    EXPECT_EQ(manager.m_editMode, 4);
    // The object being edited is kept as the manager's work feature, along with the edit mode.
    EXPECT_EQ(manager.m_workFeature.key, buoy);
    EXPECT_TRUE(dialogs.Requests.empty());

    // The buoy left the mode at 4. It is put back to 0 so that the last check shows the refused
    // depth area did not start an edit.
    manager.m_editMode = 0;
    EXPECT_FALSE(manager.BeginGeometryEdit(depthArea, &points));
    // The buoy's edit raised no dialog, so the one request here belongs to the depth area.
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].text, "Editing of Object is forbidden");
    EXPECT_EQ(manager.m_editMode, 0);
  }
  MUCatalogue = nullptr;
  FormMU = nullptr;
  maps.UnInit();
  MapManagerInstance = nullptr;
}

}  // namespace
}  // namespace kovren
