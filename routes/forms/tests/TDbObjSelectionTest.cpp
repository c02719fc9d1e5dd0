// The object selection form on its own (offscreen) over a real user
// database: the route list sorted and searched, the drop-down, taking a
// route forward and reversed, track and line lines with their ids, and the
// route information fields.
#include "routes/forms/TDbObj.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/util/Paths.h"
#include "platform/vcl/Messages.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "routes/forms/ObjectListText.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "shell/GlobalTables.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;

Rselect_typ Entry(const std::string& name, uint32_t id, double date = 0, double distFirst = 0, double distLast = 0,
                  double distMin = 0) {
  Rselect_typ e;
  e.name = name.empty() ? UnnamedRouteName(id) : name;
  e.id = id;
  e.date = date;
  e.distFirst = distFirst;
  e.distLast = distLast;
  e.distMin = distMin;
  e.lengthNm = 1.5;
  e.wpCount = 2;
  return e;
}

class TDbObjSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    ASSERT_TRUE(InitUserDatabase());
    PrimaryRoute = R_typ{};
    ActiveRoute = &PrimaryRoute;
    RouteDirectionForward = 1;
    ObjectPickType = 0;
    ObjectPickState = 0;
    PreviewRouteId = 0;
    SelectedLineId = 0;
    TrackDeleteArmed = false;
    for (uint32_t& t : SelectedTracks) t = 0;
    UserObjectFormsLink = UserObjectFormsHooks{};
    form_ = std::make_unique<TDbObj>(nullptr);
    DbObj = form_.get();
  }
  void TearDown() override {
    DbObj = nullptr;
    form_.reset();
    UserObjectFormsLink = UserObjectFormsHooks{};
    ObjectPickType = 0;
    ObjectPickState = 0;
    PrimaryRoute = R_typ{};
    CloseUserDatabase();
    util::SetProgramFolder("");
  }

  // The route list as the route bar opens it, with the walk's entries.
  void OpenRouteList(const std::vector<Rselect_typ>& entries) {
    if (form_->Visible) form_->Hide();
    ObjectPickState = 2;
    ObjectPickType = 2;
    form_->Show();
    form_->entries = entries;
    ObjectPickType = 102;  // the collecting pass is over
    form_->collectPending = false;
    form_->FillObjectList();
  }
  std::vector<uint32_t> ListedIds() const {
    std::vector<uint32_t> ids;
    for (int i = 0; i < form_->lbListObj->Items->Count; ++i) {
      form_->lbListObj->ItemIndex = i;
      ids.push_back(form_->HighlightedId());
    }
    form_->lbListObj->ItemIndex = -1;
    return ids;
  }
  std::string Line(int i) const { return form_->lbListObj->Items->Strings[i]; }
  void Highlight(uint32_t id) {
    for (int i = 0; i < form_->lbListObj->Items->Count; ++i) {
      form_->lbListObj->ItemIndex = i;
      if (form_->HighlightedId() == id) {
        form_->lbListObjSelect(form_->lbListObj);
        return;
      }
    }
    FAIL() << "route " << id << " is not listed";
  }
  // A stored route of `n` points going north from 59 N 10 E.
  void StoreRoute(uint32_t id, const std::string& name, int n) {
    IdBuffer = {};
    IdBuffer.type = kObjRoute;
    IdBuffer.id = id;
    IdBuffer.lat1 = DegreesToUnits(59);
    IdBuffer.lon1 = DegreesToUnits(10 + id * 0.01);
    IdBuffer.count = static_cast<uint16_t>(n);
    IdBuffer.SetName(name);
    ASSERT_EQ(AddIdRecordMovingEast(), 0);
    for (int k = 1; k <= n; ++k) {
      PointBuffer = {};
      PointBuffer.id = id;
      PointBuffer.number = static_cast<uint16_t>(k);
      PointBuffer.lat = DegreesToUnits(59 + 0.1 * k);
      PointBuffer.lon = DegreesToUnits(10 + id * 0.01);
      ASSERT_NE(SavePoint(), SavePointResult::Failed);
    }
  }

  kovren::testing::TempFolder folder_{"kovren-dbobj-select"};
  std::unique_ptr<TDbObj> form_;
};

