// The manual update window: its layout, pages, history side, value editors,
// showing and hiding under the main window, and the manager's button
// operations over a real chart database (their own sequencing: pages,
// captions, the edited points, the highlight in the views).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TCM93Inspector.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/tests/ManualUpdateTestSupport.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/com/Guid.h"
#include "platform/util/Text.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TTreeView.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

using namespace vcl;

// Turns a page value into its tab sheet, so the tests can compare it with ActivePage. The order of
// the table has to follow the numeric values of MUPage, and the cast indexes it directly, so
// callers pass values from 0 to MultiAttribute. A page added to the enum needs its sheet added
// here at the same position.
TTabSheet* MUWindowSheet(TFormMU& w, MUPage page) {
  TTabSheet* sheets[] = {w.TabMUInitial, w.TabMUAttributes, w.TabMUMetrics,
                         w.TabMUAdd,     w.TabMUFromMariner, w.TabMUMultiAttr};
  return sheets[static_cast<int>(page)];
}

// Runs the window alone: this fixture opens no chart database and installs no main-window hooks. A
// test that needs hooks sets them itself, and one that clears ManualUpdateManagerInstance puts it
// back before it ends.
class MUWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<TFormMU>(nullptr);
    // The manager's operations find the window through this global, so it is set before a test
    // presses a button.
    FormMU = window_.get();
  }
  void TearDown() override {
    // Cleared before the window is destroyed, so that the global never points at a dead window.
    FormMU = nullptr;
    window_.reset();
  }
  std::unique_ptr<TFormMU> window_;
};

TEST_F(MUWindowTest, LayoutNamesEveryControlAndHidesThePageTabs) {
  TFormMU& w = *window_;
  // A sample of the controls, paired with the names they are registered under. FindComponent has
  // to return the very pointer the window's field holds.
  const std::pair<const char*, TComponent*> named[] = {
      {"ComboMUDatabase", w.ComboMUDatabase},   {"TreeUpdateHistory", w.TreeUpdateHistory},
      {"BtnMUShowHideObject", w.BtnMUShowHideObject}, {"LblMUAttrComplexCaption", w.LblMUAttrComplexCaption},
      {"CheckMUAttrMonthWild", w.CheckMUAttrMonthWild}, {"GridMUMetrics", w.GridMUMetrics},
      {"EditMUAddFind", w.EditMUAddFind},       {"BtnMUMarinerShow", w.BtnMUMarinerShow},
      {"BtnMultiAttrCancel", w.BtnMultiAttrCancel}, {"TabMUMultiAttr", w.TabMUMultiAttr}};
  for (const auto& [name, control] : named) {
    // The null check comes first, because a missing control and a failed lookup would both be null
    // and compare equal below.
    ASSERT_NE(control, nullptr) << name;
    EXPECT_EQ(w.FindComponent(name), control) << name;
  }
  for (int p = 0; p <= static_cast<int>(MUPage::MultiAttribute); ++p) {
    TTabSheet* s = MUWindowSheet(w, static_cast<MUPage>(p));
    EXPECT_EQ(s->PageControl.get(), w.PagesMURight) << p;
    // The tabs are hidden, so the user cannot pick a page by its tab and ShowPage decides what is
    // seen.
    EXPECT_FALSE(s->TabVisible) << p;
  }
  EXPECT_EQ(w.PagesMURight->ActivePage.get(), w.TabMUInitial);
  EXPECT_EQ(w.BtnMUMetricsSave->Parent.get(), w.TabMUMetrics);
  EXPECT_EQ(w.BtnMUShowHideObject->Caption.get(), "Hide");
  EXPECT_EQ(w.CheckMUAttrDayWild->Caption.get(), "Ignore day");
  EXPECT_EQ(w.Caption.get(), "Manual Update");
  EXPECT_FALSE(w.PanelMUAttrComplex->Visible);
  EXPECT_FALSE(w.RadioMUAddPoint->Enabled);
  // A new window starts with one point at the origin rather than with an empty list; a
  // grabbed-point index of -1 means that no point is held.
  ASSERT_EQ(w.m_points.size(), 1u);
  EXPECT_EQ(w.m_points[0].x, 0);
  EXPECT_EQ(w.m_points[0].y, 0);
  EXPECT_EQ(w.m_grabbedPoint, -1);
  EXPECT_NE(ManualUpdateManagerInstance, nullptr);
}

