#include "setup/InputTest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TScreen.h"
#include "sensors/Iec450Input.h"
#include "sensors/TManage450Win.h"
#include "setup/InputPage.h"
#include "setup/NmeaLog.h"
#include "setup/ShipPage.h"
#include "setup/TSetupMainWin.h"

namespace kovren::setup {

namespace {

// Line error bits beyond those of the serial port layer (ClearCommError).
constexpr uint32_t kCeTxFull = 0x0100;
constexpr uint32_t kCeIoError = 0x0400;
constexpr uint32_t kCeMode = 0x8000;

struct LineErrorName {
  uint32_t bit;
  const char* name;
};
constexpr LineErrorName kLineErrorNames[] = {
    {win::CE_BREAK, "Break"},    {win::CE_FRAME, "Frame"},   {kCeIoError, "I/O"},        {kCeMode, "Mode"},
    {win::CE_OVERRUN, "Overrun"}, {win::CE_RXOVER, "Rxoverrun"}, {win::CE_RXPARITY, "Parity"}, {kCeTxFull, "Txfull"},
};

constexpr int kMaxSentenceLine = 159;
constexpr int kMaxTestLogLine = 120;
constexpr int kMaxTestSocketText = 8191;
constexpr int kTestReadBlock = 1023;

// Sentence kinds: the 27 six-character entries (any talker), then the
// whole proprietary addresses.
enum SentenceKind {
  kGGA, kGLL, kVTG, kRMC, kTTM, kHDT, kGNS, kDPT, kDBT, kMTW, kRSD, kOSD, kVHW, kTHS, kMWV, kROT, kWPL, kRTE,
  kVBW, kALR, kABK, kVDM, kVDO, kDTM, kRSA, kBRG, kTTD, kPKVRC, kAGHTD, kPESSD, kPANZS,
};
constexpr std::string_view kKindTable =
    "$??GGA$??GLL$??VTG$??RMC$??TTM$??HDT$??GNS$??DPT$??DBT$??MTW$??RSD$??OSD$??VHW$??THS$??MWV$??ROT$??WPL$??RTE"
    "$??VBW$??ALR$??ABK!??VDM!??VDO$??DTM$??RSA$??BRG!??TTD";
constexpr std::string_view kWholeKinds[] = {"$PKVRC", "$AGHTD", "$PESSD", "$PANZS"};

int KindOf(const std::string& first6) {
  std::string masked = first6;
  masked[1] = masked[2] = '?';
  for (size_t i = 0; i + 6 <= kKindTable.size(); i += 6)
    if (kKindTable.substr(i, 6) == masked) return int(i / 6);
  for (size_t i = 0; i < std::size(kWholeKinds); ++i)
    if (kWholeKinds[i] == first6) return kPKVRC + int(i);
  return -1;
}

// When a row is armed: always, when the sentence passed its kind's check,
// or (RMC) when its position or its course and speed did.
enum ArmCondition { kAlways, kValid, kRmcPosition, kRmcCourse };

// Which rows a kind arms, under which condition, for which sentence codes
// of the row's slot (none listed: any code).
struct KindRule {
  int kind;
  ArmCondition when;
  int row;
  std::initializer_list<int> codes;
};
const KindRule kKindRules[] = {
    {kGGA, kValid, 1, {1}},       {kGGA, kValid, 2, {1}},       {kGNS, kValid, 1, {0}},
    {kGNS, kValid, 2, {0}},       {kGLL, kValid, 1, {2}},       {kGLL, kValid, 2, {2}},
    {kRMC, kRmcPosition, 1, {3}}, {kRMC, kRmcPosition, 2, {3, 5}}, {kRMC, kRmcCourse, 3, {11}},
    {kRMC, kRmcCourse, 4, {11, 14}}, {kVTG, kValid, 3, {10}},   {kVTG, kValid, 4, {10}},
    {kOSD, kValid, 3, {12}},      {kOSD, kValid, 4, {12}},      {kOSD, kValid, 5, {21}},
    {kOSD, kValid, 6, {21}},      {kOSD, kValid, 7, {41}},      {kHDT, kValid, 5, {20}},
    {kHDT, kValid, 6, {20, 25}},  {kVHW, kValid, 5, {22}},      {kVHW, kValid, 6, {22}},
    {kVHW, kValid, 7, {40}},      {kTHS, kAlways, 5, {24}},     {kTHS, kAlways, 6, {24}},
    {kVDO, kAlways, 1, {4}},      {kVDO, kAlways, 2, {4}},      {kVDO, kAlways, 3, {13}},
    {kVDO, kAlways, 4, {13}},     {kVDO, kAlways, 5, {23}},     {kVDO, kAlways, 6, {23}},
    {kVDO, kAlways, 12, {}},      {kVDM, kAlways, 12, {}},      {kVBW, kValid, 7, {42}},
    {kTTM, kValid, 8, {9}},       {kTTM, kValid, 9, {9}},       {kTTD, kAlways, 8, {50}},
    {kTTD, kAlways, 9, {50}},     {kRSD, kAlways, 10, {}},      {kRSD, kAlways, 11, {}},
    {kDPT, kAlways, 13, {30}},    {kDBT, kAlways, 13, {31}},    {kMWV, kAlways, 14, {}},
    {kWPL, kAlways, 15, {}},      {kRTE, kAlways, 15, {}},      {kPANZS, kAlways, 19, {38, 46}},
    {kPESSD, kAlways, 19, {45}},  {kAGHTD, kAlways, 19, {26}},
};

// The slot of input grid rows 1..20.
int SlotOfRow(int row) {
  static constexpr int kControlRows[] = {kSlotMonitorCtrl, kSlotAlarmCtrl, kSlotControlUnit, kSlotTrackControl,
                                         kSlotNavtex};
  return row <= 15 ? row - 1 : kControlRows[row - 16];
}

// The blank-separated fields of a sentence line; a field the sentence
// lacks reads as 0 (a number) or no letter.
struct SentenceFields {
  std::vector<std::string> f;
  explicit SentenceFields(const std::string& line) {
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && line[i] == ' ') ++i;
      const size_t start = i;
      while (i < line.size() && line[i] != ' ') ++i;
      if (i > start) f.push_back(line.substr(start, i - start));
    }
  }
  double Num(size_t i) const { return i < f.size() ? std::strtod(f[i].c_str(), nullptr) : 0.0; }
  char Letter(size_t i) const { return i < f.size() ? f[i][0] : '\0'; }
};

