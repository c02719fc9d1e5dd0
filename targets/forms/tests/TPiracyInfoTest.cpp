// The piracy window over a filter and incidents given through its hooks: a
// pick gives one tab per incident, newest first, with its details and
// highlight; the period and type choices change how many incidents the
// filter lets through; Select All, the week and month steps, closing with
// nothing drawn, the kernel version gate and the resize limits.
#include "targets/forms/TPiracyInfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TUpDown.h"
#include "sensors/SensorSupervision.h"

namespace kovren {
namespace {

using namespace vcl;

double At(int y, int mo, int d, int h = 0, int mi = 0) { return util::EncodeDate(y, mo, d) + (h * 60 + mi) / 1440.0; }

PiracyIncident Incident(double date, int type, uint8_t id, const char* flag = "") {
  PiracyIncident i;
  i.date = date;
  i.type = type;
  i.objectId[0] = id;
  i.flagState = flag;
  i.description = "Incident " + std::to_string(id);
  return i;
}

class TPiracyInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    filter_ = NewPiracyViewFilter(util::Now());
    PiracyLink = PiracyHooks{};
    PiracyLink.viewFilter = [this] { return &filter_; };
    PiracyLink.availableWidth = [] { return 1000; };
    PiracyLink.note = [] { return std::string("Reported incidents.|Source: the centre."); };
    PiracyLink.highlight = [this](const std::array<uint8_t, 16>* id) { highlighted_.push_back(id ? (*id)[0] : 0); };
    PiracyLink.readIncidents = [this](const std::vector<std::array<uint8_t, 16>>& ids, std::vector<PiracyIncident>& out) {
      for (const auto& id : ids)
        for (const PiracyIncident& i : chart_)
          if (i.objectId == id) out.push_back(i);
      return out.empty() ? 1 : 0;
    };
    chart_ = {Incident(At(2010, 3, 31), 1, 1), Incident(At(2010, 11, 21, 14, 35), 3, 2, "Panama"),
              Incident(At(2010, 12, 11), 8, 3), Incident(At(1999, 5, 1), 5, 4), Incident(At(2010, 12, 31, 20, 0), 3, 5)};
    dlg_ = std::make_unique<TPiracyInfo>(nullptr);
  }
  void TearDown() override {
    dlg_.reset();
    PiracyLink = PiracyHooks{};
  }
  std::vector<std::array<uint8_t, 16>> Ids(std::initializer_list<uint8_t> ids) {
    std::vector<std::array<uint8_t, 16>> out;
    for (uint8_t id : ids) {
      std::array<uint8_t, 16> a{};
      a[0] = id;
      out.push_back(a);
    }
    return out;
  }
  int Drawn() { return CountShownIncidents(chart_, filter_); }

  PiracyViewFilter filter_;
  std::vector<PiracyIncident> chart_;
  std::vector<uint8_t> highlighted_;
  std::unique_ptr<TPiracyInfo> dlg_;
};

TEST_F(TPiracyInfoTest, APickGivesTabsNewestFirstWithDetails) {
  dlg_->ShowIncidents({});
  EXPECT_EQ(dlg_->Width.get(), TPiracyInfo::kCompactWidth);  // the filter panel alone
  EXPECT_FALSE(dlg_->DetailsShown);
  dlg_->ShowIncidents(Ids({1, 2, 3}));
  ASSERT_EQ(dlg_->TabControlInfo->PageCount.get(), 3);
  EXPECT_EQ(dlg_->TabControlInfo->Pages[0]->Caption.get(),
            util::FormatDateTime("ddddd", At(2010, 12, 11)) + "  Suspicious Approach");
  EXPECT_EQ(dlg_->TabControlInfo->Pages[2]->Caption.get(), util::FormatDateTime("ddddd", At(2010, 3, 31)) + "  Hijack");
  EXPECT_EQ(dlg_->Width.get(), 1000);
  EXPECT_TRUE(dlg_->DetailsShown);
  EXPECT_EQ(dlg_->MemoInfo->Text.get(), "Incident 3");
  EXPECT_EQ(highlighted_.back(), 3);
  // The second tab: a flag state and a time.
  dlg_->ShowIncidentDetails(1);
  EXPECT_EQ(dlg_->LabelInfoTop->Caption.get(), "Vessel Flag State: Panama         Time: 14:35");
  EXPECT_EQ(highlighted_.back(), 2);
  dlg_->ShowIncidentDetails(7);  // outside: nothing
  EXPECT_EQ(highlighted_.back(), 2);
  // Hide Details: compact again, the highlight cleared.
  dlg_->ButtonHideDetails->Click();
  EXPECT_EQ(dlg_->Width.get(), TPiracyInfo::kCompactWidth);
  EXPECT_EQ(highlighted_.back(), 0);
  // The note page.
  dlg_->ButtonPiracyNote->Click();
  EXPECT_EQ(dlg_->MemoNote->Text.get(), "Reported incidents.\r\nSource: the centre.");
}

