// The route generator dialog offscreen, over the chart kernel's generator
// bound to a cell of two channels: showing and hiding, the typed port
// search, stops and their marks, the position edits, the preview with its
// fallback and creating the route with its lanes.
#include "links/forms/TCRoutesDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "chartview/KernelAccess.h"
#include "links/CRoutesManager.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/WinUser.h"
#include "platform/com/SafeArray.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/RouteGenerator.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "routes/RouteTypes.h"
#include "shell/Settings.h"
#include "testsupport/TempFolder.h"
#include "texts/LanguageSwitch.h"
#include "texts/LngTexts.h"

namespace kovren {
namespace {

using namespace vcl;

// Land west and east, an island with a 4 m channel west of it and a 12 m
// one east of it, 20 m water north and south.
constexpr const char* kChannelsCell =
    "cell XX5DLG01 scale=22000\n"
    "M_COVR area 10.00,59.00 10.10,59.00 10.10,59.10 10.00,59.10 CATCOV=1 id=1\n"
    "LNDARE area 10.000,59.00 10.020,59.00 10.020,59.10 10.000,59.10 id=10\n"
    "LNDARE area 10.080,59.00 10.100,59.00 10.100,59.10 10.080,59.10 id=11\n"
    "LNDARE area 10.045,59.03 10.055,59.03 10.055,59.07 10.045,59.07 id=12\n"
    "DEPARE area 10.020,59.00 10.080,59.00 10.080,59.03 10.020,59.03 DRVAL1=20 DRVAL2=50 id=20\n"
    "DEPARE area 10.020,59.07 10.080,59.07 10.080,59.10 10.020,59.10 DRVAL1=20 DRVAL2=50 id=21\n"
    "DEPARE area 10.020,59.03 10.045,59.03 10.045,59.07 10.020,59.07 DRVAL1=4 DRVAL2=10 id=22\n"
    "DEPARE area 10.055,59.03 10.080,59.03 10.080,59.07 10.055,59.07 DRVAL1=12 DRVAL2=20 id=23\n";

GeoPoint Deg(double lat, double lon) { return GeoPoint{deg2nrm(lon), deg2nrm(lat)}; }

class TCRoutesDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    SetChartKernelVersionOverride(502);
    std::filesystem::create_directories(folder_ / "cells");
    auto cells = zeza::tools::WriteS57Cells(kChannelsCell, (folder_ / "cells").string());
    ASSERT_TRUE(cells) << cells.error();
    db_ = zeza::GeoDatabase::Create();
    ASSERT_EQ(db_->OpenFolder((folder_ / "db").string(), "(S57)", true), S_OK);
    ASSERT_TRUE(zeza::ImportS57Cell(*db_->store(), cells->front()));
    std::ofstream(folder_ / "db/zovidiz-ports.txt")
        << "Bergen;Norway;59.09;10.04;12;8;3\n"
           "Bekkestua;Norway;59.095;10.06;8;1;1\n"
           "Berwick;United Kingdom;59.09;10.07;0;2;1\n"
           "Sandvika;Norway;59.01;10.04;20;4;1\n"
           "Landlocked;Norway;59.05;10.01;20;4;1\n";
    std::ofstream(folder_ / "db/zovidiz-passages.txt") << "West Sound;0;59.03,10.02 59.03,10.045 59.07,10.045 59.07,10.02\n";
    CRoutesMgr = new CRoutesManager;
    own_ = Deg(59.01, 10.06);
    CRoutesDlgHooks& h = CRoutesDlgLink;
    h = {};
    h.draughtDm = [this] { return draughtDm_; };
    h.ownShipPosition = [this] { return own_; };
    h.messageBox = [this](const std::string& text, const std::string& caption, int) {
      boxes_.push_back(caption + ": " + text);
      return IDYES;
    };
    h.beginNewRoute = [this] {
      ActiveRoute = &route_;
      route_.number = 0;
      route_.count = 0;
      return true;
    };
    h.addRoutePoint = [this](GeoPoint p, uint16_t lane) {
      added_.push_back({p, lane});
      return true;
    };
    h.finishRoute = [this] { ++finished_; };
    h.setRestrictionDrawState = [this](int s) { drawState_ = s; };
    dlg_ = new TCRoutesDlg(nullptr);
  }
  void TearDown() override {
    if (dlg_) dlg_->Free();
    delete CRoutesMgr;
    CRoutesMgr = nullptr;
    CRoutesDlgLink = {};
    ActiveRoute = nullptr;
    SetChartKernelVersionOverride(0);
    util::SetProgramFolder("");
  }
  void Start() { ASSERT_EQ(CRoutesMgr->Start("(S57)", db_->geoDatabase()), S_OK); }
  void Type(const std::string& keys) {
    for (char c : keys) {
      WORD key = static_cast<WORD>(c);
      dlg_->ComboBoxToPortKeyDown(nullptr, key, TShiftState());
      dlg_->ComboBoxToPort->Text = std::string(dlg_->ComboBoxToPort->Text) + c;
    }
  }
  std::vector<std::string> PortItems() {
    std::vector<std::string> out;
    for (int k = 0; k < dlg_->ComboBoxToPort->Items->Count; ++k) out.push_back(dlg_->ComboBoxToPort->Items->Strings[k]);
    return out;
  }
  void ChoosePort(const std::string& name) {
    for (int k = 0; k < dlg_->ComboBoxToPort->Items->Count; ++k)
      if (dlg_->ComboBoxToPort->Items->Strings[k] == name) dlg_->ComboBoxToPort->ItemIndex = k;
    dlg_->ComboBoxToPortSelect(nullptr);
  }
  void ChooseCountry(const std::string& name) {
    for (int k = 0; k < dlg_->ComboBoxToCountry->Items->Count; ++k)
      if (dlg_->ComboBoxToCountry->Items->Strings[k] == name) dlg_->ComboBoxToCountry->ItemIndex = k;
    dlg_->ComboBoxToCountryChange(nullptr);
  }

