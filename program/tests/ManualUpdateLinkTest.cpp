// The program's hooks of the manual update window: every member the window
// calls is filled, and the history's handlers raise the program's flag that
// a dialog handled operator input.
#include <gtest/gtest.h>

#include <memory>

#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TTreeView.h"
#include "shell/StartupState.h"
#include "program/ManualUpdateLink.h"

namespace kovren {
namespace {

TEST(ManualUpdateLinkTest, EveryWindowHookIsFilledAndHistoryInputRaisesTheInputFlag) {
  auto window = std::make_unique<TFormMU>(nullptr);
  FormMU = window.get();
  InstallManualUpdateHooks();
  const FormMUHooks& h = window->hooks;
  const std::pair<const char*, bool> filled[] = {
      {"placement", static_cast<bool>(h.placement)},
      {"enableChartSetList", static_cast<bool>(h.enableChartSetList)},
      {"chartSetListEnabled", static_cast<bool>(h.chartSetListEnabled)},
      {"chartTaskEnded", static_cast<bool>(h.chartTaskEnded)},
      {"inputHandled", static_cast<bool>(h.inputHandled)},
      {"operatorActivity", static_cast<bool>(h.operatorActivity)},
      {"repaintOverlays", static_cast<bool>(h.repaintOverlays)},
  };
  for (const auto& [name, set] : filled) EXPECT_TRUE(set) << name;

  ASSERT_NE(ManualUpdateManagerInstance, nullptr);
  InputHandled = false;
  window->BtnMUHighlight->Click();
  EXPECT_TRUE(InputHandled);
  InputHandled = false;
  window->TreeUpdateHistory->OnChange(nullptr, nullptr);
  EXPECT_TRUE(InputHandled);
  InputHandled = false;
  window->BtnMUAddNew->Click();  // not a history handler
  EXPECT_FALSE(InputHandled);

  FormMU = nullptr;
  window.reset();
}

}  // namespace
}  // namespace kovren
