#include "program/LogbookLink.h"

#include <algorithm>
#include <cstring>

#include "mainwindow/TForm1.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "routes/RouteTypes.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "shell/Settings.h"
#include "tools/EncUsage.h"
#include "tools/LogbookReports.h"

namespace kovren {

namespace {

LogbookHeader LogbookHeaderNow() {
  LogbookHeader h;
  h.shipName.assign(Settings.name, strnlen(Settings.name, sizeof Settings.name));
  h.mmsi = Settings.mmsi;
  h.logDate = Form1 && Form1->dtLogDate ? Form1->dtLogDate->Date.get() : util::Now();
  return h;
}

// UTC less local standard time, whole hours.
int StandardTimeBiasHours() { return util::GetTimeZoneInfo().Bias * 60 / 3600; }

void WriteLogbook(LogWriter writer, const std::string& path) {
  const LogbookHeader h = LogbookHeaderNow();
  const std::string replay = LogbookReplayPath(h.logDate);
  switch (writer) {
    case LogWriter::TwentyMinutes:
      Write20MinLog(replay, path, h);
      break;
    case LogWriter::Noon:
      WriteNoonReport(replay, LogbookReplayPath(h.logDate - 1), path, h, StandardTimeBiasHours());
      break;
    case LogWriter::Details: {
      const int hour = Form1 && Form1->cbLogHr ? Form1->cbLogHr->ItemIndex.get() : 0;
      WriteEcdisLog(replay, path, h, std::clamp(hour, 0, 23));
      break;
    }
    case LogWriter::EncUsage:
      WriteEncUsageLog(EncUsageFilePath(), path, h);
      break;
    case LogWriter::None:
      break;
  }
}

}  // namespace

void InstallLogbookHooks() {
  UserObjectFormsLink.saveEncUsageSnapshot = [] {
    SaveEncUsageSnapshot(EncUsageFilePath(), EncSnapshotPath(util::Now()));
  };
  if (!Form1) return;
  Form1->logHooks.writeLog = &WriteLogbook;
  // The listing is written before the text view and the report show it.
  auto show = Form1->routeBarHooks.showRouteReport;
  Form1->routeBarHooks.showRouteReport = [show](const std::string& title, const std::string& path) {
    if (ActiveRoute) WriteRouteListing(*ActiveRoute, path, util::Now());
    if (show) show(title, path);
  };
}

}  // namespace kovren
