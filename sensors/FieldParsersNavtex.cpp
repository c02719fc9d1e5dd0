// NRM, NRX and the NAVTEX message helpers.
#include <cstring>
#include <string>

#include "platform/util/Text.h"
#include "sensors/FieldCursor.h"
#include "sensors/FieldParsers_p.h"
#include "sensors/SentenceFieldRules.h"
#include "sensors/SentenceRefusals.h"
#include "shell/NavtexStore.h"

namespace kovren {

using namespace parsers;

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool ParseNrmSentence(std::string_view line) {
  try {
    const FieldCursor f = fieldrules::ReadSentence(Sentence::Nrm, line);
    if (!f.ok()) return false;
    // The first characters are read without a test for empty text, so the field rules must require
    // fields 1, 2 and 5.
    const int function = f[1][0] - '0';
    const int frequency = f[2][0] - '0';
    if (f[5][0] == 'R' && function > 0) {
      // One entry for each pair of function and frequency: function 3 on frequency 1 has the key
      // "31", and a later report for the pair overwrites its masks.
      navtexmask& m = NavtexMasks[util::Format("%01d%01d", function, frequency)];
      m.functionCode = function;
      m.frequencyIndex = frequency;
      m.areaMask = std::string(f[3]);
      m.typeMask = std::string(f[4]);
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool CheckNrxSentence(std::string_view line) {
  try {
    return fieldrules::ReadSentence(Sentence::Nrx, line).ok();
  } catch (...) {
    return false;
  }
}

int FindRecentNavtexMessage(std::string_view code, uint8_t freq, util::TDateTime now) {
  const double since = now - static_cast<double>(2.75f);
  for (int i = 0; i < kNavtexRingSize; ++i) {
    const navtexmsgtyp& m = NavtexTable[i];
    if (m.freq != freq || !(m.received > since)) continue;
    // strnlen bounds the read for a code that fills its array and has no terminating NUL.
    if (std::string_view(m.code, strnlen(m.code, sizeof m.code)) == code) return i;
  }
  return -1;
}

// The working record must hold its code and frequency before this call. It lies outside the slots
// searched, so it cannot find itself.
int FindRecentNavtexMessage() {
  const navtexmsgtyp& r = NavtexTable[kNavtexWorkSlot];
  return FindRecentNavtexMessage(std::string_view(r.code, strnlen(r.code, sizeof r.code)), r.freq,
                                 util::Now());
}

void UnescapeNavtexText(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') {
      out.push_back(' ');
    } else if (c == '*') {
      break;
    } else if (c == '^') {
      const int hi = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
      const int lo = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
      // Skips both digits before they are judged, so "^ZZ" as a whole becomes one '*'. A '^' with
      // fewer than two characters behind it also gives '*', and the loop then ends because i has
      // passed the size.
      i += 2;
      if (hi < 0 || lo < 0) {
        out.push_back('*');
        continue;
      }
      const int code = hi * 16 + lo;
      if (code == 0x0D) continue;  // the CR of a CR LF pair
      if (code == 0) break;        // a NUL ends the text
      // An escaped character is not interpreted again: "^2A" puts a '*' into the text, where a
      // plain '*' would end it.
      out.push_back(static_cast<char>(code));
    } else {
      out.push_back(c);
    }
  }
  text = std::move(out);
}

}  // namespace kovren
