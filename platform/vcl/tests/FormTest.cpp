#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/util/MainThread.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/CloseOnEscape.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/TStrings.h"
#include "platform/vcl/WinUser.h"
#include "platform/vcl/tests/GuiTestUtil.h"
#include "platform/win/MessageBus.h"

namespace kovren::vcl {
namespace {

using test::PumpUntil;

std::vector<std::string> g_created;

class TFirstForm : public TForm {
 public:
  explicit TFirstForm(TComponent* AOwner) : TForm(AOwner) {
    g_created.push_back(ClassName());
    Caption = "First";
  }
};

class TSecondForm : public TForm {
 public:
  explicit TSecondForm(TComponent* AOwner) : TForm(AOwner) {
    g_created.push_back(ClassName());
    OnCreate = [](TObject*) { g_created.push_back("OnCreate"); };
  }
};

TFirstForm* FirstForm = nullptr;
TSecondForm* SecondForm = nullptr;

TEST(FormTest, CreateFormKeepsOrderAndTheFirstIsTheMainForm) {
  g_created.clear();
  Application->Initialize();
  Application->Title = "KovrenGuiTest";
  Application->CreateForm(FirstForm);
  Application->CreateForm(SecondForm);
  EXPECT_EQ(g_created, (std::vector<std::string>{"TFirstForm", "TSecondForm", "OnCreate"}));
  EXPECT_EQ(Application->MainForm.get(), FirstForm);
  EXPECT_EQ(FirstForm->Owner.get(), static_cast<TComponent*>(Application));

  // The application window and the forms are published with their class
  // names, as another program's FindWindow looks for them.
  EXPECT_EQ(win::FindWindow("TApplication", "KovrenGuiTest"), Application->Handle.get());
  EXPECT_EQ(win::FindWindow("TFirstForm", "First"), FirstForm->Handle.get());
  FirstForm->Caption = "Renamed";
  EXPECT_EQ(win::GetWindowText(FirstForm->Handle), "Renamed");
}

TEST(FormTest, ShowHideAndCloseFireTheirEvents) {
  TForm f(nullptr);
  std::vector<std::string> log;
  f.OnShow = [&](TObject*) { log.push_back("show"); };
  f.OnHide = [&](TObject*) { log.push_back("hide"); };
  int queries = 0;
  f.OnCloseQuery = [&](TObject*, bool& can) {
    log.push_back("query");
    can = ++queries > 1;
  };
  f.OnClose = [&](TObject*, TCloseAction& a) {
    log.push_back("close");
    EXPECT_EQ(a, caHide);
  };
  f.Show();
  EXPECT_TRUE(f.Visible);
  f.Close();  // refused
  EXPECT_TRUE(f.Visible);
  f.Close();
  EXPECT_FALSE(f.Visible);
  EXPECT_EQ(log, (std::vector<std::string>{"show", "query", "query", "close", "hide"}));
}

// Esc closes a form made to close on it, unless its condition says no or
// a key with Shift; the form's own close handling still decides.
TEST(FormTest, CloseOnEscapeClosesAsTheCloseBoxDoes) {
  TForm f(nullptr);
  bool allowed = false;
  CloseOnEscape(&f, [&] { return allowed; });
  EXPECT_TRUE(f.KeyPreview);
  f.Show();
  const auto press = [&](WORD key, TShiftState shift) {
    f.OnKeyDown(&f, key, shift);
    return key;
  };
  EXPECT_EQ(press(VK_ESCAPE, TShiftState()), VK_ESCAPE) << "not allowed now";
  EXPECT_TRUE(f.Visible);
  allowed = true;
  EXPECT_EQ(press(VK_ESCAPE, TShiftState() << ssShift), VK_ESCAPE);
  EXPECT_EQ(press(VK_RETURN, TShiftState()), VK_RETURN);
  EXPECT_TRUE(f.Visible);
  EXPECT_EQ(press(VK_ESCAPE, TShiftState()), 0);
  EXPECT_FALSE(f.Visible);
}

// Text between a picker's fields shows as it is written: each literal used
// to be quoted alone, and two quoted runs side by side showed an
// apostrophe ("29.' Dec.' 2026").
TEST(FormTest, DatePickerShowsTheTextBetweenItsFields) {
  TForm f(nullptr);
  auto* picker = new TDateTimePicker(&f);
  picker->Parent = &f;
  picker->Date = util::EncodeDate(2026, 12, 29);
  const struct {
    const char* format;
    const char* shown;
  } cases[] = {{"dd. MM. yyyy", "29. 12. 2026"}, {"dd.MM.yy", "29.12.26"}, {"d' of 'M", "29 of 12"},
               {"yyyy - MM - dd", "2026 - 12 - 29"}};
  for (const auto& c : cases) {
    picker->Format = c.format;
    EXPECT_EQ(picker->ShownText(), c.shown) << c.format;
  }
}

TEST(FormTest, GeometryIncludesTheFrame) {
  TForm f(nullptr);
  f.BorderStyle = bsDialog;
  f.ClientWidth = 439;
  f.ClientHeight = 286;
  EXPECT_EQ(f.Width, 439 + 2 * GetSystemMetrics(SM_CXDLGFRAME));
  EXPECT_EQ(f.Height, 286 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME));
  f.BorderStyle = bsNone;
  EXPECT_EQ(f.Width, 439);
  EXPECT_EQ(f.ClientRect, TRect(0, 0, 439, 286));
}

// A window placed before it is first shown (also from its OnShow) stays
// where Left and Top say once the windowing system has framed it.
TEST(FormTest, PlacementSurvivesTheFirstShow) {
  for (TBorderStyle border : {bsDialog, bsSizeable, bsSingle}) {
    SCOPED_TRACE(static_cast<int>(border));
    TForm f(nullptr);
    f.BorderStyle = border;
    f.SetBounds(100, 200, 300, 150);
    f.OnShow = [&](TObject*) { f.Top = 250; };
    f.Show();
    test::PumpFor(20);
    EXPECT_EQ(f.Left, 100);
    EXPECT_EQ(f.Top, 250);
    f.Left = 120;
    EXPECT_EQ(f.Left, 120);
  }
}

// A control that stays above the windows shows over a window opened over
// its place, moves with its own window and hides with it; taken back, it
// is part of its window again.
TEST(FormTest, ControlThatStaysAboveTheWindowsShowsOverAWindowOpenedOverIt) {
  TForm main(nullptr);
  main.BorderStyle = bsNone;
  main.Color = clWhite;
  main.SetBounds(0, 0, 400, 300);
  auto* box = new TPanel(&main);
  box->Parent = &main;
  box->Caption = "";
  box->BevelOuter = bvNone;
  box->ParentBackground = false;
  box->Color = clRed;
  box->SetBounds(10, 10, 100, 30);
  box->StayAboveWindows(true);
  EXPECT_TRUE(box->StaysAboveWindows());
  main.Show();
  TForm over(nullptr);
  over.BorderStyle = bsNone;
  over.Color = clBlue;
  over.SetBounds(0, 0, 300, 200);
  over.Show();
  HDC screen = GetDC(0);
  const auto pixel = [&](int x, int y) {
    test::PumpFor(150);  // the screen's picture is taken again after a pause
    return GetPixel(screen, x, y);
  };
  EXPECT_EQ(pixel(60, 25), RGB(255, 0, 0)) << "the box over the window opened over it";
  EXPECT_EQ(pixel(200, 150), RGB(0, 0, 255));
  EXPECT_EQ(box->ClientToScreen(TPoint(0, 0)), TPoint(10, 10));
  // A click there is the box's.
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  SetCursorPos(60, 25);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  EXPECT_TRUE(test::PumpUntil([&] { return clicks == 1; }, 5000)) << "the click went to the window under the box";
  EXPECT_EQ(box->Left, 10);
  EXPECT_EQ(box->Parent.get(), &main);

  main.Left = 50;
  EXPECT_EQ(box->ClientToScreen(TPoint(0, 0)), TPoint(60, 10)) << "it moves with its window";
  EXPECT_EQ(pixel(100, 25), RGB(255, 0, 0));
  box->Left = 30;
  EXPECT_EQ(box->ClientToScreen(TPoint(0, 0)), TPoint(80, 10)) << "and with its own Left";
  box->Visible = false;
  EXPECT_EQ(pixel(100, 25), RGB(0, 0, 255)) << "hidden";
  box->Visible = true;
  EXPECT_EQ(pixel(100, 25), RGB(255, 0, 0));
  main.Visible = false;
  EXPECT_EQ(pixel(100, 25), RGB(0, 0, 255)) << "it hides with its window";
  main.Visible = true;
  box->StayAboveWindows(false);
  over.BringToFront();
  EXPECT_EQ(pixel(100, 25), RGB(0, 0, 255)) << "taken back, the window over it covers it";
  EXPECT_EQ(box->ClientToScreen(TPoint(0, 0)), TPoint(80, 10));
  ReleaseDC(0, screen);
}

TEST(FormTest, ModalFormReturnsItsModalResult) {
  TForm f(nullptr);
  auto* ok = new TButton(&f);
  ok->Parent = &f;
  ok->ModalResult = mrOk;
  bool shown = false;
  f.OnShow = [&](TObject*) {
    shown = true;
    // A click once the modal loop runs.
    util::MainThread::Post([ok] { ok->Click(); });
  };
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(f.Visible);

  // OnCloseQuery can keep the modal form open; Close gives mrCancel.
  int asked = 0;
  f.OnShow = [&](TObject*) {
    util::MainThread::Post([&f] { f.Close(); });
  };
  f.OnCloseQuery = [&](TObject*, bool& can) {
    can = ++asked > 1;
    if (!can) util::MainThread::Post([&f] { f.ModalResult = mrYes; });
  };
  EXPECT_EQ(f.ShowModal(), mrYes);
  EXPECT_EQ(asked, 2);
}

TEST(FormTest, MessageBoxIsAnsweredByTheScript) {
  ScriptedDialogs dialogs;
  dialogs.Answer(IDNO);
  EXPECT_EQ(Application->MessageBox("Zero", "Distance total", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL),
            IDNO);
  // Nothing queued: the default button.
  EXPECT_EQ(MessageBox(0, "Stop Setup and try again!", "Error !", MB_OK | MB_ICONWARNING), IDOK);
  EXPECT_EQ(MessageBox(0, "?", "?", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
  ASSERT_EQ(dialogs.Requests.size(), 3u);
  EXPECT_EQ(dialogs.Requests[0].text, "Zero");
  EXPECT_EQ(dialogs.Requests[0].caption, "Distance total");
  EXPECT_EQ(dialogs.Requests[0].flags, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL);
  EXPECT_EQ(dialogs.Requests[1].caption, "Error !");
}

// A box closed by the program's end answers the button that does nothing,
// whatever its default: never Yes, Retry or OK where the box has another.
TEST(FormTest, BoxClosedByTheProgramsEndAnswersTheButtonThatDoesNothing) {
  const std::pair<UINT, int> cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDCANCEL},
      {MB_YESNO, IDNO},
      {MB_YESNO | MB_DEFBUTTON1, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON1, IDCANCEL},
      {MB_RETRYCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDABORT},
  };
  for (const auto& [flags, answer] : cases) EXPECT_EQ(EndingBoxButton(flags | MB_ICONWARNING), answer) << flags;
}

TEST(FormTest, FileDialogsAreAnsweredByTheScript) {
  ScriptedDialogs dialogs;
  TSaveDialog save(nullptr);
  save.Filter = "Route files (*.rtz)|*.rtz|All files (*.*)|*.*";
  save.FilterIndex = 1;
  save.InitialDir = ".\\Routes";
  save.FileName = "Oslo.rtz";
  dialogs.AnswerFile("/tmp/Kiel.rtz", 2);
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName.get(), "/tmp/Kiel.rtz");
  EXPECT_EQ(save.FilterIndex.get(), 2);
  EXPECT_EQ(save.Files->Count, 1);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].kind, DialogKind::SaveFile);
  EXPECT_EQ(dialogs.Requests[0].filter, "Route files (*.rtz)|*.rtz|All files (*.*)|*.*");
  EXPECT_EQ(dialogs.Requests[0].fileName, "Oslo.rtz");
  // Cancelled (or nothing queued): false, the name unchanged.
  TOpenDialog open(nullptr);
  open.FileName = "x";
  dialogs.CancelFile();
  EXPECT_FALSE(open.Execute());
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(open.FileName.get(), "x");
}

