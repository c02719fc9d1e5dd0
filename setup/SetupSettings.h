// The settings Setup edits: the settings block (dta4.res) as one record in
// memory, the values Setup keeps beside it (they live only in Pelagrin.ini),
// Setup's own reading rules over the shell's block and key names, and the
// writing of both files.
//
// How the pages use it:
// - Every page reads and writes `Model` (the one instance). Block values
//   are fields of `Model.block` (shell/SettingsBlock.h, read and written by
//   value: `Model.block.boat_length = 120;`); Setup's own values are the
//   members of `Model.values`. A handler that changes a value also sets the
//   main window's modified mark (`Form1->SetModified()`).
// - Sensor slots are counted 0..29 (the block's order; the INI keys are
//   numbered slot + 1). Port codes: 0 none, 1..12 COM 1..12, 13..16 the
//   network inputs IP 1..IP 4, 17 the IEC 61162-450 input "SF" (kPortSf).
//   Use the slot helpers (SlotPort, SetSlotText, ...) rather than the raw
//   arrays: they keep the text widths and the SF values consistent.
// - Address entries are counted 1..6 (1..4 the network inputs, 5 the second
//   other station, 6 the first): Address / SetAddress / StoreIpInput.
// - The controls hold no value of their own until a save: a page's
//   handlers write `Model` as the operator changes a control, and the main
//   window's show (first show and restore) fills every page from `Model`
//   after the reading (TForm1::FormShow).
//
// Reading (ReadSettingsFiles): the block first (the shell's loader: a
// missing, unreadable or damaged block without Pelagrin.ini gives the
// built-in block, never the damaged values), then every key of Setup's key
// table in order with the block value, or the table's default, as the
// default; conversions as each key is read; the migration of a file without
// `release_ver`. An integer that does not fit its block field (300 for a
// port code) is refused: the field keeps its value and the refusal is
// logged and listed in `Model.refusals`.
//
// Writing (WriteSettingsFiles): the derived port fields, dta4.res with its
// checksum (the marker as read), then Pelagrin.ini key by key in one atomic
// replacement; keys Setup does not write stay as they are.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/SettingsBlock.h"

namespace kovren::setup {

inline constexpr int kSlotCount = 30;

// Port codes of a sensor slot (the block's byte at 11,668 + slot).
inline constexpr int kPortNone = 0;
inline constexpr int kPortComLast = 12;    // 1..12 COM 1..COM 12
inline constexpr int kPortIpFirst = 13;    // 13..16 IP 1..IP 4
inline constexpr int kPortIpLast = 16;
inline constexpr int kPortSf = 17;         // the IEC 61162-450 input
// The main program's code of the IEC 61162-450 input; read as kPortSf.
inline constexpr int kMainProgramSfPort = 19;

// Baud codes of a COM port (the block's byte at 11,568 + port - 1).
inline constexpr int kBaudNone = 0, kBaud4800 = 1, kBaud9600 = 2, kBaud38400 = 3, kBaud19200 = 4;

// Sensor slots with a role of their own.
enum SetupSlot : int {
  kSlotPosition1 = 0,
  kSlotRadarTargets1 = 7,
  kSlotRadarTargets2 = 8,
  kSlotRadarCursor1 = 9,
  kSlotRadarCursor2 = 10,
  kSlotAis = 11,
  kSlotDepth = 12,
  kSlotRelWind = 13,
  kSlotRoute = 14,
  kSlotNp5500Position = 19,  // the COM port of the NP5500 position output
  kSlotAlarmCtrl = 20,
  kSlotOptions1 = 21,        // 21..24 "Options 1".."Options 4"
  kSlotNavtex = 25,
  kSlotCamera = 26,
  kSlotControlUnit = 27,
  kSlotTrackControl = 28,
  kSlotMonitorCtrl = 29,
};

// The 25 slots the input grid shows, in the grid's row order.
inline constexpr std::array<int, 25> kShownSlots = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                    13, 14, 29, 20, 27, 28, 25, 26, 21, 22, 23, 24};