// Walks through the pages in order and checks that the history side is usable on Initial and
// locked on the others, so that another update cannot be chosen in the middle of an edit.
TEST_F(MUWindowTest, ThePageDecidesTheHistorySideAndOtherNumbersDoNothing) {
  TFormMU& w = *window_;
  for (int p = 0; p <= static_cast<int>(MUPage::MultiAttribute); ++p) {
    const MUPage page = static_cast<MUPage>(p);
    w.ShowPage(page);
    EXPECT_EQ(w.PagesMURight->ActivePage.get(), MUWindowSheet(w, page)) << p;
    const bool history = page == MUPage::Initial;
    for (TControl* c : std::initializer_list<TControl*>{w.PanelMUHistory, w.TreeUpdateHistory, w.BtnMUHighlight,
                                                        w.ComboMUDatabase})
      EXPECT_EQ(c->Enabled.get(), history) << p << " " << c->Name.get();
  }
  // 6 is one past the last page and -1 is below the first. The loop ended on MultiAttribute, so a
  // call that changed anything would show as another active page or as an enabled history side.
  w.ShowPage(static_cast<MUPage>(6));
  w.ShowPage(static_cast<MUPage>(-1));
  EXPECT_EQ(w.PagesMURight->ActivePage.get(), w.TabMUMultiAttr);
  EXPECT_FALSE(w.ComboMUDatabase->Enabled);
}

TEST_F(MUWindowTest, RejectIsEnabledByTheHistorySideOnlyInServiceMode) {
  TFormMU& w = *window_;
  struct Case {
    bool service;
    MUPage page;
    bool reject;
  } cases[] = {{false, MUPage::Initial, false},
               {true, MUPage::Initial, true},
               {true, MUPage::Metrics, false},
               {false, MUPage::Attributes, false}};
  for (const Case& c : cases) {
    w.m_serviceMode = c.service;
    // Starts the button in the opposite state, so ShowPage has to write the value itself. For
    // service mode on Metrics it begins enabled and must end disabled; a ShowPage that left the
    // button alone would fail in all four cases.
    w.BtnMUReject->Enabled = !c.reject;
    w.ShowPage(c.page);
    EXPECT_EQ(w.BtnMUReject->Enabled.get(), c.reject) << c.service << " " << static_cast<int>(c.page);
  }
}

// One row per editor kind, giving the controls that must be visible or enabled after
// SetValueEditor. The rows run one after another on the same window, so controls left over from
// the previous kind are caught as well.
TEST_F(MUWindowTest, EachValueEditorShowsItsControls) {
  TFormMU& w = *window_;
  // Widths are expressed relative to the attribute panel. With a panel 400 wide, the text edit is
  // 352, the list's edit is 270 and the list's button starts at 324. An editWidth of -1 marks
  // kinds that do not show the edit, whose width is not checked.
  const int width = w.PanelMUAttributes->Width;
  struct Case {
    ValueEditorKind kind;
    bool numeric, edit, editEnabled, button, combo, date, wildcards;
    int editWidth;
  } cases[] = {
      {ValueEditorKind::Text, false, true, true, false, false, false, false, width - 48},
      {ValueEditorKind::List, false, true, false, true, false, false, false, width - 130},
      {ValueEditorKind::Choice, false, false, false, false, true, false, false, -1},
      {ValueEditorKind::Number, true, true, true, false, false, false, false, width - 48},
      {ValueEditorKind::Date, false, false, false, false, false, true, false, -1},
      {ValueEditorKind::PeriodicDate, false, false, false, false, false, true, true, -1},
  };
  for (const Case& c : cases) {
    const int k = static_cast<int>(c.kind);
    // Checked beforehand so that the date kinds have something to clear: a "day ignored" left from
    // an earlier value must not carry over into a new date.
    w.CheckMUAttrDayWild->Checked = true;
    w.SetValueEditor(c.kind);
    EXPECT_EQ(w.m_numericValue, c.numeric) << k;
    EXPECT_EQ(w.EditMUAttrValue->Visible.get(), c.edit) << k;
    EXPECT_EQ(w.EditMUAttrValue->Enabled.get(), c.editEnabled) << k;
    if (c.editWidth >= 0) EXPECT_EQ(w.EditMUAttrValue->Width.get(), c.editWidth) << k;
    EXPECT_EQ(w.BtnMUAttrValueEdit->Visible.get(), c.button) << k;
    EXPECT_EQ(w.ComboMUAttrValue->Visible.get(), c.combo) << k;
    EXPECT_EQ(w.DateMUAttrValue->Visible.get(), c.date) << k;
    EXPECT_EQ(w.CheckMUAttrDayWild->Visible.get(), c.wildcards) << k;
    EXPECT_EQ(w.CheckMUAttrMonthWild->Visible.get(), c.wildcards) << k;
    if (c.date) {
      EXPECT_FALSE(w.CheckMUAttrDayWild->Checked) << k;
      EXPECT_EQ(w.DateMUAttrValue->Date.get(), util::Date()) << k;
    }
  }
  // The button's place and the combo's width are checked with their own kind shown, as the other
  // editors do not use these controls.
  w.SetValueEditor(ValueEditorKind::List);
  EXPECT_EQ(w.BtnMUAttrValueEdit->Left.get(), width - 76);
  w.SetValueEditor(ValueEditorKind::Choice);
  EXPECT_EQ(w.ComboMUAttrValue->Width.get(), width - 48);
}