TEST_F(TDbObjSelectionTest, EachSortKeyOrdersTheRoutes) {
  // name, id, date (days), distances first, last, min
  OpenRouteList({Entry("Bravo", 1, 46000, 5, 1, 0.5), Entry("alpha", 2, 46010, 1, 9, 3), Entry("", 3, 45990, 3, 3, 0.1),
                 Entry("Charlie", 4, 46005, 9, 2, 2)});
  struct Case {
    int key;
    std::vector<uint32_t> ids;
    const char* label;
  };
  const Case cases[] = {
      {0, {2, 1, 4, 3}, ""},            // by name, the nameless route last
      {1, {2, 3, 1, 4}, "map center"},  // distance to the first point
      {2, {1, 4, 3, 2}, "map center"},  // to the last point
      {3, {3, 1, 4, 2}, "map center"},  // passing
      {4, {2, 4, 1, 3}, "modified"},    // newest first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    form_->cmbSort->ItemIndex = c.key;
    form_->cmbSortSelect(form_->cmbSort);
    EXPECT_EQ(form_->sortKey, c.key);
    EXPECT_EQ(ListedIds(), c.ids);
    EXPECT_EQ(form_->txTxt->Caption.get(), c.label);
  }
  form_->cmbSort->ItemIndex = 0;
  form_->cmbSortSelect(form_->cmbSort);
  EXPECT_EQ(Line(3).substr(0, 10), "#        3") << "a nameless route shows # and its id";
  EXPECT_EQ(form_->entries.back().listIndex, 3);
}

TEST_F(TDbObjSelectionTest, TheSortLabelFollowsTheLanguageTexts) {
  OpenRouteList({Entry("A", 1)});
  LngTexts[63] = "endret";
  LngTexts[64] = "kartsenter";
  form_->cmbSort->ItemIndex = 4;
  form_->cmbSortSelect(form_->cmbSort);
  EXPECT_EQ(form_->txTxt->Caption.get(), "endret");
  form_->sortKey = 1;
  form_->UpdateSortSearchControls();
  EXPECT_EQ(form_->txTxt->Caption.get(), "kartsenter");
  LngTexts[63].clear();
  LngTexts[64].clear();
  form_->UpdateSortSearchControls();
  EXPECT_EQ(form_->txTxt->Caption.get(), "map center");
}

TEST_F(TDbObjSelectionTest, SearchingTheFromFieldWithNoTextListsTheRoutesThatHaveOne) {
  std::vector<Rselect_typ> entries = {Entry("North", 1), Entry("South", 2), Entry("East", 3)};
  entries[0].fromText = "Bergen";
  entries[2].fromText = "Oslo";
  OpenRouteList(entries);
  form_->rbSearch->Checked = true;
  EXPECT_TRUE(form_->edTxt->Visible);
  EXPECT_FALSE(form_->cmbSort->Visible);
  form_->cmbSearch->ItemIndex = 1;
  form_->cmbSearchSelect(form_->cmbSearch);
  ASSERT_EQ(form_->lbListObj->Items->Count, 2);
  EXPECT_EQ(Line(0), "East                           Oslo");
  EXPECT_EQ(Line(1), "North                          Bergen");
  EXPECT_EQ(ListedIds(), (std::vector<uint32_t>{3, 1}));
  for (const Rselect_typ& e : form_->entries)
    if (e.id == 2) EXPECT_EQ(e.listIndex, -1) << "South is not listed";
}

TEST_F(TDbObjSelectionTest, ALowerCaseSearchFindsNamesInCapitalsAndMixedCase) {
  OpenRouteList({Entry("\xC5LESUND-\xC6RE\xD8Y", 1), Entry("\xC5lesund fjord", 2), Entry("Molde", 3),
                 Entry("\xE5lesund", 4)});
  form_->rbSearch->Checked = true;
  form_->cmbSearch->ItemIndex = 0;
  form_->cmbSearchSelect(form_->cmbSearch);
  form_->edTxt->Text = "\xE5lesund";  // typing refills the list
  // By name: Å after Z, the shorter name first, a blank before "-".
  EXPECT_EQ(ListedIds(), (std::vector<uint32_t>{4, 2, 1}));
  EXPECT_EQ(Line(2).substr(0, 13), "\xC5LESUND-\xC6RE\xD8Y") << "name lines keep the name as it is";
  EXPECT_EQ(Line(0).substr(0, 1), "\xE5") << "searching, a name with \xE5 keeps it";
  form_->edTxt->Text = "\xE6re\xF8";
  EXPECT_EQ(ListedIds(), (std::vector<uint32_t>{1}));
  form_->edTxt->Text = "zz";
  EXPECT_EQ(form_->lbListObj->Items->Count, 0);
}

