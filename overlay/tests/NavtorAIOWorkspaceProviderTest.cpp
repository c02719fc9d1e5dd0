#include "overlay/NavtorAIOWorkspaceProvider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/navtor/SdkConfig.h"
#include "platform/navtor/SencBuilder.h"
#include "platform/navtor/tools/OverlayCellWriter.h"
#include "platform/util/Text.h"
#include "testsupport/TempFolder.h"

namespace navtor {
namespace {

using sdk::SDKRefPtr;

class WorkspaceProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDatabaseRootCacheForTesting();
    // A root folder whose name is not ASCII: it must reach the file system
    // as UTF-8.
    root = (dir / "Geodata-\xC3\xB8").string();
    std::filesystem::create_directories(root);
    WriteConfig(root);
    // Every factory the provider creates is counted.
    realFactory = sdk::SDKRegisterComponent("SencGdbWorkspaceFactoryCID", nullptr);
    sdk::SDKRegisterComponent("SencGdbWorkspaceFactoryCID", [this](sdk::ISDKComponent** out) {
      ++factories;
      return realFactory(out);
    });
    provider = sdk::SDKMakeRef<NavtorAIOWorkspaceProvider>();
  }
  void TearDown() override {
    sdk::SDKRegisterComponent("SencGdbWorkspaceFactoryCID", realFactory);
    sdk::base::SDKSetConfigFile("");
    ResetDatabaseRootCacheForTesting();
  }
  void WriteConfig(const std::string& r) {
    std::ofstream(dir / "sdk_config.xml")
        << "<navtor_sdk><geodatabase><root_path>" << r
        << "</root_path></geodatabase><tools><s57_senc_converter>" KOVREN_BIN_DIR
           "/s57_senc_converter</s57_senc_converter></tools></navtor_sdk>";
    sdk::base::SDKSetConfigFile((dir / "sdk_config.xml").string());
  }
  // Builds the overlay database "AIO" under the root.
  void InstallOverlay() {
    std::string cells = (dir / "ES").string();
    std::filesystem::create_directories(cells);
    auto w = sdk::tools::WriteOverlayCells(
        "cell GB800003 agency=540\naiotmp area 1,50 1.1,50 1.1,50.1 OBJNAM=\"T 3/26\"\n", cells);
    ASSERT_TRUE(w) << w.error();
    SDKRefPtr<sdk::gdb::senc::ISENCBuilder> builder;
    ASSERT_EQ(sdk::SDKCreateInstance(sdk::gdb::senc::kSencBuilderCID, builder), sdk::SDK_OK);
    sdk::SDKStringHandler source(kovren::util::Utf8ToUtf16(cells)), name(std::string_view("AIO"));
    ASSERT_EQ(builder->Build(source.Get(), 1, name.Get(), nullptr), sdk::SDK_OK);
  }

  kovren::testing::TempFolder dir{"aio-provider"};
  std::string root;
  sdk::SDKComponentFactory realFactory;
  int factories = 0;
  SDKRefPtr<NavtorAIOWorkspaceProvider> provider;
};

TEST_F(WorkspaceProviderTest, NoCatalogueMeansNoOverlayAndNothingCached) {
  SDKRefPtr<sdk::gdb::IWorkspace> ws;
  EXPECT_EQ(provider->GetWorkspace(&ws), sdk::SDK_OK);
  EXPECT_FALSE(ws);
  bool available = true;
  EXPECT_EQ(provider->IsWorkspaceAvailable(&available), sdk::SDK_OK);
  EXPECT_FALSE(available);
  InstallOverlay();  // looked for again: now it is there
  EXPECT_EQ(provider->GetWorkspace(&ws), sdk::SDK_OK);
  EXPECT_TRUE(ws);
}

TEST_F(WorkspaceProviderTest, CachingClosingAndTheEnabledSwitch) {
  InstallOverlay();
  SDKRefPtr<sdk::gdb::IWorkspace> a, b;
  ASSERT_EQ(provider->GetWorkspace(&a), sdk::SDK_OK);
  ASSERT_EQ(provider->GetWorkspace(&b), sdk::SDK_OK);
  ASSERT_TRUE(a);
  EXPECT_EQ(a.Get(), b.Get());
  EXPECT_EQ(factories, 1);
  EXPECT_EQ(provider->CloseWorkspace(), sdk::SDK_OK);
  ASSERT_EQ(provider->GetWorkspace(&b), sdk::SDK_OK);
  EXPECT_NE(a.Get(), b.Get());  // opened anew; the caller's old one stays valid
  EXPECT_EQ(factories, 2);
  EXPECT_EQ(provider->ResetWorkspace(), sdk::SDK_OK);

  bool off = false;
  ASSERT_EQ(provider->SetEnabled(&off), sdk::SDK_OK);
  EXPECT_EQ(provider->GetWorkspace(&b), 2);
  EXPECT_FALSE(b);
  bool available = false;
  EXPECT_EQ(provider->IsWorkspaceAvailable(&available), sdk::SDK_OK);
  EXPECT_TRUE(available);

  sdk::ISDKComponent* held = reinterpret_cast<sdk::ISDKComponent*>(0x10);
  for (const char* name : {"IWorkspaceFactory", "ISDKComponent", "x"}) {
    EXPECT_EQ(provider->QueryInterface(sdk::SDKMakeInterfaceId(name), &held),
              sdk::SDK_E_NOT_IMPLEMENTED);
    EXPECT_EQ(held, reinterpret_cast<sdk::ISDKComponent*>(0x10));
  }
}

TEST_F(WorkspaceProviderTest, RootPathJoinsWithOneBackslashAndIsReadOnce) {
  struct Case {
    std::string root;
    std::u16string want;
  } cases[] = {{"C:\\Data", u"C:\\Data\\AIO\\"}, {"C:\\Data\\", u"C:\\Data\\\\AIO\\"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    ResetDatabaseRootCacheForTesting();
    WriteConfig(c.root);
    EXPECT_EQ(provider->GetDatabasePath(u"AIO\\"), c.want);
    WriteConfig("/elsewhere");  // a change during the run is not seen
    EXPECT_EQ(provider->GetDatabasePath(u"AIO\\"), c.want);
  }
  EXPECT_EQ(provider->GetConfigString("no/such/key"), u"");
}

}  // namespace
}  // namespace navtor
