// Shared set-up of the shell's tests: a fresh program folder in /tmp and
// every settings global at its program start state.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/NavtexStore.h"
#include "shell/NetworkSettings.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "shell/ShellMessages.h"
#include "testsupport/TempFolder.h"

namespace kovren::testing {

inline void ResetShellGlobals() {
  Settings = Settings_typ{};
  SettingsBlock = SettingsBlock_typ{};
  SettingsContext = SettingsContext_typ{};
  SetSaveSettingsHooks({});
  SetShellMessageHandler({});
  StartupComplete = false;
  OwnShipState = OwnShip_typ{};
  for (auto& r : PositionSources) r = PosSource_typ{};
  for (auto& m : NavtexTable) m = navtexmsgtyp{};
  NavtexNewestIndex = kNavtexRingSize - 1;
  for (bool& f : NavtexAreaSelection) f = false;
  for (bool& f : NavtexTypeSelection) f = false;
  NetConfig = Net_cfg_typ{};
  RtzTransferEnabled = false;
  util::SetFileWriteFaultHook({});
}

// A field of the packed settings block as a value, for the comparisons of
// gtest, which take their arguments by reference: a reference must not point
// at a packed field that is not aligned for its type.
template <class T>
T Get(T value) {
  return value;
}

// A test with its own program folder and a record of the message boxes.
class ShellTest : public ::testing::Test {
 protected:
  struct Message {
    std::string text, caption;
    uint32_t flags;
  };

  void SetUp() override {
    ResetShellGlobals();
    ASSERT_TRUE(temp_.ok());
    folder_ = temp_.str();
    util::SetProgramFolder(folder_);
    SetShellMessageHandler([this](const std::string& text, const std::string& caption,
                                  uint32_t flags) { messages_.push_back({text, caption, flags}); });
  }
  void TearDown() override {
    ResetShellGlobals();
    util::SetProgramFolder("");
  }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  void WriteText(const std::string& name, const std::string& text) const {
    ASSERT_TRUE(util::WriteFileAtomic(Path(name), text).ok());
  }
  std::string ReadText(const std::string& name) const {
    std::string s;
    util::ReadFileString(Path(name), s);
    return s;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

  TempFolder temp_{"kovren-shell"};
  std::string folder_;
  std::vector<Message> messages_;
};

}  // namespace kovren::testing