  testing::TempFolder folder_{"kovren-croutesdlg"};
  com::ComPtr<zeza::GeoDatabase> db_;
  TCRoutesDlg* dlg_ = nullptr;
  GeoPoint own_;
  int draughtDm_ = 30;
  std::vector<std::string> boxes_;
  std::vector<std::pair<GeoPoint, uint16_t>> added_;
  int finished_ = 0;
  int drawState_ = 0;
  R_typ route_{};
};

TEST_F(TCRoutesDlgTest, ShownWithoutAStartedGeneratorLoadsNothing) {
  dlg_->Show();
  EXPECT_EQ(dlg_->ComboBoxToCountry->Items->Count, 0);
  EXPECT_TRUE(dlg_->passages().empty());
  EXPECT_FALSE(dlg_->ButtonGenerate->Enabled);
  dlg_->Hide();
}

TEST_F(TCRoutesDlgTest, TypedPortSearchAndCountries) {
  Start();
  dlg_->Show();
  ASSERT_EQ(dlg_->ComboBoxToCountry->Items->Count, 3);  // ALL, Norway, United Kingdom
  EXPECT_EQ(std::string(dlg_->ComboBoxToCountry->Items->Strings[0]), "ALL");
  ASSERT_EQ(dlg_->passages().size(), 1u);
  EXPECT_TRUE(dlg_->CheckListBoxPassages->Checked[0]);
  // With "ALL": one and two letters load nothing, the third loads the
  // ports of those three letters, a fourth does not reload.
  Type("B");
  EXPECT_TRUE(PortItems().empty());
  Type("E");
  EXPECT_TRUE(PortItems().empty());
  Type("R");
  EXPECT_EQ(PortItems(), (std::vector<std::string>{"Bergen", "Berwick"}));
  Type("G");
  EXPECT_EQ(PortItems().size(), 2u);
  // A country loads all its ports in name order; "ALL" again clears them.
  ChooseCountry("Norway");
  EXPECT_EQ(PortItems(), (std::vector<std::string>{"Bekkestua", "Bergen", "Landlocked", "Sandvika"}));
  dlg_->ComboBoxToPort->Text = "";
  ChooseCountry("ALL");
  EXPECT_TRUE(PortItems().empty());
  dlg_->Hide();
  EXPECT_TRUE(dlg_->ports().empty());
}

