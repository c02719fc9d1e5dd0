// The chart manager hands its three fonts to the kernel's controls through
// their appearance interface.
#include <gtest/gtest.h>

#include "chartview/MapManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/IAppearanceAX.h"
#include "platform/zeza/IGeoProperties.h"

namespace kovren {
namespace {

class FakeControl final : public com::ComObject<zeza::IAppearanceAX> {
 public:
  HRESULT SetColours(const uint32_t*, int32_t) override { return S_OK; }
  HRESULT GetColours(uint32_t*, int32_t) override { return S_OK; }
  HRESULT SetFonts(const zeza::AxFont& l, const zeza::AxFont& m, const zeza::AxFont& s) override {
    fonts = {l, m, s};
    return refuse ? E_FAIL : S_OK;
  }
  std::vector<zeza::AxFont> fonts;
  bool refuse = false;
};

class NoAppearance final : public com::ComObject<zeza::IGeoProperties> {
 public:
  HRESULT SetProperty(int32_t, const com::Variant&) override { return S_OK; }
  HRESULT GetProperty(int32_t, com::Variant*) override { return S_OK; }
};

TEST(MapManagerFonts, ControlsGetLargeMediumSmallInThatOrder) {
  MapManager manager;
  auto control = com::MakeCom<FakeControl>();
  com::IUnknown* unknown = static_cast<zeza::IAppearanceAX*>(control.get());
  ASSERT_TRUE(manager.ApplyFonts(&unknown));
  ASSERT_EQ(control->fonts.size(), 3u);
  EXPECT_EQ(control->fonts[0], (zeza::AxFont{"Haettenschweiler", 18, 700, 1}));
  EXPECT_EQ(control->fonts[1], (zeza::AxFont{"Haettenschweiler", 16, 400, 1}));
  EXPECT_EQ(control->fonts[2], (zeza::AxFont{"Arial Narrow", 12, 400, 1}));
  control->refuse = true;
  EXPECT_FALSE(manager.ApplyFonts(&unknown));

  auto plain = com::MakeCom<NoAppearance>();
  com::IUnknown* other = static_cast<zeza::IGeoProperties*>(plain.get());
  EXPECT_FALSE(manager.ApplyFonts(&other));
  com::IUnknown* none = nullptr;
  EXPECT_FALSE(manager.ApplyFonts(&none));
  EXPECT_FALSE(manager.ApplyFonts(nullptr));
}

}  // namespace
}  // namespace kovren