// The two boxes exclude each other and the one checked last wins. Unchecking one does not check
// the other, so both may be off, which means a full date.
TEST_F(MUWindowTest, IgnoreDayAndIgnoreMonthAreNeverBothChecked) {
  TFormMU& w = *window_;
  w.CheckMUAttrDayWild->Checked = true;
  // Assigning Checked from code is enough to trigger the exclusion; no click is simulated here.
  w.CheckMUAttrMonthWild->Checked = true;
  EXPECT_FALSE(w.CheckMUAttrDayWild->Checked);
  EXPECT_TRUE(w.CheckMUAttrMonthWild->Checked);
  w.CheckMUAttrDayWild->Checked = true;
  EXPECT_TRUE(w.CheckMUAttrDayWild->Checked);
  EXPECT_FALSE(w.CheckMUAttrMonthWild->Checked);
  w.CheckMUAttrDayWild->Checked = false;
  EXPECT_FALSE(w.CheckMUAttrDayWild->Checked);
  EXPECT_FALSE(w.CheckMUAttrMonthWild->Checked);
}

// Opening the complex panel keeps a choice or list editor but turns number and date editors into
// plain text. The rows pair the editor before with the one expected after.
TEST_F(MUWindowTest, TheComplexPanelKeepsTheValueEditorThatWasShown) {
  TFormMU& w = *window_;
  struct Case {
    ValueEditorKind before, after;
  } cases[] = {{ValueEditorKind::Choice, ValueEditorKind::Choice},
               {ValueEditorKind::List, ValueEditorKind::List},
               {ValueEditorKind::Number, ValueEditorKind::Text},
               {ValueEditorKind::Date, ValueEditorKind::Text}};
  for (const Case& c : cases) {
    w.SetValueEditor(c.before);
    w.ShowComplexPanel(true);
    EXPECT_TRUE(w.PanelMUAttrComplex->Visible);
    EXPECT_FALSE(w.LblMUAttrCaption->Visible);
    EXPECT_EQ(w.ComboMUAttrValue->Visible.get(), c.after == ValueEditorKind::Choice);
    EXPECT_EQ(w.BtnMUAttrValueEdit->Visible.get(), c.after == ValueEditorKind::List);
    EXPECT_EQ(w.EditMUAttrValue->Enabled.get(), c.after == ValueEditorKind::Text);
    // Matters most in the Number row: the numeric flag was set by SetValueEditor and has to be
    // dropped along with the editor, or text typed in the panel would still count as a number.
    EXPECT_FALSE(w.m_numericValue);
  }
  w.ShowComplexPanel(false);
  EXPECT_FALSE(w.PanelMUAttrComplex->Visible);
  EXPECT_TRUE(w.LblMUAttrCaption->Visible);
}

// Every button forwards to the manager; the Metrics page's buttons are the
// grid's. The history's handlers raise the main window's input flag, the
// find box's Enter notes operator activity first; without the manager no
// handler does anything.
TEST_F(MUWindowTest, HandlersAreBoundAndRaiseTheFlagsTheirRowsName) {
  TFormMU& w = *window_;
  for (TButton* b : {w.BtnMUHighlight, w.BtnMUReject, w.BtnMUAddNew, w.BtnMUAttributesEdit, w.BtnMUMetricsEdit,
                     w.BtnMUDeleteObject, w.BtnMUShowHideObject, w.BtnMUAttrComplexAdd, w.BtnMUAttrComplexDel,
                     w.BtnMUAttrSave, w.BtnMUAttrCancel, w.BtnMUAttrValueEdit, w.BtnMUAddOk, w.BtnMUAddCancel,
                     w.BtnMUAddFind, w.BtnMUMarinerOk, w.BtnMUMarinerCancel, w.BtnMUMarinerShow, w.BtnMultiAttrAdd,
                     w.BtnMultiAttrRemove, w.BtnMultiAttrOk, w.BtnMultiAttrCancel})
    EXPECT_TRUE(static_cast<bool>(b->OnClick)) << b->Name.get();
  EXPECT_TRUE(static_cast<bool>(w.ComboMUDatabase->OnSelect));
  EXPECT_TRUE(static_cast<bool>(w.TreeObjectTypes->OnChange));

  // The hooks count their calls, which tells a handler that raised its flag from one that merely
  // ran. They refer to these locals, so they must not be called after the test body ends.
  int inputs = 0, activity = 0;
  w.hooks.inputHandled = [&] { ++inputs; };
  w.hooks.operatorActivity = [&] { ++activity; };
  w.BtnMUHighlight->Click();
  EXPECT_EQ(inputs, 1);
  w.TreeUpdateHistory->OnChange(nullptr, nullptr);
  EXPECT_EQ(inputs, 2);
  EXPECT_TRUE(w.Enabled);  // enabled again after the call
  // Buttons outside the history handlers leave the input count alone: Highlight and the tree's
  // change brought it to 2, and it stays there after Add new and Reject.
  w.BtnMUAddNew->Click();
  w.BtnMUReject->Click();
  EXPECT_EQ(inputs, 2);
  // The key is a variable because VCL key handlers take it by reference and may change it; 13 is
  // Enter.
  WORD enter = 13;
  w.EditMUAddFind->OnKeyDown(nullptr, enter, TShiftState());
  EXPECT_EQ(activity, 1);

  ManualUpdateManager* m = ManualUpdateManagerInstance;
  // With no manager the handler has to return before it calls the hook, so the count stays at 2.
  // The pointer is put back afterwards because the window outlives this step.
  ManualUpdateManagerInstance = nullptr;
  w.BtnMUHighlight->Click();
  EXPECT_EQ(inputs, 2);
  ManualUpdateManagerInstance = m;
}