TEST_F(TPiracyInfoTest, PeriodAndTypeChoicesChangeTheDrawnCount) {
  dlg_->ShowIncidents({});
  dlg_->RadioButtonAll->Checked = true;
  EXPECT_EQ(Drawn(), 5);  // 1999 included: "All" has no lower bound
  // December 2010: the month reference is four weeks back from now, so
  // step the month choice there through the selected month.
  dlg_->SelectedYear = 2010;
  dlg_->SelectedMonth = 12;
  dlg_->RadioButtonMonth->Checked = false;
  dlg_->RadioButtonMonth->Checked = true;
  EXPECT_EQ(Drawn(), 2);  // the 11th and the 31st at 20:00, the month's last day
  dlg_->CheckBoxType[2]->Checked = false;  // armed robbery off
  EXPECT_EQ(Drawn(), 1);
  EXPECT_FALSE(filter_.typeShown[2]);
  dlg_->SelectedMonth = 11;
  dlg_->RadioButtonAll->Checked = true;
  dlg_->RadioButtonMonth->Checked = true;
  EXPECT_EQ(Drawn(), 0);  // November's only incident is an armed robbery
}

TEST_F(TPiracyInfoTest, SelectAllWeeksMonthsAndClose) {
  dlg_->ShowIncidents({});
  dlg_->Show();
  for (int i = 4; i < 8; ++i) dlg_->CheckBoxType[static_cast<size_t>(i)]->Checked = false;  // four shown
  EXPECT_EQ(dlg_->ButtonSelectAll->Caption.get(), "Select All");
  dlg_->ButtonSelectAll->Click();
  EXPECT_EQ(std::count(filter_.typeShown.begin(), filter_.typeShown.end(), true), 8);
  EXPECT_EQ(dlg_->ButtonSelectAll->Caption.get(), "Select None");
  EXPECT_TRUE(dlg_->CheckBoxType[7]->Checked.get());
  dlg_->ButtonSelectAll->Click();
  EXPECT_EQ(std::count(filter_.typeShown.begin(), filter_.typeShown.end(), true), 0);

  dlg_->UpDownWeeks->Position = 1;
  dlg_->UpDownWeeksClick(nullptr);
  EXPECT_EQ(dlg_->RadioButtonLastWeeks->Caption.get(), "Latest 1 weeks");
  EXPECT_TRUE(dlg_->RadioButtonLastWeeks->Focused()) << "the period chosen has the focus";
  EXPECT_NEAR(filter_.period.end - filter_.period.start, 7, 1e-6);

  dlg_->UpDownMonth->Position = 1;
  dlg_->UpDownMonthClick(nullptr);
  int y = dlg_->ReferenceYear, m = dlg_->ReferenceMonth;
  PiracyMoveMonth(y, m, -11);
  EXPECT_EQ(dlg_->SelectedYear, y);
  EXPECT_EQ(dlg_->SelectedMonth, m);
  EXPECT_EQ(dlg_->RadioButtonMonth->Caption.get(), PiracyMonthCaption(y, m));
  EXPECT_TRUE(dlg_->RadioButtonMonth->Focused());

  // Closing with nothing drawn and no type on: all types on, "All".
  filter_.shownCount = 0;
  TCloseAction action = caHide;
  dlg_->FormClose(nullptr, action);
  EXPECT_EQ(std::count(filter_.typeShown.begin(), filter_.typeShown.end(), true), 8);
  EXPECT_TRUE(dlg_->RadioButtonAll->Checked.get());
  EXPECT_TRUE(dlg_->RadioButtonAll->Focused());
  EXPECT_TRUE(filter_.period.unbounded);

  int w = 500, h = 257;
  bool resize = true;
  dlg_->FormCanResize(nullptr, w, h, resize);
  EXPECT_FALSE(resize);
  h = 258;
  resize = true;
  dlg_->FormCanResize(nullptr, w, h, resize);
  EXPECT_TRUE(resize);
}

