// Every form of Setup, as created, holds its texts whole and keeps its
// controls apart (the walk of testsupport/FormWalk.h).
#include <gtest/gtest.h>

#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"
#include "setup/SetupEntry.h"
#include "setup/TSetupMainWin.h"
#include "testsupport/FormWalk.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

TEST(SetupFormLayout, EveryFormOfSetupHoldsItsTextsWhole) {
  testing::TempFolder folder("kovren-setup-walk");
  util::SetProgramFolder(folder.str());
  setup::CreateSetupForms();
  // The main window lays its pages out as it first shows.
  setup::Form1->Show();
  testing::FormWalk walk;
  int forms = 0;
  for (int i = 0; i < vcl::Application->ComponentCount; ++i)
    if (auto* f = dynamic_cast<vcl::TForm*>(vcl::Application->Components[i])) {
      walk.Walk(f);
      ++forms;
    }
  EXPECT_GE(forms, 6);
  EXPECT_TRUE(walk.faults.empty()) << walk.faults.size() << " faults:" << walk.Report();
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
