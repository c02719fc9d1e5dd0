#include "shell/NetworkSettings.h"

#include <gtest/gtest.h>

#include "shell/tests/ShellTestSupport.h"

namespace kovren {
namespace {

using testing::ShellTest;

class NetworkSettingsTest : public ShellTest {
 protected:
  void Load(const std::string& ini) {
    if (!ini.empty()) WriteText("Network.ini", ini);
    socketAddress_ = "<unchanged>";
    LoadNetworkSettings(Path("Network.ini"),
                        [this](const std::string& a) { socketAddress_ = a; });
  }
  // The four values of the network configuration.
  static void ExpectConfig(const Net_cfg_typ& expected) {
    EXPECT_EQ(NetConfig.SystemFunctionId, expected.SystemFunctionId);
    EXPECT_EQ(NetConfig.IecIp, expected.IecIp);
    EXPECT_EQ(NetConfig.BackupIecIp, expected.BackupIecIp);
    EXPECT_EQ(NetConfig.StationIp, expected.StationIp);
  }
  std::string socketAddress_;
};

TEST_F(NetworkSettingsTest, NoFileLeavesEverythingEmpty) {
  Load("");
  ExpectConfig({});
  EXPECT_FALSE(RtzTransferEnabled);
  EXPECT_EQ(socketAddress_, "<unchanged>");
}

TEST_F(NetworkSettingsTest, ValidIdentifierStoresTheAddresses) {
  Load("[Network]\r\nsystem_function_id=EI0042x\r\niec_ip=172.31.3.10\r\n"
       "backup_iec_ip=172.31.4.10\r\nbrisca_ip=172.31.3.20\r\n[RTZ]\r\nrtz_transfer_enabled=1\r\n");
  // Characters after the sixth of the identifier may be anything.
  ExpectConfig({"EI0042x", "172.31.3.10", "172.31.4.10", "172.31.3.20"});
  EXPECT_TRUE(RtzTransferEnabled);
  EXPECT_EQ(socketAddress_, "172.31.3.20");
}

TEST_F(NetworkSettingsTest, InvalidIdentifiersClearTheAddressesButKeepTheTransferFlag) {
  for (const char* id : {"ei0042", "EI042", "E10042", "EI004A", "", "EI00"}) {
    SCOPED_TRACE(id);
    NetConfig = Net_cfg_typ{"XX0000", "a", "b", "c"};
    Load(std::string("[Network]\r\nsystem_function_id=") + id +
         "\r\niec_ip=172.31.3.10\r\nbrisca_ip=172.31.3.20\r\n[RTZ]\r\nrtz_transfer_enabled=1\r\n");
    ExpectConfig({});
    EXPECT_TRUE(RtzTransferEnabled);
    EXPECT_EQ(socketAddress_, "<unchanged>");
  }
}

TEST_F(NetworkSettingsTest, ValidIdentifierWithoutStationAddressLeavesTheSocketAlone) {
  Load("[Network]\r\nsystem_function_id=II0001\r\nbrisca_ip=\r\n");
  EXPECT_EQ(NetConfig.SystemFunctionId, "II0001");
  EXPECT_EQ(socketAddress_, "<unchanged>");
}

}  // namespace
}  // namespace kovren
