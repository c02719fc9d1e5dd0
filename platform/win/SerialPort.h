// Serial ports as the program uses the Windows COM ports: "COM1".."COM12"
// opened exclusively, set up from a device-control block (DCB) built from
// "COMn:4800,N,8,1" or "baud=4800 parity=N data=8 stop=1", read without
// waiting (only what is queued), written one block per call, purged, with
// DTR and break under program control and the line errors reported in the
// ClearCommError form.
//
// COMn is mapped to a device by the file Ports.ini in the program folder
// ([Ports] COM3=/dev/ttyUSB0); a port not listed there is /dev/ttyS<n-1>.
//
// Threads: one SerialPort may be read by one thread while another writes
// it (the program reads on the main thread and writes from output threads,
// each write under the caller's port lock). Open and Close wait for calls
// in progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "platform/win/WinErrors.h"

namespace kovren::win {

// ClearCommError error bits.
inline constexpr uint32_t CE_RXOVER = 0x0001;    // receive buffer overflow
inline constexpr uint32_t CE_OVERRUN = 0x0002;   // hardware overrun
inline constexpr uint32_t CE_RXPARITY = 0x0004;  // parity error
inline constexpr uint32_t CE_FRAME = 0x0008;     // framing error
inline constexpr uint32_t CE_BREAK = 0x0010;     // break received

// PurgeComm flags.
inline constexpr uint32_t PURGE_TXABORT = 0x0001;
inline constexpr uint32_t PURGE_RXABORT = 0x0002;
inline constexpr uint32_t PURGE_TXCLEAR = 0x0004;
inline constexpr uint32_t PURGE_RXCLEAR = 0x0008;

// EscapeCommFunction functions.
inline constexpr uint32_t SETXOFF = 1;
inline constexpr uint32_t SETXON = 2;
inline constexpr uint32_t SETRTS = 3;
inline constexpr uint32_t CLRRTS = 4;
inline constexpr uint32_t SETDTR = 5;
inline constexpr uint32_t CLRDTR = 6;
inline constexpr uint32_t SETBREAK = 8;
inline constexpr uint32_t CLRBREAK = 9;

// DCB parity and stop-bit codes.
inline constexpr uint8_t NOPARITY = 0;
inline constexpr uint8_t ODDPARITY = 1;
inline constexpr uint8_t EVENPARITY = 2;
inline constexpr uint8_t ONESTOPBIT = 0;
inline constexpr uint8_t TWOSTOPBITS = 2;

// Windows error codes of LastError(): see WinErrors.h.

// The line settings of a port. Only the fields this program sets exist.
struct DCB {
  uint32_t DCBlength = sizeof(DCB);
  uint32_t BaudRate = 0;         // bits per second
  uint8_t ByteSize = 8;          // 5..8
  uint8_t Parity = NOPARITY;     // NOPARITY, ODDPARITY, EVENPARITY
  uint8_t StopBits = ONESTOPBIT; // ONESTOPBIT, TWOSTOPBITS
};

struct COMSTAT {
  uint32_t cbInQue = 0;   // bytes received and not yet read
  uint32_t cbOutQue = 0;  // bytes written and not yet sent
};

// Fills `dcb` from a definition in either Windows form:
//   "COM1:9600,N,8,1"  (the port name and colon optional; parity N/E/O,
//                       data 5..8, stop 1 or 2; fields may be left off)
//   "baud=9600 parity=N data=8 stop=1"  (keys in any order, any subset)
// Fields not named keep their value. Returns false for anything else (an
// unknown key, a rate the serial driver has no setting for, parity M/S,
// 1.5 stop bits), leaving `dcb` unchanged.
bool BuildCommDCB(std::string_view definition, DCB& dcb);

class SerialPort {
 public:
  SerialPort();
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // The device of port COMn (n >= 1), from Ports.ini in the program folder,
  // else /dev/ttyS<n-1>. Empty for n < 1.
  static std::string DevicePathOf(int comNumber);
  // The port number of a Windows port name: "COM3", "COM3:", "\\.\COM12"
  // (any letter case); 0 when the name is not one.
  static int ComNumberOf(std::string_view name);

  // Opens a port by Windows name, or a device path ("/dev/pts/3") as it is;
  // exclusive (a second opener fails, this process or another), raw, and
  // with the line settings the device had until SetCommState. False with
  // LastError set when it cannot be opened.
  bool Open(std::string_view portName);
  bool IsOpen() const;
  // Closes the port (DTR drops). Waits for calls in progress on other
  // threads; a write in progress ends within its time-out.
  void Close();
  const std::string& DevicePath() const { return path_; }

  // Sizes of the driver queues: the kernel's queues are fixed, so this
  // only checks the port is open.
  bool SetupComm(uint32_t inQueueBytes, uint32_t outQueueBytes);
  bool GetCommState(DCB& dcb) const;
  // Applies rate, data bits, parity and stop bits; the line stays raw,
  // without flow control, and reads never wait.
  bool SetCommState(const DCB& dcb);

  // The line errors seen since the last call (CE_ bits; the kernel counts
  // them on UARTs that report them; pseudo-terminals have none) and the
  // queue sizes. Either pointer may be null.
  bool ClearCommError(uint32_t* errors, COMSTAT* stat);
  // Reads at most `toRead` bytes of what is queued, without waiting;
  // *read may be 0.
  bool ReadFile(void* buffer, uint32_t toRead, uint32_t* read);
  // Writes the block completely (the caller holds the port's lock, so
  // blocks from different threads never mix). Waits while the driver's
  // queue is full, at most the block's time on the line at the current rate
  // plus one second; then fails with ERROR_TIMEOUT and *written tells how
  // much went out.
  bool WriteFile(const void* data, uint32_t count, uint32_t* written);
  // Drops received (PURGE_RX*) and/or unsent (PURGE_TX*) bytes.
  bool PurgeComm(uint32_t flags);
  // SETDTR/CLRDTR, SETRTS/CLRRTS, SETBREAK/CLRBREAK, SETXOFF/SETXON.
  // Modem lines need a device that has them: a pseudo-terminal fails with
  // ERROR_NOT_SUPPORTED; its break requests succeed but change nothing.
  bool EscapeCommFunction(uint32_t function);
  bool SetCommBreak() { return EscapeCommFunction(SETBREAK); }
  bool ClearCommBreak() { return EscapeCommFunction(CLRBREAK); }

  // Windows error code of the last failed call (ERROR_ constants above).
  uint32_t LastError() const { return lastError_; }

 private:
  struct Counters;
  bool Fail(uint32_t code) const;
  bool FailErrno(int posixErrno) const;

  mutable std::shared_mutex lock_;  // shared: I/O calls; exclusive: Open/Close
  int fd_ = -1;
  std::string path_;
  uint32_t baud_ = 0;
  std::mutex countersLock_;
  std::unique_ptr<Counters> counters_;  // line error counts at the last ClearCommError
  mutable std::atomic<uint32_t> lastError_{0};
};

}  // namespace kovren::win
