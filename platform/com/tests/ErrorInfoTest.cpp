#include "platform/com/ErrorInfo.h"

#include <gtest/gtest.h>

#include <thread>

namespace kovren::com {
namespace {

TEST(ErrorInfoTest, TakenOnceAndKeptPerThread) {
  IErrorInfo* none = reinterpret_cast<IErrorInfo*>(1);
  EXPECT_EQ(GetErrorInfo(&none), S_FALSE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(GetErrorInfo(nullptr), E_POINTER);

  SetErrorInfo(CreateErrorInfo("The server refused the identity").get());
  // Another thread sees nothing of it.
  std::thread([] {
    IErrorInfo* other = nullptr;
    EXPECT_EQ(GetErrorInfo(&other), S_FALSE);
  }).join();

  IErrorInfo* raw = nullptr;
  ASSERT_EQ(GetErrorInfo(&raw), S_OK);
  ComPtr<IErrorInfo> info;
  info.Attach(raw);
  std::string text;
  EXPECT_EQ(info->GetDescription(text), S_OK);
  EXPECT_EQ(text, "The server refused the identity");
  // Taking it cleared it.
  EXPECT_EQ(GetErrorInfo(&raw), S_FALSE);

  SetErrorInfo(CreateErrorInfo("x").get());
  SetErrorInfo(nullptr);
  EXPECT_EQ(GetErrorInfo(&raw), S_FALSE);
}

}  // namespace
}  // namespace kovren::com
