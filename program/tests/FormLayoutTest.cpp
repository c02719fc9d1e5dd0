// Every form of the main program, as created, holds its texts whole: each
// label, button, box, title and grid cell is wide enough for its text in its
// font, and no two controls cover each other.
#include <gtest/gtest.h>

#include <memory>

#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"
#include "mainwindow/TForm1.h"
#include "shell/StartupState.h"
#include "shell/TfrmSplash.h"
#include "program/ProgramEntry.h"
#include "testsupport/FormWalk.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

TEST(FormLayout, EveryFormOfTheProgramHoldsItsTextsWhole) {
  testing::TempFolder folder("kovren-form-walk");
  util::SetProgramFolder(folder.str());
  CreateProgramForms();
  // The main window as the start-up lays it out on the bridge's screen.
  ScreenWidth = 1280;
  ScreenHeight = 1024;
  Form1->SetBounds(0, 0, ScreenWidth, ScreenHeight);
  Form1->visibleToolButtonCount = 30;
  Form1->LayoutToolbars();
  testing::FormWalk walk;
  int forms = 0;
  for (int i = 0; i < vcl::Application->ComponentCount; ++i)
    if (auto* f = dynamic_cast<vcl::TForm*>(vcl::Application->Components[i])) {
      walk.Walk(f);
      ++forms;
    }
  auto splash = std::make_unique<TfrmSplash>(nullptr);
  walk.Walk(splash.get());
  splash.reset();
  EXPECT_GT(forms, 50);
  EXPECT_TRUE(walk.faults.empty()) << walk.faults.size() << " faults:" << walk.Report();
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
