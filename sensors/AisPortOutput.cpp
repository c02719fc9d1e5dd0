#include "sensors/AisPortOutput.h"

#include "platform/util/Text.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/SerialPorts.h"
#include "shell/Settings.h"

namespace kovren {

AisPortHooks AisPortLink;

namespace {

constexpr int kLastSerialPort = 11;
constexpr int kFirstSocketPort = 12;
constexpr int kLastSocketPort = 15;

std::string Complete(const std::string& body) { return WithNmeaChecksum(body); }

}  // namespace

int AisPort() { return static_cast<int>(Settings.sensor[kEntryAis].port) - 1; }

bool WriteSentencesToAisPort(const std::string& sentences) {
  const int port = AisPort();
  if (port >= 0 && port <= kLastSerialPort) return WriteSerialPort(port, sentences);
  if (port >= kFirstSocketPort && port <= kLastSocketPort && AisPortLink.writeNetworkSocket)
    return AisPortLink.writeNetworkSocket(port - kFirstSocketPort, sentences);
  return false;
}

bool WriteToAisPort(const std::string& body) { return WriteSentencesToAisPort(Complete(body)); }

std::string AisAckSentence(int alarmNumber) { return Complete(util::Format("$AIACK,%d", alarmNumber)); }

}  // namespace kovren
