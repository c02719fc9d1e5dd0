#include "routes/TDlgCopy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/util/MainThread.h"

namespace kovren {
namespace {

using namespace vcl;

class DlgCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
};

TEST_F(DlgCopyTest, EachButtonGivesItsAnswerAndTheFormShowsBothObjects) {
  TDlgCopy form(nullptr);
  IdRecord stored;
  stored.type = kObjSymbol;
  stored.id = 20001;
  stored.time = 1514764740;  // 2017-12-31 23:59 UTC
  stored.SetName("Buoy");
  IdRecord imported = stored;
  imported.time = 1514678340;  // a day older
  struct Case {
    TButton* TDlgCopy::*button;
    int answer;
  };
  const Case cases[] = {{&TDlgCopy::btnYes, 1}, {&TDlgCopy::btnYesAll, 3}, {&TDlgCopy::btnNo, 2},
                        {&TDlgCopy::btnNoAll, 4}};
  for (const Case& c : cases) {
    std::string caption, name, dated, older;
    util::MainThread::Post([&] {
      caption = form.Caption;
      name = form.Text->Caption;
      dated = form.TxtDated->Caption;
      older = form.TxtOlder->Caption;
      (form.*c.button)->Click();
    });
    EXPECT_EQ(form.Ask(stored, imported), c.answer);
    EXPECT_EQ(caption, "Replace symbol 20001");
    EXPECT_EQ(name, "Buoy");
    EXPECT_EQ(dated, "31/12-17 23:59");
    EXPECT_EQ(older, "30/12-17 23:59");
    EXPECT_FALSE(form.Visible);
  }
  // Closed without a button: 0.
  util::MainThread::Post([&form] { form.Close(); });
  EXPECT_EQ(form.Ask(stored, imported), 0);
}

TEST_F(DlgCopyTest, CaptionsNameTheTypeOfTheStoredObject) {
  const std::pair<uint16_t, const char*> cases[] = {
      {kObjTrack, "Replace track 5"}, {kObjRoute, "Replace route 5"}, {kObjLine, "Replace line 5"},
      {kObjZone, "Replace area 5"},   {kObjField, "Replace area 5"},  {kObjPositionLine, "Replace object 5"}};
  for (const auto& [type, text] : cases) {
    IdRecord r;
    r.type = type;
    r.id = 5;
    EXPECT_EQ(DlgCopyCaption(r), text);
  }
}

}  // namespace
}  // namespace kovren