// The main window as the window's hooks see it.
struct MUMainWindowStandIn {
  // The state that the hooks read and change. listChanges counts calls, not differences, so a test
  // can tell a list that was left alone from one that was enabled a second time. The hooks keep a
  // pointer to this object and must not be used once it is gone.
  bool listEnabled = true;
  int listChanges = 0;
  int tasksEnded = 0;
  void Install(TFormMU& w) {
    // Fills in the main window's height, left and width through the references; returning true
    // reports that there is a main window to be placed under.
    w.hooks.placement = [](int& height, int& left, int& width) {
      height = 1024;
      left = 30;
      width = 900;
      return true;
    };
    w.hooks.chartSetListEnabled = [this] { return listEnabled; };
    w.hooks.enableChartSetList = [this](bool on) {
      listEnabled = on;
      ++listChanges;
    };
    w.hooks.chartTaskEnded = [this] { ++tasksEnded; };
  }
};

TEST_F(MUWindowTest, ShowingPlacesItUnderTheChartAndTheInspectorAboveIt) {
  TFormMU& w = *window_;
  MUMainWindowStandIn main;
  main.Install(w);
  ObjectInspectorLink = {};
  // The same height as the placement hook reports, so the window and the inspector are placed
  // against one bottom edge.
  ObjectInspectorLink.mainHeight = [] { return 1024; };
  auto inspector = std::make_unique<TCM93Inspector>(nullptr);
  CM93Inspector = inspector.get();
  inspector->Show();
  // An arbitrary place and, below, a page other than Initial, so that both the move and the return
  // to the first page are visible as changes.
  inspector->Top = 5;
  w.ShowPage(MUPage::Add);
  w.Show();
  // The window sits on the bottom edge and the inspector stands directly on top of it. If the
  // window were 250 high and the inspector 300, their tops would be 774 and 474.
  EXPECT_EQ(w.Top.get(), 1024 - w.Height);
  EXPECT_EQ(w.Left.get(), 30);
  EXPECT_EQ(w.Width.get(), 900);
  EXPECT_EQ(inspector->Top.get(), 1024 - w.Height - inspector->Height);
  EXPECT_FALSE(main.listEnabled);
  EXPECT_TRUE(w.Enabled);
  EXPECT_EQ(w.PagesMURight->ActivePage.get(), w.TabMUInitial);
  // The value editor of a freshly shown window is the list's.
  EXPECT_TRUE(w.BtnMUAttrValueEdit->Visible);
  // A visible button with a disabled edit is what marks the list editor: its value is changed on
  // its own page, not typed.
  EXPECT_FALSE(w.EditMUAttrValue->Enabled);

  w.Hide();
  EXPECT_TRUE(main.listEnabled);
  EXPECT_EQ(main.tasksEnded, 1);
  // Hiding ends the chart task even when the list was enabled meanwhile.
  w.Show();
  // Enables the list behind the window's back. Hiding must notice this and not enable it again, so
  // listChanges stays the same while the chart task is still ended.
  main.listEnabled = true;
  const int changes = main.listChanges;
  w.Hide();
  EXPECT_EQ(main.tasksEnded, 2);
  EXPECT_EQ(main.listChanges, changes);
  // The globals are cleared before the inspector is destroyed, and the link is emptied so that the
  // height set here does not reach later tests.
  CM93Inspector = nullptr;
  inspector.reset();
  ObjectInspectorLink = {};
}

