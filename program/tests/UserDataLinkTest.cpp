// The backups, the replication, the route snapshot and the received user
// objects as the program connects them to the main window: the Data page's
// copy out writes a real archive, the 10 s tick shows a backup's result,
// the route bar's snapshot makes the undo available, and the sentence
// input hands user data sentences to the user database.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifndef KOVREN_SYMBOL_SHEET
// Applies only when the build has not already defined the path. The two literals are joined at
// compile time, so KOVREN_BIN_DIR must itself be a string literal.
#define KOVREN_SYMBOL_SHEET KOVREN_BIN_DIR "/symbols4.bmp"
#endif
#include "mainwindow/DataCopy.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/instruments/TiTimers.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/WinUser.h"
#include "platform/zip/ZipArchive.h"
#include "routes/RouteTypes.h"
#include "routes/UserBackup.h"
#include "routes/UserDatabase.h"
#include "sensors/BearingStreamerSentences.h"
#include "program/UserObjectFormsLink.h"

namespace kovren {
namespace {

// Runs the tests against a started main window with the program's hooks installed. The hooks,
// Form1 and ImportResultCode are globals that outlive a test, so TearDown resets them.
class UserDataLinkTest : public testing::StartedWindowTest {
 protected:
  UserDataLinkTest() : StartedWindowTest("kovren-userdata-link") {}
  void SetUp() override {
    StartedWindowTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the lines below would go on to use form_ after a failed start.
    if (HasFatalFailure()) return;
    // With the timers off, a tick happens only when a test calls its handler, so none can consume
    // ImportResultCode in between.
    form_->iTimers1->Enabled = false;
    form_->iThreadTimers1->Enabled = false;
    Form1 = form_;
    InstallUserObjectFormsHooks();
    ASSERT_TRUE(UserDb.id.isOpen());
    ImportResultCode = 0;
  }
  void TearDown() override {
    UserBackupLink = {};
    BearingInput.receiveUserData = nullptr;
    ImportResultCode = 0;
    Form1 = nullptr;
    StartedWindowTest::TearDown();
  }
  // Stores a two-point route through the shared IdBuffer and PointBuffer and returns its id. It
  // uses EXPECT because the ASSERT macros do not compile in a function that returns a value; a
  // failed save is therefore reported but the id still comes back.
  uint32_t AddRoute() {
    IdBuffer = {};
    IdBuffer.type = kObjRoute;
    IdBuffer.id = AllocateUserObjectId(2);
    IdBuffer.lat1 = 35400000;
    IdBuffer.lon1 = 6360000;
    IdBuffer.time = 1700000000;
    IdBuffer.kind = 2;
    IdBuffer.count = 2;
    IdBuffer.SetName("Oslofjord");
    EXPECT_EQ(AddIdRecordMovingEast(), 0);
    const uint32_t id = IdBuffer.id;
    // Points are numbered from 1, giving latitudes 35400100 and 35400200 on one longitude.
    for (uint16_t n = 1; n <= 2; ++n) {
      PointBuffer = {};
      PointBuffer.id = id;
      PointBuffer.number = n;
      PointBuffer.lat = 35400000 + n * 100;
      PointBuffer.lon = 6360000;
      EXPECT_NE(SavePoint(), SavePointResult::Failed);
    }
    return id;
  }
};

TEST_F(UserDataLinkTest, DataPageCopyOutWritesTheBackupArchive) {
  AddRoute();
  form_->dataFunction = kDataCopyOut;
  form_->ckDataArea->Checked = false;
  // Only entry 0 is ticked, matching bit 0 set in dataSelectionBits below.
  for (int i = 0; i < 4; ++i) form_->cklDataCopy->Checked[i] = i == 0;
  form_->dataSelectionBits = 1;
  form_->dtCopyFrom->Date = 0;
  const std::string target = folder_.str() + "/Data/ship";
  // The answer has to be in place before the click, which asks for the file name while it runs.
  // The name has no extension; the copy adds .zip and .txt.
  dialogs_.AnswerFile(target);
  form_->btnDataExecuteClick(nullptr);
  ASSERT_TRUE(std::filesystem::exists(target + ".zip"));
  std::vector<zip::ZipMember> members;
  ASSERT_TRUE(zip::ListZip(target + ".zip", members).ok());
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].name, "morvov.dat");
  EXPECT_TRUE(std::filesystem::exists(target + ".txt"));
  ASSERT_FALSE(dialogs_.Requests.empty());
  EXPECT_EQ(dialogs_.Requests.back().caption, "Transferred");
  EXPECT_EQ(dialogs_.Requests.back().text, "routes:1 tracks:0 symbols:0 lines:0 error:0");
}

TEST_F(UserDataLinkTest, TenSecondTickShowsTheResultOfTheLastImportOnce) {
  ImportResultCode = kBackupCrcError;
  // Requests are counted relative to this value, so earlier dialogs do not matter.
  const size_t before = dialogs_.Requests.size();
  form_->iTimers1Timer4(nullptr);
  ASSERT_EQ(dialogs_.Requests.size(), before + 1);
  EXPECT_EQ(dialogs_.Requests.back().text, "CRC checksum error !");
  EXPECT_EQ(dialogs_.Requests.back().caption, "morvov.dat");
  EXPECT_EQ(ImportResultCode, 0);
  form_->iTimers1Timer4(nullptr);
  EXPECT_EQ(dialogs_.Requests.size(), before + 1);
}

TEST_F(UserDataLinkTest, RouteBarSnapshotMakesTheUndoAvailable) {
  ASSERT_TRUE(form_->routeBarHooks.saveRouteSnapshot);
  R_typ route;
  route.number = static_cast<int32_t>(AddRoute());
  route.count = 2;
  std::strcpy(route.name, "Oslofjord");
  // ActiveRoute points at a local only during the hook call and is put back before the route goes
  // out of scope.
  R_typ* saved = ActiveRoute;
  ActiveRoute = &route;
  form_->routeUndoAvailable = false;
  form_->routeBarHooks.saveRouteSnapshot("edit");
  ActiveRoute = saved;
  EXPECT_TRUE(form_->routeUndoAvailable);
  EXPECT_TRUE(std::filesystem::exists(util::ProgramPath("\\Data\\RouteSnapshot.id")));
  EXPECT_TRUE(std::filesystem::exists(util::ProgramPath("\\Data\\RouteSnapshot.lst")));
}

TEST_F(UserDataLinkTest, SentenceInputStoresReceivedSymbols) {
  ASSERT_TRUE(BearingInput.receiveUserData);
  EXPECT_TRUE(BearingInput.receiveUserData("$PKVRS,5,2,5930.000,N,00515.000,E"));
  IdRecord r;
  // IdBuffer still holds the id of the stored symbol; reading into a separate record checks the
  // database and not the buffer.
  EXPECT_EQ(ReadIdRecord(kObjSymbol, IdBuffer.id, r), 0);
  EXPECT_EQ(r.kind, 2);
}

}  // namespace
}  // namespace kovren
