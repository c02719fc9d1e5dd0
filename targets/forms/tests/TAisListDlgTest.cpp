// The AIS target list on ships fed as AIS sentences through a pseudo-
// terminal: rows, header sorting, the frozen in-place update of a scrolled
// list, and row clicks that open the target window only on a slot that
// still holds the listed target.
#include "targets/forms/TAisListDlg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>

#include "platform/util/DateTime.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TFont.h"
#include "sensors/SentenceInput.h"
#include "sensors/tests/PtyPorts.h"
#include "sensors/tests/TargetTestSupport.h"
#include "targets/TargetSelection.h"

namespace kovren::testing {
namespace {

using namespace vcl;

class TAisListDlgTest : public PtyPortsTest<1> {
 protected:
  void SetUp() override {
    PtyPortsTest<1>::SetUp();
    StartTargetInput();
    Entry(kEntryAis, 1);
    OpenPort(1);
    OwnShipState.ownLat = 54.0;
    OwnShipState.ownLon = 10.0;
    TargetHooks.aisButtonDown = [] { return true; };
    AisListLink = AisListHooks{};
    AisListLink.showTarget = [this] { shown_.push_back(SelectedTargetIndex); };
    AisListLink.pointVisible = [](const GeoPoint& p) { return nrm2deg(p.y) < 54.05; };
    AisListLink.centreChartAt = [this](const GeoPoint& p) { centred_.push_back(p); };
    dlg_ = std::make_unique<TAisListDlg>(nullptr);
  }
  void TearDown() override {
    dlg_.reset();
    AisListLink = AisListHooks{};
    ResetTargetGlobals();
    PtyPortsTest<1>::TearDown();
  }
  // A ship's position report and its name, from the AIS unit.
  void Ship(int32_t mmsi, double latDeg, const char* name) {
    PayloadBuilder p;
    p.U(1, 6).U(0, 2).U(static_cast<uint64_t>(mmsi), 30).U(0, 4).S(0, 8).U(100, 10).U(1, 1);
    p.S(std::llround(10.0 * 600000), 28).S(std::llround(latDeg * 600000), 27);
    p.U(0, 12).U(0, 9).U(10, 6).U(0, 2).U(0, 3).U(0, 1).U(0, 19);
    PayloadBuilder n;
    n.U(24, 6).U(0, 2).U(static_cast<uint64_t>(mmsi), 30).U(0, 2).T(name, 20);
    Pty(1).Write(S("!AIVDM,1,1,,A," + p.Armoured() + ",0") + S("!AIVDM,1,1,,A," + n.Armoured() + ",0"));
    const uint32_t start = util::GetTickCount();
    auto named = [&] {
      for (int i = 0; i < kTargetSlotCount; ++i)
        if (TargetTable[i].number == mmsi && std::string(TargetTable[i].text) == name) return true;
      return false;
    };
    while (!named() && util::GetTickCount() - start < 30000) {
      ReadSerialPort(0);
      usleep(2000);
    }
    ASSERT_TRUE(named()) << mmsi;
  }
  std::vector<std::string> Column(int col) const {
    std::vector<std::string> out;
    for (int r = 1; r <= static_cast<int>(dlg_->TargetList.size()); ++r) out.push_back(dlg_->Grid->Cells[col][r]);
    return out;
  }
  void Click(int col, int row, TMouseButton button = mbLeft) {
    const TRect r = dlg_->Grid->CellRect(col, row);
    dlg_->GridMouseDown(dlg_->Grid, button, TShiftState(), r.Left + 3, r.Top + 3);
  }

