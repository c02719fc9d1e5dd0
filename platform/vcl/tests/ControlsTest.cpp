#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDateTimeEdit>
#include <QPointer>
#include <QTabBar>
#include <QTreeWidget>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/Legibility.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TListView.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTabControl.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTimer.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/TTreeView.h"
#include "platform/vcl/TUpDown.h"
#include "platform/vcl/TVirtualStringTree.h"
#include "platform/vcl/WinUser.h"
#include "platform/vcl/tests/GuiTestUtil.h"
#include "platform/win/MessageBus.h"

namespace kovren::vcl {
namespace {

using test::PumpUntil;

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
  }
  template <class T>
  T* Make() {
    auto* c = new T(form.get());
    c->Parent = form.get();
    return c;
  }
  std::unique_ptr<TForm> form;
};

TEST_F(ControlsTest, CheckedFromCodeFiresOnClickWhenItChanges) {
  auto* cb = Make<TCheckBox>();
  std::vector<bool> clicks;
  cb->OnClick = [&](TObject*) { clicks.push_back(cb->Checked); };
  cb->Checked = true;
  cb->Checked = true;  // no change: nothing
  cb->Checked = false;
  cb->State = cbGrayed;
  EXPECT_EQ(clicks, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(cb->State, cbGrayed);

  // Radio buttons: checking one unchecks the others and clicks; unchecking
  // does not click.
  auto* r1 = Make<TRadioButton>();
  auto* r2 = Make<TRadioButton>();
  int c1 = 0, c2 = 0;
  r1->OnClick = [&](TObject*) { ++c1; };
  r2->OnClick = [&](TObject*) { ++c2; };
  r1->Checked = true;
  r2->Checked = true;
  EXPECT_FALSE(r1->Checked);
  EXPECT_EQ(c1, 1);
  EXPECT_EQ(c2, 1);
  r2->Checked = false;
  EXPECT_EQ(c2, 1);
}

TEST_F(ControlsTest, TypingInAComboBoxReportsEachChangeOnce) {
  auto* combo = Make<TComboBox>();
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  form->Show();
  combo->SetFocus();
  // Setting the style a box already has, and going through a list-only
  // style and back, leaves one handler on the line edit.
  for (TComboBoxStyle s : {csDropDown, csDropDownList, csDropDown, csDropDown}) combo->Style = s;
  combo->SetFocus();
  combo->Perform(WM_CHAR, 'x', 0);
  EXPECT_EQ(combo->Text, "x");
  EXPECT_EQ(changes, 1);
}

TEST_F(ControlsTest, ItemIndexFromCodeFiresNothing) {
  auto* combo = Make<TComboBox>();
  combo->Style = csDropDownList;
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  combo->OnClick = [&](TObject*) { ++changes; };
  combo->Items->Add("Day");
  combo->Items->Add("Dusk");
  combo->Items->Add("Night");
  combo->ItemIndex = 2;
  EXPECT_EQ(combo->Text, "Night");
  EXPECT_EQ(changes, 0);

  // Sorted lists keep their order and their objects.
  auto* sorted = Make<TComboBox>();
  sorted->Sorted = true;
  sorted->Items->AddObject("World", reinterpret_cast<TObject*>(intptr_t{1}));
  EXPECT_EQ(sorted->Items->AddObject("ENC", reinterpret_cast<TObject*>(intptr_t{2})), 0);
  sorted->Items->AddObject("Professional+", reinterpret_cast<TObject*>(intptr_t{3}));
  EXPECT_EQ(sorted->Items->Strings[1], "Professional+");
  EXPECT_EQ(reinterpret_cast<intptr_t>(sorted->Items->Objects[2].get()), 1);

  auto* list = Make<TCheckListBox>();
  int clicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  list->OnClickCheck = [&](TObject*) { ++clicks; };
  list->Items->Add("a");
  list->Items->Add("b");
  list->ItemIndex = 1;
  list->Checked[0] = true;
  list->ItemEnabled[1] = false;
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(list->Checked[0]);
  EXPECT_FALSE(list->ItemEnabled[1]);
  list->Items->Insert(0, "first");  // the marks move with their items
  EXPECT_TRUE(list->Checked[1]);
  EXPECT_FALSE(list->Checked[0]);

  // A radio group's ItemIndex checks its button, which clicks.
  auto* group = Make<TRadioGroup>();
  int groupClicks = 0;
  group->OnClick = [&](TObject*) { ++groupClicks; };
  group->Items->Add("Rd");
  group->Items->Add("Lo");
  group->Items->Add("Hi");
  group->ItemIndex = 2;
  EXPECT_EQ(groupClicks, 1);
  EXPECT_TRUE(group->Buttons(2)->Checked);
}

// A multi-column list fills each column top to bottom, as many rows as its
// height holds, and shares its width between the columns; Columns 0 is the
// plain list again.
TEST_F(ControlsTest, MultiColumnListsFillColumnsTopToBottom) {
  auto* list = Make<TCheckListBox>();
  list->Columns = 2;
  list->Items->Add("1");
  const int row = list->ItemHeight;
  list->SetBounds(0, 0, 120, 3 * row + 6);
  for (const char* s : {"2", "3", "4", "5", "6"}) list->Items->Add(s);
  EXPECT_EQ(list->ItemRect(2).Top, list->ItemRect(0).Top + 2 * row);
  EXPECT_EQ(list->ItemRect(3).Top, list->ItemRect(0).Top) << "the fourth item heads the second column";
  EXPECT_GE(list->ItemRect(3).Left, list->ItemRect(0).Left + 50);
  for (int i = 0; i < 6; ++i) EXPECT_LE(list->ItemRect(i).Right, list->ClientWidth.get()) << i;
  list->Columns = 0;
  EXPECT_EQ(list->ItemRect(3).Left, list->ItemRect(0).Left);
  EXPECT_EQ(list->ItemRect(3).Top, list->ItemRect(0).Top + 3 * row);
}

// Only the items chosen before the move go: the item after a moved one is
// not taken with it.
TEST_F(ControlsTest, MoveSelectionMovesOnlyTheChosenItems) {
  auto* from = Make<TListBox>();
  auto* to = Make<TListBox>();
  for (const char* s : {"red", "green", "yellow"}) from->Items->Add(s);
  to->Items->Add("white");
  from->ItemIndex = 1;
  from->MoveSelection(to);
  ASSERT_EQ(from->Items->Count, 2);
  EXPECT_EQ(from->Items->Strings[1], "yellow");
  ASSERT_EQ(to->Items->Count, 2);
  EXPECT_EQ(to->Items->Strings[1], "green");
  from->ItemIndex = -1;
  from->MoveSelection(to);
  EXPECT_EQ(from->Items->Count, 2);
}

TEST_F(ControlsTest, PositionChangesFireTheirHandlers) {
  auto* track = Make<TTrackBar>();
  track->Max = 10;
  std::vector<int> seen;
  track->OnChange = [&](TObject*) { seen.push_back(track->Position); };
  track->Position = 4;
  track->Position = 4;
  EXPECT_EQ(seen, std::vector<int>{4});

  auto* ud = Make<TUpDown>();
  ud->Min = 1;
  ud->Max = 500;
  using Change = std::pair<short, TUpDownDirection>;
  std::vector<Change> changes;
  std::vector<TUDBtnType> clicks;
  bool allow = true;
  ud->OnChangingEx = [&](TObject*, bool& ok, short v, TUpDownDirection d) {
    changes.emplace_back(v, d);
    ok = allow;
  };
  ud->OnClick = [&](TObject*, TUDBtnType b) { clicks.push_back(b); };
  ud->Position = 235;  // from code: no direction, no range check
  ud->Position = 600;
  EXPECT_EQ(ud->Position, 600);
  ud->Position = 499;
  ud->ClickButton(btNext);
  ud->ClickButton(btNext);  // at the maximum: no change
  allow = false;
  ud->ClickButton(btPrev);  // refused
  EXPECT_EQ(ud->Position, 500);
  EXPECT_EQ(changes, (std::vector<Change>{{235, updNone}, {600, updNone}, {499, updNone}, {500, updUp}, {499, updDown}}));
  EXPECT_EQ(clicks, (std::vector<TUDBtnType>{btNext, btNext, btPrev}));
}

TEST_F(ControlsTest, EditsReportChangesAndMemoLinesFollowWindowsRules) {
  auto* ed = Make<TEdit>();
  int changes = 0;
  ed->OnChange = [&](TObject*) { ++changes; };
  ed->Text = "23.5";
  EXPECT_EQ(changes, 1);
  ed->CharCase = ecUpperCase;
  ed->Text = "abc";
  EXPECT_EQ(ed->Text, "ABC");

  auto* memo = Make<TMemo>();
  memo->Lines->Add("first");
  memo->Lines->Add("second");
  EXPECT_EQ(memo->Lines->Count, 2);
  EXPECT_EQ(memo->Text, "first\r\nsecond\r\n");
  memo->Lines->Delete(0);
  memo->Lines->Insert(0, "zero");
  memo->Lines->Strings[1] = "one";
  EXPECT_EQ(memo->Lines->Text, "zero\r\none\r\n");
  memo->Text = "a\r\nb";
  EXPECT_EQ(memo->Lines->Count, 2);
  memo->Lines->Add("c");
  EXPECT_EQ(memo->Lines->Strings[2], "c");
}

TEST_F(ControlsTest, SpeedButtonGroupsAndPanelAlignment) {
  auto* a = Make<TSpeedButton>();
  auto* b = Make<TSpeedButton>();
  a->GroupIndex = 1;
  b->GroupIndex = 1;
  int clicks = 0;
  a->OnClick = [&](TObject*) { ++clicks; };
  a->Down = true;
  EXPECT_EQ(clicks, 0);  // Down from code does not click
  b->Down = true;
  EXPECT_FALSE(a->Down);
  b->Down = false;  // not without AllowAllUp
  EXPECT_TRUE(b->Down);
  auto* alone = Make<TSpeedButton>();
  alone->Down = true;  // without a group a button is never down
  EXPECT_FALSE(alone->Down);

  form->ClientWidth = 400;
  form->ClientHeight = 300;
  auto* top = Make<TPanel>();
  top->Height = 30;
  top->Align = alTop;
  auto* left = Make<TPanel>();
  left->Width = 50;
  left->Align = alLeft;
  auto* client = Make<TPanel>();
  client->Align = alClient;
  auto* anchored = Make<TPanel>();
  anchored->SetBounds(300, 250, 60, 20);
  anchored->Anchors = TAnchors() << akRight << akBottom;
  EXPECT_EQ(top->BoundsRect, TRect(0, 0, 400, 30));
  EXPECT_EQ(left->BoundsRect, TRect(0, 30, 50, 300));
  EXPECT_EQ(client->BoundsRect, TRect(50, 30, 400, 300));
  form->ClientWidth = 500;
  EXPECT_EQ(client->BoundsRect, TRect(50, 30, 500, 300));
  EXPECT_EQ(anchored->BoundsRect, TRect(400, 250, 460, 270));
}

TEST_F(ControlsTest, PageControlSheetsShowAndHide) {
  auto* pc = Make<TPageControl>();
  pc->SetBounds(0, 0, 300, 200);
  std::vector<std::string> log;
  std::vector<TTabSheet*> sheets;
  for (const char* name : {"Recv", "Send", "Sim"}) {
    auto* s = new TTabSheet(form.get());
    s->PageControl = pc;
    s->Caption = name;
    s->OnShow = [&log, name](TObject*) { log.push_back(std::string("show ") + name); };
    s->OnHide = [&log, name](TObject*) { log.push_back(std::string("hide ") + name); };
    sheets.push_back(s);
  }
  int changes = 0;
  pc->OnChange = [&](TObject*) { ++changes; };
  sheets[2]->TabVisible = false;
  pc->ActivePage = sheets[0];
  form->Show();
  log.clear();
  pc->ActivePage = sheets[2];  // a page without a tab can still be shown
  EXPECT_EQ(pc->ActivePage.get(), sheets[2]);
  EXPECT_EQ(pc->ActivePageIndex, 2);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"hide Recv", "show Sim"}));
  EXPECT_EQ(sheets[2]->TabIndex, -1);
  EXPECT_EQ(sheets[1]->TabIndex, 1);
}