bool InDegreeRange(double v) { return v >= 0 && v <= 360; }
// The minutes of "ddmm.mmm" or "dddmm.mmm".
double MinutesOf(double value) { return value - 100.0 * double(int(value / 100.0)); }
bool NorthSouth(char c) { return c == 'N' || c == 'S'; }
bool EastWest(char c) { return c == 'E' || c == 'W'; }

// Position checks: latitude minutes at `lat`, N/S after it, longitude
// minutes at `lat` + 2, E/W after it.
struct PositionCheck {
  bool hemispheres, bothZero, eitherZero, inRange;
};
PositionCheck CheckPosition(const SentenceFields& s, size_t lat) {
  const double a = MinutesOf(s.Num(lat)), b = MinutesOf(s.Num(lat + 2));
  return {NorthSouth(s.Letter(lat + 1)) && EastWest(s.Letter(lat + 3)), a == 0 && b == 0, a == 0 || b == 0,
          InDegreeRange(a) && InDegreeRange(b)};
}

// The conditions a sentence meets, by its kind's check.
struct SentenceOutcome {
  bool valid = false, rmcPosition = false, rmcCourse = false;
};
SentenceOutcome CheckSentence(int kind, const SentenceFields& s) {
  SentenceOutcome o;
  switch (kind) {
    case kGGA:
    case kGNS: {
      const PositionCheck p = CheckPosition(s, 2);
      o.valid = p.hemispheres && !p.bothZero && p.inRange;
      break;
    }
    case kGLL: {
      const PositionCheck p = CheckPosition(s, 1);
      const char mode = s.Letter(7);
      o.valid = p.hemispheres && !p.eitherZero && (mode == 'A' || mode == 'D') && p.inRange;
      break;
    }
    case kRMC: {
      const PositionCheck p = CheckPosition(s, 3);
      const bool base = s.Letter(2) == 'A' && p.hemispheres && !p.eitherZero;
      o.rmcPosition = base && p.inRange;
      o.rmcCourse = base && InDegreeRange(s.Num(7)) && InDegreeRange(s.Num(8));
      break;
    }
    case kVTG: o.valid = InDegreeRange(s.Num(1)) && InDegreeRange(s.Num(5)); break;
    case kOSD: o.valid = InDegreeRange(s.Num(1)) && InDegreeRange(s.Num(3)); break;
    case kHDT: o.valid = InDegreeRange(s.Num(1)) && s.Letter(2) == 'T'; break;
    case kVHW: o.valid = InDegreeRange(s.Num(1)); break;
    case kVBW: o.valid = s.Letter(3) == 'A'; break;
    case kTTM: {
      const char status = s.Letter(12) == 'Q' ? 'T' : s.Letter(12);
      o.valid = s.Num(2) != 0 && s.Num(1) <= 99 && s.Letter(10) == 'N' && InDegreeRange(s.Num(3)) &&
                (status == 'T' || status == 'L') && InDegreeRange(s.Num(6));
      break;
    }
    default: o.valid = true; break;
  }
  return o;
}