TEST(FormTest, MessageBoxOfAWorkerIsShownByTheMainThread) {
  ScriptedDialogs dialogs;
  dialogs.Answer(IDCANCEL);
  std::atomic<int> answer{0};
  std::thread t([&] { answer = MessageBox(0, "from a worker", "Warning !", MB_OKCANCEL); });
  EXPECT_TRUE(PumpUntil([&] { return answer != 0; }));
  t.join();
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(dialogs.Requests.size(), 1u);
}

TEST(FormTest, ExceptionInAHandlerGoesToTheStandardBox) {
  ScriptedDialogs dialogs;
  TForm f(nullptr);
  auto* b = new TButton(&f);
  b->Parent = &f;
  b->OnClick = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
  SafeCall([b] { b->Click(); });
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].text, "'x' is not a valid integer value.");
  EXPECT_EQ(dialogs.Requests[0].caption, Application->Title.get());
  EXPECT_EQ(dialogs.Requests[0].flags, MB_OK | MB_ICONSTOP);
  // EAbort is silent.
  b->OnClick = [](TObject*) { Abort(); };
  SafeCall([b] { b->Click(); });
  EXPECT_EQ(dialogs.Requests.size(), 1u);
}

class TMessageForm : public TForm {
 public:
  using TForm::TForm;
  std::vector<std::pair<UINT, WPARAM>> got;
  std::thread::id thread;
  void WndProc(TMessage& Message) override {
    if (Message.Msg >= WM_APP) {
      got.emplace_back(Message.Msg, Message.WParam);
      thread = std::this_thread::get_id();
      Message.Result = 7;
      return;
    }
    TForm::WndProc(Message);
  }
};