// The window takes the chart's width left of the data panel, narrower than
// its design: every page's controls stay inside their parents and the
// window, captions whole ("Hide" was cut off under the data panel).
void ExpectInside(TWinControl* parent, int windowRight, int originX, const std::string& path,
                  std::vector<std::string>& faults) {
  // Walks the control tree depth first and gathers faults as text instead of failing at once, so
  // one run reports everything that does not fit. Hidden controls are measured too, since Visible
  // is not consulted.
  for (int i = 0; i < parent->ControlCount; ++i) {
    TControl* c = parent->Controls[i];
    const std::string name = path + "/" + (c->Name.get().empty() ? c->Caption.get() : c->Name.get());
    const int right = c->Left + c->Width;
    // A control must fit both its parent and the window, because a page wider than the window
    // would satisfy the first test alone. With originX 258, a control at 660 with width 160 ends
    // at 820 in its parent and at 1078 in the window: it fits in 1102 but is a fault in 800.
    if (c->Left < 0 || right > parent->ClientWidth || originX + right > windowRight)
      faults.push_back(name + " spans " + std::to_string(c->Left.get()) + ".." + std::to_string(right) +
                       " in " + std::to_string(parent->ClientWidth.get()));
    // A caption has to leave 4 pixels of the button's width free: on a button 60 wide, a text of
    // 57 counts as cut.
    if (dynamic_cast<TButton*>(c) && !c->Caption.get().empty() &&
        c->DrawnTextWidth(c->Caption) > c->Width - 4)
      faults.push_back(name + " cuts \"" + c->Caption.get() + "\"");
    // Windowed controls can hold children, so the walk goes down into them. Adding c->Left keeps
    // originX the parent's left edge measured in the window.
    if (auto* w = dynamic_cast<TWinControl*>(c)) ExpectInside(w, windowRight, originX + c->Left, name, faults);
  }
}

TEST_F(MUWindowTest, EveryPageFitsTheChartsWidthLeftOfTheDataPanel) {
  TFormMU& w = *window_;
  w.Show();  // (its pages get their sizes)
  // Starts at the design's width and narrows step by step on the same window, so each layout is
  // computed from an already shrunk one.
  for (int width : {1102, 1010, 930, 800}) {
    SCOPED_TRACE(width);
    w.ClientWidth = width;
    // Stops here if the window did not take the width, as the checks below would then measure
    // another size than the trace says.
    ASSERT_EQ(w.ClientWidth.get(), width);
    EXPECT_LE(w.PagesMURight->Left + w.PagesMURight->Width, w.ClientWidth.get());
    std::vector<std::string> faults;
    for (MUPage page : {MUPage::Initial, MUPage::Attributes, MUPage::Metrics, MUPage::Add,
                        MUPage::FromMariner, MUPage::MultiAttribute}) {
      w.ShowPage(page);
      TTabSheet* sheet = MUWindowSheet(w, page);
      // The starting origin is the page control's left plus the sheet's own left inside it, which
      // makes positions on the page comparable with the window's client width.
      ExpectInside(sheet, w.ClientWidth, w.PagesMURight->Left + sheet->Left, sheet->Name, faults);
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;
  }
  // Wide again: the design's places come back.
  w.ClientWidth = 1102;
  // Exact numbers show that widening restores the layout instead of keeping rounding or shrinkage
  // from the narrow steps. The button ends at 660 + 160 = 820, inside the 844 of the page control.
  EXPECT_EQ(w.BtnMUShowHideObject->Left.get(), 660);
  EXPECT_EQ(w.BtnMUShowHideObject->Width.get(), 160);
  EXPECT_EQ(w.PagesMURight->Width.get(), 844);
  w.Hide();
}

TEST_F(MUWindowTest, WithoutTheMainWindowOrTheManagerShowingPreparesNothing) {
  TFormMU& w = *window_;
  MUMainWindowStandIn main;
  main.Install(w);
  // The list hooks stay installed while the placement is missing, so an untouched list proves that
  // preparation stopped early and not that there was nothing to call.
  w.hooks.placement = nullptr;  // no main window
  w.ShowPage(MUPage::Metrics);
  // Calls the show handler directly, which tests its own conditions without the rest of what
  // showing a window does.
  w.FormShow(nullptr);
  EXPECT_EQ(w.PagesMURight->ActivePage.get(), w.TabMUMetrics);
  EXPECT_TRUE(main.listEnabled);

  // Puts the placement back, so the missing manager is the one condition left that can stop the
  // preparation.
  main.Install(w);
  ManualUpdateManager* m = ManualUpdateManagerInstance;
  ManualUpdateManagerInstance = nullptr;
  w.FormShow(nullptr);
  EXPECT_EQ(w.PagesMURight->ActivePage.get(), w.TabMUMetrics);
  EXPECT_TRUE(main.listEnabled);
  ManualUpdateManagerInstance = m;
}

// ---- the button operations over a real chart database ----

class MUButtonsTest : public ::testing::Test {
 protected:
  // The order matters: the database is opened before the view is added to it, and the window is
  // made before its manager is fetched, since the manager instance comes with the window. An
  // ASSERT that fails here skips the test body, but TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    MapManagerInstance = &manager_;
    viewForm_ = test::MakeViewForm(640, 480);
    // 31 is the view's id; TearDown removes the view by the same number.
    ASSERT_EQ(view_.Init(viewForm_->Handle, 31, nullptr), 1);
    TMapViewInitialValues values;
    // The view is centred on the buoy so that the buoy can be found at that point by
    // HighlightBuoy.
    values.centre = buoy_;
    values.scale = 20000;
    ASSERT_EQ(manager_.AddView(&view_, &values), 1);
    window_ = std::make_unique<TFormMU>(nullptr);
    FormMU = window_.get();
    manual_ = ManualUpdateManagerInstance;
    ASSERT_NE(manual_, nullptr);
    test::AttachWindowControls(*manual_, *window_);
  }
  void TearDown() override {
    FormMU = nullptr;
    window_.reset();
    // The view is taken out while its manager is still the current one; the global is cleared
    // after that.
    manager_.RemoveView(31);
    MapManagerInstance = nullptr;
  }
  // The buoy highlighted in the view; its key.
  ObjectKey HighlightBuoy() {
    // Every early return gives back the key as it was first made. The caller checks it with
    // IsNullKey, so a failed search stops the test there.
    com::Variant found;
    GeoPoint p = buoy_;
    ObjectKey key;
    if (!view_.GetObjectsAt(&p, 10, &found) || !found.array() || found.array()->size() == 0) return key;
    // Works on a copy of the array, so locking its data for reading does not touch the variant's
    // own.
    com::SafeArray copy = *found.array();
    void* data = nullptr;
    if (copy.AccessData(&data) != S_OK) return key;
    // The 16 bytes of the first found object's key start 4 bytes into the array's data.
    std::memcpy(key.bytes.data(), static_cast<const uint8_t*>(data) + 4, 16);
    copy.UnaccessData();
    // The highlight is set by the key's GUID in text form, widened to UTF-16.
    view_.SetHighlightedObject(util::AnsiToUtf16(com::Guid::FromKey(key).ToString()).c_str(), false);
    return key;
  }
  // Finds the page from the active sheet by going through MUWindowSheet in reverse. -1 stands for
  // a sheet that is no known page and so equals none of the expected values.
  MUPage Page() {
    TFormMU& w = *window_;
    for (int p = 0; p <= static_cast<int>(MUPage::MultiAttribute); ++p)
      if (w.PagesMURight->ActivePage.get() == MUWindowSheet(w, static_cast<MUPage>(p))) return static_cast<MUPage>(p);
    return static_cast<MUPage>(-1);
  }

  // Members are destroyed in reverse order, so the declaration order is part of the teardown: the
  // view goes before the form whose handle it was given, and the map manager before the folder
  // that holds its database.
  test::ChartFolder folder_;
  MapManager manager_;
  std::unique_ptr<TForm> viewForm_;
  MapView view_;
  GeoPoint buoy_{deg2nrm(10.675), deg2nrm(59.080)};
  std::unique_ptr<TFormMU> window_;
  ManualUpdateManager* manual_ = nullptr;
};