const char* SocketStateName(win::TSocketState state) {
  static constexpr const char* kNames[] = {"wsInvalidState", "wsOpened",   "wsBound",     "wsConnecting",
                                           "wsSocsConnected", "wsConnected", "wsAccepting", "wsListening",
                                           "wsClosed"};
  return state >= 0 && state <= 8 ? kNames[state] : "wsInvalidState";
}

struct SocketErrorText {
  int code;
  const char* text;
};
constexpr SocketErrorText kSocketErrorTexts[] = {
    {10013, " - Permission denied"},       {10014, " - Bad address"},
    {10048, " - Address already in use"},  {10049, " - Cannot assign requested address"},
    {10050, " - Network is down"},         {10051, " - Network is unreachable"},
    {10053, " - Software caused connection abort"}, {10060, " - Connection timed out"},
    {10061, " - Connection refused"},      {10064, " - Host is down"},
    {10065, " - No route to host"},
};

const char* SpeedOfBaudCode(int code) {
  switch (code) {
    case kBaud9600: return "9600";
    case kBaud38400: return "38400";
    case kBaud19200: return "19200";
    default: return "4800";
  }
}

bool TestLogAccepts() { return NmeaLog && NmeaLog->Accepts(); }
bool TestLogRaw() { return NmeaLog && NmeaLog->ckRaw->Checked; }

}  // namespace

std::string LineErrorNames(uint32_t errors) {
  std::string names;
  for (const LineErrorName& e : kLineErrorNames)
    if (errors & e.bit) names += e.name;
  return names;
}

InputTest::InputTest(TForm1& form) : form_(form) {
  countdown.fill(-1);
  WSocket1 = std::make_unique<win::TWSocket>();
  WSocket1->LineMode = true;
  WSocket1->LineEnd = "\r\n";
  WSocket1->LineLimit = 65536;
  WSocket1->LocalAddr = "0.0.0.0";
  WSocket1->LocalPort = "0";
  WSocket1->ReuseAddr = true;
  WSocket1->OnChangeState = [this](win::TWSocket*, win::TSocketState, win::TSocketState s) { WSocket1ChangeState(s); };
  WSocket1->OnSessionConnected = [this](win::TWSocket*, uint16_t e) { WSocket1SessionConnected(e); };
  WSocket1->OnSocksError = [this](win::TWSocket*, int, const std::string&) { WSocket1SocksError(); };
  WSocket1->OnDataAvailable = [this](win::TWSocket*, uint16_t) { WSocket1DataAvailable(); };
}

