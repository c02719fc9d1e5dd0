// The import error report: its three answers, Enter and Esc both skipping
// (also with "Continue" focused or disabled), and the time the operator
// spent over it added to the chart media manager's waiting total.
#include <gtest/gtest.h>

#include <memory>

#include "charts/S63Manager.h"
#include "charts/forms/TFormCCErrorReport.h"
#include "platform/util/MainThread.h"
#include "platform/vcl/WinUser.h"

namespace kovren {
namespace {

using namespace vcl;

// Shows the report modally and, once its loop runs, does `act`.
int ShowAndDo(TFormCCErrorReport& f, std::function<void()> act) {
  f.OnShow = [&f, act](TObject* s) {
    f.FormShow(s);
    util::MainThread::Post(act);
  };
  return f.ShowModal();
}

void Type(BYTE key) {
  keybd_event(key, 0, 0, 0);
  keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
}

TEST(ImportErrorReportTest, Layout) {
  TFormCCErrorReport f(nullptr);
  EXPECT_EQ(f.ClientWidth, 928);
  EXPECT_EQ(f.ClientHeight, 255);
  EXPECT_EQ(f.LblCCErrorCaption->Caption.get(), "S63/S57 Import Errors Report");
  EXPECT_EQ(f.BtnCCErrorContinue->Caption.get(), "Continue");
  EXPECT_EQ(f.BtnCCErrorSkip->Caption.get(), "Skip");
  EXPECT_EQ(f.BtnCCErrorStop->Caption.get(), "Stop");
  EXPECT_TRUE(f.MemoCCError->ReadOnly);
  EXPECT_TRUE(f.BtnCCErrorSkip->Default);
  EXPECT_TRUE(f.BtnCCErrorSkip->Cancel);
  EXPECT_FALSE(f.BtnCCErrorContinue->Default);
  EXPECT_FALSE(f.BtnCCErrorStop->Cancel);
}

TEST(ImportErrorReportTest, ButtonsGiveTheirResults) {
  TFormCCErrorReport f(nullptr);
  struct Case {
    TButton* button;
    int result;
  };
  const Case cases[] = {{f.BtnCCErrorContinue, 1}, {f.BtnCCErrorSkip, 2}, {f.BtnCCErrorStop, 3}};
  for (const Case& c : cases) {
    TButton* b = c.button;
    EXPECT_EQ(ShowAndDo(f, [b] { b->Click(); }), c.result) << b->Caption.get();
    EXPECT_FALSE(f.Visible);
  }
}

TEST(ImportErrorReportTest, EnterAndEscSkip) {
  TFormCCErrorReport f(nullptr);
  f.MemoCCError->Lines->Add("Cell GB100001 edition 3: update 1 missing");
  for (BYTE key : {BYTE(VK_RETURN), BYTE(VK_ESCAPE)}) {
    EXPECT_EQ(ShowAndDo(f, [key] { Type(key); }), 2) << int(key);
  }
  // The caller disabled "Continue": Enter still skips.
  f.BtnCCErrorContinue->Enabled = false;
  EXPECT_EQ(ShowAndDo(f, [] { Type(VK_RETURN); }), 2);
  f.BtnCCErrorContinue->Enabled = true;
  // Each showing puts the focus back on "Skip", wherever the last one left it.
  EXPECT_EQ(ShowAndDo(f, [&f] {
              f.ActiveControl = f.BtnCCErrorStop;
              Type(VK_RETURN);
            }),
            3);
  EXPECT_EQ(ShowAndDo(f, [] { Type(VK_RETURN); }), 2);
  EXPECT_EQ(ShowAndDo(f, [] { Type(VK_ESCAPE); }), 2);
}

TEST(ImportErrorReportTest, OpenTimeIsAddedToTheWaitingTotal) {
  auto saved = std::move(S63ManagerInstance);
  S63ManagerInstance = std::make_unique<S63Manager>();
  S63ManagerInstance->UserWaitDays = 1.0;
  {
    TFormCCErrorReport f(nullptr);
    EXPECT_EQ(ShowAndDo(f, [&f] { f.BtnCCErrorStop->Click(); }), 3);
    EXPECT_GT(f.ShownAt, 0.0);
  }
  EXPECT_GE(S63ManagerInstance->UserWaitDays, 1.0);
  EXPECT_LT(S63ManagerInstance->UserWaitDays, 1.0 + 60.0 / 86400.0);
  S63ManagerInstance = std::move(saved);
  // No manager: hiding the report is harmless.
  TFormCCErrorReport f(nullptr);
  EXPECT_EQ(ShowAndDo(f, [] { Type(VK_ESCAPE); }), 2);
}

}  // namespace
}  // namespace kovren
