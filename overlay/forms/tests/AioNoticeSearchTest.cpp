// The notice search over a real overlay database: the three switches, the
// (P) and (EP) markers, case, cells that are not available, the cell list
// cut at its separators, and the envelope centre across 180 degrees.
#include <gtest/gtest.h>

#include "overlay/forms/cEcsAioInspectorPanel.h"
#include "overlay/tests/OverlayTestSupport.h"
#include "platform/util/Text.h"
#include "platform/vcl/TEdit.h"

namespace kovren {
namespace {

constexpr const char* kSearchNotices =
    "cell GB800003 scale=90000 agency=540\n"
    "aioprl area 10.3,55 10.4,55 10.4,55.1 OBJNAM=\"P 7/26 (EP) Survey\" ENCAFF=\"GB5X01SW, GB5X02;GB5X03\"\n"
    "aioprl area 10.5,55 10.6,55 10.6,55.1 OBJNAM=\"P 8/26 (P) Survey\" ENCAFF=\"GB5X02\"\n"
    "aioprl area 10.7,55 10.8,55 10.8,55.1 OBJNAM=\"P 9/26 Survey\" ENCAFF=\"GB5X03\"\n"
    "aiotmp area 11,55 11.2,55 11.2,55.1 OBJNAM=\"T 5/26 Survey\" ENCAFF=\"FR1234\"\n"
    "aiotmp area 11.4,55 11.6,55 11.6,55.1 OBJNAM=\"T 6/26 Survey\" ENCAFF=\"GB5X01SW\"\n";

TEST(AioNoticeSearch, SwitchesMarkersCaseAndAvailableCells) {
  navtor::test::SdkInstall sdk;
  sdk.InstallOverlay({kSearchNotices});
  std::string shownName;
  cEcsAioInspectorPanel panel(AioInspectorControls{});
  panel.controls.showFound = [&](GeoPoint, const std::vector<sdk::SDKRefPtr<sdk::gdb::IFeature>>& found,
                                 sdk::gdb::ObjectID) {
    shownName.clear();
    sdk::SDKRefPtr<sdk::gdb::IAttributeCollection> a;
    sdk::SDKRefPtr<sdk::gdb::IAttribute> name;
    sdk::SDKAnyHandler v;
    if (found.size() == 1 && found[0]->GetAttributes(a.Put()) == sdk::SDK_OK &&
        a->GetAttributeByCode(116, name.Put()) == sdk::SDK_OK && name->GetValue(v.Get()) == sdk::SDK_OK)
      shownName = util::Utf16ToAnsi(v.String());
  };
  const std::vector<std::string> gb = {"GB5X01SW", "GB5X02", "GB5X03"};
  struct Case {
    const char* text;
    bool t, p, ep;
    const char* found;  // "" for nothing
  } cases[] = {
      {"Survey", true, true, true, "T 6/26 Survey"},  // stored order; T 5/26's only cell is not available
      {"P ", true, true, true, "P 7/26 (EP) Survey"},
      {"Survey", false, true, false, "P 8/26 (P) Survey"},  // P without EP passes the (EP) notice over
      {"Survey", false, false, true, "P 7/26 (EP) Survey"},
      {"8/26", false, false, true, ""},                     // EP alone: a (P) notice is not found
      {"9/26", false, false, true, "P 9/26 Survey"},        // neither marker: found with EP
      {"survey", true, true, true, ""},                     // the comparison keeps case
      {"5/26", true, false, false, ""},                     // its only cell is not available
      {"T ", true, false, false, "T 6/26 Survey"},          // ...so the next T notice
      {"Survey", false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.t ? " T" : "") + (c.p ? " P" : "") + (c.ep ? " EP" : ""));
    shownName.clear();
    double lon = 0, lat = 0;
    std::vector<std::string> cells;
    const bool found = panel.FindNotice(c.text, &lon, &lat, gb, &cells, c.t, c.p, c.ep);
    EXPECT_EQ(found, *c.found != 0);
    EXPECT_EQ(shownName, c.found);
    if (std::string(c.found) == "P 7/26 (EP) Survey") {
      EXPECT_EQ(cells, (std::vector<std::string>{"GB5X01SW", "GB5X02", "GB5X03"}));
      EXPECT_NEAR(lon, 10.35, 1e-6);
      EXPECT_NEAR(lat, 55.05, 1e-6);
    }
    if (!found) EXPECT_TRUE(cells.empty());
  }
  double lon = 0, lat = 0;
  std::vector<std::string> cells;
  EXPECT_FALSE(panel.FindNotice("Survey", &lon, &lat, {}, &cells, true, true, true)) << "no available cells";
}

TEST(AioNoticeSearch, EnvelopeCentres) {
  struct Case {
    double w, s, e, n, lon, lat;
  } cases[] = {
      {179, 10, -179, 12, 180, 11},
      {10, 50, 20, 50, 15, 50},
      {-5, 1, -5, 3, -5, 2},
      {350, 0, 10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    double lon = 0, lat = 0;
    AioEnvelopeCentreDegrees(c.w, c.s, c.e, c.n, &lon, &lat);
    EXPECT_DOUBLE_EQ(lon, c.lon) << c.w << " " << c.e;
    EXPECT_DOUBLE_EQ(lat, c.lat);
  }
}

// Without the SDK the cell list says so; with it, the database's cell.
TEST(AioCellStatus, DisabledWithoutTheSdkListedWithIt) {
  vcl::TMemo memo(nullptr);
  AioInspectorControls c;
  c.MemoDatasets = &memo;
  {
    cEcsAioInspectorPanel panel(c);
    panel.FillCellList();
    ASSERT_EQ(memo.Lines->Count.get(), 1);
    EXPECT_EQ(memo.Lines->Strings[0].get(), "AIO is disabled");
  }
  navtor::test::SdkInstall sdk;
  sdk.InstallOverlay({"cell GB800009 scale=90000 agency=540\n"
                      "aiotmp area 10,55 10.2,55 10.2,55.1 OBJNAM=\"T 1/26\" ENCAFF=\"GB5X01SW\"\n"});
  cEcsAioInspectorPanel panel(c);
  panel.FillCellList();
  ASSERT_EQ(memo.Lines->Count.get(), 3);
  EXPECT_EQ(memo.Lines->Strings[2].get().substr(0, 9), "GB800009 ");
}

}  // namespace
}  // namespace kovren