InputTest::~InputTest() {
  if (WSocket1) {
    // The socket's last events must not reach a test that is going.
    WSocket1->OnChangeState = nullptr;
    WSocket1->OnDataAvailable = nullptr;
    WSocket1->OnSessionConnected = nullptr;
    WSocket1->OnSocksError = nullptr;
    WSocket1->Close();
  }
  for (int c = 0; c < kTestSerialPorts; ++c) CloseTestPort(c);
}

void InputTest::CreateLamps(vcl::TWinControl* parent) {
  auto* group = new vcl::TGroupBox(&form_);
  group->Parent = parent;
  group->Caption = " Serial port activity ";
  group->SetBounds(8, 470, 300, 44);
  for (int c = 0; c < kTestSerialPorts; ++c) {
    auto* lamp = new vcl::TPanel(&form_);
    lamp->Parent = group;
    lamp->SetBounds(8 + 24 * c, 20, 16, 16);
    lamp->Caption = "";
    lamp->Color = vcl::clBtnFace;
    lamp->Name = "pn" + std::to_string(c + 1);
    lamps[size_t(c)] = lamp;
  }
}

int InputTest::TestChannel() const {
  if (!form_.inputPage) return -1;
  return Model.SlotPort(form_.inputPage->currentSlot) - 1;
}

// --- serial ports ---------------------------------------------------------------

bool InputTest::OpenTestPort(int c) {
  if (c < 0 || c >= kTestSerialPorts) return false;
  CloseTestPort(c);
  auto port = std::make_unique<win::SerialPort>();
  const std::string name = "\\\\.\\COM" + std::to_string(c + 1);
  if (!port->Open(name)) {
    util::OutputDebugString("<Setup input test> COM" + std::to_string(c + 1) + " (" +
                            win::SerialPort::DevicePathOf(c + 1) + "): cannot be opened, error " +
                            std::to_string(port->LastError()));
    return false;
  }
  port->SetupComm(4096, 4096);
  const char* speed = SpeedOfBaudCode(Model.block.port_baud[c]);
  win::DCB dcb;
  bool built;
  char definition[64];
  if (c < 9) {
    std::snprintf(definition, sizeof definition, "COM%d:%s,N,8,1", c + 1, speed);
    built = win::BuildCommDCB(definition, dcb);
  } else {
    port->GetCommState(dcb);
    std::snprintf(definition, sizeof definition, "baud=%s parity=N data=8 stop=1", speed);
    built = win::BuildCommDCB(definition, dcb);
  }
  if (built) port->SetCommState(dcb);
  if (c == Model.block.port_alarm) port->EscapeCommFunction(win::CLRDTR);
  ports_[size_t(c)] = std::move(port);
  return true;
}

void InputTest::CloseTestPort(int c) {
  if (c < 0 || c >= kTestSerialPorts || !ports_[size_t(c)]) return;
  win::SerialPort& port = *ports_[size_t(c)];
  port.PurgeComm(win::PURGE_TXABORT | win::PURGE_RXABORT | win::PURGE_TXCLEAR | win::PURGE_RXCLEAR);
  port.Close();
  ports_[size_t(c)].reset();
}

bool InputTest::PortOpen(int c) const { return c >= 0 && c < kTestSerialPorts && ports_[size_t(c)]; }

bool InputTest::WriteTestPort(int c, const void* data, uint32_t count) {
  if (!PortOpen(c)) return false;
  uint32_t written = 0;
  return ports_[size_t(c)]->WriteFile(data, count, &written) && written == count;
}

