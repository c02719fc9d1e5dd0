// An SDK installation for the overlay tests: the SDK configuration in a
// temporary folder (version, converter program, portrayal files written by
// the portrayal tool, the geodatabase root) and the overlay database "AIO"
// built from overlay cells the test describes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chartview/KernelAccess.h"
#include "overlay/NavtorAIOWorkspaceProvider.h"
#include "platform/navtor/SdkConfig.h"
#include "platform/navtor/SencBuilder.h"
#include "platform/navtor/tools/OverlayCellWriter.h"
#include "platform/navtor/tools/PortrayalWriter.h"
#include "platform/util/Text.h"
#include "testsupport/TempFolder.h"

namespace navtor::test {

class SdkInstall {
 public:
  struct Options {
    std::string version = "1.5.4";
    bool converter = true;                  // names the converter program (the SDK is there)
    std::string portrayalRoot = "<root_path>portrayal</root_path>";
  };
  SdkInstall() { Configure(Options{}); }
  explicit SdkInstall(const Options& o) { Configure(o); }
  ~SdkInstall() {
    sdk::base::SDKSetConfigFile("");
    ResetDatabaseRootCacheForTesting();
    kovren::CheckSdkVersion();
  }

  // Writes the configuration and runs the start-up SDK check.
  void Configure(const Options& o) {
    ResetDatabaseRootCacheForTesting();
    const std::filesystem::path sdkRoot = dir_.path() / "NavtorSDK";
    std::filesystem::create_directories(sdkRoot / "portrayal");
    std::filesystem::create_directories(dir_.path() / "Geodata");
    if (!portrayalWritten_) {
      auto w = sdk::tools::WritePortrayalFiles((sdkRoot / "portrayal").string());
      EXPECT_TRUE(w) << w.error();
      portrayalWritten_ = true;
    }
    std::ofstream(dir_.path() / "sdk_config.xml")
        << "<navtor_sdk><global><version><sdk_version>" << o.version
        << "</sdk_version></version><program_files><root_path>" << sdkRoot.string()
        << "</root_path></program_files></global><portrayal>" << o.portrayalRoot
        << "<s52><path>s52/s52.pct</path></s52><aio><path>aio/aio.pct</path></aio></portrayal>"
           "<geodatabase><root_path>"
        << (dir_.path() / "Geodata").string() << "</root_path></geodatabase><tools>"
        << (o.converter ? "<s57_senc_converter>" KOVREN_BIN_DIR "/s57_senc_converter</s57_senc_converter>"
                        : "")
        << "</tools></navtor_sdk>";
    sdk::base::SDKSetConfigFile((dir_.path() / "sdk_config.xml").string());
    kovren::CheckSdkVersion();
  }

  // Builds the overlay database "AIO" from overlay cells (one description
  // a cell).
  void InstallOverlay(const std::vector<std::string>& descriptions) { InstallOverlay(descriptions, {}); }
  // The same with the exchange set's text and picture files (name, bytes).
  void InstallOverlay(const std::vector<std::string>& descriptions,
                      const std::vector<std::pair<std::string, std::string>>& files) {
    const std::filesystem::path cells = dir_.path() / ("ES" + std::to_string(++exchangeSets_));
    std::filesystem::create_directories(cells);
    for (const auto& [name, bytes] : files) std::ofstream(cells / name, std::ios::binary) << bytes;
    for (const std::string& description : descriptions) {
      auto w = sdk::tools::WriteOverlayCells(description, cells.string());
      ASSERT_TRUE(w) << w.error();
    }
    sdk::SDKRefPtr<sdk::gdb::senc::ISENCBuilder> builder;
    ASSERT_EQ(sdk::SDKCreateInstance(sdk::gdb::senc::kSencBuilderCID, builder), sdk::SDK_OK);
    sdk::SDKStringHandler source(kovren::util::Utf8ToUtf16(cells.string())),
        name(std::string_view("AIO"));
    ASSERT_EQ(builder->Build(source.Get(), 1, name.Get(), nullptr), sdk::SDK_OK);
  }

  std::filesystem::path path() const { return dir_.path(); }
  std::filesystem::path portrayal() const { return dir_.path() / "NavtorSDK" / "portrayal"; }

 private:
  kovren::testing::TempFolder dir_{"aio-sdk"};
  bool portrayalWritten_ = false;
  int exchangeSets_ = 0;
};

}  // namespace navtor::test
