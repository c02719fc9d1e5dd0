// The table of the twelve serial ports COM1..COM12 (index 0..11) that the
// sentence input reads and the output threads write, the opening and
// closing of the ports, and the two contact-line operations of the alarm
// and BNWAS ports.
//
// Threads: ports are opened and closed on the main thread. Every read and
// every write of a port, from any thread, holds that port's lock, so blocks
// from different writers never interleave on one port. The port objects and
// their locks live for the whole run (a closed port is a closed handle), so
// a writer never meets a destroyed lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/util/CritSection.h"
#include "platform/win/SerialPort.h"

namespace kovren {

inline constexpr int kSerialPortCount = 12;

struct SerialPortEntry_typ {
  win::SerialPort handle;           // open while the port is in use
  std::atomic<bool> open{false};    // the input reads only ports whose flag is set
  util::CritSection lock;           // held by every reader and writer of the port
};

extern SerialPortEntry_typ SerialPorts[kSerialPortCount];

// Ports recorded by the input side: where a NAVTEX receiver was heard and
// where the ARPA dialog answers; -1 none. Reset when the ports close.
extern int NavtexHeardPort;
extern int ArpaReplyPort;

// The line definition OpenSerialPort gives port `index` at the rate text
// `rate`: "COM%d:%s,N,8,1" for COM1..COM9, "baud=%s parity=N data=8 stop=1"
// for COM10..COM12.
std::string CommDefinitionFor(int index, const char* rate);

// The baud code port `index` opens with: its "port_baud_%d" code, a code
// outside 1..4 stored back as 1; the monitor forward port takes the display
// port's code (sensor entry 30) when that port is 1..12.
int EffectiveBaudCode(int index);

// Opens COM(index+1) exclusively with the port's baud code at 8N1 and sets
// its open flag; false (handle closed) for an index outside 0..11 or a port
// that does not exist or is in use. Drops DTR on the alarm port in contact
// mode and on the BNWAS port in contact mode. Main thread.
bool OpenSerialPort(int index);

// Opens, port by port, every port that is active ("port_active_%d", forced
// for `serial_PKVR_port`), has a transmit mask, or is the BNWAS, VDR, INS or
// monitor forward port, except the control unit's port; clears the open
// flag of a BNWAS port in contact mode (kept open for its break line, never
// read). Returns the 1-based numbers of the ports that failed to open, for
// the start-up's "Error open port: %d" box. `opening`, when given, is told
// the 1-based number of each wanted port before it is opened (the control
// unit's port included, which then stays closed). Main thread.
std::vector<int> OpenConfiguredSerialPorts(const std::function<void(int port)>& opening = {});

// Closes all twelve ports (queues purged) and resets the recorded ports.
// Main thread.
void CloseSerialPorts();

// True when `index` is 0..11 and that port's handle is open, read under the
// port's lock. Any thread.
bool IsSerialPortOpen(int index);

// Writes the block to port `index` with one write under the port's lock;
// false when the index is out of range or the port is not open. Any thread.
bool WriteSerialPort(int index, const void* data, uint32_t size);
inline bool WriteSerialPort(int index, const std::string& text) {
  return WriteSerialPort(index, text.data(), static_cast<uint32_t>(text.size()));
}

// Sets (on) or clears the break state of port `index` (255 = none); does
// nothing for a port that is not open or when `alarm_com_type` is not 0.
// Main thread.
void SetPortBreak(int index, bool on);

// Sets (on) or clears the break state of the fitness alarm's port
// (`fitness_alarm_port`, 1..12) when it works by contact lines
// (`fitness_alarm_mode` 0) and the port is open. True when the request went
// to the port. Main thread.
bool SetFitnessAlarmBreak(bool on);

// Raises or drops DTR on the alarm port (`port_alarm`); does nothing when
// it is 255 or not open or `alarm_com_type` is not 0. Raising also starts
// the 2.5 s hold (DtrHoldTicks = 25) that the 100 ms tick counts down
// before it drops DTR again. Main thread.
void SetAlarmPortDtr(bool on);

}  // namespace kovren