TEST_F(TCRoutesDlgTest, StopsMarksAndTheCreateButton) {
  Start();
  dlg_->Show();
  ChooseCountry("Norway");
  // A port of 8.0 m with a draught of 8.1 m: too shallow, no route; with
  // the draught ignored: unchecked, and the button is enabled.
  draughtDm_ = 81;
  ChoosePort("Bekkestua");
  ASSERT_TRUE(dlg_->ButtonAddWP->Enabled);
  dlg_->ButtonAddWPClick(nullptr);
  ASSERT_EQ(dlg_->stops().size(), 1u);
  EXPECT_EQ(dlg_->stops()[0].maxDepth, 8);
  EXPECT_EQ(dlg_->RowMark(0), 2);
  EXPECT_FALSE(dlg_->ButtonGenerate->Enabled);
  dlg_->CheckBoxIgnoreDraft->Checked = true;
  EXPECT_TRUE(CRoutesMgr->ignoreDraft());
  EXPECT_EQ(dlg_->RowMark(0), 1);
  EXPECT_TRUE(dlg_->ButtonGenerate->Enabled);
  dlg_->CheckBoxIgnoreDraft->Checked = false;
  // The only stop deleted: one blank row without a mark.
  dlg_->ButtonSelDelClick(nullptr);
  EXPECT_TRUE(dlg_->stops().empty());
  EXPECT_EQ(dlg_->StringGridStops->RowCount, 1);
  EXPECT_EQ(dlg_->RowMark(0), -1);
  EXPECT_EQ(std::string(dlg_->StringGridStops->Cells[1][0]), "");
  // A stop at the vessel position alone never enables the button.
  dlg_->RadioButtonToCurrent->Checked = true;
  dlg_->ButtonAddWPClick(nullptr);
  EXPECT_FALSE(dlg_->ButtonGenerate->Enabled);
  // A typed position: the grid shows its minutes with their decimals.
  dlg_->edLat->Text = " 59\xB0" "54.005' N";
  dlg_->edLon->Text = "010\xB0" "03.000' E";
  dlg_->RadioButtonToSpecified->Checked = true;
  dlg_->ButtonAddWPClick(nullptr);
  ASSERT_EQ(dlg_->stops().size(), 2u);
  EXPECT_NE(std::string(dlg_->StringGridStops->Cells[1][1]).find("54.005"), std::string::npos)
      << std::string(dlg_->StringGridStops->Cells[1][1]);
  EXPECT_EQ(dlg_->stops()[1].shortText, "59 54N  10  3E");
  EXPECT_TRUE(dlg_->ButtonGenerate->Enabled);
  // Moving the first stop up or the last down does nothing.
  dlg_->StringGridStops->Row = 0;
  dlg_->ButtonSelUpClick(nullptr);
  EXPECT_EQ(dlg_->stops()[0].stopKind, 0);
  dlg_->StringGridStops->Row = 1;
  dlg_->ButtonSelDownClick(nullptr);
  EXPECT_EQ(dlg_->stops()[1].stopKind, 1);
  dlg_->ButtonSelUpClick(nullptr);
  EXPECT_EQ(dlg_->stops()[0].stopKind, 1);
  dlg_->Hide();
  EXPECT_TRUE(dlg_->stops().empty());
}