  std::unique_ptr<TAisListDlg> dlg_;
  std::vector<int> shown_;
  std::vector<GeoPoint> centred_;
};

TEST_F(TAisListDlgTest, RowsSortingAndClicks) {
  dlg_->Show();
  EXPECT_EQ(dlg_->Grid->RowCount.get(), 2);  // the header and one blank row
  EXPECT_EQ(dlg_->Grid->Cells[0][1], "");
  EXPECT_EQ(dlg_->Caption.get(), "AIS Target List");
  Ship(211000003, 54.03, "CHARLIE");
  Ship(211000001, 54.01, "BRAVO");
  Ship(211000002, 54.10, "ALPHA");
  dlg_->BuildList();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"BRAVO", "CHARLIE", "ALPHA"}));  // by distance
  EXPECT_EQ(Column(1)[0], "0.60 Nm");
  EXPECT_EQ(dlg_->Grid->Cells[0][0], "Name");
  Click(0, 0);  // the name header
  EXPECT_EQ(dlg_->SortMode, kSortName);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"ALPHA", "BRAVO", "CHARLIE"}));

  // A left click on a target outside the view centres the chart on it.
  Click(1, 1);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(TargetTable[shown_[0]].number, 211000002);
  ASSERT_EQ(centred_.size(), 1u);
  EXPECT_NEAR(nrm2deg(centred_[0].y), 54.10, 1e-6);
  // Inside the view the chart stays; a right click selects the row.
  Click(1, 2, mbRight);
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(TargetTable[shown_[1]].number, 211000001);
  EXPECT_EQ(centred_.size(), 1u);
  EXPECT_EQ(dlg_->Grid->Row.get(), 2);

  // ALPHA's slot is freed and taken by another ship: its row opens nothing.
  const int alpha = dlg_->TargetList[0].tableIndex;
  TargetTable[alpha].alertState = 2;
  DropLostTarget(alpha);
  Ship(211000009, 54.02, "DELTA");
  ASSERT_EQ(TargetTable[alpha].number, 211000009);
  Click(1, 1);
  EXPECT_EQ(shown_.size(), 2u);
}

// Every header and the widest cell texts fit their columns in the grid's
// font, and the four columns fit the dialog ("CPA Dist" and "CPA Time"
// are wider than their numbers).
TEST_F(TAisListDlgTest, HeadersAndCellsFitTheirColumns) {
  dlg_->Show();
  TBitmap measure;
  measure.Canvas->Font->Assign(dlg_->Grid->Font);
  const std::vector<std::vector<std::string>> texts = {
      {"Name", "CHARLIE"}, {"Dist", "(lost)", "12.34 Nm"}, {"CPA Dist", "12.34 Nm"}, {"CPA Time", "-99.9 min", "12.3 hr"}};
  int total = 0;
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(dlg_->Grid->Cells[c][0], texts[static_cast<size_t>(c)][0]);
    for (const std::string& t : texts[static_cast<size_t>(c)])
      EXPECT_LE(measure.Canvas->TextWidth(t) + 2, dlg_->Grid->ColWidths[c] - 2) << t;  // the cell's inset
    total += dlg_->Grid->ColWidths[c];
  }
  EXPECT_LE(total, dlg_->Grid->ClientWidth.get());
}

TEST_F(TAisListDlgTest, AScrolledListKeepsItsRowsForThreeMinutes) {
  for (int i = 0; i < 30; ++i) Ship(211000100 + i, 54.0 + 0.001 * (i + 1), ("SHIP " + std::to_string(i)).c_str());
  dlg_->Show();
  ASSERT_EQ(dlg_->TargetList.size(), 30u);
  const std::vector<std::string> before = Column(0);
  dlg_->Grid->TopRow = 20;
  dlg_->LastUserAction = util::Now() - 120.0 / 86400;  // two minutes ago
  // SHIP 0 leaves the table; SHIP 29 comes nearer than all.
  const int first = dlg_->TargetList[0].tableIndex;
  TargetTable[first].number = -1;
  NoteTargetTableChanged();
  Ship(211000129, 53.9995, "SHIP 29 NEAR");
  dlg_->Refresh();
  std::vector<std::string> expected = before;
  expected.back() = "SHIP 29 NEAR";  // values change in place, the order stays
  EXPECT_EQ(Column(0), expected);
  EXPECT_EQ(dlg_->Grid->Cells[1][1], "(lost)");
  EXPECT_FALSE(dlg_->OrderCurrent);
  EXPECT_EQ(dlg_->Caption.get().rfind("AIS Target List (targets tracked at ", 0), 0u) << dlg_->Caption.get();
  // Just over three minutes after the last touch the list is built anew.
  dlg_->LastUserAction = util::Now() - 181.0 / 86400;
  dlg_->Refresh();
  EXPECT_TRUE(dlg_->OrderCurrent);
  EXPECT_EQ(dlg_->Caption.get(), "AIS Target List");
  EXPECT_EQ(Column(0).front(), "SHIP 29 NEAR");
  EXPECT_EQ(dlg_->TargetList.size(), 29u);
}

}  // namespace
}  // namespace kovren::testing
