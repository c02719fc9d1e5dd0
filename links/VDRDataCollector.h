// VDRDataCollector: tells the VDR screen sender, an outside program that
// passes the chart display to the voyage data recorder, which charts the
// main chart view shows (from the chart legend's rows), with the UTC date
// and time and whether the operator was active in the last 30 seconds.
// One WM_COPYDATA block of kind 377 to the window of class "TMainWin"
// titled "Kovren Screen Sender"; nothing comes back.
//
// The block: byte 0 the head's length (9), byte 1 operator activity, bytes
// 2-7 year (below 256 as it is, else less 2000), month, day, hour, minute,
// second, byte 8 the low 8 bits of the clock's milliseconds, then the
// "key=value\r\n" lines and a zero.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chartview/LegendData.h"
#include "platform/win/WinMessages.h"

namespace kovren {

inline constexpr uint32_t kVdrBlockKind = 377;

// The date and time the block carries.
struct VdrClock {
  int sensorYear = 0, sensorMonth = 0, sensorDay = 0;  // 0: no date from the sensor
  int sensorHour = 0, sensorMinute = 0, sensorSecond = 0;
  // The system clock in UTC.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

struct VdrHooks {
  std::function<win::HWND()> mainWindow;
  // The legend rows of the main chart view; null: no legend.
  std::function<const std::vector<TMapLegendData>*()> legendRows;
  // Seconds since the operator's last action, -1 once 30 have passed.
  std::function<int()> operatorInactivity;
  // The sensor's date and time and the UTC clock of this moment.
  std::function<VdrClock()> clock;
};

class VDRDataCollector {
 public:
  VDRDataCollector();
  VDRDataCollector(const VDRDataCollector&) = delete;
  VDRDataCollector& operator=(const VDRDataCollector&) = delete;

  VdrHooks hooks;

  void FindScreenSender();
  void SendChartInfo();
  // The 1 s tick: the sender looked up again when the local minute
  // changed; a send at the start and at the end of operator activity.
  void SecondTick(int localMinute);

  win::HWND window() const { return window_; }

  // The text lines of the rows, and the whole block.
  static std::string ChartText(const std::vector<TMapLegendData>& rows);
  static std::string BuildBlock(const std::vector<TMapLegendData>& rows, bool active, const VdrClock& clock);

 private:
  win::HWND window_ = 0;
  std::string buffer_;
  int lastMinute_ = -1;
  int wasActive_ = -1;  // -1: no send yet
};

// The one collector of the program, made with its code.
extern VDRDataCollector VdrCollector;

}  // namespace kovren
