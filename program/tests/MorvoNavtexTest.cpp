// The NAVTEX receiver on a pseudo-terminal: a message sent as NRX sentences
// reaches the running program's NAVTEX window, whose published title counts
// it as new, and the store file the program writes when it ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/win/MessageBus.h"
#include "sensors/NmeaChecksum.h"
#include "program/tests/MorvoProcessSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Pty.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestBus.h"

namespace kovren {
namespace {

using namespace std::chrono_literals;
using testing::WaitUntil;

TEST(MorvoNavtexTest, NrxSentencesOnAPtyReachTheWindowTitleAndTheStoreFile) {
  // This process's own message bus, set before its first use.
  ASSERT_FALSE(testing::TestBusFolder().empty());
  testing::TempFolder folder{"kovren-morvo"};
  ASSERT_TRUE(folder.ok());
  testing::Pty com1;
  ASSERT_TRUE(com1.ok());
  auto write = [&](const std::string& name, const std::string& text) {
    ASSERT_TRUE(util::WriteFileAtomic((folder / name).string(), text).ok());
  };
  write("Ports.ini", "[Ports]\r\nCOM1=" + com1.path() + "\r\n");
  // The NAVTEX receiver (input entry 26) on COM1, the store on.
  write("Pelagrin.ini",
        "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n"
        "[NmeaPort]\r\nsensor_port_26=1\r\nport_active_1=1\r\nport_alarm=255\r\n"
        "[Setup]\r\nshow_navtex=1\r\n");
  const std::vector<std::string> env = {"MORVO_FOLDER=" + folder.str(), testing::TestBusVariable(),
                                        "QT_QPA_PLATFORM=offscreen",
                                        std::string("KOVREN_LIBRARY_PATH=").append(KOVREN_BIN_DIR)};
  ASSERT_TRUE(testing::UseFreeStationPorts(folder.str()));
  testing::ChildProcess morvo({KOVREN_MORVO3, "/NOSPLASH"}, env, ".", (folder / "navtex.log").string());
  ASSERT_TRUE(WaitUntil([] { return win::FindWindow("TApplication", "Brisca") != 0; }, 120s)) << morvo.Log();

  // A gale warning received today in two parts; repeating it stores it
  // once (the same code within 2.75 days).
  int day = 0, month = 0, year = 0;
  util::DecodeDate(util::Now(), year, month, day);
  const std::string date = util::Format("%02d,%02d,%04d", day, month, year);
  const std::string part1 =
      WithNmeaChecksum("$CRNRX,002,001,07,NA12,2,000100," + date + ",100,0,A,ZCZC_NA12_GALE_WARNING");
  const std::string part2 =
      WithNmeaChecksum(std::string("$CRNRX,002,002,07,") + ",,,,,,,,," + "_58-30.5N_010-20.3E_NNNN");
  const bool listed = WaitUntil(
      [&] {
        com1.Write(part1 + part2);
        return win::FindWindow("TNavtexDlg", "Navtex (1 new message)") != 0;
      },
      120s);
  EXPECT_TRUE(listed) << morvo.Log();

  ASSERT_TRUE(testing::PostToProgram(win::FindWindow("TApplication", "Brisca"), win::WM_CLOSE));
  const auto code = morvo.WaitExit(120s);
  ASSERT_TRUE(code.has_value()) << "still running after the close\n" << morvo.Log();
  EXPECT_EQ(*code, 0) << morvo.Log();
  std::string stored;
  ASSERT_TRUE(util::ReadFileString((folder / "Navtex.txt").string(), stored).ok()) << morvo.Log();
  EXPECT_NE(stored.find("NA12"), std::string::npos) << stored;
  EXPECT_NE(stored.find("GALE WARNING"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("GALE WARNING"), stored.rfind("GALE WARNING")) << "the repeated message is stored once";
}

}  // namespace
}  // namespace kovren