// Pages switched by code only (every tab hidden) fill the page control:
// a panel aligned to the client of the page shown gets the room.
TEST_F(ControlsTest, PagesWithoutTabsFillThePageControl) {
  auto* pc = Make<TPageControl>();
  pc->SetBounds(0, 0, 300, 200);
  std::vector<TPanel*> panels;
  std::vector<TTabSheet*> sheets;
  for (int i = 0; i < 2; ++i) {
    auto* s = new TTabSheet(form.get());
    s->PageControl = pc;
    s->TabVisible = false;
    auto* p = new TPanel(form.get());
    p->Parent = s;
    p->Align = alClient;
    sheets.push_back(s);
    panels.push_back(p);
  }
  pc->ActivePage = sheets[0];
  form->Show();
  Application->ProcessMessages();
  EXPECT_GT(sheets[0]->Width, 280);
  EXPECT_GT(panels[0]->Height, 180);
  pc->ActivePage = sheets[1];
  Application->ProcessMessages();
  EXPECT_GT(panels[1]->Width, 280);
  EXPECT_GT(panels[1]->Height, 180);
}

// A form being freed takes its pages with it: the pages that come into
// view on the way run no OnShow (their handlers would reach controls
// already gone).
TEST_F(ControlsTest, PagesShowNothingWhileTheirFormIsFreed) {
  auto* pc = Make<TPageControl>();
  pc->SetBounds(0, 0, 300, 200);
  std::vector<std::string> log;
  std::vector<TTabSheet*> sheets;
  for (const char* name : {"Recv", "Send", "Sim"}) {
    auto* s = new TTabSheet(form.get());
    s->PageControl = pc;
    s->Caption = name;
    s->OnShow = [&log, name](TObject*) { log.push_back(std::string("show ") + name); };
    sheets.push_back(s);
  }
  pc->ActivePage = sheets[1];
  form->Show();
  Application->ProcessMessages();
  log.clear();
  form.reset();
  EXPECT_EQ(log, std::vector<std::string>{});
}

