// Sentences to the own AIS unit on its port: the port of the AIS sensor
// entry (entry 12). Ports 0..11 are the serial ports COM1..COM12, written
// directly; 12..15 are the main window's network inputs 1..4, written
// through the hook the main window fills (unset: nothing is written).
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>

namespace kovren {

struct AisPortHooks {
  // Writes `text` to network socket `socket` (0..3); false when it was not
  // written.
  std::function<bool(int socket, const std::string& text)> writeNetworkSocket;
};
extern AisPortHooks AisPortLink;

// The AIS port: the AIS entry's port code less 1; -1 none.
int AisPort();

// Completes `body` (from its '$' or '!' to the last field) with "*hh" and
// CR LF and writes it to the AIS port. True only when it was written.
bool WriteToAisPort(const std::string& body);

// Writes complete sentences (with checksums and CR LF) to the AIS port in
// one write. True only when they were written.
bool WriteSentencesToAisPort(const std::string& sentences);

// The acknowledgement of an alarm of the AIS unit, "$AIACK,<number>*hh\r\n".
std::string AisAckSentence(int alarmNumber);

}  // namespace kovren
