// The manual update code's messages and questions: the message form's
// buttons per kind, the form placed over the window's right-hand pages, the
// answers, and the application's box when the forms do not exist.
#include <gtest/gtest.h>

#include <functional>

#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/TFormMUMessage.h"
#include "platform/util/MainThread.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"

namespace kovren {
namespace {

using namespace vcl;

// Returns the names in the fixed order of the table below, whatever the buttons' places on the
// form, so expected lists must follow it: Yes, Ok2, Ok1, No, Cancel. It reads each button's own
// Visible, which is how the two Ok buttons are told apart although both are captioned "Ok".
std::vector<std::string> VisibleMUMessageButtons(const TFormMUMessage& f) {
  std::vector<std::string> shown;
  const std::pair<TButton*, const char*> buttons[] = {{f.BtnYes, "Yes"},   {f.BtnOk2, "Ok2"}, {f.BtnOk1, "Ok1"},
                                                      {f.BtnNo, "No"},     {f.BtnCancel, "Cancel"}};
  for (const auto& [b, name] : buttons)
    if (b->Visible) shown.push_back(name);
  return shown;
}

TEST(ManualUpdateMessagesTest, EachKindShowsItsButtonsWithTheirResults) {
  TFormMUMessage f(nullptr);
  EXPECT_EQ(f.ClientWidth, 931);
  EXPECT_EQ(f.ClientHeight, 258);
  EXPECT_TRUE(f.LabelMessage->WordWrap);
  struct Case {
    int kind;
    std::vector<std::string> shown;
  };
  // All cases run on one form, so Setup must also hide what the kind before showed: kind 3 comes
  // after Yes and No and expects an empty list. 3 and -1 stand for kinds outside 0 to 2.
  const Case cases[] = {{0, {"Ok1"}}, {1, {"Ok2", "Cancel"}}, {2, {"Yes", "No"}}, {3, {}}, {-1, {}}};
  for (const Case& c : cases) {
    f.Setup("Text " + std::to_string(c.kind), static_cast<PanelMessageKind>(c.kind));
    EXPECT_EQ(VisibleMUMessageButtons(f), c.shown) << c.kind;
    EXPECT_EQ(f.LabelMessage->Caption.get(), "Text " + std::to_string(c.kind));
  }
  struct Result {
    TButton* button;
    const char* caption;
    int result;
    bool isDefault;
  };
  const Result results[] = {{f.BtnYes, "Yes", mrYes, true},      {f.BtnOk2, "Ok", mrOk, true},
                            {f.BtnOk1, "Ok", mrOk, true},        {f.BtnNo, "No", mrNo, false},
                            {f.BtnCancel, "Cancel", mrCancel, false}};
  // The last Setup above left every button hidden, so these properties hold whatever kind is set.
  for (const Result& r : results) {
    EXPECT_EQ(r.button->Caption.get(), r.caption);
    EXPECT_EQ(r.button->ModalResult.get(), r.result) << r.caption;
    EXPECT_EQ(r.button->Default.get(), r.isDefault) << r.caption;
    // Enter presses a Default button and Escape a Cancel one, so each button has exactly one of
    // the two: the agreeing ones take Enter, No and Cancel take Escape.
    EXPECT_EQ(r.button->Cancel.get(), !r.isDefault) << r.caption;
    EXPECT_EQ(r.button->Top, 96);
  }
  EXPECT_LT(f.BtnOk2->Left, f.BtnCancel->Left);
  EXPECT_LT(f.BtnYes->Left, f.BtnNo->Left);
}

TEST(ManualUpdateMessagesTest, ThePanelKeepsItsPlaceAtTheCentre) {
  TFormMUMessage f(nullptr);
  EXPECT_EQ(f.PanelMessage->Left, 226);
  EXPECT_EQ(f.PanelMessage->Top, 60);
  f.ClientWidth = 1862;
  f.ClientHeight = 516;
  // The form is never shown here, so the test calls the resize handler itself.
  f.FormResize(nullptr);
  // The centre moved with the form's: (466, 128) of 931 x 258 became twice that.
  EXPECT_EQ(f.PanelMessage->Left + f.PanelMessage->Width / 2, 933);
  // The half pixel of the odd sizes counts: 60 + 137 / 2.0 = 128.5 doubles to 257, while the whole
  // number 128 would give 256. Across, 466.5 likewise gives 933.
  EXPECT_EQ(f.PanelMessage->Top + f.PanelMessage->Height / 2, 257);
  EXPECT_EQ(f.PanelMessage->Width, 481);
  EXPECT_EQ(f.PanelMessage->Height, 137);
}

// The window and the message form set as the program's, for one test.
class ManualUpdatePanelMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windowBefore_ = FormMU;
    messageBefore_ = FormMUMessage;
    FormMU = &window_;
    FormMUMessage = &message_;
    // A place away from the origin, so that bounds which ignore the window's position would not
    // match.
    window_.Left = 40;
    window_.Top = 700;
  }
  void TearDown() override {
    // The fixture's forms are destroyed after TearDown, so the globals must stop pointing at them
    // here.
    FormMU = windowBefore_;
    FormMUMessage = messageBefore_;
  }
  // Once the message form is shown: what it shows and where, then `answer`.
  void WhenShown(std::function<void(TFormMUMessage&)> answer) {
    // Replaces the handler of an earlier call and keeps its own copy of `answer`, which may be a
    // temporary of the caller.
    message_.OnShow = [this, answer](TObject*) {
      // Posted, so that the answer is not given from inside the form's own OnShow.
      util::MainThread::Post([this, answer] {
        // Recorded before the answer, which closes the form.
        shownText_ = message_.LabelMessage->Caption;
        shownButtons_ = VisibleMUMessageButtons(message_);
        shownBounds_ = {message_.Left, message_.Top, message_.Width, message_.Height};
        answer(message_);
      });
    };
  }

