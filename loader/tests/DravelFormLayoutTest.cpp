// Every form of Dravel, as created, holds its texts whole and keeps its
// controls apart (the walk of testsupport/FormWalk.h).
#include <gtest/gtest.h>

#include <memory>

#include "charts/forms/TCIMainWin.h"
#include "charts/forms/TDataServerQueryWin.h"
#include "charts/forms/TFormCCErrorReport.h"
#include "charts/forms/TFormReadme.h"
#include "loader/DravelForms.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "testsupport/FormWalk.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

TEST(DravelFormLayout, EveryFormOfDravelHoldsItsTextsWhole) {
  testing::TempFolder folder("kovren-dravel-walk");
  util::SetProgramFolder(folder.str());
  // The loader window and its dialogs, as the loader makes them.
  vcl::Application->CreateForm(CIMainWin);
  vcl::Application->CreateForm(DataServerQueryWin);
  vcl::Application->CreateForm(FormCCErrorReport);
  vcl::Application->CreateForm(FormReadme);
  testing::FormWalk walk;
  for (vcl::TForm* f : std::initializer_list<vcl::TForm*>{CIMainWin, DataServerQueryWin, FormCCErrorReport, FormReadme})
    walk.Walk(f);
  auto splash = std::make_unique<loader::TfrmSplash>(nullptr);
  walk.Walk(splash.get());
  splash.reset();
  EXPECT_TRUE(walk.faults.empty()) << walk.faults.size() << " faults:" << walk.Report();
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