// A tab control: integer objects per tab, the selection kept through a
// rebuild where it still exists, code changes firing nothing, a click
// asking OnChanging first, and aligned children below the tab row.
TEST_F(ControlsTest, TabControlTabsObjectsAndClicks) {
  auto* tc = Make<TTabControl>();
  tc->SetBounds(0, 0, 300, 200);
  auto* page = new TPanel(form.get());
  page->Parent = tc;
  page->Align = alClient;
  int changes = 0, asked = 0;
  bool allow = true;
  tc->OnChange = [&](TObject*) { ++changes; };
  tc->OnChanging = [&](TObject*, bool& a) {
    ++asked;
    a = allow;
  };
  EXPECT_EQ(tc->TabIndex, -1);
  EXPECT_EQ(tc->ClientRect.get().Top, 0) << "no tab row without tabs";
  tc->Tabs->BeginUpdate();
  tc->AddTab("Attributes", -1);
  tc->AddTab("Text 0", 0);
  tc->AddTab("Text 1", 1);
  tc->AddTab("Image 1", 1000);
  tc->Tabs->EndUpdate();
  form->Show();
  Application->ProcessMessages();
  ASSERT_EQ(tc->Tabs->Count, 4);
  EXPECT_EQ(tc->TabObject(0), -1);
  EXPECT_EQ(tc->TabObject(3), 1000);
  EXPECT_EQ(tc->TabObject(4), -1) << "out of range";
  EXPECT_EQ(tc->TabIndex, 0);
  EXPECT_GT(tc->TabHeight(), 10);
  EXPECT_EQ(page->Top, tc->TabHeight());
  EXPECT_EQ(page->Top + page->Height, 200);
  tc->TabIndex = 3;
  EXPECT_EQ(tc->TabIndex, 3);
  EXPECT_EQ(changes, 0);

  // A click on the second tab: refused, then allowed.
  QTabBar* bar = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* b = qobject_cast<QTabBar*>(w); b && b->count() == 4) bar = b;
  ASSERT_NE(bar, nullptr);
  const QPoint at = bar->mapToGlobal(bar->tabRect(1).center());
  auto click = [&] {
    SetCursorPos(at.x(), at.y());
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Application->ProcessMessages();
  };
  allow = false;
  click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(tc->TabIndex, 3);
  allow = true;
  click();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(tc->TabIndex, 1);
  EXPECT_EQ(changes, 1);

  // Fewer tabs: the index is held within them; none: -1 and no tab row.
  tc->TabIndex = 3;
  tc->Tabs->Delete(3);
  tc->Tabs->Delete(2);
  EXPECT_EQ(tc->TabIndex, 1);
  tc->Tabs->Clear();
  EXPECT_EQ(tc->TabIndex, -1);
  EXPECT_EQ(page->Top, 0);
  EXPECT_EQ(changes, 1) << "rebuilding fires nothing";
}

