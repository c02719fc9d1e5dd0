// Every form of Setup shown in the colours it is given (Setup has no colour
// schemes): each visible text reads at 4.5:1 against what it is drawn on,
// and disabled text still stands out. Failures are listed by form,
// control and text.
#include <gtest/gtest.h>

#include <string>

#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"
#include "setup/SetupEntry.h"
#include "setup/TSetupMainWin.h"
#include "testsupport/FormLegibility.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

TEST(SetupFormLegibility, EveryFormOfSetupReadsInItsOwnColours) {
  testing::TempFolder folder("kovren-setup-legibility");
  util::SetProgramFolder(folder.str());
  setup::CreateSetupForms();
  setup::Form1->Show();
  std::string listed;
  int forms = 0;
  for (int i = 0; i < vcl::Application->ComponentCount; ++i)
    if (auto* f = dynamic_cast<vcl::TForm*>(vcl::Application->Components[i])) {
      ++forms;
      for (const auto& fault : testing::CheckFormLegibility(f, testing::LegibilityLimits{}))
        listed += testing::DescribeFault(fault) + "\n";
    }
  EXPECT_GE(forms, 6);
  EXPECT_EQ(listed, "");
  vcl::Application->Finalize();
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