// The filter panel: the period choice under "Time Period" and the type
// switches under "Incident Types", every control whole inside its heading
// and none over another, the panel whole in the compact window.
TEST_F(TPiracyInfoTest, TheFilterPanelHoldsThePeriodAndTheTypesUnderTheirHeadings) {
  dlg_->ShowIncidents({});
  EXPECT_EQ(dlg_->GroupBoxFilter->Caption.get(), "Time Period");
  EXPECT_EQ(dlg_->GroupBoxTypes->Caption.get(), "Incident Types");
  std::vector<TControl*> period = {dlg_->RadioButtonAll, dlg_->RadioButtonLastWeeks, dlg_->RadioButtonMonth,
                                   dlg_->UpDownWeeks, dlg_->UpDownMonth};
  std::vector<TControl*> types(dlg_->CheckBoxType.begin(), dlg_->CheckBoxType.end());
  auto inside = [](const TRect& inner, const TRect& outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
  };
  auto overlap = [](const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
  };
  for (auto [group, members] : {std::pair{dlg_->GroupBoxFilter, &period}, std::pair{dlg_->GroupBoxTypes, &types}}) {
    SCOPED_TRACE(group->Caption.get());
    // Below the heading's line of text.
    TBitmap probe;
    probe.SetSize(8, 8);
    probe.Canvas->Font->Assign(group->Font);
    TRect room = group->ClientRect;
    room.Top = probe.Canvas->TextHeight(group->Caption);
    for (size_t i = 0; i < members->size(); ++i) {
      TControl* c = (*members)[i];
      EXPECT_EQ(c->Parent, group) << c->Caption.get();
      EXPECT_TRUE(inside(c->BoundsRect.get(), room)) << c->Caption.get();
      for (size_t j = i + 1; j < members->size(); ++j)
        EXPECT_FALSE(overlap(c->BoundsRect.get(), (*members)[j]->BoundsRect.get()))
            << c->Caption.get() << " / " << (*members)[j]->Caption.get();
    }
  }
  std::vector<TControl*> panel = {dlg_->GroupBoxFilter, dlg_->ButtonPiracyNote, dlg_->ButtonSelectAll,
                                  dlg_->GroupBoxTypes};
  const TRect room(0, 0, dlg_->PanelLeft->Width, dlg_->ClientHeight);
  for (size_t i = 0; i < panel.size(); ++i) {
    EXPECT_TRUE(inside(panel[i]->BoundsRect.get(), room)) << panel[i]->Caption.get();
    for (size_t j = i + 1; j < panel.size(); ++j)
      EXPECT_FALSE(overlap(panel[i]->BoundsRect.get(), panel[j]->BoundsRect.get()))
          << panel[i]->Caption.get() << " / " << panel[j]->Caption.get();
  }
}

// Choosing in the window counts for the bridge watch; a pick on the chart
// that fills it counts where it is made, not here.
TEST_F(TPiracyInfoTest, ChoicesInTheWindowAreOperatorActivity) {
  auto before = LastOperatorAction();
  usleep(1000);
  dlg_->ShowIncidents(Ids({1, 2}));
  EXPECT_EQ(LastOperatorAction(), before);
  for (TControl* c : {static_cast<TControl*>(dlg_->CheckBoxType[0]), static_cast<TControl*>(dlg_->RadioButtonAll),
                      static_cast<TControl*>(dlg_->TabControlInfo), static_cast<TControl*>(dlg_->MemoInfo)}) {
    before = LastOperatorAction();
    usleep(1000);
    c->DoMouseDown(mbLeft, TShiftState(), 2, 2);
    EXPECT_NE(LastOperatorAction(), before) << c->ClassName();
  }
}

TEST_F(TPiracyInfoTest, AnOldChartKernelHasNoPiracy) {
  PiracyLink.kernelVersion = [] { return 402; };
  dlg_->ShowIncidents(Ids({1}));
  EXPECT_FALSE(dlg_->Initialised);
  EXPECT_TRUE(dlg_->Incidents.empty());
}

}  // namespace
}  // namespace kovren