// Takes away the map manager, the window and the update manager in turn, restoring each before the
// next, so one thing is missing per click. The last click, with everything in place, shows that
// the button does work and that the earlier ones were truly refused.
TEST_F(MUButtonsTest, OperationsNeedOpenDatabasesTheWindowAndTheManager) {
  TFormMU& w = *window_;
  w.ShowPage(MUPage::Add);
  MapManagerInstance = nullptr;
  w.BtnMUAddCancel->Click();
  EXPECT_EQ(Page(), MUPage::Add);
  MapManagerInstance = &manager_;
  FormMU = nullptr;
  w.BtnMUAddCancel->Click();
  EXPECT_EQ(Page(), MUPage::Add);
  FormMU = &w;
  ManualUpdateManagerInstance = nullptr;  // the handlers forward to nobody
  w.BtnMUAddCancel->Click();
  EXPECT_EQ(Page(), MUPage::Add);
  ManualUpdateManagerInstance = manual_;
  w.BtnMUAddCancel->Click();
  EXPECT_EQ(Page(), MUPage::Initial);
}

TEST_F(MUButtonsTest, MetricsSaveOfANewObjectAsksForItsAttributesAndCancelDropsThePoints) {
  TFormMU& w = *window_;
  // In Add mode, saving the geometry does not finish the object: the page moves on to the
  // attributes and both points are kept for the object still to be made.
  manual_->m_editMode = static_cast<int32_t>(UpdateOperation::Add);
  w.m_points = {GeoPoint{1, 2}, GeoPoint{3, 4}};
  w.ShowPage(MUPage::Metrics);
  manual_->MetricsSaveClicked();
  EXPECT_EQ(Page(), MUPage::Attributes);
  EXPECT_EQ(w.m_points.size(), 2u);

  for (TButton* cancel : {w.BtnMUMetricsCancel, w.BtnMUMarinerCancel}) {
    // Set anew for each button, because the previous round has emptied the list and the check
    // would otherwise pass by itself.
    w.m_points = {GeoPoint{1, 2}};
    w.ShowPage(MUPage::Metrics);
    // The Metrics page's cancel is sent straight to the manager because that page's own buttons
    // belong to the grid; the mariner page's button goes through its handler.
    if (cancel == w.BtnMUMetricsCancel)
      manual_->MetricsCancelClicked();
    else
      cancel->Click();
    EXPECT_TRUE(w.m_points.empty()) << cancel->Name.get();
    EXPECT_EQ(Page(), MUPage::Initial) << cancel->Name.get();
    EXPECT_TRUE(w.ComboMUDatabase->Enabled) << cancel->Name.get();
  }
}

