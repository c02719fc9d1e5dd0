#include "sensors/NavtexSentences.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/util/DateTime.h"
#include "sensors/FieldParsers.h"
#include "sensors/FieldParsers_p.h"
#include "sensors/FieldCursor.h"
#include "sensors/SerialPorts.h"
#include "sensors/TargetSentenceHooks.h"
#include "shell/NavtexStore.h"
#include "shell/Settings.h"
#include "shell/TargetInputState.h"

namespace kovren {

using namespace parsers;

NavtexAssembler NavtexAssembly;

namespace {

constexpr std::string_view kOperatorNotes = "Operator Notes:";
constexpr int32_t kMaskQuerySeconds = 3600;

// A new message in the working record: nothing of the previous one stays.
void StartWorkRecord(int32_t id) {
  navtexmsgtyp& r = NavtexTable[kNavtexWorkSlot];
  r = navtexmsgtyp{};
  r.id = id;
  r.screenPos = ScreenPoint{-100, -100};
}

// The reception time: the sentence's date, plus its hours and minutes when
// they are valid; 0 without a valid date.
util::TDateTime ReceptionTime(int year, int month, int day, std::string_view time) {
  util::TDateTime date = 0;
  if (year <= 0 || month <= 0 || day <= 0 || !util::TryEncodeDate(year, month, day, date)) return 0;
  if (time.size() >= 4) {
    const int hours = (time[0] - '0') * 10 + (time[1] - '0');
    const int minutes = (time[2] - '0') * 10 + (time[3] - '0');
    if (hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59) date += hours / 24.0 + minutes / 1440.0;
  }
  return date;
}

// The next ring slot after the newest one that the operator does not keep;
// -1 when every slot is kept.
int NextFreeSlot() {
  const int newest = std::clamp(NavtexNewestIndex, 0, kNavtexRingSize - 1);
  for (int k = 1; k <= kNavtexRingSize; ++k) {
    const int slot = (newest + k) % kNavtexRingSize;
    if (!NavtexTable[slot].keep) return slot;
  }
  return -1;
}

// The complete message in the working record goes into the store.
void StoreMessage() {
  navtexmsgtyp& r = NavtexTable[kNavtexWorkSlot];
  r.text = NavtexAssembly.JoinedText();
  NavtexAssembly.Clear();
  if (r.code[0] == 0) return;  // its first part was not a valid message

  std::vector<GeoPoint> found;
  if (ExtractPositionsFromText(r.text, found)) {
    r.pos = found.front();
    if (found.size() > 1) r.positions = found;
  }

  const int duplicate = FindRecentNavtexMessage();
  if (duplicate >= 0) {
    navtexmsgtyp& old = NavtexTable[duplicate];
    if (old.badChars > r.badChars) {
      old.badChars = r.badChars;
      old.text = ReplaceKeepingOperatorNotes(old.text, r.text);
      NavtexChanged = true;
    }
    return;
  }
  const int slot = NextFreeSlot();
  if (slot < 0) return;
  NavtexTable[slot] = r;
  NavtexTable[slot].listed = false;
  NavtexNewestIndex = slot;
  std::fill(std::begin(r.code), std::end(r.code), 0);
  r.pos = GeoPoint{};
  NavtexChanged = true;
}

}  // namespace

std::string ReplaceKeepingOperatorNotes(std::string_view oldText, std::string_view newText) {
  std::string out(newText);
  const size_t n = oldText.size();
  // The heading must be followed by a note of at least three characters.
  for (size_t start = 0; start + kOperatorNotes.size() + 3 <= n; ++start) {
    if (oldText.compare(start, kOperatorNotes.size(), kOperatorNotes) != 0) continue;
    out += '\n';
    out.append(oldText.substr(start));
    break;
  }
  return out;
}

uint32_t HandleNrx(const SentenceContext& ctx) {
  if (!Settings.show_navtex || !ComesFromEntry(kEntryNavtex, ctx.channel, ctx.queue)) return 0;
  if (!CheckNrxSentence(ctx.raw)) return 0;

  // 1 total, 2 number, 3 message identifier, 4 message code, 5 frequency
  // index, 6 UTC time, 7 day, 8 month, 9 year, 10 characters, 11 bad
  // characters, 12 status, 13 text (to the end of the line).
  FieldCursor f(ctx.raw);
  const int32_t total = IntegerValue(f.Text(1));
  const int32_t number = IntegerValue(f.Text(2));
  const int32_t id = IntegerValue(f.Text(3));
  std::string text;
  if (f.Count() > 13) {
    const std::string_view t = f.Text(13);
    text = std::string(ctx.raw.substr(static_cast<size_t>(t.data() - ctx.raw.data())));
  }
  UnescapeNavtexText(text);

  const uint32_t now = TargetInputTicks();
  if (NavtexAssembly.IsNewMessage(id, total, now)) {
    if (!NavtexAssembly.Start(id, total, now)) return 0;
    StartWorkRecord(id);
  }

  const std::string_view code = f.Text(4), status = f.Text(12);
  if (number == 1 && status == "A" && !code.empty() && code[0] >= 'A' && code[0] <= 'Z') {
    NavtexHeardPort = ctx.channel;
    navtexmsgtyp& r = NavtexTable[kNavtexWorkSlot];
    r.freq = static_cast<uint8_t>(f.Text(5)[0] - '0');
    std::fill(std::begin(r.code), std::end(r.code), 0);
    std::copy_n(code.data(), std::min<size_t>(code.size(), 4), r.code);
    const int day = f.Present(7) ? IntegerValue(f.Text(7)) : 0;
    const int month = f.Present(8) ? IntegerValue(f.Text(8)) : 0;
    const int year = f.Present(9) ? IntegerValue(f.Text(9)) : 0;
    r.received = ReceptionTime(year, month, day, f.Text(6));
    r.badChars = static_cast<int32_t>(std::min(DecimalValue(f.Text(11)), 2.0e9));
  }

  if (!NavtexAssembly.AddPart(id, total, number, std::move(text), now)) return 0;
  if (NavtexAssembly.IsComplete()) StoreMessage();
  return 0;
}

uint32_t HandleNrm(const SentenceContext& ctx) {
  if (!ComesFromEntry(kEntryNavtex, ctx.channel, ctx.queue)) return 0;
  if (!ParseNrmSentence(ctx.raw) || NavtexMasks.empty()) return 0;
  NavtexHeardPort = ctx.channel;
  NavtexQueryCountdown = kMaskQuerySeconds;
  NavtexChanged = true;
  return 0;
}

void ResetNavtexSentences() { NavtexAssembly.Clear(); }

}  // namespace kovren
