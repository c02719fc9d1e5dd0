// The main window's view commands as the program links them: the operator
// panel's and the keyboard's position key opens the position dialog and
// closes it again, as the dialog's button does.
#include <gtest/gtest.h>

#include "mainwindow/TForm1.h"
#include "platform/util/Paths.h"
#include "program/MainWindowCommandsLink.h"
#include "testsupport/TempFolder.h"
#include "tools/forms/TPositionDlg.h"

namespace kovren {
namespace {

TEST(MainWindowCommandsLinkTest, ThePositionKeyTogglesThePositionDialog) {
  kovren::testing::TempFolder folder("kovren-commandslink");
  ASSERT_TRUE(folder.ok());
  util::SetProgramFolder(folder.str());
  Form1 = new TForm1(nullptr);
  PositionDlg = new TPositionDlg(nullptr);
  InstallMainWindowCommandHooks();
  for (bool shown : {true, false, true}) {
    Form1->ExecuteViewCommand(15);
    EXPECT_EQ(PositionDlg->Visible.get(), shown);
  }
  PositionDlg->Free();
  PositionDlg = nullptr;
  Form1->Free();
  Form1 = nullptr;
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