TEST_F(MUButtonsTest, ListValuePageIsCaptionedByTheAttributeAndReturnsToTheAttributes) {
  TFormMU& w = *window_;
  w.ListMUAttributes->Items->Add("Depth range value 1 (DRVAL1)");
  w.ListMUAttributes->Items->Add("Colour (COLOUR)");
  // The caption is built from the chosen line: index 1 gives "Edit Attribute: " followed by
  // "Colour (COLOUR)".
  w.ListMUAttributes->ItemIndex = 1;
  w.ShowPage(MUPage::Attributes);
  w.BtnMUAttrValueEdit->Click();
  EXPECT_EQ(Page(), MUPage::MultiAttribute);
  EXPECT_EQ(w.LblMultiAttrCaption->Caption.get(), "Edit Attribute: Colour (COLOUR)");
  EXPECT_FALSE(w.TreeUpdateHistory->Enabled);
  w.BtnMultiAttrCancel->Click();
  EXPECT_EQ(Page(), MUPage::Attributes);
  w.ShowPage(MUPage::MultiAttribute);
  w.BtnMultiAttrOk->Click();
  EXPECT_EQ(Page(), MUPage::Attributes);

  // Without a chosen attribute the caption stays as it was.
  w.ListMUAttributes->ItemIndex = -1;
  // Resets the caption, so text left from the first part cannot be mistaken for a newly written
  // one.
  w.LblMultiAttrCaption->Caption = "Edit Attribute";
  manual_->ListValueEditClicked();
  EXPECT_EQ(Page(), MUPage::MultiAttribute);
  EXPECT_EQ(w.LblMultiAttrCaption->Caption.get(), "Edit Attribute");
}

TEST_F(MUButtonsTest, ADoubleClickOrTheLeftArrowMovesTheChosenValueBack) {
  TFormMU& w = *window_;
  w.ListMultiAttrAvailable->Items->Add("white");
  w.ListMultiAttrSelected->Items->Add("red");
  w.ListMultiAttrSelected->Items->Add("green");
  w.ListMultiAttrSelected->Items->Add("yellow");
  // Traced: white | red, green, yellow. The double click on index 1 gives white, green | red,
  // yellow. The button on index 0 then gives white, green, red | yellow. Moved values are added at
  // the end, not sorted in.
  w.ListMultiAttrSelected->ItemIndex = 1;
  // With false the call leaves the lists alone, so a plain selection does not move a value.
  manual_->SelectedValueClicked(false);
  EXPECT_EQ(w.ListMultiAttrSelected->Items->Count.get(), 3);
  w.ListMultiAttrSelected->OnDblClick(nullptr);
  ASSERT_EQ(w.ListMultiAttrAvailable->Items->Count.get(), 2);
  EXPECT_EQ(w.ListMultiAttrAvailable->Items->Strings[1], "green");
  ASSERT_EQ(w.ListMultiAttrSelected->Items->Count.get(), 2);
  EXPECT_EQ(w.ListMultiAttrSelected->Items->Strings[1], "yellow");
  w.ListMultiAttrSelected->ItemIndex = 0;
  w.BtnMultiAttrRemove->Click();
  EXPECT_EQ(w.ListMultiAttrAvailable->Items->Strings[2], "red");
  // Nothing chosen: nothing moves.
  w.ListMultiAttrSelected->ItemIndex = -1;
  w.BtnMultiAttrRemove->Click();
  EXPECT_EQ(w.ListMultiAttrSelected->Items->Count.get(), 1);
}

