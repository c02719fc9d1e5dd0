#include "sensors/SentenceInput.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "alerts/AlarmManager.h"
#include "sensors/Iec450Input.h"
#include "sensors/SensorSupervision.h"
#include "sensors/SentenceDispatch.h"
#include "sensors/Sentences.h"
#include "sensors/SerialPorts.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren {

InputChannel InputChannels[kInputChannelCount];
SensorInputHooks InputHooks;
uint64_t SentenceCounts[100];
uint64_t UnhandledSentenceCounts[100];

namespace {

// Twenty three-character talkers; the number is the 1-based place.
constexpr std::string_view kTalkers = "$GP$LC$EC$EI$GL$GN$IN$II$SN!AI$HC$HE$HN$RA$SD$VD$VM$VW$WI$TI";
static_assert(kTalkers.size() == 20 * 3);

constexpr int kNetworkRepeatLimit = 128;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Characters of a line's body that need no step of their own: all but the
// start characters, '*', CR and the blank (which becomes '_').
constexpr std::array<bool, 256> kPlainLineChars = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = true;
  for (unsigned char c : {'$', '!', '*', '\r', ' '}) t[c] = false;
  return t;
}();
inline bool IsPlainLineChar(char c) { return kPlainLineChars[static_cast<unsigned char>(c)]; }

int TableNumberOf(Sentence s) { return NumbersOf(s).tableNumber; }

bool StartsWith(const InputChannel& ch, std::string_view s) {
  return ch.lineLength >= static_cast<int32_t>(s.size()) && std::memcmp(ch.line, s.data(), s.size()) == 0;
}

void StartSentence(InputChannel& ch) {
  ch.inSentence = 1;
  ch.recognised = 0;
  ch.lineLength = 0;
  ch.line[0] = 0;
  ch.sentenceNumber = 0;
  ch.runningChecksum = 0;
  ch.checksumPos = -1;
  ch.charsAfterStar = 0;
  ch.rawLength = 0;
  ch.rawChecksumPos = -1;
  ch.talkerNumber = 0;
  ch.talkerSecondLetter = 0;
}

// Recognition while the characters arrive: the talker at 3 characters,
// "$PRHO" and the streamer sentences at 5, the sentence table and the
// proprietary sentences at 6.
void Recognise(InputChannel& ch, int channel, int queue) {
  if (ch.lineLength == 3) {
    ch.talkerNumber = TalkerNumber(std::string_view(ch.line, 3));
  } else if (ch.lineLength == 5) {
    if (StartsWith(ch, "$PRHO")) {
      ch.sentenceNumber = TableNumberOf(Sentence::Prho);
      ch.recognised = 1;
    } else if (StartsWith(ch, "$DNCN") || StartsWith(ch, "$DNPS") || StartsWith(ch, "$DNPE")) {
      ch.sentenceNumber = TableNumberOf(Sentence::Orca);
      ch.recognised = 1;
    }
  } else if (ch.lineLength == 6 && !ch.recognised) {
    ch.talkerSecondLetter = ch.line[2];
    int n = SentenceTableNumber(std::string_view(ch.line, 6));
    if (n > 0) {
      ch.sentenceNumber = n;
      ch.recognised = 1;
      return;
    }
    struct Proprietary { std::string_view start; Sentence sentence; };
    auto match = [&](std::initializer_list<Proprietary> list) {
      for (const auto& p : list)
        if (StartsWith(ch, p.start)) {
          ch.sentenceNumber = TableNumberOf(p.sentence);
          ch.recognised = 1;
          return;
        }
    };
    using S = Sentence;
    if (ComesFromEntry(kEntryTrackControl, channel, queue)) {
      switch (Settings.tc_ap_type) {
        case 1: match({{"$PESSD", S::Pessd}}); break;
        case 3: match({{"$PRTNT", S::Prtnt}}); break;
        case 0:
        case 2: match({{"$PANZS", S::Panzs}, {"$PADRT", S::Padrt}, {"$IICTS", S::Iicts}, {"$PANZR", S::Panzr}}); break;
        default: break;
      }
    } else {
      match({{"$PRTNS", S::Prtns}, {"$POBLN", S::Pobln}, {"$POLOP", S::Polop}, {"$PKVRP", S::UserData},
             {"$PKVRS", S::UserData}, {"$PKVRC", S::Pkvrc}});
    }
  }
}

