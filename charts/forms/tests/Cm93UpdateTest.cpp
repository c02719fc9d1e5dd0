// The vendor chart update window over a real chart manager: the caption,
// the database handed to the panel, the panel's result codes and remarks,
// the question dialog's answers and the move to a changed object.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "charts/forms/TCm93Update.h"
#include "charts/forms/TUpdateMsgDlg.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/util/Text.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Registry.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/CellUpdates.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "shell/ErrorTexts.h"

namespace kovren {
namespace {

using namespace vcl;

class Cm93UpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    MapManagerInstance = &manager_;
    window_ = std::make_unique<TCm93Update>(nullptr);
    window_->hooks.placement = [](int& left, int& width, int& height) {
      left = 202, width = 900, height = 1024;
      return true;
    };
    window_->hooks.defaultUpdatesAddress = [] { return std::string("orders@updates.invalid"); };
    window_->hooks.chartTaskEnded = [this] { ++tasksEnded_; };
  }
  void TearDown() override {
    window_.reset();
    MapManagerInstance = nullptr;
  }

  test::ChartFolder folder_;
  MapManager manager_;
  std::unique_ptr<TCm93Update> window_;
  int tasksEnded_ = 0;
};

TEST_F(Cm93UpdateTest, ShowGivesThePanelTheOpenDatabasesAndTheChosenOne) {
  window_->Show();
  EXPECT_EQ(window_->Caption.get(), "Z-Eza CM93/3 update (send email update orders to orders@updates.invalid)");
  EXPECT_EQ(window_->Left.get(), 202);
  EXPECT_EQ(window_->Width.get(), 900);
  EXPECT_EQ(window_->Top.get(), 1024 - window_->Height.get());
  EXPECT_EQ(window_->UpdatesPanelAX1->DatabaseList(), "(S57)");
  window_->UpdatesPanelAX1DatabaseChanged(nullptr, u"(S57)");
  EXPECT_EQ(window_->databaseName(), "(S57)");
  // The panel then has a database to apply to: without a folder it says
  // so instead of asking for a database first.
  {
    ScriptedDialogs boxes;
    std::vector<std::string> remarks;
    window_->UpdatesPanelAX1->OnNotify = [&](TObject*, int32_t, const com::Variant& x) {
      remarks.push_back(x.AsText().value_or(""));
    };
    window_->UpdatesPanelAX1->ApplyS57Updates();
    ASSERT_FALSE(remarks.empty());
    EXPECT_EQ(remarks[0].find("Choose the database"), std::string::npos) << remarks[0];
    window_->UpdatesPanelAX1->OnNotify = Bind(window_.get(), &TCm93Update::UpdatesPanelAX1Notify);
  }
  window_->Hide();
  EXPECT_EQ(tasksEnded_, 1);
  // The registry's address wins over the setting.
  ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kDatabaseEnumKey, "UpdatesEMAIL",
                                "enc@vendor.invalid"),
            0);
  window_->Show();
  EXPECT_EQ(window_->Caption.get(), "Z-Eza CM93/3 update (send email update orders to enc@vendor.invalid)");
  // Esc closes it as its close box does (no window manager on a bridge
  // station to give it one), and the chart task ends.
  WORD key = VK_ESCAPE;
  ASSERT_TRUE(window_->OnKeyDown);
  window_->OnKeyDown(window_.get(), key, TShiftState());
  EXPECT_FALSE(window_->Visible);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(tasksEnded_, 2);
}

TEST_F(Cm93UpdateTest, ResultCodesAndRemarksReachTheUser) {
  ScriptedDialogs boxes;
  window_->UpdatesPanelAX1S57Updates(nullptr, -1);
  EXPECT_TRUE(boxes.Requests.empty());
  // Another negative code: the system's text of that code.
  const int32_t denied = -5;
  window_->UpdatesPanelAX1S57Updates(nullptr, denied);
  ASSERT_EQ(boxes.Requests.size(), 1u);
  std::string text;
  SystemErrorText(static_cast<uint32_t>(denied), text);
  EXPECT_EQ(boxes.Requests[0].text, text);
  EXPECT_EQ(boxes.Requests[0].caption, "Z-Eza Update");
  EXPECT_TRUE(boxes.Requests[0].flags & MB_ICONWARNING);
  // Cells updated: the language file's message 107 of "Z-Eza".
  window_->UpdatesPanelAX1S57Updates(nullptr, 3);
  ASSERT_EQ(boxes.Requests.size(), 2u);
  EXPECT_EQ(boxes.Requests[1].caption, "Z-Eza");
  // A remark; an empty one is "No Remark"; other codes show nothing.
  window_->UpdatesPanelAX1Notify(nullptr, 1, com::Variant::Text("Cell XX5DEMO1 is older"));
  window_->UpdatesPanelAX1Notify(nullptr, 1, com::Variant::Text(""));
  window_->UpdatesPanelAX1Notify(nullptr, 1, com::Variant::Of<VT_I4>(4));
  window_->UpdatesPanelAX1Notify(nullptr, 7, com::Variant::Text("x"));
  ASSERT_EQ(boxes.Requests.size(), 4u);
  EXPECT_EQ(boxes.Requests[2].text, "Cell XX5DEMO1 is older");
  EXPECT_EQ(boxes.Requests[3].text, "No Remark");
  EXPECT_EQ(boxes.Requests[3].caption, "Z-Eza Update");
  // Updates applied: the database reloaded and the message.
  window_->UpdatesPanelAX1DatabaseChanged(nullptr, u"(S57)");
  window_->UpdatesPanelAX1Notify(nullptr, 0, com::Variant());
  ASSERT_EQ(boxes.Requests.size(), 5u);
  EXPECT_TRUE(manager_.IsBaseOpen("(S57)"));
}