TEST_F(MUButtonsTest, AFindTextThatNoTypeHoldsKeepsTheSelectionAndSaysSoInLowerCase) {
  TFormMU& w = *window_;
  // Records the message boxes in Requests, which lets the test count them and read their text.
  ScriptedDialogs dialogs;
  w.EditMUAddFind->Text = "WRECK";
  w.BtnMUAddFind->Click();  // an empty type tree: nothing to search
  EXPECT_TRUE(dialogs.Requests.empty());

  // Neither of the two types contains the searched text, so the search goes through the tree
  // without a hit and has to leave the selection on the buoy.
  TTreeNode* buoys = w.TreeObjectTypes->Items->Add(nullptr, "Buoy, lateral (BOYLAT)");
  w.TreeObjectTypes->Items->Add(nullptr, "Light (LIGHTS)");
  w.TreeObjectTypes->Selected = buoys;
  w.BtnMUAddFind->Click();
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].text, "Cannot find the item 'wreck' you're searching for");
  EXPECT_EQ(dialogs.Requests[0].caption, "Manual Update");
  EXPECT_EQ(w.TreeObjectTypes->Selected.get(), buoys);

  // Enter in the find box searches too; other keys do not.
  WORD key = 'A';
  w.EditMUAddFind->OnKeyDown(nullptr, key, TShiftState());
  EXPECT_EQ(dialogs.Requests.size(), 1u);
  key = 13;
  w.EditMUAddFind->OnKeyDown(nullptr, key, TShiftState());
  EXPECT_EQ(dialogs.Requests.size(), 2u);
}

TEST_F(MUButtonsTest, ContinueOnTheAddPageTakesThePrimitiveAndTheNoticeChoice) {
  TFormMU& w = *window_;
  ScriptedDialogs dialogs;
  // The window starts with the primitive buttons disabled, so they are enabled here before being
  // chosen.
  for (TRadioButton* r : {w.RadioMUAddPoint, w.RadioMUAddLine, w.RadioMUAddArea}) r->Enabled = true;
  struct Case {
    TRadioButton* radio;
    bool notice;
    int32_t primitive, kind;
  } cases[] = {{w.RadioMUAddArea, false, 3, 2},
               {w.RadioMUAddLine, true, 2, 1},
               {w.RadioMUAddPoint, false, 1, 0},
               {nullptr, true, 1, 0}};
  for (const Case& c : cases) {
    // Cleared first, since the last row sets no button and must really find none checked.
    for (TRadioButton* r : {w.RadioMUAddPoint, w.RadioMUAddLine, w.RadioMUAddArea}) r->Checked = false;
    if (c.radio) c.radio->Checked = true;
    w.CheckMUAddFromNotice->Checked = c.notice;
    w.ShowPage(MUPage::Add);
    w.BtnMUAddOk->Click();
    EXPECT_EQ(manual_->m_newPrimitive, c.primitive) << c.primitive;
    EXPECT_EQ(w.m_geometryKind, c.kind) << c.primitive;
    EXPECT_EQ(manual_->m_fromNotice, c.notice) << c.primitive;
  }
}

TEST_F(MUButtonsTest, EditsThatCannotBeginLeaveThePageTheCaptionsAndTheHighlight) {
  TFormMU& w = *window_;
  ScriptedDialogs dialogs;
  const ObjectKey buoy = HighlightBuoy();
  // The highlight has to be in place before the edits are tried, or finding it unchanged at the
  // end would prove nothing.
  ASSERT_FALSE(IsNullKey(&buoy));
  ASSERT_TRUE(view_.highlightedObject() == buoy);
  // The caption, the geometry kind and the single point are marks: an operation that went ahead in
  // spite of having no object would overwrite them.
  w.BtnMUMetricsSave->Caption = "unchanged";
  w.m_geometryKind = 1;
  w.m_points = {GeoPoint{5, 6}};
  // Nothing is picked or selected: no operation has an object.
  for (TButton* b : {w.BtnMUAttributesEdit, w.BtnMUMetricsEdit, w.BtnMUDeleteObject, w.BtnMUShowHideObject}) {
    w.ShowPage(MUPage::Initial);
    b->Click();
    EXPECT_EQ(Page(), MUPage::Initial) << b->Name.get();
    EXPECT_TRUE(w.Enabled) << b->Name.get();
  }
  // The same save that moves on to the attributes in Add mode has to stay on its page here,
  // because a geometry change needs an existing object and none is chosen.
  manual_->m_editMode = static_cast<int32_t>(UpdateOperation::ModifyGeometry);
  w.ShowPage(MUPage::Metrics);
  manual_->MetricsSaveClicked();
  EXPECT_EQ(Page(), MUPage::Metrics);
  w.ShowPage(MUPage::Attributes);
  w.BtnMUAttrSave->Click();
  EXPECT_EQ(Page(), MUPage::Attributes);
  EXPECT_EQ(w.BtnMUMetricsSave->Caption.get(), "unchanged");
  ASSERT_EQ(w.m_points.size(), 1u);
  EXPECT_EQ(w.m_points[0].x, 5);
  EXPECT_TRUE(view_.highlightedObject() == buoy);
}

}  // namespace
}  // namespace kovren
