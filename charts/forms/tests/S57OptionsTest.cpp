// The import options of the chart loader window: the verification boxes
// switching the verifier the kernel runs on each cell, Ctrl+S revealing
// them, and the S-57 cell selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "charts/LoaderFlags.h"
#include "charts/S63Manager.h"
#include "charts/SetupManager.h"
#include "shell/StartupState.h"
#include "charts/forms/TCIMainWin.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/com/ComPtr.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/Registry.h"
#include "platform/zeza/IAppearanceAX.h"
#include "platform/zeza/CellVerifier.h"
#include "platform/zeza/controls/TDirAx.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace vcl;

// A verifier program of the given size (a shell script padded with a
// comment): a small one counts as the simple verifier.
void WriteVerifier(const fs::path& path, size_t size) {
  fs::create_directories(path.parent_path());
  std::string text = "#!/bin/sh\nexit 0\n#";
  text.resize(size, 'x');
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  fs::permissions(path, fs::perms::owner_all);
}

class S57OptionsTest : public ::testing::Test {
 protected:
  S57OptionsTest() {
    util::SetProgramFolder(tmp_.str());
    verifier_ = tmp_ / "bin" / "verifier";
    win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kVerifierKey, zeza::kVerifierValue, verifier_.string());
  }
  ~S57OptionsTest() override {
    win_.reset();
    win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kVerifierKey, zeza::kVerifierValue, "");
    util::SetProgramFolder("");
  }
  TCIMainWin* Make() {
    win_ = std::make_unique<TCIMainWin>(nullptr);
    win_->Init();
    return win_.get();
  }
  uintmax_t InstalledSize() const { return fs::file_size(verifier_); }
  testing::TempFolder tmp_;
  fs::path verifier_;
  std::unique_ptr<TCIMainWin> win_;
};