TEST_F(Cm93UpdateTest, TheQuestionDialogsThreeAnswers) {
  const struct {
    int modalResult, answer;
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {0, 2}};
  for (const auto& c : cases) EXPECT_EQ(UpdateMessageAnswer(c.modalResult), c.answer) << c.modalResult;
  TUpdateMsgDlg dlg(nullptr);
  // Enter is "Continue", Esc is "Skip".
  EXPECT_TRUE(dlg.Button1->Default);
  EXPECT_EQ(dlg.Button1->ModalResult.get(), 1);
  EXPECT_TRUE(dlg.Button2->Cancel);
  EXPECT_EQ(dlg.Button2->ModalResult.get(), 2);
  EXPECT_EQ(dlg.Button3->ModalResult.get(), 3);
  EXPECT_EQ(dlg.Caption.get(), "Update Message");
  // Only states 2 and 8 with a text ask; the answer stays otherwise.
  int32_t answer = 7;
  window_->UpdatesPanelAX1S57UpdatesProgress(nullptr, 3, &answer, u"x", u"XX5DEMO1");
  window_->UpdatesPanelAX1S57UpdatesProgress(nullptr, 2, &answer, u"", u"XX5DEMO1");
  EXPECT_EQ(answer, 7);
}

TEST_F(Cm93UpdateTest, GoToFrameHighlightsTheObjectAndMarksTheChartMoved) {
  auto form = test::MakeViewForm(800, 600);
  MapView view;
  ASSERT_EQ(view.Init(form->Handle, 27, nullptr), 1);
  TMapViewInitialValues values;
  values.centre = GeoPoint{deg2nrm(10.675), deg2nrm(59.080)};
  values.scale = 20000;
  ASSERT_EQ(manager_.AddView(&view, &values), 1);
  MainMapView = &view;
  com::Variant found;
  GeoPoint p = values.centre;
  ASSERT_TRUE(view.GetObjectsAt(&p, 10, &found));
  const com::SafeArray* a = found.array();
  com::SafeArray copy = *a;
  void* data = nullptr;
  ASSERT_EQ(copy.AccessData(&data), S_OK);
  ObjectKey key;
  std::memcpy(key.bytes.data(), static_cast<const uint8_t*>(data) + 4, 16);
  copy.UnaccessData();
  int changes = 0;
  window_->hooks.viewChanged = [&] { ++changes; };
  window_->UpdatesPanelAX1GoToFrame(nullptr, util::AnsiToUtf16(com::Guid::FromKey(key).ToString()));
  EXPECT_TRUE(view.highlightedObject() == key);
  EXPECT_TRUE(window_->movedChart);
  EXPECT_EQ(changes, 1);
  window_->Show();
  EXPECT_FALSE(window_->movedChart);
  MainMapView = nullptr;
  manager_.RemoveView(27);
}

// A cell away from the fixture's charts, with one update that adds an
// island.
constexpr const char* kVendorUpdatedCell =
    "cell XX5VUPD1 scale=22000\n"
    "M_COVR area 11.40,60.40 11.60,60.40 11.60,60.60 11.40,60.60 CATCOV=1 id=1\n"
    "LNDARE area 11.45,60.45 11.47,60.45 11.47,60.47 id=2\n"
    "update 1\n"
    "LNDARE area 11.52,60.52 11.54,60.52 11.54,60.54 id=4\n";