TEST_F(TCRoutesDlgTest, PositionEditsRefuseWhatIsOutOfRange) {
  struct Case {
    const char* lat;
    const char* lon;
    bool valid;
  } cases[] = {{" 59\xB0" "54.005' N", "010\xB0" "39.000' E", true},
               {" 59\xB0" "54.005' S", "010\xB0" "39.000' W", true},
               {" 91\xB0" "00.000' N", "010\xB0" "39.000' E", false},
               {" 90\xB0" "30.000' N", "010\xB0" "39.000' E", false},
               {" 59\xB0" "54.005' N", "181\xB0" "00.000' E", false},
               {" 59\xB0" "60.000' N", "010\xB0" "39.000' E", false},
               {" 59\xB0" "54.005' X", "010\xB0" "39.000' E", false},
               {" 59\xB0" "54.005' N", "010\xB0" "39.000' N", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lat + std::string(" ") + c.lon);
    dlg_->edLat->Text = c.lat;
    dlg_->edLon->Text = c.lon;
    EXPECT_EQ(!(dlg_->specifiedPosition() == GeoPoint{}), c.valid);
  }
  dlg_->edLat->Text = " 59\xB0" "54.005' S";
  dlg_->edLon->Text = "010\xB0" "39.000' W";
  EXPECT_NEAR(nrm2deg(dlg_->specifiedPosition().y), -(59 + 54.005 / 60), 1e-7);
  EXPECT_NEAR(nrm2deg(dlg_->specifiedPosition().x), -(10 + 39.0 / 60), 1e-7);
  // A picked position is written back as the edits show it.
  dlg_->ShowPickedPosition(Deg(59.5, -10.25));
  EXPECT_EQ(std::string(dlg_->edLat->Text), " 59\xB0" "30.000' N");
  EXPECT_EQ(std::string(dlg_->edLon->Text), "010\xB0" "15.000' W");
  EXPECT_EQ(CRoutesLaneFromMetres(5), 1);
  EXPECT_EQ(CRoutesLaneFromMetres(463), 25);  // 25.0 exactly
  EXPECT_EQ(CRoutesLaneFromMetres(1852), 100);
}

TEST_F(TCRoutesDlgTest, PreviewAndCreateRouteWithLanes) {
  Start();
  draughtDm_ = 60;
  dlg_->Show();
  ChooseCountry("Norway");
  ChoosePort("Bergen");
  dlg_->ButtonAddWPClick(nullptr);
  // One port stop: a leg from the vessel, through the deep east channel.
  ASSERT_EQ(CRoutesMgr->previewLegs().size(), 1u);
  EXPECT_TRUE(CRoutesMgr->previewLegs()[0].generated);
  bool east = false;
  for (const auto& w : CRoutesMgr->previewLegs()[0].points) east = east || nrm2deg(w.position.x) > 10.055;
  EXPECT_TRUE(east);
  // On to a port on land: with two stops the route starts at the first,
  // and the leg previews as a straight fallback.
  ChoosePort("Landlocked");
  dlg_->ButtonAddWPClick(nullptr);
  ASSERT_EQ(CRoutesMgr->previewLegs().size(), 1u);
  EXPECT_FALSE(CRoutesMgr->previewLegs()[0].generated);
  EXPECT_EQ(CRoutesMgr->previewLegs()[0].points.size(), 2u);
  // Creating it fails with the generator's result.
  dlg_->ButtonGenerateClick(nullptr);
  ASSERT_FALSE(boxes_.empty());
  EXPECT_NE(boxes_.back().find("Z-Ovidiz Error: Z-Ovidiz could not create a route between the specified stops.\n"
                               "Try again with option 'Ignore Vessel Draught' active. (HR=0x80040e02)"),
            std::string::npos)
      << boxes_.back();
  EXPECT_FALSE(dlg_->Visible);
  EXPECT_TRUE(added_.empty());

  // The lanes: the generator's clearances with "Use default lane width"
  // unchecked, the route's standard (0) with it checked.
  const Settings_typ savedSettings = Settings;
  Settings.wp_spd_std = 120;  // 12.0 kn
  Settings.wp_index_std = 15;
  Settings.wp_turn_std = 20;  // 0.20 NM
  for (bool ownLanes : {true, false}) {
    SCOPED_TRACE(ownLanes);
    added_.clear();
    boxes_.clear();
    dlg_->Show();
    dlg_->CheckBoxDefaultDev->Checked = !ownLanes;
    EXPECT_EQ(CRoutesMgr->useDeviation(), ownLanes);
    ChooseCountry("Norway");
    ChoosePort("Bergen");
    dlg_->ButtonAddWPClick(nullptr);
    dlg_->EditRouteName->Text = "";
    dlg_->ButtonGenerateClick(nullptr);
    ASSERT_GE(added_.size(), 2u) << (boxes_.empty() ? "" : boxes_.back());
    EXPECT_EQ(added_.front().first, own_);
    EXPECT_EQ(added_.back().first, Deg(59.09, 10.04));
    for (const auto& [p, lane] : added_) {
      if (ownLanes) EXPECT_GE(lane, 1);
      else EXPECT_EQ(lane, 0);
    }
    EXPECT_EQ(std::string(route_.name), "59  0N  10  3E-Bergen");
    // The route's standards are the settings' values in their own units
    // (speed 0.1 kn, lane and turn radius 0.01 NM).
    EXPECT_EQ(route_.stdSpeed, Settings.wp_spd_std);
    EXPECT_EQ(route_.stdLane, Settings.wp_index_std);
    EXPECT_EQ(route_.stdTurn, Settings.wp_turn_std);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1], "IMPORTANT: The generated route draft should be reviewed before use!");
    EXPECT_FALSE(dlg_->Visible);
  }
  Settings = savedSettings;
  EXPECT_EQ(finished_, 2);
}