bool InputTest::ReadTestPort(int c) {
  if (!PortOpen(c)) return false;
  win::SerialPort& port = *ports_[size_t(c)];
  uint32_t errors = 0;
  win::COMSTAT stat;
  port.ClearCommError(&errors, &stat);
  if (c == Model.block.port_alarm) {
    // The alarm contact's port: any byte or line event is the alarm input
    // working; nothing is read.
    constexpr uint32_t kEvents = win::CE_BREAK | win::CE_FRAME | win::CE_RXPARITY | win::CE_OVERRUN | win::CE_RXOVER;
    if ((errors & kEvents) == 0 && stat.cbInQue == 0) return false;
    Arm(17);
    port.PurgeComm(win::PURGE_RXCLEAR);
    return true;
  }
  if (c == TestChannel()) lineErrors |= errors;
  if (stat.cbInQue == 0) return false;
  Channel& ch = channels[size_t(c)];
  uint32_t read = 0;
  if (!port.ReadFile(ch.input.data(), kTestReadBlock, &read) || read == 0) return false;
  if (c == TestChannel() && TestLogAccepts() && TestLogRaw())
    NmeaLog->AddLine(std::string(reinterpret_cast<const char*>(ch.input.data()), read));
  return DecodeTestInput(c, -1, int(read));
}

// --- sentence assembly ----------------------------------------------------------

bool InputTest::DecodeTestInput(int c, int q, int count) {
  if (c < 0 || c >= kTestChannels || count <= 0) return false;
  Channel& ch = channels[size_t(c)];
  const bool test = c == TestChannel();
  const InputPage* page = form_.inputPage.get();
  const bool collectsText = test && page && SensorQueueIndex[page->currentSlot + 1] == q;
  const int monitorChannel = Model.SlotPort(kSlotMonitorCtrl) - 1;
  bool sawCr = false;
  count = std::min(count, int(ch.input.size()));
  if (ch.input[0] == '$') ch.inSentence = false;
  for (int i = 0; i < count; ++i) {
    const uint8_t b = ch.input[size_t(i)];
    if (b == '*') ch.star = ch.line.size();
    if (!ch.inSentence && (b == '$' || b == '!')) {
      ch.inSentence = true;
      ch.line.clear();
      ch.kind = -1;
      ch.checksum = 0;
      ch.star = 0;
      ch.proprietary = false;
      if (test) logLine_.clear();
    } else if (ch.star == 0) {
      ch.checksum ^= b;
    }
    if (c == monitorChannel && (b == 6 || b == 21)) Arm(16);
    if (ch.inSentence) {
      if (test && NmeaLog && NmeaLog->Visible && logLine_.size() < size_t(kMaxTestLogLine)) logLine_ += char(b);
      if (ch.line.size() == 5 && ch.line == "$PRHO") ch.proprietary = true;
      if (ch.line.size() == 6 && !ch.proprietary) ch.kind = KindOf(ch.line);
      char add = char(b);
      bool keep = true;
      if (b == ',') {
        if (ch.previous == ',') ch.line += '0';  // an empty field reads as 0
        add = ' ';
        ch.previous = ',';
      } else if (b == ' ' && ch.previous == ',') {
        if (!ch.line.empty()) ch.line.back() = ' ';
        keep = false;
      } else {
        ch.previous = char(b);
      }
      if (b == '\r') {
        sawCr = true;
        EndSentence(c, q, test);
        keep = false;
      }
      if (keep && ch.inSentence) ch.line += add;
      if (ch.line.size() > size_t(kMaxSentenceLine)) ch.inSentence = false;  // too long: dropped
    } else if (b == '\r') {
      sawCr = true;
    }
    if (collectsText) {
      if (!collecting && (b == '$' || b == '!')) {
        receivedText.clear();
        collecting = true;
      }
      if (collecting) {
        if (b == '\r') {
          if (c >= 12 || (c < kTestSerialPorts && Model.block.port_baud[c] != 0)) form_.ShowReceivedSentence(receivedText);
          collecting = false;
          if (lineErrors != 0) {
            const std::string text = "Error: " + LineErrorNames(lineErrors);
            form_.Tx[kReceivedSentenceSlots - 1]->Caption = text;
            if (TestLogAccepts()) NmeaLog->AddLine(text);
            lineErrors = 0;
          }
        } else if (receivedText.size() < size_t(kMaxSentenceLine)) {
          receivedText += ch.previous;
        }
      }
    }
  }
  return sawCr;
}

