// The IEC 61162-450 network and route transfer settings that the main
// program reads from Network.ini (written by the setup program) at start-up.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>

namespace kovren {

// IEC 61162-450 network settings used by the network input.
struct Net_cfg_typ {
  std::string SystemFunctionId;  // this station's system function identifier ("EI0001")
  std::string IecIp;             // address of the network interface
  std::string BackupIecIp;       // address of the backup interface
  std::string StationIp;         // this station's address
};

extern Net_cfg_typ NetConfig;
// The route transfer over IEC 61162-450 is enabled.
extern bool RtzTransferEnabled;

// Network.ini in the program folder.
std::string NetworkSettingsPath();

// A system function identifier is valid when it has at least six
// characters: two upper-case letters "A"-"Z", then four digits.
bool IsValidSystemFunctionId(const std::string& id);

// Reads [Network] system_function_id, iec_ip, backup_iec_ip, brisca_ip and
// [RTZ] rtz_transfer_enabled (a missing file reads as empty). With a valid
// identifier the values are stored, and a non-empty station address is
// handed to `setSocketLocalAddress` (the main window's socket address; may
// be empty). With a missing or invalid identifier, or after a failure, the
// four texts are emptied; the transfer flag keeps what was read.
void LoadNetworkSettings(const std::string& path,
                         const std::function<void(const std::string&)>& setSocketLocalAddress);

}  // namespace kovren
