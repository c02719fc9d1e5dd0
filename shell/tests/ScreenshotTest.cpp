// The screenshot: its name from the clock, the screen's pixels in the
// JPEG at the screen size taken at start-up, and the temporary file that
// is renamed, so a failed save keeps an earlier picture of the name.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TJPEGImage.h"
#include "shell/Screenshot.h"
#include "shell/StartupState.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;

TEST(ScreenshotName, TwoDigitFieldsFromTheLocalTime) {
  struct Case {
    int year, month, day, hour, minute, second;
    const char* want;
  } cases[] = {
      {2017, 3, 5, 7, 8, 9, "\\Screens\\170305070809.jpg"},
      {2000, 1, 1, 0, 0, 0, "\\Screens\\000101000000.jpg"},
      {2026, 12, 31, 23, 59, 59, "\\Screens\\261231235959.jpg"},
  };
  for (const Case& c : cases) {
    std::tm t{};
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    EXPECT_EQ(ScreenshotName(t), c.want);
  }
}

// A screen of four coloured quarters.
class QuarterScreen final : public gdi::Surface {
 public:
  QuarterScreen(int w, int h) : w_(w), h_(h), pixels_(size_t(w) * size_t(h)) {
    const uint32_t colours[4] = {0xFF2020, 0x20C020, 0x2020FF, 0xF0F0F0};  // 0x00RRGGBB
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels_[size_t(y) * size_t(w) + size_t(x)] = colours[(y >= h / 2) * 2 + (x >= w / 2)];
  }
  uint8_t* bits() override { return reinterpret_cast<uint8_t*>(pixels_.data()); }
  int width() const override { return w_; }
  int height() const override { return h_; }
  int stride() const override { return w_ * 4; }

 private:
  int w_, h_;
  std::vector<uint32_t> pixels_;
};

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    fs::create_directories(folder_.path() / "Screens");
    ScreenWidth = 96;
    ScreenHeight = 64;
    gdi::SetScreenSurface(std::make_shared<QuarterScreen>(ScreenWidth, ScreenHeight));
  }
  void TearDown() override {
    util::SetFileWriteFaultHook({});
    gdi::SetScreenSurface(nullptr);
    ScreenWidth = ScreenHeight = 0;
    util::SetProgramFolder("");
  }
  std::vector<fs::path> ScreensFiles() {
    std::vector<fs::path> v;
    for (const auto& e : fs::directory_iterator(folder_.path() / "Screens")) v.push_back(e.path());
    return v;
  }
  testing::TempFolder folder_{"kovren-screenshot"};
};

// The whole screen at the start-up size, each quarter's colour in the
// picture (JPEG: within a few steps), under the clock's name.
TEST_F(ScreenshotTest, TheScreenAtItsSizeUnderTheClocksName) {
  const std::time_t before = std::time(nullptr);
  const std::string path = SaveScreenshot();
  const std::time_t after = std::time(nullptr);
  bool named = false;
  for (std::time_t t = before; t <= after; ++t) {
    std::tm local{};
    ::localtime_r(&t, &local);
    named = named || path == util::ProgramPath(ScreenshotName(local));
  }
  EXPECT_TRUE(named) << path;
  ASSERT_EQ(ScreensFiles(), std::vector<fs::path>{fs::path(path)});

  vcl::TJPEGImage jpeg;
  jpeg.LoadFromFile(path);
  vcl::TBitmap picture;
  picture.Assign(&jpeg);
  ASSERT_EQ(picture.Width, ScreenWidth);
  ASSERT_EQ(picture.Height, ScreenHeight);
  struct Sample {
    int x, y;
    uint32_t rgb;
  } samples[] = {{20, 16, 0xFF2020}, {70, 16, 0x20C020}, {20, 48, 0x2020FF}, {70, 48, 0xF0F0F0}};
  for (const Sample& s : samples) {
    const uint32_t c = static_cast<uint32_t>(picture.Canvas->Pixels[s.x][s.y]);  // 0x00BBGGRR
    const int got[3] = {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
    const int want[3] = {int(s.rgb >> 16 & 0xFF), int(s.rgb >> 8 & 0xFF), int(s.rgb & 0xFF)};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 12) << s.x << "," << s.y << " channel " << i;
  }
}

// The picture is written under a temporary name and renamed: when the
// rename fails, the save throws and the earlier file of the same name is
// untouched, with no temporary file left behind.
TEST_F(ScreenshotTest, AFailedSaveKeepsTheEarlierPictureOfTheName) {
  // Earlier pictures under the names of this second and the next (the save
  // takes the name of the second it runs in).
  std::vector<std::string> names;
  for (int i = 0; i < 2; ++i) {
    std::tm local{};
    const std::time_t t = std::time(nullptr) + i;
    ::localtime_r(&t, &local);
    names.push_back(util::ProgramPath(ScreenshotName(local)));
  }
  for (const std::string& n : names) ASSERT_TRUE(util::WriteFileAtomic(n, std::string("earlier")).ok());
  util::SetFileWriteFaultHook([](util::FileWriteStage s) { return s == util::FileWriteStage::Rename ? EIO : 0; });
  EXPECT_THROW(SaveScreenshot(), std::runtime_error);
  util::SetFileWriteFaultHook({});
  for (const std::string& n : names) {
    std::string text;
    ASSERT_TRUE(util::ReadFileString(n, text).ok());
    EXPECT_EQ(text, "earlier");
  }
  EXPECT_EQ(ScreensFiles().size(), names.size()) << "no temporary file left";
  // Without the fault the same name is replaced.
  const std::string path = SaveScreenshot();
  std::string bytes;
  ASSERT_TRUE(util::ReadFileString(path, bytes).ok());
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
}

// No Screens folder: the save throws instead of reporting success.
TEST_F(ScreenshotTest, AMissingScreensFolderIsAnError) {
  fs::remove_all(folder_.path() / "Screens");
  EXPECT_THROW(SaveScreenshot(), std::runtime_error);
}

}  // namespace
}  // namespace kovren
