// The picture window: its size from the picture's proportions, its bottom
// at the screen's bottom, "+" and "-" within their limits, and files it
// does not read.
#include "routes/forms/TObjPic.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/util/Paths.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TImage.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "shell/StartupState.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

TEST(TObjPicTest, SizeZoomAndPlace) {
  kovren::testing::TempFolder folder("kovren-objpic");
  util::SetProgramFolder(folder.str());
  const int screenHeight = ScreenHeight;
  ScreenHeight = 1024;
  const UserObjectFormsHooks saved = UserObjectFormsLink;
  bool leftBar = true;
  UserObjectFormsLink.leftToolBarShown = [&] { return leftBar; };
  vcl::TBitmap bmp;
  bmp.SetSize(300, 200);
  bmp.SaveToFile(folder.str() + "/wide.bmp");
  std::ofstream(folder.str() + "/plan.wmf") << "\xD7\xCD\xC6\x9A";
  auto pic = std::make_unique<TObjPic>(nullptr);

  EXPECT_FALSE(pic->ShowPicture("plan.wmf"));
  EXPECT_FALSE(pic->ShowPicture("missing.png"));
  EXPECT_FALSE(pic->Visible);

  ASSERT_TRUE(pic->ShowPicture("wide.bmp"));
  EXPECT_EQ(pic->Caption, "wide.bmp");
  EXPECT_EQ(pic->Height, 537);
  EXPECT_EQ(pic->Width, 300 * 500 / 200 + 12);
  EXPECT_EQ(pic->Left, 82) << "beside the left tool bar";
  EXPECT_EQ(pic->Top + pic->Height, 1024);

  // "+" grows the picture 1.2 times until the window is higher than 900.
  int steps = 0;
  for (int last = 0; pic->Height != last && steps < 20; ++steps) {
    last = pic->Height;
    pic->Button1->Click();
    EXPECT_EQ(pic->Top + pic->Height, 1024);
  }
  EXPECT_GT(pic->Height, 900);
  EXPECT_LT(steps, 20);
  const int top = pic->Height;
  pic->Button1->Click();
  EXPECT_EQ(pic->Height, top) << "no larger beyond 900";
  // "-" shrinks it until the window is lower than 200.
  leftBar = false;
  for (int last = 0; pic->Height != last;) {
    last = pic->Height;
    pic->Button2->Click();
  }
  EXPECT_LT(pic->Height, 200);
  EXPECT_EQ(pic->Left, 0);
  const int narrow = pic->Button2->Width + pic->ButtonClose->Width + pic->ButtonRemovePic->Width;
  pic->Width = narrow - 20;
  EXPECT_GE(pic->Width, narrow) << "the buttons stay whole";
  pic->ButtonClose->Click();
  EXPECT_FALSE(pic->Visible);

  pic.reset();
  UserObjectFormsLink = saved;
  ScreenHeight = screenHeight;
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren
