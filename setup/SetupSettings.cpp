// Setup's settings: the slot and address helpers of the model and the
// derived port fields. Reading is in SetupSettingsRead.cpp, writing in
// SetupSettingsWrite.cpp.
#include "setup/SetupSettings.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/util/DebugOutput.h"

namespace kovren::setup {

SetupModel Model;

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < kSlotCount; }
bool ValidEntry(int entry) { return entry >= 1 && entry <= 6; }

template <size_t N>
void PutText(char (&field)[N], const std::string& text, size_t maxChars) {
  const size_t n = std::min({text.size(), maxChars, N - 1});
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, N - n);
}

template <size_t N>
std::string GetText(const char (&field)[N], size_t maxChars) {
  return std::string(field, strnlen(field, std::min(N, maxChars)));
}

std::string CommasToPoints(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

}  // namespace

int SetupModel::SlotPort(int slot) const { return ValidSlot(slot) ? block.sensor_port[slot] : 0; }

void SetupModel::SetSlotPort(int slot, int portCode) {
  if (!ValidSlot(slot) || portCode < 0 || portCode > kPortSf) {
    util::OutputDebugString("<SetupModel::SetSlotPort> slot " + std::to_string(slot) + ": port code " +
                            std::to_string(portCode) + " refused (0..17)");
    return;
  }
  block.sensor_port[slot] = static_cast<uint8_t>(portCode);
  if (portCode != kPortSf) {
    values.sfPort[size_t(slot)] = 0;
    values.sfi[size_t(slot)].clear();
  }
}

int SetupModel::SlotId(int slot) const { return ValidSlot(slot) ? block.sensor_id[slot] : 0; }

void SetupModel::SetSlotId(int slot, int sentenceCode) {
  if (!ValidSlot(slot) || sentenceCode < 0 || sentenceCode > 255) {
    util::OutputDebugString("<SetupModel::SetSlotId> slot " + std::to_string(slot) + ": sentence code " +
                            std::to_string(sentenceCode) + " refused");
    return;
  }
  block.sensor_id[slot] = static_cast<uint8_t>(sentenceCode);
}

std::string SetupModel::SlotText(int slot) const {
  return ValidSlot(slot) ? GetText(block.sensor_txt[slot], 20) : std::string();
}

void SetupModel::SetSlotText(int slot, const std::string& text) {
  if (ValidSlot(slot)) PutText(block.sensor_txt[slot], text, 20);
}

bool SetupModel::SetSlotSource(int slot, int32_t sfPort, const std::string& sfi) {
  if (!ValidSlot(slot) || (!sfi.empty() && sfi.size() != 6)) return false;
  values.sfPort[size_t(slot)] = sfPort;
  values.sfi[size_t(slot)] = sfi;
  return true;
}

std::string SetupModel::Address(int entry) const {
  return ValidEntry(entry) ? GetText(block.tcp_adr[entry - 1], 15) : std::string();
}

void SetupModel::SetAddress(int entry, const std::string& text) {
  if (ValidEntry(entry)) PutText(block.tcp_adr[entry - 1], CommasToPoints(text), 15);
}

int32_t SetupModel::AddressPort(int entry) const { return ValidEntry(entry) ? block.tcp_port[entry - 1] : 0; }

void SetupModel::SetAddressPort(int entry, int32_t port) {
  if (ValidEntry(entry)) block.tcp_port[entry - 1] = port;
}

int32_t SetupModel::StoreIpInput(int entry, const std::string& address, int32_t port) {
  if (entry < 1 || entry > 4) return 0;
  SetAddress(entry, address);
  const std::string stored = Address(entry);
  for (int other = 1; other <= 4; ++other) {
    if (other == entry || port == 0) continue;
    if (AddressPort(other) == port && Address(other) == stored) {
      port = 0;
      break;
    }
  }
  SetAddressPort(entry, port);
  return port;
}

