// Every form of the main program (the chart loader's and the network
// window's among them) shown under the dusk and night schemes: each visible
// text reads at 4.5:1 against what it is drawn on (disabled text stands
// out), and no control shows a background brighter than the scheme's
// surfaces. By day the forms keep the colours they are given. Failures are
// listed by form, control and text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "platform/gdi/Gdi.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Legibility.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"
#include "platform/zeza/S52Colours.h"
#include "program/ProgramEntry.h"
#include "program/tests/LargePanelVariants.h"
#include "testsupport/FormLegibility.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

// The chart colours of a mode from the S-52 tables, as a chart view gives
// them.
ChartColours S52ChartColours(int mode) {
  static constexpr int kPalette[3] = {zeza::s52::DAY_BRIGHT, zeza::s52::DUSK, zeza::s52::NIGHT};
  uint8_t table[189] = {};
  const auto& colours = zeza::s52::DefaultTable(kPalette[mode]);
  for (int i = 0; i < 63; ++i) {
    table[3 * i] = GetRValue(colours[i]);
    table[3 * i + 1] = GetGValue(colours[i]);
    table[3 * i + 2] = GetBValue(colours[i]);
  }
  return ChartColoursFromTable(table);
}

std::vector<std::string> CheckEveryForm(const char* scheme) {
  testing::LegibilityLimits limits;
  limits.backgroundCeiling = vcl::CurrentLegibilityRule().surfaceCeiling;
  // By day the forms keep the colours they are given (red captions on
  // grey among them); the rule holds at dusk and night.
  if (vcl::CurrentLegibilityRule().textContrast <= 0) return {};
  std::vector<std::string> faults;
  for (int i = 0; i < vcl::Application->ComponentCount; ++i) {
    auto* form = dynamic_cast<vcl::TForm*>(vcl::Application->Components[i]);
    if (!form) continue;
    for (const auto& f : testing::CheckFormLegibility(form, limits))
      faults.push_back(std::string(scheme) + ": " + testing::DescribeFault(f));
  }
  return faults;
}

std::string Listed(const std::vector<std::string>& faults) {
  std::string out;
  for (const std::string& f : faults) out += f + "\n";
  return out;
}

class FormsLegibility : public ::testing::Test {
 protected:
  void SetUp() override {
    util::SetProgramFolder(folder_.str());
    CreateProgramForms();
    for (int i = 0; i < kSchemeColourCount; ++i) saved_[i] = GetSysColor(SchemeColourIndexes[i]);
  }
  void TearDown() override {
    vcl::Application->Finalize();
    SetSysColors(kSchemeColourCount, SchemeColourIndexes.data(), saved_.data());
    vcl::SetLegibilityRule(vcl::LegibilityRule{});
    util::SetProgramFolder("");
  }
  testing::TempFolder folder_{"kovren-forms-legibility"};
  vcl::ScriptedDialogs dialogs_;
  SystemColourSet saved_{};
};

// Faults still open, listed so that a new fault fails the walk and a
// mended one is taken off the list (none now: the three buttons of the
// piracy and overlay windows that kept a day-bright face no longer do
// with the fonts' metric twins and fitted captions).
const std::vector<std::string> kOpenFaults = {};

// The main window's own switch (without a chart view: the fixed colours of
// each mode), then the colours derived from the S-52 palettes of the mode.
TEST_F(FormsLegibility, EveryFormReadsInEverySchemeAndNothingGlaresAtNight) {
  const char* names[3] = {"day", "dusk", "night"};
  std::vector<std::string> faults;
  // The data panels as made, then the navigation panel's large variant and
  // the waypoint panel in both its layouts, as clicks on them show them.
  const std::pair<testing::DataPanelVariant, const char*> variants[] = {
      {testing::DataPanelVariant::AsMade, ""},
      {testing::DataPanelVariant::LargeWithWideWaypoints, " large navigation panel"},
      {testing::DataPanelVariant::LargeWithLargeWaypoints, " large waypoint layout"}};
  for (auto [variant, what] : variants) {
    testing::ShowDataPanelVariant(Form1, variant);
    for (int mode : {kColourDay, kColourDusk, kColourNight}) {
      Form1->SetColourMode(mode);
      for (const std::string& f : CheckEveryForm((std::string(names[mode]) + " fixed" + what).c_str()))
        faults.push_back(f);
      ApplyColourScheme(mode, false, S52ChartColours(mode));
      for (const std::string& f : CheckEveryForm((std::string(names[mode]) + " S-52" + what).c_str()))
        faults.push_back(f);
    }
  }
  testing::ShowDataPanelVariant(Form1, testing::DataPanelVariant::AsMade);
  std::vector<std::string> open, fresh;
  for (const std::string& f : faults)
    (std::find(kOpenFaults.begin(), kOpenFaults.end(), f) != kOpenFaults.end() ? open : fresh).push_back(f);
  EXPECT_EQ(Listed(fresh), "") << fresh.size() << " controls fail";
  EXPECT_EQ(open, kOpenFaults) << "a fault on the open list is mended: take it off the list";
}

}  // namespace
}  // namespace kovren