// The kernel's generator with its route result replaced: `points` points
// from the start eastwards, each with a lane of 5 m.
class CountedRoute final : public com::ComObject<zeza::IRouteGenerator> {
 public:
  explicit CountedRoute(int points) : points_(points), real_(zeza::RouteGenerator::Create()) {}
  HRESULT CalculateRoute(double lat, double lon, double, double, com::Variant* route) override {
    com::SafeArray a(VT_UI1, static_cast<uint32_t>(points_ * 16));
    void* data = nullptr;
    if (FAILED(a.AccessData(&data))) return E_FAIL;
    for (int k = 0; k < points_; ++k) {
      auto* p = static_cast<uint8_t*>(data) + k * 16;
      std::memset(p, 0, 16);
      const int32_t x = deg2nrm(lon + k * 1e-4), y = deg2nrm(lat), lane = 5;
      std::memcpy(p, &x, 4);
      std::memcpy(p + 4, &y, 4);
      std::memcpy(p + 8, &lane, 4);
    }
    a.UnaccessData();
    *route = com::Variant::Array(std::move(a));
    return S_OK;
  }
  HRESULT GetParameter(int32_t id, com::Variant* v) override { return real_->GetParameter(id, v); }
  HRESULT SetParameter(int32_t id, com::Variant v) override { return real_->SetParameter(id, std::move(v)); }
  HRESULT GetPassageTable(zeza::IRouteTable** t) override { return real_->GetPassageTable(t); }
  HRESULT GetPortTable(zeza::IRouteTable** t) override { return real_->GetPortTable(t); }
  HRESULT GetRestrictionTable(zeza::IRouteTable** t) override { return real_->GetRestrictionTable(t); }
  HRESULT Initialize(zeza::IGeoDatabase* db) override { return real_->Initialize(db); }

 private:
  int points_;
  com::ComPtr<zeza::RouteGenerator> real_;
};

// A draught deeper than both channels: no route, the generator's box (a
// single stop's failure is E_FAIL whatever the generator said).
TEST_F(TCRoutesDlgTest, TooDeepForBothChannelsFailsWithTheBox) {
  Start();
  draughtDm_ = 150;
  dlg_->Show();
  ChooseCountry("Norway");
  ChoosePort("Bergen");
  dlg_->ButtonAddWPClick(nullptr);
  ASSERT_EQ(CRoutesMgr->previewLegs().size(), 1u);
  EXPECT_FALSE(CRoutesMgr->previewLegs()[0].generated);
  dlg_->ButtonGenerateClick(nullptr);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1],
            "Z-Ovidiz Error: Z-Ovidiz could not create a route between the specified stops.\n"
            "Try again with option 'Ignore Vessel Draught' active. (HR=0x80004005)");
  EXPECT_TRUE(added_.empty());
  EXPECT_EQ(finished_, 0);
  // Ignoring the draught, the same stop gives a route (and the warning).
  boxes_.clear();
  dlg_->Show();
  dlg_->CheckBoxIgnoreDraft->Checked = true;
  ChooseCountry("Norway");
  ChoosePort("Bergen");
  dlg_->ButtonAddWPClick(nullptr);
  dlg_->ButtonGenerateClick(nullptr);
  EXPECT_FALSE(added_.empty());
  ASSERT_GE(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].rfind("Z-Ovidiz WARNING: The option 'Ignore Vessel Draught' is selected.", 0), 0u) << boxes_[1];
}