TEST(FormTest, MessagePostedFromAWorkerArrivesOnTheMainThread) {
  TMessageForm f(nullptr);
  HWND h = f.Handle;
  std::thread t([h] {
    for (WPARAM i = 0; i < 5; ++i) win::PostMessage(h, WM_APP + 366, i, 0);
  });
  t.join();
  EXPECT_TRUE(PumpUntil([&] { return f.got.size() == 5; }));
  EXPECT_EQ(f.thread, std::this_thread::get_id());
  for (WPARAM i = 0; i < 5; ++i) EXPECT_EQ(f.got[i], std::make_pair(WM_APP + 366, i));
  EXPECT_EQ(f.Perform(WM_APP + 1, 0, 0), 7);

  // The application's OnMessage sees them first and can keep them.
  Application->OnMessage = [](MSG& m, bool& handled) { handled = m.message == WM_APP + 2; };
  win::PostMessage(h, WM_APP + 2, 0, 0);
  win::PostMessage(h, WM_APP + 3, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return f.got.size() == 7; }));
  EXPECT_EQ(f.got.back().first, WM_APP + 3u);
  Application->OnMessage = nullptr;
}

TEST(FormTest, CloseMessageFromAnotherProgramClosesTheForm) {
  TForm f(nullptr);
  f.Show();
  win::PostMessage(f.Handle, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !f.Visible; }));
  win::ShowWindow(f.Handle, win::SW_SHOW);
  EXPECT_TRUE(PumpUntil([&] { return f.Visible.get(); }));
  EXPECT_TRUE(win::IsWindowVisible(f.Handle));
}

}  // namespace
}  // namespace kovren::vcl

namespace kovren::vcl {
namespace {

class TBorderlessForm : public TForm {
 public:
  explicit TBorderlessForm(TComponent* AOwner) : TForm(AOwner) {
    BorderStyle = bsNone;
    SetBounds(10, 20, 300, 200);
  }
};

TEST(FormTest, BorderlessFormMaximisesToTheWorkAreaAndRestoresItsBounds) {
  auto* form = new TBorderlessForm(nullptr);
  form->Show();
  form->WindowState = wsMaximized;
  const TRect area = Screen->WorkAreaRect;
  EXPECT_EQ(form->Left.get(), area.Left);
  EXPECT_EQ(form->Top.get(), area.Top);
  EXPECT_EQ(form->Width.get(), area.Right - area.Left);
  EXPECT_EQ(form->Height.get(), area.Bottom - area.Top);
  EXPECT_EQ(form->WindowState.get(), wsMaximized);
  form->WindowState = wsNormal;
  EXPECT_EQ(form->BoundsRect.get(), TRect(10, 20, 310, 220));
  form->Free();
}

}  // namespace
}  // namespace kovren::vcl
