#include "links/VDRDataCollector.h"

#include <algorithm>
#include <exception>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/win/MessageBus.h"

namespace kovren {

VDRDataCollector VdrCollector;

namespace {

std::string VdrWithout000(std::string name) {
  for (size_t at = name.find(".000"); at != std::string::npos; at = name.find(".000", at)) name.erase(at, 4);
  return name;
}

std::string VdrDate(double date) {
  int y, m, d;
  util::DecodeDate(date, y, m, d);
  return util::Format("%04d%02d%02d", y, m, d);
}

uint8_t VdrYearByte(int year, bool sensor) {
  if (sensor && year < 256) return static_cast<uint8_t>(year);
  return static_cast<uint8_t>(std::max(0, year - 2000));
}

}  // namespace

VDRDataCollector::VDRDataCollector() {
  // Made with the program's code, before the message bus may be used: the
  // first lookup waits for the first tick.
}

void VDRDataCollector::FindScreenSender() {
  try {
    window_ = win::FindWindow("TMainWin", "Kovren Screen Sender");
  } catch (const std::exception&) {
  }
}

std::string VDRDataCollector::ChartText(const std::vector<TMapLegendData>& rows) {
  std::string text = "identifier=VDRI\r\nidentifier.version=1.0\r\n";
  int n = 0;
  for (const TMapLegendData& r : rows) {
    const std::string key = util::Format("chart.chart%d", ++n);
    text += util::Format("%s=%s\r\n", key.c_str(), VdrWithout000(r.legendText2).c_str());
    if (r.editionNumber != 0)
      text += util::Format("%s.edition=%d/%s\r\n", key.c_str(), r.editionNumber, VdrDate(r.editionDate).c_str());
    else
      text += util::Format("%s.edition=\r\n", key.c_str());
    if (r.updateNumber != 0)
      text += util::Format("%s.update=%d/%s\r\n", key.c_str(), r.updateNumber, VdrDate(r.updateDate).c_str());
    else
      text += util::Format("%s.update=0/%s\r\n", key.c_str(), VdrDate(r.editionDate).c_str());
  }
  return text;
}

std::string VDRDataCollector::BuildBlock(const std::vector<TMapLegendData>& rows, bool active, const VdrClock& c) {
  std::string block(9, '\0');
  block[0] = 9;
  block[1] = active ? 1 : 0;
  const bool sensor = c.sensorYear != 0 && c.sensorMonth != 0 && c.sensorDay != 0;
  const int values[6] = {0,
                         sensor ? c.sensorMonth : c.month,
                         sensor ? c.sensorDay : c.day,
                         sensor ? c.sensorHour : c.hour,
                         sensor ? c.sensorMinute : c.minute,
                         sensor ? c.sensorSecond : c.second};
  block[2] = static_cast<char>(VdrYearByte(sensor ? c.sensorYear : c.year, sensor));
  for (int i = 1; i < 6; ++i) block[2 + i] = static_cast<char>(values[i]);
  block[8] = static_cast<char>(c.millisecond & 0xFF);
  block += ChartText(rows);
  block += '\0';
  return block;
}

void VDRDataCollector::SendChartInfo() {
  try {
    const win::HWND main = hooks.mainWindow ? hooks.mainWindow() : 0;
    const std::vector<TMapLegendData>* rows = hooks.legendRows ? hooks.legendRows() : nullptr;
    if (!window_ || !main || !rows) return;
    const int inactivity = hooks.operatorInactivity ? hooks.operatorInactivity() : -1;
    const VdrClock clock = hooks.clock ? hooks.clock() : VdrClock{};
    buffer_ = BuildBlock(*rows, inactivity >= 0 && inactivity <= 30, clock);
    win::COPYDATASTRUCT cds{kVdrBlockKind, static_cast<win::DWORD>(buffer_.size()), buffer_.data()};
    win::SendMessage(window_, win::WM_COPYDATA, static_cast<win::WPARAM>(main), reinterpret_cast<win::LPARAM>(&cds));
  } catch (const std::exception&) {
  }
}

void VDRDataCollector::SecondTick(int localMinute) {
  if (localMinute != lastMinute_) {
    lastMinute_ = localMinute;
    FindScreenSender();
  }
  const int inactivity = hooks.operatorInactivity ? hooks.operatorInactivity() : -1;
  const int active = inactivity >= 0 && inactivity <= 30 ? 1 : 0;
  if (active != wasActive_ && (active || wasActive_ == 1)) SendChartInfo();
  wasActive_ = active;
}

}  // namespace kovren