TEST_F(TCRoutesDlgTest, RowColoursByMark) {
  CRoutesDlgLink.overlayColour = [](int entry) { return static_cast<TColor>(entry == 7 ? 0x2040F0 : 0x808080); };
  const auto [emptyText, emptyBack] = CRoutesRowColours(-1, true, 0);
  EXPECT_EQ(emptyText, clWindowText);
  EXPECT_EQ(emptyBack, clWindow);
  // Too shallow, highlighted: entry 7, the background 128 darker.
  const auto [hiText, hiBack] = CRoutesRowColours(2, true, 0);
  EXPECT_EQ(hiText, static_cast<TColor>(0x2040F0));
  EXPECT_EQ(hiBack, static_cast<TColor>(0x000070));
  // Odd rows of a mark are 13 darker in each component than even ones.
  for (int mark : {0, 1, 2}) {
    const COLORREF even = ColorToRGB(CRoutesRowColours(mark, false, 2).second);
    const COLORREF odd = ColorToRGB(CRoutesRowColours(mark, false, 3).second);
    EXPECT_EQ(GetRValue(odd), std::max(0, GetRValue(even) - 13));
    EXPECT_EQ(GetBValue(odd), std::max(0, GetBValue(even) - 13));
  }
  EXPECT_NE(CRoutesRowColours(0, false, 0).second, CRoutesRowColours(2, false, 0).second);
}

TEST_F(TCRoutesDlgTest, AtMost499WaypointsWithOneMessage) {
  for (int points : {600, 499}) {
    SCOPED_TRACE(points);
    delete CRoutesMgr;
    CRoutesMgr = new CRoutesManager([points](zeza::IRouteGenerator** out) {
      *out = com::MakeCom<CountedRoute>(points).Detach();
      return S_OK;
    });
    Start();
    ASSERT_TRUE(CRoutesMgr->SetUseDeviation(true));
    added_.clear();
    boxes_.clear();
    dlg_->Show();
    ChooseCountry("Norway");
    ChoosePort("Bergen");
    dlg_->ButtonAddWPClick(nullptr);
    dlg_->ButtonGenerateClick(nullptr);
    EXPECT_EQ(added_.size(), std::min<size_t>(points, 499));
    // A lane of 5 m is the smallest lane, 0.01 NM.
    ASSERT_FALSE(added_.empty());
    EXPECT_EQ(added_.front().second, 1);
    const auto warned = std::count(boxes_.begin(), boxes_.end(),
                                   "Z-Ovidiz error: Too may waypoints generated! Only first 499 waypoints are used.");
    EXPECT_EQ(warned, points > 499 ? 1 : 0);
  }
}

TEST_F(TCRoutesDlgTest, RestrictionsDrawnAcrossTheChannel) {
  Start();
  draughtDm_ = 30;
  dlg_->Show();
  EXPECT_FALSE(dlg_->SpdBtnDelRestrict->Enabled);
  dlg_->SpdBtnNewRestrict->Down = true;
  dlg_->SpdBtnNewRestrictClick(nullptr);
  EXPECT_EQ(drawState_, 1);
  ChooseCountry("Norway");
  ChoosePort("Bergen");
  own_ = Deg(59.01, 10.03);
  dlg_->ButtonAddWPClick(nullptr);
  auto east = [] {
    bool e = false;
    for (const auto& w : CRoutesMgr->previewLegs().at(0).points) e = e || nrm2deg(w.position.x) > 10.055;
    return e;
  };
  ASSERT_EQ(CRoutesMgr->previewLegs().size(), 1u);
  EXPECT_FALSE(east());  // the 4 m west channel takes a 3 m draught
  // A restriction right across the west channel: the preview goes east.
  dlg_->AddRestriction(Deg(59.05, 10.019), Deg(59.05, 10.046));
  ASSERT_EQ(CRoutesMgr->restrictions().size(), 1u);
  EXPECT_TRUE(east());
  // "Add" up: "Del" is offered for the restriction.
  dlg_->SpdBtnNewRestrict->Down = false;
  dlg_->SpdBtnNewRestrictClick(nullptr);
  EXPECT_EQ(drawState_, -1);
  EXPECT_TRUE(dlg_->SpdBtnDelRestrict->Enabled);
  dlg_->Hide();
  EXPECT_TRUE(CRoutesMgr->restrictions().empty());
  EXPECT_TRUE(CRoutesMgr->previewLegs().empty());
}