// A list drawn whole by its handler: what it draws on Canvas in list
// coordinates shows (item 0's label rectangle filled); left to the default
// drawing, the items show instead.
TEST_F(ControlsTest, ListViewDrawnWholeByItsHandler) {
  auto* lv = Make<TListView>();
  lv->SetBounds(10, 10, 300, 200);
  lv->ViewStyle = vsReport;
  lv->ShowColumnHeaders = false;
  lv->Columns->Add()->Width = 120;
  lv->Columns->Add()->Width = 160;
  for (const char* name : {"Name", "Type"}) {
    TListItem* it = lv->Items->Add();
    it->Caption = name;
    it->SubItems->Add("value");
  }
  bool takeOver = true;
  int calls = 0;
  TRect label;
  lv->OnCustomDraw = [&](TObject*, const TRect& area, bool& def) {
    ++calls;
    EXPECT_GT(area.Width(), 200);
    label = lv->Items->Item(0)->DisplayRect(drLabel);
    TCanvas* c = lv->Canvas;
    c->Brush->Color = clRed;
    c->FillRect(label);
    def = !takeOver;
  };
  form->Show();
  Application->ProcessMessages();
  auto pixel = [&](int x, int y) {
    std::unique_ptr<TBitmap> img(form->GetFormImage());
    return ColorToRGB(img->Canvas->Pixels[x][y]);
  };
  lv->Repaint();
  ASSERT_GT(calls, 0);
  ASSERT_GT(label.Height(), 0);
  const int x = lv->Left + label.Left + label.Width() / 2, y = lv->Top + label.Top + label.Height() / 2;
  EXPECT_EQ(pixel(x, y), RGB(255, 0, 0));
  takeOver = false;
  lv->Invalidate();
  lv->Repaint();
  EXPECT_NE(pixel(x, y), RGB(255, 0, 0));
}

// Widgets of type W made while `make` runs.
template <class W>
std::vector<W*> NewWidgets(const std::function<void()>& make) {
  QWidgetList before = QApplication::allWidgets();
  make();
  std::vector<W*> made;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* typed = qobject_cast<W*>(w); typed && !before.contains(w)) made.push_back(typed);
  return made;
}

// The tab bar's click filter and the list's painting delegate belong to
// their widgets: they are freed with their control, not left behind.
TEST_F(ControlsTest, HelperObjectsAreFreedWithTheirControl) {
  TPageControl* pc = nullptr;
  auto bars = NewWidgets<QTabBar>([&] { pc = Make<TPageControl>(); });
  ASSERT_EQ(bars.size(), 1u);
  QPointer<QObject> filter = bars[0]->findChild<QObject*>("kovrenTabBarFilter");
  ASSERT_TRUE(filter);

  TListView* lv = nullptr;
  auto views = NewWidgets<QTreeWidget>([&] { lv = Make<TListView>(); });
  ASSERT_EQ(views.size(), 1u);
  QPointer<QAbstractItemDelegate> delegate = views[0]->itemDelegate();
  ASSERT_TRUE(delegate);
  EXPECT_EQ(delegate->parent(), views[0]);

  delete pc;
  delete lv;
  Application->ProcessMessages();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(filter);
  EXPECT_FALSE(delegate);
}