  TFormMU window_{nullptr};
  TFormMUMessage message_{nullptr};
  ManualUpdateManager manager_;
  std::string shownText_;
  std::vector<std::string> shownButtons_;
  std::vector<int> shownBounds_;

 private:
  TFormMU* windowBefore_ = nullptr;
  TFormMUMessage* messageBefore_ = nullptr;
};

TEST_F(ManualUpdatePanelMessageTest, MessagesAndQuestionsSitOverTheRightPages) {
  ScriptedDialogs dialogs;  // nothing may reach the application's box
  // Caption and dialog frame above, dialog frame and the history side left.
  const std::vector<int> overPages = {GetSystemMetrics(SM_CXDLGFRAME) + 40 + window_.PanelMUHistory->Width,
                                      GetSystemMetrics(SM_CYCAPTION) + 700 + GetSystemMetrics(SM_CYDLGFRAME),
                                      window_.PagesMURight->Width, window_.PagesMURight->Height};
  // Pins the sum to numbers, in the order left, top, width, height: 301, 725, 844, 260.
  EXPECT_EQ(overPages, (std::vector<int>{3 + 40 + 258, 22 + 700 + 3, 844, 260}));

  // The answer has to be set up before the call, which returns only once the form is answered.
  WhenShown([](TFormMUMessage& f) { f.BtnOk1->Click(); });
  manager_.ShowPanelMessage("Couldn't update the object");
  EXPECT_EQ(shownText_, "Couldn't update the object");
  EXPECT_EQ(shownButtons_, (std::vector<std::string>{"Ok1"}));
  EXPECT_EQ(shownBounds_, overPages);
  EXPECT_FALSE(message_.Visible);

  struct Case {
    const char* what;
    std::function<void(TFormMUMessage&)> answer;
    bool yes;
  };
  const Case cases[] = {
      {"Yes", [](TFormMUMessage& f) { f.BtnYes->Click(); }, true},
      {"No", [](TFormMUMessage& f) { f.BtnNo->Click(); }, false},
      {"closed without an answer", [](TFormMUMessage& f) { f.Close(); }, false},
  };
  for (const Case& c : cases) {
    // Cleared so that a question that never showed the form cannot pass with the buttons of the
    // case before.
    shownButtons_.clear();
    WhenShown(c.answer);
    EXPECT_EQ(manager_.AskPanelQuestion("Delete the object?"), c.yes) << c.what;
    EXPECT_EQ(shownText_, "Delete the object?");
    EXPECT_EQ(shownButtons_, (std::vector<std::string>{"Yes", "No"})) << c.what;
    EXPECT_EQ(shownBounds_, overPages) << c.what;
  }
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST_F(ManualUpdatePanelMessageTest, WithoutTheFormsTheApplicationsBoxAsks) {
  struct Case {
    TFormMU* window;
    TFormMUMessage* message;
  };
  // Either form missing is enough to send everything to the application's box.
  const Case cases[] = {{nullptr, &message_}, {&window_, nullptr}};
  for (const Case& c : cases) {
    FormMU = c.window;
    FormMUMessage = c.message;
    ScriptedDialogs dialogs;
    // One answer for each box, in the order of the calls below: the message, then the two
    // questions.
    dialogs.Answer(IDOK);
    dialogs.Answer(IDYES);
    dialogs.Answer(IDNO);
    manager_.ShowPanelMessage("");
    EXPECT_TRUE(manager_.AskPanelQuestion("Hide the object?"));
    EXPECT_FALSE(manager_.AskPanelQuestion("Hide the object?"));
    // Stops here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(dialogs.Requests.size(), 3u);
    EXPECT_EQ(dialogs.Requests[0].caption, "Manual Update");
    // An empty message still brings up a box.
    EXPECT_EQ(dialogs.Requests[0].text, "");
    // The low four bits of the message box flags hold the button set; the mask leaves icon and
    // other flags out of the comparison.
    EXPECT_EQ(dialogs.Requests[0].flags & 0xF, static_cast<UINT>(MB_OK));
    EXPECT_EQ(dialogs.Requests[1].caption, "Manual Update");
    EXPECT_EQ(dialogs.Requests[1].text, "Hide the object?");
    EXPECT_EQ(dialogs.Requests[1].flags & 0xF, static_cast<UINT>(MB_YESNO));
  }
}

}  // namespace
}  // namespace kovren