std::string SetupModel::ShipName() const { return GetText(block.name, 20); }

void SetupModel::SetShipName(const std::string& name) { PutText(block.name, name, 20); }

bool SetupModel::PortActive(int port) const { return port >= 1 && port <= 16 && block.port_active[port - 1] != 0; }

void SetupModel::DerivePortFields() {
  SettingsBlock_typ& b = block;
  // Active flags: a port is active when a slot reads it or, for a COM port,
  // when it sends route sentences; a network input without a port is not.
  for (int p = 1; p <= 16; ++p) b.port_active[p - 1] = 0;
  for (int s = 0; s < kSlotCount; ++s) {
    const int p = b.sensor_port[s];
    if (p >= 1 && p <= 16) b.port_active[p - 1] = 1;
  }
  for (int p = 1; p <= kPortComLast; ++p)
    if (b.port_xmit[p - 1] & 0x0F) b.port_active[p - 1] = 1;
  for (int p = kPortIpFirst; p <= kPortIpLast; ++p)
    if (b.tcp_port[p - kPortIpFirst] == 0) b.port_active[p - 1] = 0;

  // The inputs with a speed and no output of their own. Only COM ports have
  // a baud code and a transmit word in the block: a network input has
  // neither, and writing one for it would overwrite another port's field.
  auto comPortOf = [&b](int slot) {
    const int p = b.sensor_port[slot];
    return p >= 1 && p <= kPortComLast ? p : 0;
  };
  if (const int p = comPortOf(kSlotMonitorCtrl)) {
    const uint8_t baud = b.port_baud[p - 1];
    if (baud != kBaud9600 && baud != kBaud19200) b.port_baud[p - 1] = kBaud9600;
    b.port_xmit[p - 1] = 0;
  }
  if (const int port = b.sensor_port[kSlotTrackControl]; port >= 1 && port <= 16) {
    if (port <= kPortComLast) {
      const int type = b.tc_ap_type;
      if (type == 3) b.port_baud[port - 1] = kBaud38400;
      else if (type != 2) b.port_baud[port - 1] = kBaud4800;
    }
    b.port_active[port - 1] = 1;
  }
  if (const int p = comPortOf(kSlotControlUnit)) {
    b.port_baud[p - 1] = kBaud19200;
    b.port_xmit[p - 1] = 0;
  }
  for (int slot : {kSlotCamera, kSlotNavtex}) {
    if (const int p = comPortOf(slot)) {
      b.port_baud[p - 1] = kBaud4800;
      b.port_xmit[p - 1] = 0;
    }
  }
  // The alarm port: the alarm input's port counted from 0, 255 for none.
  const int alarm = b.sensor_port[kSlotAlarmCtrl];
  b.port_alarm = alarm == 0 ? 255 : static_cast<uint8_t>(alarm - 1);
  if (alarm >= 1 && alarm <= kPortComLast) b.port_xmit[alarm - 1] = 0;
}

int32_t ReleaseVerFromLabel(const std::string& label) {
  const std::string last = label.size() >= 2 ? label.substr(label.size() - 2) : label;
  int32_t value = 0;
  for (char c : last) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

int TrackControlSentenceCode(int apType) {
  static constexpr int kCodes[4] = {38, 45, 46, 26};
  return apType >= 0 && apType <= 3 ? kCodes[apType] : kCodes[0];
}

std::vector<std::string> WaypointWarningItems(int apType) {
  if (apType == 2 || apType == 3)
    return {" Warning 3 min. before WOL", " Warning 4 min. before WOL", " Warning 5 min. before WOL",
            " Warning 6 min. before WOL"};
  return {" Warning 1 min.  Alarm 30 sec.", " Warning 2 min,  Alarm 30 sec.", " Warning 3 min.  Alarm 40 sec.",
          " Warning 4 min.  Alarm 50 sec.", " Warning 5 min.  Alarm 60 sec."};
}

}  // namespace kovren::setup