TEST_F(ControlsTest, TimersTickOnTheMainThread) {
  auto* t = new TTimer(form.get());
  t->Interval = 20;
  int ticks = 0;
  t->OnTimer = [&](TObject*) { ++ticks; };
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }, 30000));
  t->Enabled = false;
  int stopped = ticks;
  test::PumpFor(100);
  EXPECT_EQ(ticks, stopped);
}

TEST_F(ControlsTest, TreesHoldTheirNodes) {
  auto* tv = Make<TTreeView>();
  TTreeNode* a = tv->Items->AddChildObject(nullptr, "A", reinterpret_cast<void*>(intptr_t{5}));
  TTreeNode* a1 = tv->Items->AddChild(a, "A1");
  TTreeNode* b = tv->Items->Add(a, "B");
  EXPECT_EQ(a1->AbsoluteIndex, 1);
  EXPECT_EQ(b->AbsoluteIndex, 2);
  EXPECT_EQ(tv->Items->Count(), 3);
  EXPECT_EQ(a->GetNext(), a1);
  EXPECT_EQ(a1->Level, 1);
  std::vector<TTreeNode*> changed;
  tv->OnChange = [&](TObject*, TTreeNode* n) { changed.push_back(n); };
  tv->Selected = b;
  EXPECT_EQ(changed, std::vector<TTreeNode*>{b});
  a->Delete();
  EXPECT_EQ(tv->Items->Count(), 1);
  EXPECT_EQ(reinterpret_cast<intptr_t>(tv->Items->GetFirstNode()->Data.get()), 0);

  auto* vt = Make<TVirtualStringTree>();
  vt->NodeDataSize = 116;
  vt->OnGetText = [&](TObject*, PVirtualNode n, TColumnIndex, TVSTTextType, std::string& text) {
    text = static_cast<const char*>(vt->GetNodeData(n));
  };
  vt->BeginUpdate();
  PVirtualNode office = vt->AddChild(nullptr);
  std::strcpy(static_cast<char*>(vt->GetNodeData(office)), "Norway");
  PVirtualNode cell = vt->AddChild(office);
  std::strcpy(static_cast<char*>(vt->GetNodeData(cell)), "Oslofjord    NO3A0001");
  vt->EndUpdate();
  EXPECT_EQ(vt->RootNodeCount, 1u);
  EXPECT_EQ(vt->TotalCount(), 2u);
  EXPECT_EQ(vt->NodeParent(cell), office);
  EXPECT_EQ(vt->Text(cell), "Oslofjord    NO3A0001");
  int focusChanges = 0;
  vt->AutoExpand = true;
  vt->OnFocusChanged = [&](TObject*, PVirtualNode, TColumnIndex) { ++focusChanges; };
  vt->FocusedNode = office;
  EXPECT_EQ(focusChanges, 1);
  EXPECT_TRUE(vt->Expanded[office]);
  vt->Selected[cell] = true;
  EXPECT_EQ(vt->GetFirstSelected(), cell);
  vt->Clear();
  EXPECT_TRUE(vt->IsEmpty());
}

TEST_F(ControlsTest, VirtualTreeTakesNodesFromAWorker) {
  auto* vt = Make<TVirtualStringTree>();
  vt->NodeDataSize = 8;
  std::thread worker([vt] {
    vt->BeginUpdate();
    for (int i = 0; i < 500; ++i) vt->AddChild(nullptr);
    vt->EndUpdate();
  });
  worker.join();
  EXPECT_EQ(vt->RootNodeCount, 500u);
  form->Show();
  Application->ProcessMessages();
  EXPECT_NE(vt->GetNodeAt(5, 5), nullptr);
}

TEST_F(ControlsTest, PaintBoxDrawsThroughItsCanvasAndWindowDCs) {
  form->BorderStyle = bsNone;
  form->Color = clWhite;
  auto* pb = Make<TPaintBox>();
  pb->SetBounds(10, 10, 100, 60);
  pb->OnPaint = [&](TObject*) {
    pb->Canvas->Brush->Color = clNavy;
    pb->Canvas->FillRect(TRect(0, 0, 50, 60));
    pb->Canvas->Pen->Color = clRed;
    pb->Canvas->MoveTo(60, 0);
    pb->Canvas->LineTo(60, 60);
  };
  auto* panel = Make<TPanel>();
  panel->SetBounds(200, 10, 100, 60);
  panel->Color = clGreen;
  form->Show();
  // Drawing on a window's DC (the Win32 way) shows at the next paint.
  HDC dc = GetDC(panel->Handle);
  ASSERT_NE(dc, nullptr);
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  RECT r{20, 20, 40, 40};
  FillRect(dc, &r, yellow);
  ReleaseDC(panel->Handle, dc);
  DeleteObject(yellow);
  std::unique_ptr<TBitmap> img(form->GetFormImage());
  auto px = [&](int x, int y) { return ColorToRGB(img->Canvas->Pixels[x][y]); };
  EXPECT_EQ(px(20, 30), static_cast<COLORREF>(clNavy));
  EXPECT_EQ(px(70, 30), static_cast<COLORREF>(clRed));
  EXPECT_EQ(px(80, 30), static_cast<COLORREF>(clWhite));  // the paint box keeps its parent's colour
  EXPECT_EQ(px(230, 40), RGB(255, 255, 0));
  EXPECT_EQ(px(260, 50), static_cast<COLORREF>(clGreen));
  EXPECT_EQ(px(200, 10), ColorToRGB(clBtnHighlight));  // the raised bevel
}