// Values Setup keeps outside the block (only in Pelagrin.ini and here).
struct SetupValues {
  // Per slot: the IEC 61162-450 transmission group port (0 or 60001..60016)
  // and the source id (exactly 6 characters, or empty). Both are 0 and
  // empty on a slot whose port code is not kPortSf after a reading.
  std::array<int32_t, kSlotCount> sfPort{};
  std::array<std::string, kSlotCount> sfi{};
  // Anchor position, metres from the bow and to starboard.
  int32_t anchorBow = 0;
  int32_t anchorStbd = 0;
  // NP5500 software revision index: 0 "< 303", 1 "= 303", 2 ">= 304".
  int32_t np5500UpdateState = 0;
  // Course difference alert limit in whole degrees (the file holds tenths);
  // the spin edit shows it only within 5..90.
  int32_t offCourseLimitDegrees = 90;
  bool offCourseAlarmEnabled = false;  // read only: shows the limit's edit
  bool trackCourseAsCts = true;
  // Output tab values: COM port 0..12 (0 none) and the BNWAS mode
  // (0 "digi", 1 "EVE").
  int32_t vdrPort = 0;
  int32_t insPort = 0;
  int32_t monitorForwardPort = 0;
  int32_t bnwasMode = 0;
  // Names of the other stations (`edExportId`, `edExportId2`).
  std::string exportId = "Brisca 2";
  std::string exportId2 = "Brisca 3";
  bool unit3 = false;  // "This unit is Brisca3 (or above)"
  // Video source index -1..8 (-1: no other video source) and its protocol.
  int32_t otherVideoSource = -1;
  bool videoAltProtocol = false;
  // [Options] InhibitMCaT: hides the monitor calibration group.
  bool inhibitMonitorCalibration = false;
  // The chart loader's loading choice ([Setup] use_navtor_sdk): not shown
  // by Setup, kept as read and written back unchanged.
  bool useNavtorSdk = false;
  // `release_ver` as read; -1 when the file had none (the migration ran).
  int32_t releaseVerRead = -1;
  // Set when a reading converted an older file's depths to tenths of a
  // metre (kept for the record; the values in memory are always tenths).
  bool sounderConverted = false;
  bool draughtConverted = false;
};

// A key whose value was refused while reading.
struct SettingRefusal {
  std::string section;
  std::string key;
  std::string value;
  std::string reason;
};

// What a save writes beside the values: the version label's text (written
// as [Info] Setup and read for `release_ver`) and the main window's caption.
struct SaveContext {
  std::string versionLabel;
  std::string caption;
};

struct SaveResult {
  bool blockWritten = false;
  bool iniWritten = false;
  std::string blockError;  // why dta4.res was not written
  std::string iniError;    // why Pelagrin.ini was not written
};

struct SetupModel {
  SettingsBlock_typ block{};
  SetupValues values;
  std::vector<SettingRefusal> refusals;  // of the last reading
  // Setup's message boxes (text, caption); tests capture them. Unset: the
  // message goes to the debug output only.
  std::function<void(const std::string& text, const std::string& caption)> message;

  // Sensor slots (0..29).
  int SlotPort(int slot) const;
  void SetSlotPort(int slot, int portCode);
  int SlotId(int slot) const;
  void SetSlotId(int slot, int sentenceCode);
  std::string SlotText(int slot) const;
  void SetSlotText(int slot, const std::string& text);  // cut to 20 characters
  // The SF values of a slot on kPortSf; an SFI of another length than 6 is
  // refused (false, nothing changed).
  bool SetSlotSource(int slot, int32_t sfPort, const std::string& sfi);

  // Address entries (1..6) and their ports.
  std::string Address(int entry) const;
  // Stores the text with every comma made a point, cut to 15 characters.
  void SetAddress(int entry, const std::string& text);
  int32_t AddressPort(int entry) const;
  void SetAddressPort(int entry, int32_t port);
  // Stores a network input's address and port (entries 1..4): commas become
  // points, the address is cut to 15 characters, and a port that another
  // network input already uses with the same address becomes 0. Returns the
  // port stored.
  int32_t StoreIpInput(int entry, const std::string& address, int32_t port);

  std::string ShipName() const;
  void SetShipName(const std::string& name);  // cut to 20 characters

  bool PortActive(int port) const;  // 1..16

  // The port fields derived from the slots before every save: the active
  // flags, the baud codes and transmit words of the ports of the monitor,
  // track control, control unit, camera and Navtex inputs, and the alarm
  // port.
  void DerivePortFields();
};

// The one instance.
extern SetupModel Model;

struct ReadResult {
  BlockLoadOutcome blockOutcome = BlockLoadOutcome::Missing;
  bool validationMessage = false;  // the block's marker was not 1234
  bool iniReadFailed = false;
  bool migrated = false;           // the file had no release_ver
};

// Reads dta4.res and Pelagrin.ini of the program folder into `model` with
// Setup's rules and shows the messages of the reading through
// model.message.
ReadResult ReadSettingsFiles(SetupModel& model);

// Writes both files of the program folder: the alarm fields and address checks, DerivePortFields, dta4.res, Pelagrin.ini. A
// failure of either file is reported through model.message; the other file
// is still written.
SaveResult WriteSettingsFiles(SetupModel& model, const SaveContext& context);

// `release_ver` from the version label: the leading decimal digits of its
// last two characters, 0 when the first of them is not a digit.
int32_t ReleaseVerFromLabel(const std::string& label);

// The sentence code of the "Trackcontrol" slot for an autopilot type 0..3.
int TrackControlSentenceCode(int apType);

// The items of the waypoint warning box for an autopilot type.
std::vector<std::string> WaypointWarningItems(int apType);

}  // namespace kovren::setup