TEST_F(TDbObjSelectionTest, TheDropDownShowsAtMost40Lines) {
  std::vector<Rselect_typ> many;
  for (uint32_t i = 1; i <= 55; ++i) many.push_back(Entry("Route " + std::to_string(100 + i), i));
  OpenRouteList(many);
  EXPECT_EQ(form_->lbListObj->DropDownCount, 40);
  EXPECT_EQ(form_->lbListObj->Items->Count, 55);
  EXPECT_EQ(std::min(form_->lbListObj->Items->Count.get(), form_->lbListObj->DropDownCount.get()), 40);
  form_->Hide();
  OpenRouteList({Entry("A", 1), Entry("B", 2), Entry("C", 3)});
  EXPECT_EQ(std::min(form_->lbListObj->Items->Count.get(), form_->lbListObj->DropDownCount.get()), 3);
}

TEST_F(TDbObjSelectionTest, SelectTakesTheRouteForwardAndLeftTakesItReversed) {
  StoreRoute(11, "Forward", 3);
  StoreRoute(12, "Back", 4);
  bool redrawn = false;
  UserObjectFormsLink.requestChartRedraw = [&] { redrawn = true; };
  OpenRouteList({Entry("Forward", 11), Entry("Back", 12)});
  EXPECT_FALSE(form_->btnSelect->Enabled);
  Highlight(11);
  EXPECT_TRUE(form_->btnSelect->Enabled);
  EXPECT_TRUE(form_->btnRetour->Enabled);
  EXPECT_EQ(PreviewRouteId, 11u) << "the highlighted route is previewed";
  WORD enter = VK_RETURN;
  form_->lbListObjKeyDown(form_->lbListObj, enter, TShiftState());
  EXPECT_EQ(PrimaryRoute.number, 11);
  EXPECT_EQ(RouteDirectionForward, 1);
  EXPECT_EQ(PrimaryRoute.count, 3);
  EXPECT_NEAR(nrm2deg(PrimaryRoute.wp[0].pos.y), 59.1, 1e-6);
  EXPECT_EQ(ObjectPickState, 0);
  EXPECT_EQ(PreviewRouteId, 0u);
  EXPECT_FALSE(form_->btnSelect->Enabled);
  EXPECT_TRUE(form_->btnExport->Enabled);
  EXPECT_TRUE(redrawn);

  // Again from an empty route: Left takes the highlighted route reversed.
  PrimaryRoute = R_typ{};
  Highlight(12);
  WORD left = VK_LEFT;
  form_->lbListObjKeyDown(form_->lbListObj, left, TShiftState());
  EXPECT_EQ(PrimaryRoute.number, 12);
  EXPECT_EQ(RouteDirectionForward, 0);
  ASSERT_EQ(PrimaryRoute.count, 4);
  EXPECT_NEAR(nrm2deg(PrimaryRoute.wp[0].pos.y), 59.4, 1e-6) << "the last stored point comes first";
  EXPECT_EQ(std::string(PrimaryRoute.name), "Back (Retour)");
  EXPECT_FALSE(PrimaryRoute.joined);
}

TEST_F(TDbObjSelectionTest, AJoinedRouteTakesTheNamePartCutTo30AsItsSecondName) {
  StoreRoute(21, "Joined", 2);
  const std::string longName = "An extremely long route name here";  // 33 characters
  OpenRouteList({Entry(longName, 21)});
  PrimaryRoute.count = 2;  // the route already holds waypoints: the pick joins
  PrimaryRoute.wp[0].pos = GeoPoint{deg2nrm(9.0), deg2nrm(58.0)};
  PrimaryRoute.wp[1].pos = GeoPoint{deg2nrm(9.0), deg2nrm(58.5)};
  Highlight(21);
  form_->btnRetourClick(form_->btnRetour);
  EXPECT_TRUE(PrimaryRoute.joined);
  EXPECT_EQ(std::string(PrimaryRoute.nameExt), longName.substr(0, 30) + " (Retour)");
  EXPECT_EQ(PrimaryRoute.count, 4);
}