// A form that draws nothing of its own (no OnPaint) is painted with its
// colour straight into the window and keeps no canvas surface of its size;
// once it draws (an OnPaint, or its canvas asked for from outside a paint)
// the pictures are those of the canvas, as before.
TEST_F(ControlsTest, AFormWithoutOnPaintShowsItsColourWithoutASurface) {
  form->BorderStyle = bsNone;
  form->SetBounds(0, 0, 200, 120);
  form->Color = clTeal;
  auto* panel = Make<TPanel>();
  panel->SetBounds(100, 10, 60, 40);
  panel->Color = clGreen;
  form->Show();
  Application->ProcessMessages();
  std::unique_ptr<TBitmap> img(form->GetFormImage());
  auto px = [&](int x, int y) { return ColorToRGB(img->Canvas->Pixels[x][y]); };
  EXPECT_EQ(px(20, 30), static_cast<COLORREF>(clTeal));
  EXPECT_EQ(px(190, 110), static_cast<COLORREF>(clTeal));
  EXPECT_EQ(px(130, 30), static_cast<COLORREF>(clGreen));
  EXPECT_EQ(form->impl()->surface, nullptr) << "a form drawing nothing holds a picture of its size";

  form->OnPaint = [&](TObject*) {
    form->Canvas->Brush->Color = clNavy;
    form->Canvas->FillRect(TRect(10, 10, 50, 50));
  };
  form->Invalidate();
  Application->ProcessMessages();
  img.reset(form->GetFormImage());
  EXPECT_EQ(px(20, 30), static_cast<COLORREF>(clNavy));
  EXPECT_EQ(px(70, 30), static_cast<COLORREF>(clTeal));
  EXPECT_EQ(px(130, 30), static_cast<COLORREF>(clGreen));

  // Without OnPaint again, drawing on the canvas from outside a paint still
  // shows: the canvas made the surface, and the paints go through it.
  form->OnPaint = nullptr;
  form->Canvas->Brush->Color = clMaroon;
  form->Canvas->FillRect(TRect(60, 60, 90, 90));
  Application->ProcessMessages();
  img.reset(form->GetFormImage());
  EXPECT_NE(form->impl()->surface, nullptr);
  EXPECT_EQ(px(70, 70), static_cast<COLORREF>(clMaroon));
}

// A panel that shows only its colour (no bevel, frame or caption) keeps no
// picture of its size, and shows the same colour as a drawn panel, by day
// and dimmed at night; a panel with more to draw, or of a class with its
// own Paint, still draws it.
struct MarkedPanel : TPanel {
  using TPanel::TPanel;
  void Paint() override {
    TPanel::Paint();
    Canvas->Brush->Color = clRed;
    Canvas->FillRect(TRect(0, 0, 6, 6));
  }
};

TEST_F(ControlsTest, AColourOnlyPanelShowsItsColourWithoutASurface) {
  form->BorderStyle = bsNone;
  form->SetBounds(0, 0, 400, 60);
  form->Color = clNavy;
  struct Case {
    const char* what;
    std::function<TPanel*()> make;
    bool keepsPicture;
  };
  const Case cases[] = {
      {"no bevel", [&] {
         auto* p = Make<TPanel>();
         p->BevelOuter = bvNone;
         return static_cast<TPanel*>(p);
       }, false},
      {"border width only", [&] {
         auto* p = Make<TPanel>();
         p->BevelOuter = bvNone;
         p->BorderWidth = 3;
         return static_cast<TPanel*>(p);
       }, false},
      {"raised bevel", [&] { return static_cast<TPanel*>(Make<TPanel>()); }, true},
      {"inner bevel", [&] {
         auto* p = Make<TPanel>();
         p->BevelOuter = bvNone;
         p->BevelInner = bvLowered;
         return static_cast<TPanel*>(p);
       }, true},
      {"single frame", [&] {
         auto* p = Make<TPanel>();
         p->BevelOuter = bvNone;
         p->BorderStyle = bsSingle;
         return static_cast<TPanel*>(p);
       }, true},
      {"caption", [&] {
         auto* p = Make<TPanel>();
         p->BevelOuter = bvNone;
         p->Caption = "GPS";
         return static_cast<TPanel*>(p);
       }, true},
      {"own Paint", [&] {
         auto* p = Make<MarkedPanel>();
         p->BevelOuter = bvNone;
         return static_cast<TPanel*>(p);
       }, true},
  };
  std::vector<TPanel*> panels;
  int left = 0;
  for (const Case& c : cases) {
    TPanel* p = c.make();
    p->SetBounds(left, 0, 50, 50);
    p->Color = clLime;
    panels.push_back(p);
    left += 56;
  }
  form->Show();
  struct Rule {
    const char* when;
    LegibilityRule rule;
  };
  for (const Rule& r : {Rule{"day", LegibilityRule{}}, Rule{"night", LegibilityRule{0.03, 4.5, 3.0}}}) {
    SetLegibilityRule(r.rule);
    for (TPanel* p : panels) p->Invalidate();
    Application->ProcessMessages();
    std::unique_ptr<TBitmap> img(form->GetFormImage());
    const COLORREF lime = SurfaceRGB(clLime);
    for (size_t i = 0; i < panels.size(); ++i) {
      SCOPED_TRACE(std::string(cases[i].what) + " by " + r.when);
      const int x = panels[i]->Left;
      EXPECT_EQ(ColorToRGB(img->Canvas->Pixels[x + 25][40]), lime) << "the panel's colour, as drawn";
      EXPECT_EQ(panels[i]->impl()->surface != nullptr, cases[i].keepsPicture);
    }
    EXPECT_EQ(ColorToRGB(img->Canvas->Pixels[panels[6]->Left + 2][2]), SurfaceRGB(clRed)) << "the class's own Paint";
    EXPECT_NE(ColorToRGB(img->Canvas->Pixels[panels[2]->Left][20]), lime) << "the raised bevel";
  }
  SetLegibilityRule(LegibilityRule{});
}