void InputTest::EndSentence(int c, int q, bool test) {
  Channel& ch = channels[size_t(c)];
  ch.inSentence = false;
  bool checksumError = false;
  if (ch.star > 0 && ch.star + 2 < ch.line.size()) {
    const std::string digits = ch.line.substr(ch.star + 1, 2);
    const long given = std::strtol(digits.c_str(), nullptr, 16);
    if (test && given != ch.checksum) {
      checksumError = true;
      char prefix[16];
      std::snprintf(prefix, sizeof prefix, "(*%02X) ", ch.checksum);
      receivedText = prefix + receivedText;
    }
  }
  if (test && TestLogAccepts() && !TestLogRaw()) {
    std::string line = logLine_;
    if (checksumError) {
      char suffix[24];
      std::snprintf(suffix, sizeof suffix, " CRC error(*%02X)", ch.checksum);
      line += suffix;
    }
    NmeaLog->AddLine(line);
  }
  if (!checksumError) Decode(c, q, ch);
}

// --- decoding -------------------------------------------------------------------

bool InputTest::SlotCountsAny(int slot, int c, int q) const {
  return Model.SlotPort(slot) == c + 1 && SensorQueueIndex[slot + 1] == q;
}

bool InputTest::SlotCounts(int slot, int c, int q, std::initializer_list<int> codes) const {
  if (!SlotCountsAny(slot, c, q)) return false;
  if (codes.size() == 0) return true;
  const int code = Model.SlotId(slot);
  for (int k : codes)
    if (k == code) return true;
  return false;
}

void InputTest::Decode(int c, int q, const Channel& ch) {
  if (ch.kind < 0 || ch.proprietary) return;
  if (ch.kind == kPKVRC) {
    // The conning sentence feeds water speed, depth and wind at once; on
    // the network input it counts only when those slots take it from the
    // same queue.
    if (c == kTestChannelSf && q >= 0) {
      auto other = [&](int slot) { return Model.SlotPort(slot) == c + 1 && SensorQueueIndex[slot + 1] != q; };
      if ((Model.SlotId(6) == 43 && other(6)) || (Model.SlotId(12) == 32 && other(12)) ||
          (Model.SlotId(12) == 32 && Model.SlotPort(12) == c + 1 && other(13)))
        return;
    }
    if (SlotCounts(6, c, q, {43})) Arm(7);
    if (SlotCounts(12, c, q, {32})) {
      Arm(13);
      if (SlotCountsAny(13, c, q)) Arm(14);
    }
    return;
  }
  const SentenceFields fields(ch.line);
  const SentenceOutcome o = CheckSentence(ch.kind, fields);
  for (const KindRule& r : kKindRules) {
    if (r.kind != ch.kind) continue;
    const bool met = r.when == kAlways || (r.when == kValid && o.valid) || (r.when == kRmcPosition && o.rmcPosition) ||
                     (r.when == kRmcCourse && o.rmcCourse);
    if (met && SlotCounts(SlotOfRow(r.row), c, q, r.codes)) Arm(r.row);
  }
}

// --- socket text and network queues -------------------------------------------

bool InputTest::DecodeSocketText() {
  const int c = TestChannel();
  if (c < 12 || c >= kTestChannels || socketDecoded >= socketText.size()) return false;
  Channel& ch = channels[size_t(c)];
  const size_t n = std::min<size_t>(kTestReadBlock, socketText.size() - socketDecoded);
  std::memcpy(ch.input.data(), socketText.data() + socketDecoded, n);
  if (TestLogAccepts() && TestLogRaw()) NmeaLog->AddLine(socketText.substr(socketDecoded, n));
  socketDecoded += n;
  DecodeTestInput(c, -1, int(n));
  return socketDecoded < socketText.size();
}

void InputTest::PollTestQueues() {
  if (Manage450Win) PollQueues(Manage450Win->Receiver());
}