// End of a line: checksum, replay, dispatch.
uint32_t EndSentence(InputChannel& ch, int channel, int queue) {
  ch.inSentence = 0;
  ch.rawLine[ch.rawLength] = 0;
  ch.line[ch.lineLength] = 0;
  int number = ch.sentenceNumber;
  if (ch.checksumPos >= 0) {
    int hi = ch.charsAfterStar == 2 ? HexDigit(ch.line[ch.checksumPos + 1]) : -1;
    int lo = ch.charsAfterStar == 2 ? HexDigit(ch.line[ch.checksumPos + 2]) : -1;
    if (hi >= 0 && lo >= 0 && ((hi << 4) | lo) == ch.runningChecksum) {
      ch.line[ch.checksumPos] = 0;
      ch.lineLength = ch.checksumPos;
      if (ch.rawChecksumPos >= 0) {
        ch.rawLine[ch.rawChecksumPos] = 0;
        ch.rawLength = ch.rawChecksumPos;
      }
    } else {
      number = 0;
    }
  } else {
    // Only the streamer sentences, and the autopilot's CTS and ADRT of the
    // type 0 autopilot, come without a checksum.
    const Sentence s = SentenceOfTableNumber(number);
    bool allowed = s == Sentence::Prtns || s == Sentence::Orca ||
                   ((s == Sentence::Iicts || s == Sentence::Padrt) && Settings.tc_ap_type == 0);
    if (!allowed) number = 0;
  }
  if (ReplayMode) number = 0;
  if (number == 0) return 0;

  SentenceContext ctx;
  ctx.channel = channel;
  ctx.queue = queue;
  ctx.number = number;
  ctx.talkerNumber = ch.talkerNumber;
  ctx.talkerSecondLetter = ch.talkerSecondLetter;
  ctx.raw = std::string_view(ch.rawLine, static_cast<size_t>(ch.rawLength));
  ctx.line = ch.line;
  ++SentenceCounts[number];
  return DispatchSentence(ctx);
}

}  // namespace

// The talker table is searched entry by entry; the number is the entry's
// 1-based place (21 - rest / 3 of the string searched). The sentence table
// is the sentence vocabulary's (Sentences.h).
int TalkerNumber(std::string_view firstThree) {
  if (firstThree.size() != 3) return 99;
  for (size_t at = 0; at < kTalkers.size(); at += 3)
    if (kTalkers[at] == firstThree[0] && kTalkers[at + 1] == firstThree[1] && kTalkers[at + 2] == firstThree[2])
      return static_cast<int>(at / 3) + 1;
  return 99;
}

int SentenceTableNumber(std::string_view firstSix) {
  if (firstSix.size() != 6) return 0;
  // Any talker: the start character and the three letters decide.
  const SentenceNumbers* row = InputTableRow(firstSix[0], firstSix.substr(3));
  return row ? row->tableNumber : 0;
}

bool ComesFromEntry(int entry, int channel, int queue) {
  if (entry < 1 || entry > kSensorEntryCount) return false;
  return Settings.sensor[entry].port == channel + 1 && queue == SensorQueueIndex[entry];
}