// A disabled speed button shows its one glyph in the shadow grey, as the
// VCL makes the disabled picture; enabled, the glyph's own colour.
TEST_F(ControlsTest, DisabledSpeedButtonGreysItsGlyph) {
  form->BorderStyle = bsNone;
  auto* b = Make<TSpeedButton>();
  b->SetBounds(0, 0, 40, 30);
  TBitmap* g = b->Glyph.get();
  g->SetSize(16, 16);
  g->Canvas->Brush->Color = clFuchsia;  // the bottom-left colour: transparent
  g->Canvas->FillRect(TRect(0, 0, 16, 16));
  g->Canvas->Brush->Color = clBlack;
  g->Canvas->FillRect(TRect(4, 4, 12, 12));
  b->Glyph->OnChange(nullptr);
  form->Show();
  auto count = [&](COLORREF colour) {
    std::unique_ptr<TBitmap> img(form->GetFormImage());
    int n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) n += ColorToRGB(img->Canvas->Pixels[x][y]) == colour;
    return n;
  };
  EXPECT_GT(count(RGB(0, 0, 0)), 40);
  b->Enabled = false;
  Application->ProcessMessages();
  EXPECT_EQ(count(RGB(0, 0, 0)), 0);
  EXPECT_GT(count(RGB(128, 128, 128)), 40);
}

TEST_F(ControlsTest, SystemColoursRecolourControls) {
  form->BorderStyle = bsNone;
  auto* panel = Make<TPanel>();
  panel->SetBounds(0, 0, 50, 50);
  form->Show();
  COLORREF before = GetSysColor(COLOR_BTNFACE);
  int idx = COLOR_BTNFACE;
  COLORREF dusk = RGB(0x20, 0x20, 0x20);
  SetSysColors(1, &idx, &dusk);
  std::unique_ptr<TBitmap> img(form->GetFormImage());
  EXPECT_EQ(ColorToRGB(img->Canvas->Pixels[25][25]), dusk);
  EXPECT_EQ(ColorToRGB(img->Canvas->Pixels[100][100]), dusk);
  SetSysColors(1, &idx, &before);
}

TEST_F(ControlsTest, KeysReachTheFocusedControlAndKeyPreview) {
  auto* ed = Make<TEdit>();
  form->KeyPreview = true;
  std::vector<std::string> log;
  form->OnKeyDown = [&](TObject*, WORD& k, TShiftState) {
    log.push_back("form " + std::to_string(k));
    if (k == VK_ESCAPE) k = 0;
  };
  ed->OnKeyDown = [&](TObject*, WORD& k, TShiftState) { log.push_back("edit " + std::to_string(k)); };
  ed->OnKeyPress = [&](TObject*, char& c) {
    if (c == '<') c = '>';
  };
  form->Show();
  ed->SetFocus();
  ed->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  ed->Perform(WM_KEYDOWN, 'A', 0);
  ed->Perform(WM_CHAR, '<', 0);
  EXPECT_EQ(log, (std::vector<std::string>{"form 27", "form 65", "edit 65"}));
  EXPECT_EQ(ed->Text, "a>");

  // A hot key of the application is seen by OnMessage instead of the control.
  ASSERT_TRUE(RegisterHotKey(0, 45057, MOD_CONTROL, VK_SNAPSHOT));
  int hot = 0;
  Application->OnMessage = [&](MSG& m, bool& handled) {
    if (m.message == WM_HOTKEY && m.wParam == 45057) ++hot;
    handled = true;
  };
  ed->SetFocus();
  keybd_event(VK_CONTROL, 0, 0, 0);
  keybd_event(VK_SNAPSHOT, 0, 0, 0);
  keybd_event(VK_SNAPSHOT, 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(hot, 1);
  Application->OnMessage = nullptr;
  UnregisterHotKey(0, 45057);
}

TEST_F(ControlsTest, MouseButtonsReachOnMessageFirst) {
  form->BorderStyle = bsNone;
  form->SetBounds(100, 100, 200, 200);
  auto* panel = Make<TPanel>();
  panel->SetBounds(10, 10, 50, 50);
  std::vector<std::string> log;
  panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  };
  panel->OnClick = [&](TObject*) { log.push_back("click"); };
  form->Show();
  SetCursorPos(100 + 25, 100 + 30);
  EXPECT_EQ(WindowFromPoint(POINT{125, 130}), panel->Handle.get());
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "down 15,20");
  EXPECT_EQ(log[1], "click");

  // OnMessage sees the press first and can keep it from the panel.
  log.clear();
  std::vector<UINT> seen;
  Application->OnMessage = [&](MSG& m, bool& handled) {
    seen.push_back(m.message);
    handled = m.message == WM_LBUTTONDOWN && m.hwnd == panel->Handle.get();
  };
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  Application->OnMessage = nullptr;
  EXPECT_EQ(seen, std::vector<UINT>{WM_LBUTTONDOWN});
  EXPECT_TRUE(log.empty());
}

