// A Setup main window over a program folder with the chart kernel's
// administration set up (install folder, the producer's public key), chart
// media written by the kernel's MakeChartMedium tool, and small stand-in
// programs that record their arguments.
#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "charts/SetupManager.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Registry.h"
#include "platform/zeza/ChartStore.h"
#include "setup/SetupSettings.h"
#include "setup/TSetupMainWin.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempFolder.h"

namespace kovren::setup {

namespace fs = std::filesystem;

inline void WriteFixtureFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFixtureFile(const std::string& path) {
  std::string s;
  util::ReadFileString(path, s);
  return s;
}

// A shell script standing in for an outside program.
inline void WriteStandInProgram(const std::string& path, const std::string& body) {
  WriteFixtureFile(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
}

// Waits until a file exists (a started program that is not waited for).
inline bool WaitForFixtureFile(const std::string& path, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class SetupToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Model.block = SettingsBlock_typ{};
    Model.values = SetupValues{};
    util::SetProgramFolder(folder.str());
    ASSERT_EQ(win::RegWriteString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Z-Eza\\CM93v3\\Enum", "InstallFolder",
                                  folder.str() + "/installed"),
              0);
    MakeKeyPair(folder.str() + "/producer.key", folder.str() + "/ChartMedium.pem");
    dialogs = std::make_unique<vcl::ScriptedDialogs>();
    form = std::make_unique<TForm1>(nullptr);
    form->FormShow(nullptr);
    dialogs->Requests.clear();
    form->Modified = false;
  }
  void TearDown() override {
    form.reset();
    SetupManagerInstance.reset();
    dialogs.reset();
    util::SetProgramFolder("");
  }

  static void MakeKeyPair(const std::string& privateFile, const std::string& publicFile) {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    ASSERT_NE(key, nullptr);
    BIO* priv = BIO_new_file(privateFile.c_str(), "w");
    BIO* pub = BIO_new_file(publicFile.c_str(), "w");
    ASSERT_TRUE(priv && pub);
    EXPECT_EQ(PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr), 1);
    EXPECT_EQ(PEM_write_bio_PUBKEY(pub, key), 1);
    BIO_free(priv);
    BIO_free(pub);
    EVP_PKEY_free(key);
  }

  // A medium of database `name` at `edition` in `mediumFolder`, written by
  // the kernel's tool from an empty store.
  void MakeMedium(const std::string& name, int edition, const std::string& mediumFolder) {
    const std::string store = folder.str() + "/store-" + name + "-" + std::to_string(edition);
    {
      auto s = zeza::ChartStore::Open(store, true);
      ASSERT_TRUE(s) << s.error();
    }
    testing::ChildProcess tool({std::string(KOVREN_BIN_DIR) + "/MakeChartMedium", store, name,
                                std::to_string(edition), folder.str() + "/producer.key", mediumFolder},
                               {}, folder.str(), folder.str() + "/makemedium.log");
    ASSERT_TRUE(tool.started());
    const auto code = tool.WaitExit(std::chrono::seconds(60));
    ASSERT_TRUE(code && *code == 0) << tool.Log();
  }

  std::string LastBox() const {
    for (auto it = dialogs->Requests.rbegin(); it != dialogs->Requests.rend(); ++it)
      if (it->kind == vcl::DialogKind::MessageBox) return it->caption + " | " + it->text;
    return "";
  }

  testing::TempFolder folder{"kovren-setuptools"};
  std::unique_ptr<vcl::ScriptedDialogs> dialogs;
  std::unique_ptr<TForm1> form;
};

}  // namespace kovren::setup