uint32_t ParseNmeaInput(int channel, std::span<const char> bytes, int queue) {
  if (channel < 0 || channel >= kInputChannelCount) return 0;
  InputChannel& ch = InputChannels[channel];
  const size_t room = channel == kIec450Channel ? kMaxIec450ReadBytes : kMaxReadBytes;
  const int n = static_cast<int>(std::min(bytes.size(), room));
  const char* chunk = bytes.data();
  uint32_t flags = 0;
  if (n > 0 && (chunk[0] == '$' || (n >= 2 && chunk[0] == '!' && (chunk[1] == 'A' || chunk[1] == 'B'))))
    ch.inSentence = 0;
  if (n > 0 && Settings.sensor[kEntryMonitorControl].port == channel + 1)
    SetSensorTimeout(kSensorMonitorControl, 30);

  for (int i = 0; i < n; ++i) {
    // The body of a recognised line up to its '*': a run of characters that
    // are neither start, end, checksum nor blank is taken in one go, with
    // the same result as the byte-by-byte path below, which handles
    // everything else (and the last characters before the length limit).
    if (ch.inSentence && ch.checksumPos < 0 && ch.lineLength > 6) {
      int32_t length = ch.lineLength, raw = ch.rawLength;
      uint8_t sum = ch.runningChecksum;
      char previous = ch.previousChar;
      int j = i;
      for (; j < n && length < kMaxSentenceLength - 1; ++j) {
        const char c = chunk[j];
        if (!IsPlainLineChar(c)) break;
        sum ^= static_cast<uint8_t>(c);
        if (raw < 160) ch.rawLine[raw++] = c;
        if (c == ',') {
          if (previous == ',') ch.line[length++] = '0';
          ch.line[length++] = ' ';
        } else {
          ch.line[length++] = c;
        }
        previous = c;
      }
      ch.lineLength = length;
      ch.line[length] = 0;
      ch.rawLength = raw;
      ch.runningChecksum = sum;
      ch.previousChar = previous;
      i = j;
      if (i >= n) break;
    }
    char b = chunk[i];
    // A start character always begins a new sentence: '$' and '!' are
    // reserved in IEC 61162-1, so inside a line they can only mean the rest
    // of the old line was lost, and the new sentence must not be.
    if (b == '$' || b == '!') {
      StartSentence(ch);
    } else if (ch.inSentence) {
      if (b == '*' && ch.checksumPos < 0) {
        ch.checksumPos = ch.lineLength;
        ch.rawChecksumPos = ch.rawLength;
      } else if (ch.checksumPos < 0) {
        ch.runningChecksum ^= static_cast<unsigned char>(b);
      } else if (b != '\r') {
        ++ch.charsAfterStar;
      }
    }
    if (!ch.inSentence) continue;

    // Recognition happens at 3, 5 and 6 characters.
    if (ch.lineLength <= 6) Recognise(ch, channel, queue);

    if (b == '\r') {
      flags |= EndSentence(ch, channel, queue);
      continue;
    }
    if (ch.rawLength < 160) ch.rawLine[ch.rawLength++] = b;
    if (b == ' ' && ch.sentenceNumber != 16) b = '_';
    if (b == ',') {
      if (ch.previousChar == ',') ch.line[ch.lineLength++] = '0';
      b = ' ';
      ch.previousChar = ',';
    } else {
      ch.previousChar = b;
    }
    ch.line[ch.lineLength++] = b;
    ch.line[ch.lineLength] = 0;
    if (ch.lineLength > kMaxSentenceLength) {
      ch.inSentence = 0;
      ch.lineLength = 0;
      continue;
    }
    // The line ends after the two checksum characters, whatever follows
    // them; the next sentence's bytes are left untouched.
    if (ch.charsAfterStar == 2) flags |= EndSentence(ch, channel, queue);
  }
  return flags;
}

void ActOnInputFlags(uint32_t flags) {
  if ((flags & kInputPrimaryFix) && OwnShipState.positionMode < 2) {
    OwnShipState.primaryFixReceived = true;
    OwnShipState.primaryFixDrawn = true;
    if (InputHooks.primaryFixReceived) InputHooks.primaryFixReceived();
  }
  if (flags & kInputTargetUpdated) OwnShipState.targetsUpdated = true;
  if ((flags & kInputHeadingUpdated) && StartupComplete && ConningClientConnected &&
      InputHooks.sendHeadingToClients)
    InputHooks.sendHeadingToClients();
}

