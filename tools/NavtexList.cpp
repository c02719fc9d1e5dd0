/*
 * Filters the shell's message ring into list rows and builds the texts around them.
 * BuildNavtexList does more than read: it writes the listed and read flags back into the ring, so
 * each call can change what the next one shows. Its fresh count suits NavtexCaption. The notes and
 * print pages work only on the text passed in, and the mask summary reads NavtexMasks, not the
 * ring.
 */
#include "tools/NavtexList.h"

#include <algorithm>
#include <cstring>

#include "platform/util/DateTime.h"
#include "shell/NavtexStore.h"

namespace kovren {

// Sixteen letters, which must agree with kNavtexTypeItems; the array is one longer for its closing
// null.
const char kNavtexTypeLetters[] = "ABCDEFGHJKLVWXYZ";

namespace {

struct NavtexTypeName {
  char letter;
  const char* text;
};
constexpr NavtexTypeName kNavtexTypeNames[] = {
    {'A', "A nav warning"},  {'B', "B met warning"}, {'C', "C ice report"},   {'D', "D sar/pirate"},
    {'E', "E met forecast"}, {'F', "F pilot/vts"},   {'G', "G ais"},          {'H', "H loran"},
    {'J', "J gnss"},         {'K', "K navaid other"}, {'L', "L nav warning"}, {'V', "V special"},
    {'W', "W special"},      {'X', "X special"},     {'Y', "Y special"},      {'Z', "Z no msg"},
};

// Ages of the list rules, in days.
constexpr double kNavtexListAgeDays = 2.75;  // the 66 hr. view
constexpr double kNavtexReadAgeDays = 1.0;   // unread messages become read

constexpr const char* kNavtexNoteTitle = "Operator Notes:";
constexpr const char* kNavtexNoteSeparator = "\n------------------------------\nOperator Notes:\n";

bool NavtexLetterSelected(const bool* flags, char letter) {
  // 'C' reads flags[2]. A character before 'A' or past the flags, such as the null of an empty
  // slot, counts as not selected.
  const int i = letter - 'A';
  return i >= 0 && i < kNavtexMaskFlags && flags[i];
}

std::string NavtexTimeCell(double received, double zoneDays) {
  // A time of 0 means none and leaves the cell blank. The offset is subtracted: 0.125 day turns
  // 12:00 into 09:00.
  if (received == 0) return {};
  return util::FormatDateTime("dd'/'mm hh:nn", received - zoneDays);
}

const char* NavtexFreqCell(uint8_t freq) {
  switch (freq) {
    case 1: return "490";
    case 2: return "518";
    case 3: return "4209";
    default: return "";
  }
}

// True when the message passes the view, letter and age rules.
bool NavtexListed(const navtexmsgtyp& m, int index, const NavtexListInput& in) {
  // The open message is let through even once read, else its row would leave the New view while it
  // is being shown.
  if (in.view == NavtexView::New && m.read && !m.keep && index != in.shownIndex) return false;
  // The code is area letter, type letter and two serial digits: "EA00" passes whatever letters are
  // selected.
  const bool serialZero = m.code[2] == '0' && m.code[3] == '0';
  if (!serialZero &&
      (!NavtexLetterSelected(NavtexAreaSelection, m.code[0]) || !NavtexLetterSelected(NavtexTypeSelection, m.code[1])))
    return false;
  // A message without a received time is not dropped for age here. This limit uses the computer
  // clock, while the ageing in BuildNavtexList uses ship time.
  if (in.view == NavtexView::Hours66 && !m.keep && m.received != 0 && m.received < in.clockNow - kNavtexListAgeDays)
    return false;
  return m.code[0] != '\0';
}

}  // namespace

std::string NavtexTypeText(char letter) {
  for (const NavtexTypeName& t : kNavtexTypeNames)
    if (t.letter == letter) return t.text;
  return letter ? std::string(1, letter) : std::string();
}

NavtexListResult BuildNavtexList(const NavtexListInput& in) {
  NavtexListResult out;
  // The clamp keeps a newest index outside the ring from reading past the table.
  int index = std::clamp(NavtexNewestIndex, 0, kNavtexRingSize - 1);
  // Stepping back from slot 0 goes to the last slot, so each slot is visited once.
  for (int n = 0; n < kNavtexRingSize; ++n, index = index == 0 ? kNavtexRingSize - 1 : index - 1) {
    navtexmsgtyp& m = NavtexTable[index];
    // Counted before the filter, so that kept messages outside the view are included.
    if (m.keep) ++out.kept;
    m.listed = false;
    if (!NavtexListed(m, index, in)) continue;
    m.listed = true;
    NavtexListRow row;
    row.index = index;
    // strnlen stops at four characters, as a full code need not end in a null.
    row.cells[0] = std::string(m.code, strnlen(m.code, 4));
    row.cells[1] = NavtexTimeCell(m.received, in.zoneDays);
    row.cells[2] = NavtexFreqCell(m.freq);
    row.cells[3] = NavtexTypeText(m.code[1]);
    row.cells[4] = m.text;
    std::replace(row.cells[4].begin(), row.cells[4].end(), '\n', ' ');
    // Ageing comes after the filter: a message that turns read here still has its row this time,
    // but is not counted as fresh, and the New view drops it at the next call unless it is open.
    if (!m.keep && !m.read && m.received < in.shipNow - kNavtexReadAgeDays) m.read = true;
    if (!m.read && !m.keep) ++out.fresh;
    out.rows.push_back(std::move(row));
  }
  return out;
}

std::string NavtexCaption(int fresh) {
  if (fresh <= 0) return "Navtex";
  if (fresh == 1) return "Navtex (1 new message)";
  return "Navtex (" + std::to_string(fresh) + " new messages)";
}

void AppendOperatorNote(std::string& text, std::string_view note, std::string_view stamp) {
  // A title already in the text (not in its last characters) means notes
  // were added before.
  bool titled = false;
  // The size test keeps size() - 17 from wrapping below zero. In a text of 40 characters the title
  // counts when it starts at offset 22 or before.
  if (text.size() > 18) {
    const size_t at = text.find(kNavtexNoteTitle);
    titled = at != std::string::npos && at + 1 <= text.size() - 17;
  }
  if (!titled) text += kNavtexNoteSeparator;
  text.append(note).append(" (").append(stamp).append(")\n");
}

std::vector<std::vector<std::string>> NavtexPrintPages(const std::vector<std::string>& lines) {
  // An empty list also counts as blank and gives no page.
  const bool blank = std::all_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find_first_not_of(" \t\r") == std::string::npos;
  });
  std::vector<std::vector<std::string>> pages;
  if (blank) return pages;
  // 70 lines give a page of 67 and one of 3; the min keeps the last page inside the list.
  for (size_t i = 0; i < lines.size(); i += kNavtexLinesPerPage)
    pages.emplace_back(lines.begin() + i, lines.begin() + std::min(lines.size(), i + kNavtexLinesPerPage));
  return pages;
}

