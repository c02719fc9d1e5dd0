#include "sensors/NetworkInputPages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "sensors/Iec450Text_p.h"
#include "sensors/SentenceCheck.h"
#include "sensors/TransmissionGroups.h"

namespace kovren::iec450 {

namespace {

std::string Average(const std::deque<int64_t>& samples) {
  double sum = 0;
  for (int64_t v : samples) sum += static_cast<double>(v);
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", samples.empty() ? 0.0 : sum / static_cast<double>(samples.size()));
  return text;
}

// Lines as a memo holds them: split at CR LF, CR or LF.
void AddMemoLines(std::vector<std::string>& memo, const std::string& text) {
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    memo.push_back(text.substr(start, i - start));
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
}

}  // namespace

bool NetworkInputPages::TabVisible(NetworkInputPage page) const {
  if (setup_) return true;
  return page != NetworkInputPage::AvailableData && page != NetworkInputPage::Tools;
}

void NetworkInputPages::FormShow() {
  if (setup_ && Receiver() && Receiver()->QueueCount() == 0) activePage = NetworkInputPage::AvailableData;
  PageShown(activePage);
}

void NetworkInputPages::FormHide() { PageHidden(activePage); }

void NetworkInputPages::PageShown(NetworkInputPage page) {
  switch (page) {
    case NetworkInputPage::Status:
      try {
        ResetRates();
        RefreshStatusCounters(false);
        if (engine_ && !engine_->LibraryBound()) engine_->SetStatus("WinPCap is required, please install.", false);
      } catch (const std::exception&) {
      }
      break;
    case NetworkInputPage::Logs:
      TabSheetLogShow();
      break;
    case NetworkInputPage::AvailableData:
      if (T450Receiver* rx = Receiver()) {
        rx->ClearAvailableData();
        rx->BeginMonitorAll();
      }
      RefreshAvailableData();
      // The input reopens over all transmission groups.
      if (engine_) engine_->Reconfigure();
      break;
    case NetworkInputPage::RejectedData:
      rejectedPaused = false;
      ApplyRejectedPause();
      rejectedMemo.clear();
      rejectedShown = true;
      break;
    case NetworkInputPage::Tools:
      toolsStatusPanel = statusPanel;
      break;
  }
}

void NetworkInputPages::PageHidden(NetworkInputPage page) {
  switch (page) {
    case NetworkInputPage::AvailableData:
      if (T450Receiver* rx = Receiver()) rx->EndMonitorAll();
      if (engine_) engine_->Reconfigure();
      break;
    case NetworkInputPage::RejectedData:
      rejectedShown = false;
      rejectedPaused = true;
      ApplyRejectedPause();
      rejectedMemo.clear();
      break;
    default:
      break;
  }
}

void NetworkInputPages::ShowStatus(const std::string& caption) {
  statusPanel = caption;
  if (visible && activePage == NetworkInputPage::Tools) toolsStatusPanel = caption;
}

void NetworkInputPages::StatusLogged() {
  if (visible && activePage == NetworkInputPage::Logs) TabSheetLogShow();
}

void NetworkInputPages::RefreshPages() {
  if (!visible) return;
  if (activePage == NetworkInputPage::Status) RefreshStatusCounters(true);
  if (activePage == NetworkInputPage::AvailableData) RefreshAvailableData();
}

void NetworkInputPages::ResetRates() {
  processedTotal_ = 0;
  ignoredTotal_ = 0;
  processedRate.clear();
  ignoredRate.clear();
  haveTotals_ = false;
  processedRates_.clear();
  ignoredRates_.clear();
}

void NetworkInputPages::RefreshStatusCounters(bool withRates) {
  T450Receiver* rx = Receiver();
  if (!rx) return;
  try {
    error_counters c;
    rx->GetCounters(c);
    if (withRates) {
      const int64_t ignored = c[kNoErrorIgnored], processed = c[kNoErrorForwarded];
      // A total that went down (the counters were reset) adds no sample.
      auto sample = [this](int64_t total, int64_t last, std::deque<int64_t>& rates, std::string& label) {
        if (!haveTotals_ || total < last) return;
        rates.push_back(total - last);
        if (rates.size() > kRateSamples) rates.pop_front();
        label = Average(rates);
      };
      sample(ignored, ignoredTotal_, ignoredRates_, ignoredRate);
      sample(processed, processedTotal_, processedRates_, processedRate);
      ignoredTotal_ = ignored;
      processedTotal_ = processed;
      haveTotals_ = true;
    }
    for (int i = 0; i <= kOutputBufferOverflow; ++i) counterLabels[i] = std::to_string(c[i]);
  } catch (const std::exception& e) {
    logMemo.push_back("Error VQE-510: " + ExceptionClassName(e));
  }
}

void NetworkInputPages::ButtonResetClick() {
  ResetRates();
  if (T450Receiver* rx = Receiver()) rx->ResetCounters();
  RefreshStatusCounters(false);
}

void NetworkInputPages::TabSheetLogShow() {
  logMemo.clear();
  try {
    const std::string path = engine_ ? engine_->LogPath() : util::ProgramFolder() + "/T450Receiver.log";
    std::string text;
    if (util::ReadFileString(path, text)) {
      AddMemoLines(logMemo, text);
      if (!logMemo.empty() && logMemo.back().empty()) logMemo.pop_back();  // after the last line end
    }
    if (logMemo.empty()) logMemo.push_back("No logged events");
  } catch (const std::exception& e) {
    logMemo.push_back("Error VQE-508: " + ExceptionClassName(e));
  }
}

std::optional<RowColour> NetworkInputPages::RowColourOf(int32_t category) {
  switch (category) {
    case 1: return RowColour{255, 225, 225};
    case 2: return RowColour{255, 240, 225};
    case 3: return RowColour{255, 255, 225};
    case 4: return RowColour{255, 225, 255};
    case 5: return RowColour{225, 255, 225};
    case 6: return RowColour{225, 255, 255};
    case 7: return RowColour{240, 240, 240};
    case 8: return RowColour{225, 240, 255};
    case 9: return RowColour{240, 225, 255};
    default: return std::nullopt;
  }
}

void NetworkInputPages::RefreshAvailableData() {
  try {
    T450Receiver* rx = Receiver();
    if (rx) rx->GetAvailableData(scanRecords_);
    auto text = [](const char* s) { return std::string(s); };
    switch (sortColumn) {
      case 1:
        std::stable_sort(scanRecords_.begin(), scanRecords_.end(), [&](const nmea_message& a, const nmea_message& b) {
          if (text(a.tag.source) != text(b.tag.source)) return text(a.tag.source) < text(b.tag.source);
          if (a.port != b.port) return a.port < b.port;
          if (a.sentence.talkerNumber != b.sentence.talkerNumber) return a.sentence.talkerNumber < b.sentence.talkerNumber;
          return text(a.sentence.formatter) < text(b.sentence.formatter);
        });
        break;
      case 2:
        std::stable_sort(scanRecords_.begin(), scanRecords_.end(), [&](const nmea_message& a, const nmea_message& b) {
          if (a.sentence.talkerNumber != b.sentence.talkerNumber) return a.sentence.talkerNumber < b.sentence.talkerNumber;
          if (a.port != b.port) return a.port < b.port;
          if (text(a.tag.source) != text(b.tag.source)) return text(a.tag.source) < text(b.tag.source);
          return text(a.sentence.formatter) < text(b.sentence.formatter);
        });
        break;
      case 3:
        std::stable_sort(scanRecords_.begin(), scanRecords_.end(), [&](const nmea_message& a, const nmea_message& b) {
          if (text(a.sentence.formatter) != text(b.sentence.formatter))
            return text(a.sentence.formatter) < text(b.sentence.formatter);
          if (a.port != b.port) return a.port < b.port;
          if (text(a.tag.source) != text(b.tag.source)) return text(a.tag.source) < text(b.tag.source);
          return a.sentence.talkerNumber < b.sentence.talkerNumber;
        });
        break;
      default:
        break;  // the receiver's key order
    }
    if (sortDescending) std::reverse(scanRecords_.begin(), scanRecords_.end());

    scanRows.assign(std::max<size_t>(scanRecords_.size(), 1) + 1, ScanRow{});
    scanRows[0].cells[0] = "Grp";
    scanRows[0].cells[1] = "Source";
    scanRows[0].cells[2] = "Tlk";
    scanRows[0].cells[3] = "Stc";
    scanRows[0].cells[4] = "Latest data";
    if (scanRecords_.empty()) {
      if (!engine_ || !engine_->LibraryBound())
        scanRows[1].cells[4] = "WinPCap is required, please install.";
      else if (engine_->Ready())
        scanRows[1].cells[4] = "Waiting for network activity...";
      else
        scanRows[1].cells[4] = "Reconfiguring receiver, please wait...";
    }
    for (size_t i = 0; i < scanRecords_.size(); ++i) {
      const nmea_message& m = scanRecords_[i];
      ScanRow& row = scanRows[i + 1];
      row.category = SentenceCategory(m);
      row.cells[0] = GroupNameOfPort(m.port);
      row.cells[1] = m.tag.source;
      row.cells[2] = m.sentence.talker;
      row.cells[3] = m.sentence.formatter;
      row.cells[4] = m.text;
    }
  } catch (const std::exception&) {
  }
}

void NetworkInputPages::ScanMouseDown(int column, int row) {
  if (row == 0 && column >= 0 && column <= 3) {
    if (column == sortColumn) {
      sortDescending = !sortDescending;
    } else {
      sortColumn = column;
      sortDescending = false;
    }
    RefreshAvailableData();
  }
  lastClickedRow = row;
}

bool NetworkInputPages::ScanRowSource(int row, int32_t& port, std::string& source, std::string& formatter) const {
  if (row < 1 || size_t(row) > scanRecords_.size()) return false;
  const nmea_message& m = scanRecords_[size_t(row - 1)];
  port = m.port;
  source = m.tag.source;
  formatter = m.sentence.formatter;
  return true;
}

void NetworkInputPages::ApplyRejectedPause() {
  T450Receiver* rx = Receiver();
  if (rejectedPaused) {
    if (rx) rx->StopRejectedLog();
    timer100msEnabled = false;
  } else {
    if (rx) rx->StartRejectedLog();
    timer100msEnabled = true;
    if (rejectedMemo.size() > kMaxMemoLines) rejectedMemo.clear();
  }
}

void NetworkInputPages::Timer100msTimer() {
  if (!visible || !rejectedShown || activePage != NetworkInputPage::RejectedData) return;
  if (T450Receiver* rx = Receiver()) {
    nmea_rejected r;
    while (rx->PopRejected(r)) {
      char header[96];
      std::snprintf(header, sizeof header, "%s (%d), %s:", GroupNameOfPort(r.port).c_str(), r.port,
                    StatusText(r.statusCode).c_str());
      rejectedLines_.push_back(header);
      rejectedLines_.push_back(r.text);
    }
  }
  FlushRejectedLines();
}

void NetworkInputPages::FlushRejectedLines() {
  while (!rejectedLines_.empty()) {
    std::string text = std::move(rejectedLines_.front());
    rejectedLines_.pop_front();
    for (char& c : text) {
      const unsigned char u = static_cast<unsigned char>(c);
      if ((u < 0x20 && c != '\r' && c != '\n') || u >= 0x80) c = '.';
    }
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    if (rejectedMemo.size() <= kMaxMemoLines) AddMemoLines(rejectedMemo, text);
  }
  if (rejectedMemo.size() > kMaxMemoLines) {
    rejectedPaused = true;
    ApplyRejectedPause();
  }
}

void NetworkInputPages::RejectedPauseClick() {
  rejectedPaused = !rejectedPaused;
  ApplyRejectedPause();
}

std::string NetworkInputPages::RejectedFileName(const std::string& name) {
  return util::ExtensionOf(name).empty() ? name + ".txt" : name;
}

bool NetworkInputPages::RejectedSave(const std::string& chosenName) {
  if (rejectedMemo.empty()) return false;
  if (!rejectedPaused) {
    rejectedPaused = true;
    ApplyRejectedPause();
  }
  if (chosenName.empty()) return false;
  std::string text;
  for (const std::string& line : rejectedMemo) text += line + "\r\n";
  // Failures are not reported on this page; the file is whole or absent.
  return util::WriteFileAtomic(RejectedFileName(chosenName), text).ok();
}

std::string NetworkInputPages::CaptureFileName(const std::string& name) {
  std::string tail = name.size() > 4 ? name.substr(name.size() - 5) : std::string();
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".pcap" ? name : name + ".pcap";
}

void NetworkInputPages::FileLogClick(bool down, const std::string& chosenName) {
  fileLogDown = down;
  if (!engine_) return;
  if (!down) {
    engine_->OpenInput(CAP_LIVE, "");
    return;
  }
  if (chosenName.empty()) {  // cancelled
    fileLogDown = false;
    return;
  }
  engine_->OpenInput(CAP_LIVE_LOG, CaptureFileName(chosenName));
}

}  // namespace kovren::iec450