void ReadSerialPort(int port) {
  if (port < 0 || port >= kSerialPortCount) return;
  SerialPortEntry_typ& p = SerialPorts[port];
  uint32_t errors = 0;
  win::COMSTAT stat;
  {
    util::AutoLockCritSection lock(p.lock);
    if (!p.handle.IsOpen()) return;
    p.handle.ClearCommError(&errors, &stat);
  }
  const uint32_t n = std::min<uint32_t>(stat.cbInQue, kMaxReadBytes);

  if (Settings.port_alarm == port && Settings.alarm_com_type == 0) {
    // The contact port carries no sentences: any byte or line error is the
    // acknowledge contact.
    const uint32_t lineErrors = win::CE_RXOVER | win::CE_OVERRUN | win::CE_RXPARITY | win::CE_FRAME | win::CE_BREAK;
    if ((errors & lineErrors) != 0 || n > 0) {
      if (Settings.remote_silence) {
        if (AlarmManagerInstance) AlarmManagerInstance->SilenceAllAlarms();
      } else if (InputHooks.acknowledgeAlarms) {
        InputHooks.acknowledgeAlarms();
      }
      util::AutoLockCritSection lock(p.lock);
      p.handle.PurgeComm(win::PURGE_RXCLEAR | win::PURGE_RXABORT);
    }
    return;
  }
  if (n == 0) return;
  char chunk[kMaxReadBytes];
  uint32_t got = 0;
  {
    util::AutoLockCritSection lock(p.lock);
    p.handle.ReadFile(chunk, n, &got);
  }
  if (got == 0) return;

  if (Settings.monitor_forward_port == port + 1) {
    if (InputHooks.displayPortInput) InputHooks.displayPortInput(port, true, chunk, static_cast<int>(got));
  } else if (Settings.sensor[kEntryMonitorControl].port == port + 1) {
    if (InputHooks.displayPortInput) InputHooks.displayPortInput(port, false, chunk, static_cast<int>(got));
  } else {
    ActOnInputFlags(ParseNmeaInput(port, std::span<const char>(chunk, got)));
  }
}

bool ReadNetworkInput(int buffer) {
  if (buffer < 0 || buffer >= kNetInputCount) return false;
  std::string& text = NetInputLines[buffer];
  size_t& pos = NetInputReadPos[buffer];
  if (text.empty() || text.size() < pos) return false;
  const size_t n = std::min<size_t>(text.size() - pos, kMaxReadBytes);
  if (n == 0) return false;
  const int channel = kFirstNetworkChannel + buffer;
  // A copy: the socket that fills the buffer may add to it while the
  // handlers run.
  char chunk[kMaxReadBytes];
  std::memcpy(chunk, text.data() + pos, n);
  pos += n;
  ActOnInputFlags(ParseNmeaInput(channel, std::span<const char>(chunk, n)));
  return pos < text.size();
}

bool PollIec450Queues() {
  T450Receiver* rx = Iec450Receiver;
  if (!rx || !rx->IsRunning() || rx->QueueCount() < 1) return false;
  bool anyFull = false;
  char chunk[kMaxIec450ReadBytes];
  for (int q = 0; q < rx->QueueCount(); ++q) {
    if (!rx->QueueHasData(q)) continue;
    for (;;) {
      int size = kMaxIec450ReadBytes;
      if (!rx->ReadQueue(q, chunk, size) || size <= 0) break;
      size = std::min(size, kMaxIec450ReadBytes);
      ActOnInputFlags(ParseNmeaInput(kIec450Channel, std::span<const char>(chunk, static_cast<size_t>(size)), q));
      if (size < kMaxIec450ReadBytes) break;
      anyFull = true;
    }
  }
  return anyFull;
}

void ReadSensorInputs() {
  for (int port = 0; port < kSerialPortCount; ++port)
    if (SerialPorts[port].open) ReadSerialPort(port);
  int repeats = 0;
  for (int buffer = 0; buffer < kNetInputCount; ++buffer) {
    while (ReadNetworkInput(buffer) && repeats < kNetworkRepeatLimit) ++repeats;
    // Text beyond what one tick takes is dropped.
    NetInputLines[buffer].clear();
    NetInputReadPos[buffer] = 0;
  }
  PollIec450Queues();
}

void ResetSentenceInput() {
  for (auto& ch : InputChannels) {
    std::memset(&ch, 0, sizeof ch);
    ch.checksumPos = -1;
    ch.rawChecksumPos = -1;
  }
  std::fill(std::begin(SentenceCounts), std::end(SentenceCounts), 0);
  std::fill(std::begin(UnhandledSentenceCounts), std::end(UnhandledSentenceCounts), 0);
}

}  // namespace kovren