namespace {

std::string NavtexFunctionName(int code) {
  switch (code) {
    case 1: return "Storage mask";
    case 2: return "Printer mask";
    case 3: return "INS mask";
    // An unlisted code keeps its number in the text, so its mask still shows up in the summary.
    default: return "Function " + std::to_string(code) + " mask";
  }
}

std::string NavtexFrequencyName(int index) {
  switch (index) {
    case 1: return "490 kHz";
    case 2: return "518 kHz";
    case 3: return "4 209,5 kHz";
    default: return "frequency " + std::to_string(index);
  }
}

}  // namespace

// Each mask adds two lines, a heading and its letters. Without masks the title and the blank line
// remain.
std::vector<std::string> NavtexMaskLines() {
  std::vector<std::string> lines = {"Navtex receiver masks", ""};
  for (const auto& [key, mask] : NavtexMasks) {
    if (mask.functionCode == 0 || mask.frequencyIndex == 0) continue;
    lines.push_back(NavtexFunctionName(mask.functionCode) + " for " + NavtexFrequencyName(mask.frequencyIndex) + ":");
    lines.push_back("Transmitter coverage area mask: " + FormatLetterMask(mask.areaMask) +
                    "   Message type mask: " + FormatLetterMask(mask.typeMask));
  }
  return lines;
}

}  // namespace kovren