// A move of the pointer reaches the paint box under it as a mouse move, in
// its own coordinates: relative and absolute moves, two moves in a row to
// the same place both arrive, a move with the left button held carries it
// in the shift state, and a move off the box reaches the form instead.
TEST_F(ControlsTest, PointerMovesReachTheControlUnderThePointer) {
  form->BorderStyle = bsNone;
  form->SetBounds(100, 100, 300, 200);
  auto* box = Make<TPaintBox>();
  box->SetBounds(20, 30, 200, 100);
  std::vector<std::string> log;
  box->OnMouseMove = [&](TObject*, TShiftState shift, int x, int y) {
    log.push_back(std::to_string(x) + "," + std::to_string(y) + (shift.Contains(ssLeft) ? " left" : ""));
  };
  box->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  };
  std::vector<std::string> formLog;
  form->OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
    formLog.push_back(std::to_string(x) + "," + std::to_string(y));
  };
  form->Show();
  SetCursorPos(100 + 20 + 5, 100 + 30 + 6);
  mouse_event(MOUSEEVENTF_MOVE, 1, 0, 0, 0);
  mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, 2, 2, 0, 0);
  mouse_event(MOUSEEVENTF_MOVE, 1, 1, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 129);
  EXPECT_EQ(p.y, 139);
  EXPECT_EQ(log, (std::vector<std::string>{"6,6", "6,6", "8,8", "down 8,8", "9,9 left"}));
  EXPECT_TRUE(formLog.empty());
  // Absolute: 0..65535 over the screen; a place beside the box on the form.
  const SIZE screen = gdi::ScreenSize();
  log.clear();
  mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, static_cast<DWORD>((100 + 250) * 65536 / screen.cx + 1),
              static_cast<DWORD>((100 + 150) * 65536 / screen.cy + 1), 0, 0);
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(formLog.size(), 1u);
  EXPECT_EQ(formLog[0], "250,150");
}

// The calendar of a date picker, opened from its arrow, reads as dropped
// down (the keys meant for the calendar stay with it); code opens and
// closes it too.
TEST_F(ControlsTest, DatePickerCalendarReadsAsDroppedDown) {
  auto* picker = Make<TDateTimePicker>();
  picker->SetBounds(10, 10, 140, 22);
  form->Show();
  picker->SetFocus();
  EXPECT_FALSE(picker->DroppedDown);
  // A press on the picker's arrow opens the calendar.
  const TPoint arrow = picker->ClientToScreen(TPoint(picker->Width - 6, picker->Height / 2));
  SetCursorPos(arrow.x, arrow.y);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return picker->DroppedDown.get(); }, 5000));
  picker->DroppedDown = false;
  EXPECT_TRUE(PumpUntil([&] { return !picker->DroppedDown.get(); }, 5000));
  picker->DroppedDown = true;  // from code, as from the arrow
  EXPECT_TRUE(PumpUntil([&] { return picker->DroppedDown.get(); }, 5000));
  picker->DroppedDown = false;

  picker->Kind = dtkTime;  // a time picker has no calendar
  EXPECT_FALSE(picker->DroppedDown);
}

// A picker's format shows its separators and words as written: "d. MMM
// yyyy" gives "5. Jan 2027", not a stray quote between the point and the
// blank; quoted words and a quote written twice come through.
TEST(DateTimePickerTest, FormatTextBetweenTheLettersIsShownAsWritten) {
  TForm form(nullptr);
  auto* picker = new TDateTimePicker(&form);
  picker->Parent = &form;
  util::TDateTime when = 0;
  ASSERT_TRUE(util::TryEncodeDate(2027, 1, 5, when));
  picker->DateTime = when;
  auto shown = [&] {
    for (QWidget* w : QApplication::allWidgets())
      if (auto* e = qobject_cast<QDateTimeEdit*>(w)) return e->text().toStdString();
    return std::string();
  };
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"d. MMM yyyy", "5. Jan 2027"},
      {"dd/MM/yyyy", "05/01/2027"},
      {"'day' d 'of' M", "day 5 of 1"},
      {"d.M.yy", "5.1.27"},
      {"d'' M", "5' 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    picker->Format = c.format;
    EXPECT_EQ(shown(), c.text);
  }
}


}  // namespace
}  // namespace kovren::vcl