void InputTest::PollQueues(::kovren::T450Receiver& receiver) {
  // The network window's input is ready exactly while its receiver runs.
  if (!receiver.IsRunning()) return;
  const int queues = receiver.QueueCount();
  Channel& ch = channels[kTestChannelSf];
  for (int i = 0; i < queues; ++i) {
    if (!receiver.QueueHasData(i)) continue;
    int size = 0;
    do {
      size = kTestReadBlock + 1;  // 1023 characters and the NUL
      if (!receiver.ReadQueue(i, reinterpret_cast<char*>(ch.input.data()), size)) break;
      DecodeTestInput(kTestChannelSf, i, std::min(size, kTestReadBlock));
    } while (size == kTestReadBlock);
  }
}

// --- the timer ------------------------------------------------------------------

void InputTest::FirstTick() {
  firstTickDone_ = true;
  // The pointer goes over the input grid while the ports open.
  if (form_.Visible) vcl::Mouse->CursorPos = vcl::TPoint(form_.Left + 480, form_.Top + 420);
  vcl::Screen->Cursor = vcl::crHourGlass;
  // The control unit's port belongs to the panel driver.
  const int controlUnit = Model.SlotPort(kSlotControlUnit) - 1;
  for (int c = 0; c < kTestSerialPorts; ++c) {
    const bool open = c != controlUnit && OpenTestPort(c);
    form_.portOpen[size_t(c + 1)] = open;
    if (!open && lamps[size_t(c)]) lamps[size_t(c)]->Color = vcl::TColor(0x808080);
  }
  if (form_.shipPage) {
    form_.shipPage->ckCTSTrackCourse->Checked = true;
    form_.shipPage->ckCTSTrackCourse->Enabled = false;
    form_.shipPage->ckHDTalarm->Enabled = false;
  }
  if (!form_.panelDriver.Loaded()) form_.panelDriver = win::PanelDriverLibrary::Load("tfkb.dll");
  form_.UpdateMonitorToolButtons();
  vcl::Screen->Cursor = vcl::crDefault;
  form_.RefreshInputGrid();
  if (form_.inputPage) {
    form_.inputPage->SelectRow(2);
    form_.inputPage->SelectRow(1);
    form_.inputPage->sgInput->Color = vcl::clCream;
    form_.inputPage->pnTest->Color = vcl::clCream;
  }
}

void InputTest::CountDownMarks() {
  if (!form_.inputPage || form_.PageControl1->ActivePage.get() != form_.TabSheet1) return;
  InputPage& page = *form_.inputPage;
  for (int row = 1; row <= kMarkedRows; ++row) {
    int& left = countdown[size_t(row)];
    if (left < 0) continue;
    bool& mark = page.receiveMark[size_t(row - 1)];
    if (left == kMarkTicks && !mark) {
      mark = true;
      page.sgInput->Invalidate();
    }
    --left;
    if (left == 0 && mark) {
      mark = false;
      page.sgInput->Invalidate();
    }
  }
}

void InputTest::SecondWork() {
  const int monitor = Model.SlotPort(kSlotMonitorCtrl);
  if (monitor >= 1 && monitor <= 12 && PortOpen(monitor - 1))
    WriteTestPort(monitor - 1, kMonitorControlFrame, sizeof kMonitorControlFrame);
  if (form_.inputPage) {
    const vcl::TColor want = Manage450Win && Manage450Win->Engine().Ready() ? vcl::clCream : vcl::clBtnFace;
    if (form_.inputPage->pnTest->Color != want) form_.inputPage->pnTest->Color = want;
  }
}

