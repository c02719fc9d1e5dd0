#include "shell/NetworkSettings.h"

#include <exception>
#include <filesystem>
#include <fstream>

#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"

namespace kovren {

Net_cfg_typ NetConfig;
bool RtzTransferEnabled = false;

std::string NetworkSettingsPath() { return util::ProgramPath("Network.ini"); }

namespace {

// Whether the file can be had for the reader (a missing file can: its keys
// give their defaults) or for the writer (it can be created or opened for
// writing). A folder in its place, or a file that cannot be opened, cannot.
bool ReaderFileCanBeMade(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  std::string text;
  return util::ReadFileString(path, text).ok();
}
bool WriterFileCanBeMade(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) return false;
  return static_cast<bool>(std::ofstream(path, std::ios::binary | std::ios::app));
}

// Runs f on the file; a file that cannot be had gives false with the error
// `cannotMake`, any other failure the error `code` and the cause.
template <class Ini, class F>
bool WithIniFile(const std::string& path, bool canBeMade, const char* cannotMake, const char* code,
                 std::string& error, F f) {
  if (!canBeMade) {
    error = cannotMake;
    return false;
  }
  try {
    Ini ini(path);
    return f(ini);
  } catch (const std::exception& e) {
    error = std::string(code) + e.what();
    return false;
  }
}

}  // namespace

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
  NetworkSection section{NetConfig.SystemFunctionId, NetConfig.IecIp, NetConfig.BackupIecIp, NetConfig.StationIp,
                         false};
  std::string error;
  const bool valid = ReadNetworkSection(path, section, error);
  try {
    RtzTransferEnabled = util::TIniFile(path).ReadBool("RTZ", "rtz_transfer_enabled", RtzTransferEnabled);
  } catch (const std::exception&) {
  }
  if (valid) {
    NetConfig = {section.systemFunctionId, section.iecIp, section.backupIecIp, section.stationIp};
    if (!NetConfig.StationIp.empty() && setSocketLocalAddress)
      setSocketLocalAddress(NetConfig.StationIp);
    return;
  }
  NetConfig = Net_cfg_typ{};
}

bool ReadNetworkSection(const std::string& path, NetworkSection& section, std::string& error) {
  return WithIniFile<const util::TIniFile>(path, ReaderFileCanBeMade(path),
                                             "Error NCF-612: Failed to read network config file", "Error NCF-611: ", error, [&](const util::TIniFile& ini) {
    const std::string id = ini.ReadString("Network", "system_function_id", "");
    const bool valid = IsValidSystemFunctionId(id);
    if (valid) {
      section.systemFunctionId = id;
    } else {
      error = "Error NCF-613: Invalid system_function_id in network config, please reconfigure";
      section.locked = false;
    }
    section.iecIp = ini.ReadString("Network", "iec_ip", section.iecIp);
    section.backupIecIp = ini.ReadString("Network", "backup_iec_ip", section.backupIecIp);
    section.stationIp = ini.ReadString("Network", "brisca_ip", section.stationIp);
    if (valid) section.locked = ini.ReadBool("Network", "locked", section.locked);
    return valid;
  });
}

bool WriteNetworkSection(const std::string& path, const NetworkSection& section, std::string& error) {
  return WithIniFile<util::TIniFile>(path, WriterFileCanBeMade(path),
                                       "Error VQE-609: Failed to write network config file", "Error VQE-610: ", error, [&](util::TIniFile& ini) {
    ini.WriteString("Network", "system_function_id", section.systemFunctionId);
    ini.WriteString("Network", "iec_ip", section.iecIp);
    ini.WriteString("Network", "backup_iec_ip", section.backupIecIp);
    ini.WriteString("Network", "brisca_ip", section.stationIp);
    ini.WriteBool("Network", "locked", section.locked);
    return true;
  });
}

namespace {

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// The whole-number keys of [RTZ] (key, field, lowest, highest, error) in
// the order they are read and written.
struct RtzNumber {
  const char* key;
  int32_t RtzSection::*field;
  int32_t low, high;
  const char* error;
};
constexpr RtzNumber kRtzNumbers[] = {
    {"multicast_port", &RtzSection::rtzPort, 60021, 60025,
     "Error RTZ-614: Invalid RTZ Port in network config, please reconfigure"},
    {"rrt_multicast_port", &RtzSection::rrtPort, 60001, 60016,
     "Error RTZ-615: Invalid RRT Port in network config, please reconfigure"},
    {"image_device", &RtzSection::device, 1, 255,
     "Error RTZ-615: Invalid Device value in network config, please reconfigure"},
    {"image_channel", &RtzSection::channel, 1, 255,
     "Error RTZ-615: Invalid Channel value in network config, please reconfigure"},
};

}  // namespace

bool ReadRtzSection(const std::string& path, RtzSection& section, std::string& error) {
  error.clear();
  return WithIniFile<const util::TIniFile>(path, ReaderFileCanBeMade(path),
                                             "Error RTZ-612: Failed to read network config file", "Error RTZ-611: ", error, [&](const util::TIniFile& ini) {
    section.locked = ini.ReadBool("RTZ", "rtz_locked", section.locked);
    section.enabled = ini.ReadBool("RTZ", "rtz_transfer_enabled", section.enabled);
    const std::string sfi = ini.ReadString("RTZ", "destination_sfi", section.destinationSfi);
    if (IsValidSystemFunctionId(sfi) || !section.enabled)
      section.destinationSfi = sfi;
    else
      error = "Error RTZ-613: Invalid destination SFI in network config, please reconfigure";
    for (const RtzNumber& c : kRtzNumbers) {
      section.*c.field = ini.ReadInteger("RTZ", c.key, section.*c.field);
      if (section.enabled && !InRange(section.*c.field, c.low, c.high)) error = c.error;
    }
    if (!error.empty()) section.locked = false;
    return error.empty();
  });
}

bool WriteRtzSection(const std::string& path, const RtzSection& section, std::string& error) {
  return WithIniFile<util::TIniFile>(path, WriterFileCanBeMade(path),
                                       "Error RTZ-609: Failed to write network config file", "Error RTZ-610: ", error, [&](util::TIniFile& ini) {
    ini.WriteBool("RTZ", "rtz_transfer_enabled", section.enabled);
    ini.WriteString("RTZ", "destination_sfi", section.destinationSfi);
    for (const RtzNumber& n : kRtzNumbers) ini.WriteInteger("RTZ", n.key, section.*n.field);
    ini.WriteBool("RTZ", "rtz_locked", section.locked);
    return true;
  });
}

}  // namespace kovren
