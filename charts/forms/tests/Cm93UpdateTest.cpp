// The vendor chart update window over a real chart manager: the caption,
// the database handed to the panel, the panel's result codes and remarks,
// the question dialog's answers and the move to a changed object.
#include <gtest/gtest.h>

#include <cstring>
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
#include "platform/zeza/Geodesy.h"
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

}  // namespace
}  // namespace kovren
