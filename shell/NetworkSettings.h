// The IEC 61162-450 network and route transfer settings that the main
// program reads from Network.ini (written by the setup program) at start-up.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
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

// --- the whole file, as the setup program edits it ---------------------------
//
// The [Network] section. Read keys default to what the struct holds, so a
// missing key leaves the caller's value; a value that is not a number
// counts as missing.
struct NetworkSection {
  std::string systemFunctionId = "EI9999";  // system_function_id
  std::string iecIp;                        // iec_ip
  std::string backupIecIp;                  // backup_iec_ip
  std::string stationIp;                    // brisca_ip
  bool locked = false;                      // locked (only Setup reads it)
};

// Reads [Network] over `section`. A system_function_id that is not valid
// (IsValidSystemFunctionId) keeps the old identifier, unlocks and fails
// with "Error NCF-613: ..."; `locked` is read only after a valid identifier.
// Failures set `error` ("Error NCF-611: <message>" for an exception) and
// give false; on success `error` is untouched.
bool ReadNetworkSection(const std::string& path, NetworkSection& section, std::string& error);
// Writes the five keys of [Network]; every other key and section stays.
// False with "Error VQE-610: <message>" in `error` when the file cannot be
// written.
bool WriteNetworkSection(const std::string& path, const NetworkSection& section, std::string& error);

// The [RTZ] section's keys that the setup program writes.
struct RtzSection {
  bool enabled = false;          // rtz_transfer_enabled
  std::string destinationSfi;    // destination_sfi
  int32_t rtzPort = 60025;       // multicast_port, 60021..60025
  int32_t rrtPort = 60004;       // rrt_multicast_port, 60001..60016
  int32_t device = 1;            // image_device, 1..255
  int32_t channel = 3;           // image_channel, 1..255
  bool locked = false;           // rtz_locked (only Setup reads it)
};

// Reads [RTZ] over `section` and checks it: while the transfer is enabled,
// an invalid destination (kept as it was), port, device or channel sets
// `error` (the last failing key wins, "Error RTZ-613".."RTZ-615") and
// unlocks. `error` is emptied first; true when it stays empty.
bool ReadRtzSection(const std::string& path, RtzSection& section, std::string& error);
// Writes the seven keys in their order; false with "Error RTZ-610: ..."
// when the file cannot be written.
bool WriteRtzSection(const std::string& path, const RtzSection& section, std::string& error);

}  // namespace kovren
