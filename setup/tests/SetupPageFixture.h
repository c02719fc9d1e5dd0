// A Setup main window shown on an empty program folder (the settings of a
// new station), every message box answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "setup/SetupSettings.h"
#include "setup/TSetupMainWin.h"
#include "testsupport/TempFolder.h"

namespace kovren::setup {

class SetupPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Model.block = SettingsBlock_typ{};
    Model.values = SetupValues{};
    util::SetProgramFolder(folder.str());
    dialogs = std::make_unique<vcl::ScriptedDialogs>();
    form = std::make_unique<TForm1>(nullptr);
    form->FormShow(nullptr);
    dialogs->Requests.clear();
    form->Modified = false;
  }
  void TearDown() override {
    form.reset();
    dialogs.reset();
    util::SetProgramFolder("");
  }

  // The text and caption of the last message box, or empty.
  std::string LastBox() const {
    if (dialogs->Requests.empty()) return "";
    return dialogs->Requests.back().caption + " | " + dialogs->Requests.back().text;
  }

  testing::TempFolder folder{"kovren-setuppages"};
  std::unique_ptr<vcl::ScriptedDialogs> dialogs;
  std::unique_ptr<TForm1> form;
};

}  // namespace kovren::setup
