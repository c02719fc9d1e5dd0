// The NAVTEX window's list and texts, apart from the window: the walk over
// the message ring that chooses and fills the rows (and ages unread
// messages into read ones), the caption's new-message count, the operator
// note appended to a message, the pages of a print and the receiver mask
// summary.
//
// Threads: main thread only (the ring of shell/NavtexStore.h has no lock).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kovren {

// Which messages the list shows.
enum class NavtexView { New = 0, Hours66 = 1, All = 2 };

// The type column's text of a message type letter; another letter alone.
std::string NavtexTypeText(char letter);

// The letters the type list offers (A-H, J-L, V-Z), in list order.
extern const char kNavtexTypeLetters[];
inline constexpr int kNavtexTypeItems = 16;

struct NavtexListInput {
  NavtexView view = NavtexView::New;
  int shownIndex = -1;   // the message open in the text, -1 none
  double shipNow = 0;    // ship time now (TDateTime)
  double clockNow = 0;   // the computer clock now (TDateTime)
  double zoneDays = 0;   // the ship's time-zone offset in days
};

struct NavtexListRow {
  int index = -1;        // ring slot
  std::string cells[5];  // code, time, frequency, type, text
};

struct NavtexListResult {
  std::vector<NavtexListRow> rows;  // newest first
  int kept = 0;  // kept messages of the whole ring, listed or not
  int fresh = 0; // listed messages neither read nor kept
};

// Walks the 300 ring slots from the newest backwards, clears every listed
// flag and sets it again on the rows chosen: in the New view only unread,
// kept or shown messages; the letter selections unless the serial number is
// "00"; in the 66 hr. view no unkept message older than 2.75 days by the
// computer clock; never an empty slot. A listed message neither kept nor
// read that is more than a day old by ship time becomes read.
NavtexListResult BuildNavtexList(const NavtexListInput& in);

// "Navtex", "Navtex (1 new message)", "Navtex (%d new messages)".
std::string NavtexCaption(int fresh);

// Appends an operator note "<note> (<stamp>)\n" to `text`, with the
// separator and the "Operator Notes:" title before the first note only.
void AppendOperatorNote(std::string& text, std::string_view note, std::string_view stamp);

// The printed lines, 67 a page; no page when every line is blank.
inline constexpr int kNavtexLinesPerPage = 67;
std::vector<std::vector<std::string>> NavtexPrintPages(const std::vector<std::string>& lines);

// The mask memo's lines from NavtexMasks, in key order; a mask whose
// function code or frequency index is 0 (a request) is left out.
std::vector<std::string> NavtexMaskLines();

}  // namespace kovren