TEST_F(TDbObjSelectionTest, AHashInANameNeverPicksAnotherObject) {
  // Tracks: the walk's lines carry their ids; "#3" in the name is text.
  ObjectPickType = 1;
  ObjectPickState = 1;
  form_->Show();
  EXPECT_TRUE(form_->lbListObj->Sorted) << "track lines are sorted by the list";
  form_->objectLines = {"Tank #3                            2.0 NM #      7", "#        4                          1.0 NM"};
  form_->objectLineIds = {7, 4};
  ObjectPickType = 101;
  form_->TakeObjectLines();
  ASSERT_EQ(form_->lbListObj->Items->Count, 2);
  EXPECT_EQ(Line(0).substr(0, 3), "#  ") << "sorted: the nameless line first";
  EXPECT_FALSE(form_->rbSearch->Enabled) << "searching is for route entries";
  form_->lbListObj->ItemIndex = 1;
  form_->lbListObjSelect(form_->lbListObj);
  EXPECT_TRUE(form_->btnSelect->Enabled);
  EXPECT_TRUE(form_->btnRetour->Enabled) << "a highlighted line offers Retour, which takes it as Select does";
  form_->btnRetourClick(form_->btnRetour);
  EXPECT_TRUE(IsTrackSelected(7));
  EXPECT_FALSE(IsTrackSelected(3));

  // Lines: the same for the selected line.
  form_->Hide();
  ObjectPickType = 3;
  form_->Show();
  form_->objectLines = {"Buoy #12 line                      0.5 NM #     30"};
  form_->objectLineIds = {30};
  ObjectPickType = 103;
  form_->TakeObjectLines();
  form_->lbListObj->ItemIndex = 0;
  form_->btnSelectClick(form_->btnSelect);
  EXPECT_EQ(SelectedLineId, 30u);

  // Routes: a route named with "#" is taken by its own id.
  StoreRoute(40, "Leg #9", 2);
  OpenRouteList({Entry("Leg #9", 40)});
  Highlight(40);
  form_->btnSelectClick(form_->btnSelect);
  EXPECT_EQ(PrimaryRoute.number, 40);
}

TEST_F(TDbObjSelectionTest, SelectWithNothingHighlightedEndsATrackDelete) {
  int deleteMode = 1;
  UserObjectFormsLink.cursorDeleteMode = [&] { return deleteMode; };
  UserObjectFormsLink.clearCursorDeleteMode = [&] { deleteMode = 0; };
  TrackDeleteArmed = true;
  ObjectPickType = 1;
  form_->Show();
  ObjectPickType = 101;
  form_->btnSelectClick(form_->btnSelect);
  EXPECT_EQ(deleteMode, 0);
  EXPECT_FALSE(TrackDeleteArmed);
}

TEST_F(TDbObjSelectionTest, ShowingForRoutesStartsTheCollectionAndOpeningAgainRestartsTheChoice) {
  int deleteMode = 0;
  UserObjectFormsLink.cursorDeleteMode = [&] { return deleteMode; };
  form_->entries = {Entry("Old", 1)};
  ObjectPickState = 2;
  ObjectPickType = 2;
  form_->Show();
  EXPECT_TRUE(form_->collectPending);
  EXPECT_TRUE(form_->listDirty);
  EXPECT_TRUE(form_->entries.empty());
  EXPECT_FALSE(form_->lbListObj->Sorted) << "route lines keep the order of the entries";
  EXPECT_TRUE(form_->btnImport->Enabled);
  EXPECT_FALSE(form_->btnExport->Enabled);
  form_->Hide();
  EXPECT_EQ(ObjectPickType, 0);
  EXPECT_EQ(ObjectPickState, 0) << "the route choice ends with its list";
  deleteMode = 2;
  ObjectPickState = 2;
  ObjectPickType = 2;
  form_->Show();
  EXPECT_FALSE(form_->btnImport->Enabled) << "not while a route is picked for deletion";

  // A route was taken; opening the list again starts the choice again.
  std::vector<TObject*> restarts;
  UserObjectFormsLink.routeSelect = [&](TObject* sender) {
    restarts.push_back(sender);
    PrimaryRoute.number = 0;
  };
  ObjectPickType = 102;
  PrimaryRoute.number = 5;
  form_->btnSelect->Enabled = true;
  form_->lbListObjDropDown(form_->lbListObj);
  ASSERT_EQ(restarts.size(), 1u);
  EXPECT_EQ(restarts[0], nullptr);
  EXPECT_FALSE(form_->btnSelect->Enabled);
  form_->lbListObjDropDown(form_->lbListObj);
  EXPECT_EQ(restarts.size(), 1u) << "nothing taken: the list just opens";
}

TEST_F(TDbObjSelectionTest, RouteInformationFields) {
  const std::string text = "{FR}Bergen\r\n{TO}Oslo\r\n{OW}Kari\r\n{TG}cargo\r\n{SW}x1\r\n{IM}a.png\r\nnote";
  std::vector<uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  ASSERT_EQ(UserDb.info.WriteData(77, 1, data), 0);
  std::string from = "-", to = "-", owner = "-", tags = "-", sw = "-";
  EXPECT_FALSE(form_->ReadObjectInfo(78, from, to, owner, tags, sw));
  EXPECT_EQ(from, "-") << "no information: the outputs stay";
  ASSERT_TRUE(form_->ReadObjectInfo(77, from, to, owner, tags, sw));
  EXPECT_EQ(from, "Bergen");
  EXPECT_EQ(to, "Oslo");
  EXPECT_EQ(owner, "Kari");
  EXPECT_EQ(tags, "cargo");
  EXPECT_EQ(sw, "x1");
}

}  // namespace
}  // namespace kovren
