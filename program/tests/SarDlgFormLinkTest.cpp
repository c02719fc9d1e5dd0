// The search pattern dialog in the program: a key released in one of its
// fields tells the main window that the operator is typing, so that it
// leaves typed fields alone for the next two seconds.
#include "program/SarDlgFormLink.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/TEdit.h"
#include "routes/RouteEditorLink.h"
#include "tools/forms/TSarDlg.h"

namespace kovren {
namespace {

TEST(SarDlgFormLinkTest, AKeyInAFieldStartsTheTypingCountdown) {
  InstallSarDlgHooks();
  ASSERT_TRUE(SarDlgLink.fieldTyped);
  auto dlg = std::make_unique<TSarDlg>(nullptr);
  for (vcl::TEdit* edit : {dlg->edCourse, dlg->edDistance, dlg->edIterations, dlg->edWidth}) {
    SCOPED_TRACE(edit->Name.get());
    EditTypingCountdown = 0;
    edit->Text = " 1";
    WORD key = '1';
    ASSERT_TRUE(edit->OnKeyUp);
    edit->OnKeyUp(edit, key, vcl::TShiftState());
    EXPECT_EQ(EditTypingCountdown, 2);
  }
  EditTypingCountdown = 0;
  dlg.reset();
  SarDlgLink = {};
}

}  // namespace
}  // namespace kovren
