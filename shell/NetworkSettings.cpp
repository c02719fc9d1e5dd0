#include "shell/NetworkSettings.h"

#include <exception>

#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"

namespace kovren {

Net_cfg_typ NetConfig;
bool RtzTransferEnabled = false;

std::string NetworkSettingsPath() { return util::ProgramPath("Network.ini"); }

bool IsValidSystemFunctionId(const std::string& id) {
  if (id.size() < 6) return false;
  for (int i = 0; i < 2; ++i)
    if (id[i] < 'A' || id[i] > 'Z') return false;
  for (int i = 2; i < 6; ++i)
    if (id[i] < '0' || id[i] > '9') return false;
  return true;
}

void LoadNetworkSettings(const std::string& path,
                         const std::function<void(const std::string&)>& setSocketLocalAddress) {
  bool valid = false;
  try {
    const util::TIniFile ini(path);
    const std::string id = ini.ReadString("Network", "system_function_id", "");
    valid = IsValidSystemFunctionId(id);
    if (valid) NetConfig.SystemFunctionId = id;
    NetConfig.IecIp = ini.ReadString("Network", "iec_ip", NetConfig.IecIp);
    NetConfig.BackupIecIp = ini.ReadString("Network", "backup_iec_ip", NetConfig.BackupIecIp);
    NetConfig.StationIp = ini.ReadString("Network", "brisca_ip", NetConfig.StationIp);
    RtzTransferEnabled = ini.ReadBool("RTZ", "rtz_transfer_enabled", RtzTransferEnabled);
  } catch (const std::exception&) {
    valid = false;
  }
  if (valid) {
    if (!NetConfig.StationIp.empty() && setSocketLocalAddress)
      setSocketLocalAddress(NetConfig.StationIp);
    return;
  }
  NetConfig.SystemFunctionId.clear();
  NetConfig.IecIp.clear();
  NetConfig.BackupIecIp.clear();
  NetConfig.StationIp.clear();
}

}  // namespace kovren