void InputTest::Timer1Timer() {
  if (!firstTickDone_) FirstTick();
  for (int c = 0; c < kTestSerialPorts; ++c) {
    if (activity[size_t(c)] && lamps[size_t(c)]) lamps[size_t(c)]->Color = vcl::clBtnFace;
    activity[size_t(c)] = false;
  }
  for (int c = 0; c < kTestSerialPorts; ++c) {
    if (!PortOpen(c) || !ReadTestPort(c)) continue;
    if (lamps[size_t(c)]) lamps[size_t(c)]->Color = vcl::clLime;
    activity[size_t(c)] = true;
  }
  while (DecodeSocketText()) {
  }
  PollTestQueues();
  socketText.clear();
  socketDecoded = 0;
  CountDownMarks();
  win::PanelDriverLibrary& panel = form_.panelDriver;
  if (panel.Loaded() && panel.TFKBGetStat && Model.SlotPort(kSlotControlUnit) != 0 && form_.inputPage) {
    bool& mark = form_.inputPage->receiveMark[17];
    const bool present = panel.TFKBGetStat() == 2;
    if (present != mark) {
      mark = present;
      form_.inputPage->sgInput->Invalidate();
    }
  }
  if (++ticks % 10 == 0) SecondWork();
}

// --- the socket test ------------------------------------------------------------

void InputTest::btnTestIpClick() {
  InputPage* page = form_.inputPage.get();
  if (!page) return;
  page->btnClearClick();
  const int port = util::StrToIntDef(page->edIpPort->Text.get(), 0);
  if (port <= 0) return;
  socketText.clear();
  socketDecoded = 0;
  const win::TSocketState state = WSocket1->State();
  if (state == win::wsConnected) {
    WSocket1->Close();
    page->pnTest->Color = vcl::clBtnFace;
    return;
  }
  if (state != win::wsClosed && state != win::wsInvalidState) return;  // a UDP test listening
  if (page->rbTCP->Checked)
    WSocket1->Proto = "tcp";
  else if (page->rbUDP->Checked)
    WSocket1->Proto = "udp";
  else
    return;
  WSocket1->Addr = page->edTcpIp->Text.get();
  WSocket1->Port = std::to_string(port);
  // The station's own address once the network settings were read; any
  // address before.
  WSocket1->LocalAddr = form_.localAddress.empty() ? "0.0.0.0" : form_.localAddress;
  try {
    if (WSocket1->Proto == "tcp")
      WSocket1->Connect();
    else
      WSocket1->Listen();
  } catch (const win::ESocketException& e) {
    WSocket1SessionConnected(uint16_t(e.ErrorCode()));
    return;
  }
  page->pnTest->Color = vcl::clCream;
}

bool InputTest::CloseConnectedSocket() {
  if (!WSocket1 || WSocket1->State() != win::wsConnected) return false;
  WSocket1->Close();
  return true;
}

void InputTest::WSocket1ChangeState(win::TSocketState s) {
  form_.Tx[kReceivedSentenceSlots - 1]->Caption = SocketStateName(s);
  if (s == win::wsOpened) form_.pnIp->Color = vcl::clBtnFace;
  // A failure shown in red stays shown when the socket then closes.
  if (s == win::wsClosed && form_.pnIp->Color != vcl::clRed) form_.pnIp->Color = vcl::clGray;
}

void InputTest::WSocket1SessionConnected(uint16_t error) {
  if (error == 0) return;
  form_.pnIp->Color = vcl::clRed;
  std::string text = "Error " + std::to_string(error);
  for (const SocketErrorText& e : kSocketErrorTexts)
    if (e.code == error) text += e.text;
  form_.Tx[kReceivedSentenceSlots - 2]->Caption = text;
}

void InputTest::WSocket1SocksError() { form_.Tx[kReceivedSentenceSlots - 2]->Caption = "Socket error"; }

void InputTest::WSocket1DataAvailable() {
  char block[1024];
  const int n = WSocket1->Receive(block, sizeof block);
  if (n < 9 || socketText.size() > size_t(kMaxTestSocketText)) return;
  const std::string_view data(block, size_t(n));
  const size_t start = data.find_first_of("$!");
  if (start == std::string_view::npos) return;
  socketText.append(data.substr(start));
  form_.pnIp->Color = form_.pnIp->Color == vcl::clLime ? vcl::clBtnFace : vcl::clLime;
}

}  // namespace kovren::setup