TEST_F(S57OptionsTest, VerificationBoxesSwitchTheVerifierInPlace) {
  WriteVerifier(verifier_, 120'000);                          // the standard one is in place
  WriteVerifier(tmp_ / "S63SYS" / "simple.dat", 20'000);      // the simple one at hand
  const std::string plain = "00241LR  2200097   5504";
  fs::create_directories(tmp_ / "s57" / "ENC_ROOT");
  std::ofstream(tmp_ / "s57" / "ENC_ROOT" / "XX5AAAA1.000") << plain;
  std::ofstream(tmp_ / "s57" / "ENC_ROOT" / "XX5BBBB1.000") << plain;

  auto* w = Make();
  ASSERT_TRUE(w->DirListCD->SetPath((tmp_ / "s57").string()));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS57);
  EXPECT_FALSE(w->CheckBoxFullVerify2->Visible);  // until Ctrl+S
  EXPECT_TRUE(w->CheckBoxFullVerify2->Checked);   // the standard verifier is in place
  EXPECT_TRUE(w->CheckBoxFullVerify2->Enabled);   // the simple one is at hand

  // Ctrl+S, even on the processing page, shows the three boxes.
  w->PageControlMain->ActivePage = w->TabProcessing;
  WORD key = 'S';
  w->FormKeyDown(w, key, TShiftState() << ssCtrl);
  w->PageControlMain->ActivePage = w->TabMain;
  EXPECT_TRUE(w->CheckBoxFullVerify->Visible);
  EXPECT_TRUE(w->CheckBoxFullVerify2->Visible);
  EXPECT_TRUE(w->CheckBoxFullVerify3->Visible);
  EXPECT_FALSE(w->cbUpdateMonitorDisable->Visible);
  // Esc closes the window as QUIT does, but not while a load is under way.
  w->Show();
  w->PageControlMain->ActivePage = w->TabProcessing;
  w->ButtonProcessingStop->Caption = "ABORT";
  key = VK_ESCAPE;
  w->FormKeyDown(w, key, TShiftState());
  EXPECT_TRUE(w->Visible) << "a load under way";
  w->ButtonProcessingStop->Caption = "Return";
  key = VK_ESCAPE;
  w->FormKeyDown(w, key, TShiftState());
  EXPECT_FALSE(w->Visible);
  EXPECT_EQ(key, 0);

  // Ignoring errors means the simple verifier; the standard one is saved.
  w->CheckBoxIgnoreErrors2->Checked = false;
  w->CheckBoxIgnoreErrors2->Checked = true;
  w->CheckBoxIgnoreErrorsClick(w->CheckBoxIgnoreErrors2);
  for (TCheckBox* box : {w->CheckBoxIgnoreErrors, w->CheckBoxIgnoreErrors3}) EXPECT_TRUE(box->Checked);
  for (TCheckBox* box : {w->CheckBoxFullVerify, w->CheckBoxFullVerify2, w->CheckBoxFullVerify3})
    EXPECT_FALSE(box->Checked);
  EXPECT_EQ(InstalledSize(), 20'000u);
  EXPECT_TRUE(S63ManagerInstance->HasStandardVerifierCopy());
  // Full verification again: the standard one back, the simple one saved.
  w->CheckBoxFullVerify3->Checked = true;
  w->CheckBoxFullVerifyClick(w->CheckBoxFullVerify3);
  EXPECT_TRUE(w->CheckBoxFullVerify->Checked);
  EXPECT_EQ(InstalledSize(), 120'000u);
  EXPECT_TRUE(S63ManagerInstance->HasSimpleVerifierCopy());

  // A switch that cannot be made leaves the boxes showing what is in place.
  fs::remove(tmp_ / "S63SYS" / "simple.dat");
  w->CheckBoxFullVerify2->Checked = false;
  w->CheckBoxFullVerifyClick(w->CheckBoxFullVerify2);
  for (TCheckBox* box : {w->CheckBoxFullVerify, w->CheckBoxFullVerify2, w->CheckBoxFullVerify3})
    EXPECT_TRUE(box->Checked);
  EXPECT_EQ(InstalledSize(), 120'000u);
}

TEST_F(S57OptionsTest, CellSelectionEnablesTheLoadButton) {
  const std::string plain = "00241LR  2200097   5504";
  fs::create_directories(tmp_ / "s57" / "ENC_ROOT");
  for (const char* n : {"XX5AAAA1.000", "XX5AAAA1.001", "XX5BBBB1.000"})
    std::ofstream(tmp_ / "s57" / "ENC_ROOT" / n) << plain;
  auto* w = Make();
  ASSERT_TRUE(w->DirListCD->SetPath((tmp_ / "s57").string()));
  auto* list = w->CheckListBoxS57Cells;
  ASSERT_EQ(list->Count.get(), 3);
  EXPECT_TRUE(w->CheckBoxS57LoadAll->Checked);
  EXPECT_FALSE(list->Visible);  // everything is loaded
  w->CheckBoxS57LoadAll->Checked = false;
  w->CheckBoxS57LoadAllClick(nullptr);
  EXPECT_TRUE(list->Visible);
  EXPECT_TRUE(w->ButtonS57SelNone->Visible);
  w->ButtonS57SelNone->Click();
  EXPECT_FALSE(w->ButtonLoadChartsS57->Enabled);
  list->Checked[2] = true;
  w->CheckListBoxS57CellsClickCheck(nullptr);
  EXPECT_TRUE(w->ButtonLoadChartsS57->Enabled);
  list->Checked[2] = false;
  w->CheckListBoxS57CellsClickCheck(nullptr);
  EXPECT_FALSE(w->ButtonLoadChartsS57->Enabled);
  // Ticking "Load all" again keeps the selection made in between.
  list->Checked[0] = true;
  w->CheckBoxS57LoadAll->Checked = true;
  w->CheckBoxS57LoadAllClick(nullptr);
  EXPECT_TRUE(list->Checked[0]);
  EXPECT_FALSE(list->Checked[1]);
}

TEST_F(S57OptionsTest, DisplayColoursReachTheFolderListAndTheStateColours) {
  auto* w = Make();
  auto control = w->DirListCD->ControlInterface();
  ASSERT_TRUE(control);
  EXPECT_TRUE(S63ManagerInstance->ApplyDirListFonts(control.get()));
  std::vector<uint32_t> table(24);
  for (size_t i = 0; i < table.size(); ++i) table[i] = 0x010203u * static_cast<uint32_t>(i + 1);
  w->ApplyDisplayColours(2, table);  // dusk
  com::ComPtr<zeza::IAppearanceAX> appearance;
  void* raw = nullptr;
  ASSERT_EQ(control->QueryInterface(zeza::IAppearanceAX::iid, &raw), S_OK);
  appearance.Attach(static_cast<zeza::IAppearanceAX*>(raw));
  std::vector<uint32_t> got(zeza::AXC_COUNT);
  ASSERT_EQ(appearance->GetColours(got.data(), zeza::AXC_COUNT), S_OK);
  EXPECT_EQ(got, std::vector<uint32_t>(table.begin(), table.begin() + zeza::AXC_COUNT));
  EXPECT_EQ(w->ColourBadBack, clWindow);
  EXPECT_EQ(w->ColourWarnText, clWindowText);
  // The day palette; a table of fewer than 20 colours leaves the list alone.
  w->ApplyDisplayColours(1, std::vector<uint32_t>(5, 0));
  EXPECT_EQ(w->ColourBadBack, static_cast<TColor>(RGB(255, 180, 180)));
  EXPECT_EQ(w->ColourGoodBack, static_cast<TColor>(RGB(180, 255, 180)));
  ASSERT_EQ(appearance->GetColours(got.data(), zeza::AXC_COUNT), S_OK);
  EXPECT_EQ(got[0], table[0]);
}

// The database page by SetupManager's state, outside and in service mode.
TEST_F(S57OptionsTest, DatabasePageOffersWhatTheStateAllows) {
  auto* w = Make();
  ASSERT_NE(SetupManagerInstance, nullptr);
  SetupManagerInstance->DatabaseName = "World";
  SetupManagerInstance->Issue = 12;
  struct Case {
    int state;
    bool service;
    const char* text;
    bool install, update, remove;  // enabled
    TRadioButton* selected;
  } cases[] = {
      {1, false, "This Database has not been installed yet.", true, false, false, w->radInstall},
      {2, false, "This Database has already been installed.", false, false, false, nullptr},
      {2, true, "This Database has already been installed.", false, false, true, w->radRemove},
      {3, false, "This Database is a newer edition of an installed DB.", false, true, false, w->radUpdate},
      {3, true, "This Database is a newer edition of an installed DB.", false, true, true, w->radUpdate},
      {4, true, "This Database is an older edition of an installed DB.", false, false, true, w->radRemove},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + (c.service ? " service" : ""));
    ServiceMode = c.service;
    SetupManagerInstance->State = c.state;
    w->ShowDatabasePage();
    EXPECT_EQ(w->FoundHeader->Caption.get(), "Found: World(12)");
    EXPECT_EQ(w->FoundText->Caption.get(), c.text);
    EXPECT_TRUE(w->btnDBExecute->Visible);
    EXPECT_TRUE(w->radUpdate->Visible);  // all three shown, some disabled
    EXPECT_EQ(w->radInstall->Enabled.get(), c.install);
    EXPECT_EQ(w->radUpdate->Enabled.get(), c.update);
    EXPECT_EQ(w->radRemove->Enabled.get(), c.remove);
    for (TRadioButton* r : {w->radInstall, w->radUpdate, w->radRemove}) EXPECT_EQ(r->Checked.get(), r == c.selected);
  }
  ServiceMode = false;
  SetupManagerInstance->State = -1;
  w->ShowDatabasePage();
  EXPECT_EQ(w->FoundHeader->Caption.get(), "No Chart Database Found");
  EXPECT_TRUE(w->FoundText->Visible);
  EXPECT_FALSE(w->btnDBExecute->Visible);
  EXPECT_FALSE(w->radInstall->Visible);
}

}  // namespace
}  // namespace kovren
