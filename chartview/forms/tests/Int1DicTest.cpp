// The INT-1 dictionary window over the chart manager of a test database:
// one row per object class of the kernel's dictionary, in its order, under
// the header; shown twice it lists them once; without an open database it
// keeps what it showed.
#include "chartview/forms/TInt1Dic.h"

#include <gtest/gtest.h>

#include "chartview/MapManager.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/GeoDictionary.h"

namespace kovren {
namespace {

class Int1DicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    dic_ = new TInt1Dic(nullptr);
    dic_->hooks.anchor = [](int* height, int* width) {
      *height = 900;
      *width = 1000;
    };
  }
  void TearDown() override {
    MapManagerInstance = nullptr;
    manager_.UnInit();
    dic_->Free();
  }
  test::ChartFolder folder_;
  MapManager manager_;
  TInt1Dic* dic_ = nullptr;
};

TEST_F(Int1DicTest, RowsAreTheKernelDictionarysClasses) {
  // First use without a chart manager: the header over an empty row.
  dic_->Show();
  EXPECT_EQ(dic_->Grid->RowCount, 2);
  EXPECT_EQ(dic_->Grid->Cells[0][0].get(), "INT-1");
  EXPECT_EQ(dic_->Grid->Cells[1][0].get(), "Description");
  EXPECT_EQ(dic_->Grid->Cells[0][1].get(), "");
  EXPECT_EQ(dic_->Caption.get(), "INT-1 Dictionary");
  // The lower right corner of the chart area.
  EXPECT_EQ(dic_->Top, 900 - 486);
  EXPECT_EQ(dic_->Left, 1000 - 319);
  // Esc closes it (no window manager gives it a close box on a bridge
  // station).
  WORD key = VK_ESCAPE;
  ASSERT_TRUE(dic_->OnKeyDown);
  dic_->OnKeyDown(dic_, key, vcl::TShiftState());
  EXPECT_FALSE(dic_->Visible);
  EXPECT_EQ(key, 0);

  ASSERT_EQ(manager_.Init(test::kS57Name), 1);
  MapManagerInstance = &manager_;
  const zeza::GeoDictionary& dictionary = zeza::GeoDictionary::Shared();
  const std::vector<int32_t> codes = dictionary.ClassCodes();
  ASSERT_GT(codes.size(), 150u) << dictionary.loadError();
  for (int shown = 0; shown < 2; ++shown) {
    SCOPED_TRACE(shown);
    dic_->Show();
    ASSERT_EQ(dic_->Grid->RowCount, static_cast<int>(codes.size()) + 1);
    for (size_t i = 0; i < codes.size(); ++i) {
      const zeza::GeoClassInfo* c = dictionary.FindClass(codes[i]);
      const int row = static_cast<int>(i) + 1;
      // The kernel's buffers: 9 characters of acronym, 99 of name.
      EXPECT_EQ(dic_->Grid->Cells[0][row].get(), c->acronym.substr(0, 9)) << codes[i];
      EXPECT_EQ(dic_->Grid->Cells[1][row].get(), c->name.substr(0, 99)) << codes[i];
    }
    dic_->Hide();
  }
  const int rows = dic_->Grid->RowCount;
  const std::string last = dic_->Grid->Cells[0][rows - 1];
  // The database closed: the rows stay.
  ASSERT_EQ(manager_.RemoveBase(test::kS57Name), 1);
  dic_->Show();
  EXPECT_EQ(dic_->Grid->RowCount, rows);
  EXPECT_EQ(dic_->Grid->Cells[0][rows - 1].get(), last);
}

}  // namespace
}  // namespace kovren
