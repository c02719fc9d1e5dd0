// The chart object inspector over a real main view of the synthetic chart:
// list and single-object feeds, the refresh at the pick position, the
// caption and highlight of a chosen object, Escape and "Value
// descriptions".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "charts/forms/TCM93Inspector.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/util/Text.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/ObjectEntry.h"
#include "shell/TextFormats.h"

namespace kovren {
namespace {

using namespace vcl;

// Class codes of the synthetic approach cell.
constexpr int32_t kBuoyClass = 17;   // BOYLAT
constexpr int32_t kLandClass = 71;   // LNDARE

class ObjectInspectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    MapManagerInstance = &manager_;
    form_ = test::MakeViewForm(800, 600);
    ASSERT_EQ(view_.Init(form_->Handle, 27, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = buoy_;
    values.scale = 20000;
    values.displayCategory = 2;
    ASSERT_EQ(manager_.AddView(&view_, &values), 1);
    MainMapView = &view_;
    ObjectInspectorLink = {};
    ObjectInspectorLink.chartsReady = [] { return true; };
    ObjectInspectorLink.lastPickPosition = [this] { return pick_; };
    ObjectInspectorLink.mainHeight = [] { return 1024; };
    ObjectInspectorLink.requestRedraw = [this] { ++redraws_; };
    inspector_ = std::make_unique<TCM93Inspector>(nullptr);
  }
  void TearDown() override {
    inspector_.reset();
    ObjectInspectorLink = {};
    MainMapView = nullptr;
    MapManagerInstance = nullptr;
    manager_.RemoveView(27);
  }

  com::Variant ObjectsAt(GeoPoint p) {
    com::Variant v;
    view_.GetObjectsAt(&p, 10, &v);
    return v;
  }
  // The entries of a list as keys and class codes of their objects.
  std::vector<std::pair<ObjectKey, int32_t>> Entries(const com::Variant& v) {
    std::vector<std::pair<ObjectKey, int32_t>> out;
    const com::SafeArray* a = v.array();
    if (!a) return out;
    com::SafeArray copy = *a;
    void* data = nullptr;
    if (FAILED(copy.AccessData(&data))) return out;
    const size_t n = copy.size() * copy.GetElemsize() / zeza::ObjectEntry::kSize;
    for (size_t i = 0; i < n; ++i) {
      auto e = zeza::ObjectEntry::FromBytes(std::span<const uint8_t, zeza::ObjectEntry::kSize>(
          static_cast<const uint8_t*>(data) + i * zeza::ObjectEntry::kSize, zeza::ObjectEntry::kSize));
      auto db = zeza::GeoDatabaseHandles::Lookup(e.database);
      com::ComPtr<zeza::IGeoObject> o;
      int32_t cls = -1;
      if (db && db->GetObject(e.key, o.ReleaseAndGetAddressOf()) == S_OK) o->GetClassCode(&cls);
      out.emplace_back(e.key, cls);
    }
    copy.UnaccessData();
    return out;
  }
  // A list of one entry: the object of class `cls` at p.
  com::Variant OneObjectAt(GeoPoint p, int32_t cls, ObjectKey* key = nullptr) {
    com::Variant all = ObjectsAt(p);
    for (const auto& [k, c] : Entries(all)) {
      if (c != cls) continue;
      if (key) *key = k;
      com::SafeArray a(VT_UI1, zeza::ObjectEntry::kSize);
      void* data = nullptr;
      EXPECT_EQ(a.AccessData(&data), S_OK);
      auto bytes = zeza::ObjectEntry{FirstHandle(all), k}.ToBytes();
      std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(data));
      a.UnaccessData();
      return com::Variant::Array(std::move(a));
    }
    ADD_FAILURE() << "no object of class " << cls;
    return {};
  }
  static uint32_t FirstHandle(const com::Variant& v) {
    com::SafeArray copy = *v.array();
    void* data = nullptr;
    if (FAILED(copy.AccessData(&data))) return 0;
    auto e = zeza::ObjectEntry::FromBytes(
        std::span<const uint8_t, zeza::ObjectEntry::kSize>(static_cast<const uint8_t*>(data), 20));
    copy.UnaccessData();
    return e.database;
  }
  static std::u16string Text(const ObjectKey& k) { return util::AnsiToUtf16(com::Guid::FromKey(k).ToString()); }
  std::string RowValue(const std::string& name) {
    for (const auto& r : inspector_->XObjectInspector1->Rows())
      if (!r.heading && r.name == name) return r.value;
    return "?";
  }

  test::ChartFolder folder_;
  MapManager manager_;
  MapView view_;
  std::unique_ptr<TForm> form_;
  std::unique_ptr<TCM93Inspector> inspector_;
  GeoPoint buoy_{deg2nrm(10.675), deg2nrm(59.080)};
  GeoPoint pick_{};
  int redraws_ = 0;
};

TEST_F(ObjectInspectorTest, ListFeedSingleFeedAndTheRefresh) {
  pick_ = buoy_;
  com::Variant list = ObjectsAt(buoy_);
  const size_t listed = Entries(list).size();
  ASSERT_GE(listed, 2u);
  inspector_->Show();
  inspector_->ShowObjects(list, nullptr, false);
  EXPECT_EQ(inspector_->XObjectInspector1->ObjectCount(), static_cast<int>(listed));
  EXPECT_FALSE(inspector_->SingleObjectMode());
  // Both buttons in the options panel at the right edge.
  EXPECT_EQ(inspector_->PanelOptions->Width.get(), inspector_->sbValDescript->Width + inspector_->sbLegend->Width + 1);
  EXPECT_EQ(inspector_->PanelOptions->Left + inspector_->PanelOptions->Width, inspector_->ClientWidth.get());
  // Placed at the bottom of the main window.
  EXPECT_EQ(inspector_->Top.get(), 1024 - inspector_->Height.get());

  // One object alone: the buoy; the feed's list is used up.
  com::Variant one = OneObjectAt(buoy_, kBuoyClass);
  inspector_->ShowObjects(one, nullptr, true);
  EXPECT_TRUE(one.isEmpty());
  EXPECT_TRUE(inspector_->SingleObjectMode());
  EXPECT_EQ(inspector_->XObjectInspector1->ObjectCount(), 1);
  EXPECT_EQ(inspector_->PanelOptions->Width.get(), inspector_->sbValDescript->Width + 1);
  // The refresh leaves it alone.
  inspector_->UpdateFromView();
  EXPECT_EQ(inspector_->XObjectInspector1->ObjectCount(), 1);
  // A list feed ends it; the refresh then follows the pick position.
  com::Variant again = ObjectsAt(buoy_);
  inspector_->ShowObjects(again, nullptr, false);
  EXPECT_FALSE(inspector_->SingleObjectMode());
  pick_ = GeoPoint{deg2nrm(10.30), deg2nrm(58.50)};  // off every chart
  inspector_->UpdateFromView();
  EXPECT_EQ(inspector_->XObjectInspector1->ObjectCount(), 0);

  // A single feed of an object its database does not find stays a list.
  com::SafeArray a(VT_UI1, zeza::ObjectEntry::kSize);
  com::Variant gone = com::Variant::Array(std::move(a));
  inspector_->ShowObjects(gone, nullptr, true);
  EXPECT_FALSE(inspector_->SingleObjectMode());
  EXPECT_FALSE(gone.isEmpty());

  // The refresh does nothing while hidden or before the charts are ready.
  pick_ = buoy_;
  inspector_->Hide();
  inspector_->UpdateFromView();
  EXPECT_EQ(inspector_->XObjectInspector1->ObjectCount(), 0);
  inspector_->Show();
  ObjectInspectorLink.chartsReady = [] { return false; };
  inspector_->UpdateFromView();
  EXPECT_EQ(inspector_->XObjectInspector1->ObjectCount(), 0);
  ObjectInspectorLink.chartsReady = [] { return true; };
  inspector_->UpdateFromView();
  EXPECT_EQ(inspector_->XObjectInspector1->ObjectCount(), static_cast<int>(listed));
}

TEST_F(ObjectInspectorTest, ChosenObjectGivesCaptionAndHighlightAndEscapeClearsIt) {
  const GeoPoint land{deg2nrm(10.650), deg2nrm(59.098)};
  ObjectKey landKey, buoyKey;
  OneObjectAt(land, kLandClass, &landKey);
  OneObjectAt(buoy_, kBuoyClass, &buoyKey);
  inspector_->Show();

  // An area: its centre in the caption.
  inspector_->XObjectInspector1SelectObject(nullptr, Text(landKey));
  GeoPoint at{};
  int kind = -1;
  ASSERT_EQ(view_.GetObjectGeometry(Text(landKey).c_str(), &at, &kind, nullptr), 1);
  ASSERT_GE(kind, 2);
  const std::string centre = "Pick report - Selected object center at ";
  EXPECT_EQ(inspector_->Caption.get(), InspectorPickCaption(kind, at));
  EXPECT_EQ(inspector_->Caption.get().rfind(centre, 0), 0u) << inspector_->Caption.get();
  EXPECT_NE(inspector_->Caption.get().find("59"), std::string::npos);
  EXPECT_TRUE(view_.highlightedObject() == landKey);
  EXPECT_EQ(redraws_, 1);

  // A point: "at".
  inspector_->XObjectInspector1SelectObject(nullptr, Text(buoyKey));
  EXPECT_EQ(inspector_->Caption.get().rfind("Pick report - Selected object at ", 0), 0u);
  EXPECT_EQ(inspector_->Caption.get(),
            "Pick report - Selected object at " + FormatLatLon(std::lround(59.080 * 600000), false) + "   " +
                FormatLatLon(std::lround(10.675 * 600000), true));
  EXPECT_TRUE(view_.highlightedObject() == buoyKey);

  // Filled from the alert list in this tick: the highlight stays.
  ObjectInspectorLink.filledFromAlertList = [] { return true; };
  inspector_->XObjectInspector1SelectObject(nullptr, Text(landKey));
  EXPECT_TRUE(view_.highlightedObject() == buoyKey);
  ObjectInspectorLink.filledFromAlertList = nullptr;

  // Escape hides the window and clears the highlight; other keys go to the
  // main window.
  std::vector<WORD> forwarded;
  ObjectInspectorLink.mainKeyDown = [&](WORD& key, TShiftState) { forwarded.push_back(key); };
  WORD key = 'A';
  inspector_->FormKeyDown(nullptr, key, TShiftState());
  EXPECT_TRUE(inspector_->Visible);
  key = VK_ESCAPE;
  inspector_->FormKeyDown(nullptr, key, TShiftState());
  EXPECT_FALSE(inspector_->Visible);
  EXPECT_TRUE(view_.highlightedObject() == ObjectKey{});
  EXPECT_EQ(forwarded, std::vector<WORD>{'A'});
  // Hiding empties the control.
  EXPECT_EQ(inspector_->XObjectInspector1->ObjectCount(), 0);
}

TEST_F(ObjectInspectorTest, ValueDescriptionsChangeTheShownValuesAtOnce) {
  pick_ = buoy_;
  ObjectKey buoyKey;
  com::Variant one = OneObjectAt(buoy_, kBuoyClass, &buoyKey);
  inspector_->Show();
  inspector_->ShowObjects(one, nullptr, true);
  // The first answer already reads the value's meaning.
  EXPECT_TRUE(inspector_->sbValDescript->Down);
  EXPECT_EQ(RowValue("Colour"), "3 (red)");
  inspector_->XObjectInspector1SelectObject(nullptr, Text(buoyKey));
  // A click of the toggle: down or up, then its handler.
  auto toggle = [&] {
    inspector_->sbValDescript->Down = !inspector_->sbValDescript->Down;
    inspector_->sbValDescript->Click();
  };
  toggle();
  EXPECT_FALSE(inspector_->sbValDescript->Down);
  EXPECT_EQ(RowValue("Colour"), "3");
  // It stays up for the next feed, and a second click brings it back.
  com::Variant list = ObjectsAt(buoy_);
  inspector_->ShowObjects(list, nullptr, false);
  EXPECT_EQ(RowValue("Colour"), "3");
  toggle();
  EXPECT_TRUE(inspector_->sbValDescript->Down);
  EXPECT_EQ(RowValue("Colour"), "3 (red)");
  // With the alert dialog shown, its selection is shown again instead.
  int reshown = 0;
  ObjectInspectorLink.alertDialogShown = [] { return true; };
  ObjectInspectorLink.alertDialogShowSelection = [&] { ++reshown; };
  toggle();
  EXPECT_EQ(reshown, 1);
}

// More rows than the window holds: the wheel and the scroll bar reach the
// later rows, the keys stay the main window's (the arrows pan the chart),
// the periodic refresh keeps the place the reader scrolled to, and other
// objects start again at the top.
TEST_F(ObjectInspectorTest, RowsThatDoNotFitScrollAndStayWhereTheReaderPutThem) {
  pick_ = buoy_;
  com::Variant list = ObjectsAt(buoy_);
  inspector_->Show();
  inspector_->ShowObjects(list, nullptr, false);
  zeza::TXObjectInspector& rows = *inspector_->XObjectInspector1;
  ASSERT_TRUE(rows.Scrollable()) << rows.Rows().size() << " rows fit the window";
  EXPECT_EQ(rows.TopRow(), 0);

  std::vector<WORD> forwarded;
  ObjectInspectorLink.mainKeyDown = [&](WORD& key, TShiftState) { forwarded.push_back(key); };
  const std::vector<WORD> keys = {VK_DOWN, VK_UP, VK_END, VK_HOME, VK_NEXT, VK_PRIOR, VK_LEFT, 'A'};
  for (WORD k : keys) {
    WORD key = k;
    inspector_->FormKeyDown(nullptr, key, TShiftState());
  }
  EXPECT_EQ(forwarded, keys) << "every key but Escape is the main window's";
  EXPECT_EQ(rows.TopRow(), 0) << "the keys leave the rows";

  // The wheel, a notch towards the reader, then the refresh of the same
  // objects: the rows stay.
  TControl& input = rows;  // the paths user input takes
  EXPECT_TRUE(input.DoMouseWheel(TShiftState(), -120, TPoint(10, 10)));
  const int wheeled = rows.TopRow();
  if (wheeled == 0) {
    ADD_FAILURE() << "the wheel did not scroll";
  }
  inspector_->UpdateFromView();
  EXPECT_EQ(rows.TopRow(), wheeled);
  // A press below the scroll bar's thumb pages down.
  const int barX = rows.Width - zeza::TXObjectInspector::kScrollBarWidth / 2;
  input.DoMouseDown(mbLeft, TShiftState() << ssLeft, barX, rows.Height - 2);
  input.DoMouseUp(mbLeft, TShiftState(), barX, rows.Height - 2);
  EXPECT_GT(rows.TopRow(), wheeled);
  // Other objects (the buoy alone) begin at their first row.
  com::Variant one = OneObjectAt(buoy_, kBuoyClass);
  inspector_->ShowObjects(one, nullptr, false);
  EXPECT_EQ(rows.TopRow(), 0);
}

TEST_F(ObjectInspectorTest, LegendButtonMarksAndShowsTheLegendOnce) {
  bool shown = false, mark = false;
  int shows = 0, refreshes = 0, hides = 0;
  ObjectInspectorLink.legendShown = [&] { return shown; };
  ObjectInspectorLink.legendFromInspector = [&] { return mark; };
  ObjectInspectorLink.markLegendFromInspector = [&](bool m) { mark = m; };
  ObjectInspectorLink.showLegend = [&] { ++shows, shown = true; };
  ObjectInspectorLink.refreshLegend = [&] { ++refreshes; };
  ObjectInspectorLink.hideLegend = [&] { ++hides, shown = false; };
  inspector_->Show();
  inspector_->sbLegend->Click();
  EXPECT_TRUE(mark);
  EXPECT_EQ(shows, 1);
  inspector_->sbLegend->Click();
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(refreshes, 0);
  // A list feed refreshes the legend opened from here; hiding hides it.
  com::Variant list = ObjectsAt(buoy_);
  inspector_->ShowObjects(list, nullptr, false);
  EXPECT_EQ(refreshes, 1);
  inspector_->Hide();
  EXPECT_EQ(hides, 1);
}

}  // namespace
}  // namespace kovren