// The language file reaches every caption of the dialog and the texts it
// shows later: the position choice's caption at each show, the details
// group's title with the port's name, and the questions and notices, whose
// "|" are line breaks.
TEST_F(TCRoutesDlgTest, LanguageFileTextsReachTheCaptionsAndTheBoxes) {
  const std::string lng = (folder_ / "norsk.lng").string();
  std::ofstream(lng) << "[CRoutesDlg]\n19=Nytt stopp\n20=Posisjon\n21=Info!\n22=Restriksjoner\n23=Legg til\n"
                        "24=Slett\n25=Tastatur\n26=Kart\n27=Detaljer for %s (%d)\n28=Lage ruten?|Sikker?\n"
                        "35=Land:\n40=Faste kraner\n50=Stor\n";
  const util::TIniFile file(lng);
  LngContext context;
  context.findForm = [this](const std::string& name) -> TComponent* {
    return name == "CRoutesDlg" ? dlg_ : nullptr;
  };
  ApplyLanguageRows(file, LanguageTable(), context);
  EXPECT_EQ(dlg_->GroupBoxAddStop->Caption.get(), "Nytt stopp");
  EXPECT_EQ(dlg_->SpeedButtonToPortInfo->Caption.get(), "Info!");
  EXPECT_EQ(dlg_->SpdBtnSelInfo->Caption.get(), "Info!");
  EXPECT_EQ(dlg_->LabelRestrictions->Caption.get(), "Restriksjoner");
  EXPECT_EQ(dlg_->SpdBtnNewRestrict->Caption.get(), "Legg til");
  EXPECT_EQ(dlg_->SpdBtnDelRestrict->Caption.get(), "Slett");
  EXPECT_EQ(dlg_->SpeedButtonKey->Caption.get(), "Tastatur");
  EXPECT_EQ(dlg_->ButtonPortChart->Caption.get(), "Kart");
  // The stop buttons keep their glyphs.
  EXPECT_EQ(dlg_->ButtonSelUp->Caption.get(), "5");
  EXPECT_EQ(dlg_->ButtonAddWP->Caption.get(), "4");

  Start();
  dlg_->Show();
  EXPECT_EQ(dlg_->RadioButtonToSpecified->Caption.get(), "Posisjon");
  ChooseCountry("Norway");
  ChoosePort("Bergen");
  dlg_->SpeedButtonToPortInfo->Down = true;
  dlg_->SpeedButtonToPortInfoClick(nullptr);
  EXPECT_EQ(dlg_->GroupBoxInfo->Caption.get(), "Detaljer for Bergen ()");
  EXPECT_EQ(static_cast<TLabel*>(dlg_->FindComponent("LabelInfoCountryCaption"))->Caption.get(), "Land:");
  EXPECT_EQ(dlg_->LabelFacility[0]->Caption.get(), "Faste kraner");
  EXPECT_EQ(dlg_->LabelInfoSize->Caption.get(), "Stor");  // Bergen is a large port
  dlg_->ButtonAddWPClick(nullptr);
  boxes_.clear();
  dlg_->ButtonGenerateClick(nullptr);
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.front(), "Z-Ovidiz: Lage ruten?\nSikker?");

  for (const char* name : {"posCaption", "detailsFor", "confirmGenerate", "sizeLarge"})
    SetLngKeptText("CRoutesDlg", name, "");
}

}  // namespace
}  // namespace kovren