// An update file applied through the panel to the "(S57)" database; the
// database is read again when the window hides, and the view finds the
// update's island.
class Cm93UpdateReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    const fs::path written = folder_.path() / "vendor-written", base = folder_.path() / "vendor-base";
    fs::create_directories(written);
    fs::create_directories(base);
    fs::create_directories(updates_);
    auto w = zeza::tools::WriteS57Cells(kVendorUpdatedCell, written.string());
    ASSERT_TRUE(w) << w.error();
    fs::copy_file(written / "XX5VUPD1.000", base / "XX5VUPD1.000");
    fs::copy_file(written / "XX5VUPD1.001", updates_ / "XX5VUPD1.001");
    {
      auto db = zeza::GeoDatabase::Create();
      ASSERT_EQ(db->OpenFolder(folder_.charts().string(), test::kS57Name, false), S_OK);
      ASSERT_TRUE(zeza::ImportS57Cell(*db->store(), (base / "XX5VUPD1.000").string()));
      ASSERT_TRUE(zeza::KeepCellSources(db->store()->folder(), (base / "XX5VUPD1.000").string()));
    }
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    MapManagerInstance = &manager_;
    form_ = test::MakeViewForm(800, 600);
    ASSERT_EQ(view_.Init(form_->Handle, 27, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = Island();
    values.scale = 20000;
    ASSERT_EQ(manager_.AddView(&view_, &values), 1);
    MainMapView = &view_;
  }
  void TearDown() override {
    MainMapView = nullptr;
    manager_.RemoveView(27);
    MapManagerInstance = nullptr;
  }
  // Objects the view finds at the update's island.
  size_t ObjectsAtTheIsland() {
    com::Variant found;
    GeoPoint p = Island();
    if (!view_.GetObjectsAt(&p, 3, &found) || !found.array()) return 0;
    return found.array()->size();
  }

  // The key of the first object the view finds at the island.
  ObjectKey IslandKey() {
    ObjectKey key;
    com::Variant found;
    GeoPoint p = Island();
    if (!view_.GetObjectsAt(&p, 3, &found) || !found.array()) return key;
    com::SafeArray copy = *found.array();
    void* data = nullptr;
    if (copy.AccessData(&data) != S_OK) return key;
    std::memcpy(key.bytes.data(), static_cast<const uint8_t*>(data) + 4, 16);
    copy.UnaccessData();
    return key;
  }
  static GeoPoint Island() { return GeoPoint{deg2nrm(11.53), deg2nrm(60.53)}; }
  test::ChartFolder folder_;
  std::filesystem::path updates_ = folder_.path() / "vendor-updates";
  MapManager manager_;
  std::unique_ptr<vcl::TForm> form_;
  MapView view_;
};

TEST_F(Cm93UpdateReloadTest, AnS57DatabaseIsReadAgainWhenTheWindowHides) {
  TCm93Update window(nullptr);
  int tasksEnded = 0;
  window.hooks.chartTaskEnded = [&] { ++tasksEnded; };
  const size_t before = ObjectsAtTheIsland();
  window.Show();
  window.UpdatesPanelAX1DatabaseChanged(nullptr, u"(S57)");
  ASSERT_TRUE(window.UpdatesPanelAX1->SetUpdateFolder(updates_.string()));
  // The panel's "updates applied" notice reloads at once; recorded here
  // instead, so only the hide reads the database again.
  std::vector<int32_t> notices;
  window.UpdatesPanelAX1->OnNotify = [&](TObject*, int32_t code, const com::Variant&) { notices.push_back(code); };
  std::vector<int32_t> results;
  window.UpdatesPanelAX1->OnS57Updates = [&](TObject*, int32_t code) { results.push_back(code); };
  ASSERT_EQ(window.UpdatesPanelAX1->ApplyS57Updates(), S_OK);
  EXPECT_EQ(notices, std::vector<int32_t>{0});
  EXPECT_EQ(results, std::vector<int32_t>{1});
  // The kernel's store has the update at once: the island is found; the
  // panel's move to it highlights it on the view.
  EXPECT_GT(ObjectsAtTheIsland(), before);
  const ObjectKey island = IslandKey();
  ASSERT_FALSE(island == ObjectKey{});
  window.UpdatesPanelAX1GoToFrame(nullptr, util::AnsiToUtf16(com::Guid::FromKey(island).ToString()));
  ASSERT_TRUE(view_.highlightedObject() == island);
  // Hiding reads the database again into the view (which drops the view's
  // highlight with its old database entry); the island is still there.
  window.Hide();
  EXPECT_EQ(tasksEnded, 1);
  EXPECT_TRUE(view_.highlightedObject() == ObjectKey{}) << "the database was not read again";
  EXPECT_GT(ObjectsAtTheIsland(), before);
  EXPECT_TRUE(manager_.IsBaseOpen("(S57)"));
}

}  // namespace
}  // namespace kovren
