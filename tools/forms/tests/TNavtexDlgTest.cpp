// The NAVTEX window on the real message ring: opening messages (also moving
// down in the New view), the keep limit, the area and type lists, notes on
// the last ring slot, the chart button, alert 1032 and the save on hiding,
// and a print of 67 lines a page into the print folder read back with
// pdfinfo and pdftotext.
#include "tools/forms/TNavtexDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/util/Paths.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "shell/NavtexStore.h"
#include "shell/SettingsBlock.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

// Both link clocks return this one value, so a message that Put stamps 0.01 earlier lies in the
// past for either clock and its age stays the same through a run.
constexpr double kNavtexDlgNow = 46000.5;

// Runs the command through the shell, so callers must quote paths, and collects its standard
// output. A pipe that can't be opened gives an empty string and the exit status is dropped; a
// failure shows only as text the caller then doesn't find.
std::string NavtexRunCapture(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int NavtexOccurrences(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// The dialog works on globals: the ring, the selections, the settings and NavtexLink. The fixture
// puts them all into a known state before the dialog exists and resets them afterwards, so the
// tests don't depend on their order. The hooks record what the dialog asks for instead of acting
// on it.
class TNavtexDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, so no test reads or writes outside the temporary
    // folder.
    ASSERT_TRUE(folder_.ok());
    util::SetProgramFolder(folder_.str());
    ClearRing();
    // The full list is the default here; a test of the New view sets this to 0 before FormShow.
    SettingsBlock.mainWindow.nt_all = 1;
    SettingsBlock.mainWindow.nt_66 = 0;
    NavtexLink = {};
    NavtexLink.shipNow = [] { return kNavtexDlgNow; };
    NavtexLink.clockNow = [] { return kNavtexDlgNow; };
    NavtexLink.zoneDays = [] { return 0.0; };
    NavtexLink.noteStamp = [] { return std::string("19.12.26 10:00"); };
    NavtexLink.buttonDown = [this] { return buttonDown; };
    NavtexLink.navtexAlert = [this](bool raise) { alerts.push_back(raise); };
    NavtexLink.centreChart = [this](GeoPoint p) { centred.push_back(p); };
    dlg = std::make_unique<TNavtexDlg>(nullptr);
  }
  void TearDown() override {
    // The dialog goes first, while the hooks and the program folder still stand, so it never lives
    // on with emptied links or a cleared ring.
    dlg.reset();
    NavtexLink = {};
    ClearRing();
    SettingsBlock.mainWindow.nt_all = SettingsBlock.mainWindow.nt_66 = 0;
    util::SetProgramFolder("");
  }
  // The newest message is put at the last slot, 299. The list runs from there downwards, so tests
  // fill 299, 298 and so on to get rows 1, 2 and so on.
  static void ClearRing() {
    // The loop takes in the whole array, so the work slot is emptied along with the ring slots.
    for (navtexmsgtyp& m : NavtexTable) m = navtexmsgtyp{};
    NavtexNewestIndex = kNavtexRingSize - 1;
    for (int i = 0; i < kNavtexMaskFlags; ++i) NavtexAreaSelection[i] = NavtexTypeSelection[i] = true;
    NavtexMasks.clear();
  }
  // Fills one slot without touching the read mark, the position or the newest index, so after
  // ClearRing the message counts as new and has no position. The dialog isn't told: once it is
  // shown, call UpdateNewMessageStatus after a Put.
  static navtexmsgtyp& Put(int slot, const char* code, bool keep = false, std::string text = "") {
    navtexmsgtyp& m = NavtexTable[slot];
    // A code of four characters gets no terminator from strncpy; the zero behind it is the one
    // left by the cleared entry.
    std::strncpy(m.code, code, 4);
    m.received = kNavtexDlgNow - 0.01;
    m.keep = keep;
    m.text = text.empty() ? std::string("ZCZC ") + code + "\nNNNN" : text;
    return m;
  }
  // The grid row listing ring slot `slot`, -1 when none.
  int RowOf(int slot) const {
    // Row 0 holds the headings, so 0 is never a valid answer and callers can test for a row above
    // 0.
    for (int r = 1; r < dlg->Grid->RowCount; ++r)
      if (dlg->MessageOfRow(r) == slot) return r;
    return -1;
  }
  // Opens a message as the user would, by moving to its row. Setting Row to the value it already
  // has changes nothing, so the current row is clicked instead. A failed ASSERT leaves only this
  // helper, not the test that called it.
  void Open(int slot) {
    const int row = RowOf(slot);
    ASSERT_GT(row, 0) << "slot " << slot << " is not listed";
    if (row != dlg->Grid->Row) {
      dlg->Grid->Row = row;
      return;
    }
    // The current row takes a click.
    dlg->Grid->TopRow = 1;
    const vcl::TRect r = dlg->Grid->CellRect(0, row);
    // A row with no visible height can't be hit, and the click below would land on something else.
    ASSERT_GT(r.Bottom, r.Top);
    dlg->Grid->DoMouseDown(vcl::mbLeft, {}, r.Left + 5, r.Top + 5);
    dlg->Grid->DoMouseUp(vcl::mbLeft, {}, r.Left + 5, r.Top + 5);
  }

  testing::TempFolder folder_{"kovren-navtex"};
  std::unique_ptr<TNavtexDlg> dlg;
  bool buttonDown = true;
  std::vector<bool> alerts;
  std::vector<GeoPoint> centred;
};

// The limit blocks only new keeps. A kept message must still offer "Hide" at the limit, or the
// user could never get below it again.
TEST_F(TNavtexDlgTest, KeepIsRefusedAt280KeptMessagesButHideStaysOpen) {
  for (int i = 0; i < kNavtexMaxKept; ++i) Put(i, "NA10", true);
  // Slots 0 to 279 are kept, so slot 290 is the one message that would be number 281.
  Put(290, "NB11");
  dlg->FormShow(nullptr);
  EXPECT_EQ(dlg->KeptCount(), 280);
  Open(290);
  EXPECT_EQ(std::string(dlg->Memo1->Lines->Strings[0]), "ZCZC NB11");
  EXPECT_TRUE(dlg->Memo1->Visible);
  EXPECT_EQ(dlg->btnKeep->Caption.get(), "Keep");
  EXPECT_FALSE(dlg->btnKeep->Enabled);
  Open(5);
  EXPECT_EQ(dlg->btnKeep->Caption.get(), "Hide");
  EXPECT_TRUE(dlg->btnKeep->Enabled);
  // Taking one back frees a place.
  dlg->btnKeepClick(nullptr);
  EXPECT_FALSE(NavtexTable[5].keep);
  EXPECT_EQ(dlg->KeptCount(), 279);
  EXPECT_TRUE(dlg->Modified());
}

// In this view a read message leaves the list and the rows shift under the cursor. With 299 open
// in row 1, Down aims at 298 in row 2; once 299 drops out, 298 is in row 1 and row 2 holds 297.
// The step must still end on 298, with the current row on it.
TEST_F(TNavtexDlgTest, MovingDownInTheNewViewOpensTheNextMessage) {
  SettingsBlock.mainWindow.nt_all = 0;
  const char* codes[] = {"NA01", "NA02", "NA03", "NA04"};
  for (int i = 0; i < 4; ++i) Put(299 - i, codes[i]);
  dlg->FormShow(nullptr);
  EXPECT_EQ(dlg->Caption.get(), "Navtex (4 new messages)");
  Open(299);
  EXPECT_EQ(dlg->ShownMessage(), 299);
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    WORD key = VK_DOWN;
    dlg->Grid->DoKeyDown(key, {});
    EXPECT_EQ(dlg->ShownMessage(), 299 - step) << "the next message, not the one that slid up";
    EXPECT_EQ(dlg->MessageOfRow(dlg->Grid->Row), dlg->ShownMessage()) << "the current row is the shown message";
  }
  // Opening 299 and three steps down read all four messages, so the count leaves the caption.
  EXPECT_EQ(dlg->Caption.get(), "Navtex") << "all four opened";
}

// The caption names what the next click does. With 26 areas the switch lies between 13 and 14:
// exactly half still offers "all".
TEST_F(TNavtexDlgTest, AllButtonsFollowMoreThanHalfTicked) {
  dlg->FormShow(nullptr);
  EXPECT_EQ(dlg->btnAllAreas->Caption.get(), "none") << "every area ticked";
  const struct {
    int ticked;
    const char* caption;
  } cases[] = {{14, "none"}, {13, "all"}, {0, "all"}, {26, "none"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticked);
    for (int i = 0; i < 26; ++i) dlg->cklArea->Checked[i] = i < c.ticked;
    dlg->cklAreaClickCheck(nullptr);
    EXPECT_EQ(dlg->btnAllAreas->Caption.get(), c.caption);
    // Boxes 0 to ticked - 1 are set, so index 13 is on for 14 and 26 and off for 13 and 0. This
    // shows that the handler also copies the ticks into the selection.
    EXPECT_EQ(NavtexAreaSelection[13], c.ticked > 13);
  }
  // The type list carries letter indexes: unticking "V" clears flag 21.
  for (int i = 0; i < dlg->cklType->Count; ++i) dlg->cklType->Checked[i] = dlg->cklType->Items->Strings[i] != "V";
  dlg->cklTypeClickCheck(nullptr);
  EXPECT_FALSE(NavtexTypeSelection['V' - 'A']);
  // The neighbour staying on shows that only the flag of "V" changed.
  EXPECT_TRUE(NavtexTypeSelection['W' - 'A']);
  dlg->btnAllTypesClick(nullptr);  // caption "none": untick all
  EXPECT_FALSE(NavtexTypeSelection['A' - 'A']);
  EXPECT_EQ(dlg->btnAllTypes->Caption.get(), "all");
}

// Two notes are added in turn: the first brings the separator and the title, the second only its
// own line.
TEST_F(TNavtexDlgTest, NotesOnTheLastRingSlotGoUnderOneTitle) {
  Put(299, "NA05");
  dlg->FormShow(nullptr);
  Open(299);
  for (const char* note : {"first", "second"}) {
    dlg->btnNoteClick(nullptr);
    EXPECT_TRUE(dlg->PanelNote->Visible);
    // On the second pass this also shows that the first note's text doesn't leave the button
    // enabled.
    EXPECT_FALSE(dlg->ButtonAddNote->Enabled);
    dlg->EditNote->Text = note;
    EXPECT_TRUE(dlg->ButtonAddNote->Enabled);
    WORD enter = VK_RETURN;
    dlg->EditNoteKeyDown(nullptr, enter, {});
    EXPECT_FALSE(dlg->PanelNote->Visible);
  }
  // The message text ends in "NNNN" without a line break, so one has to be added before the
  // separator.
  EXPECT_EQ(NavtexTable[299].text,
            "ZCZC NA05\nNNNN\n------------------------------\nOperator Notes:\nfirst (19.12.26 10:00)\n"
            "second (19.12.26 10:00)\n");
  EXPECT_EQ(NavtexOccurrences(dlg->Memo1->Text, "Operator Notes:"), 1);
  EXPECT_EQ(NavtexTable[kNavtexWorkSlot].text, "") << "the message being received is never annotated";
}

TEST_F(TNavtexDlgTest, ChartButtonCentresOnTheMessagePosition) {
  Put(299, "NA06").pos = GeoPoint{6150000, 35100000};
  Put(298, "NA07");
  dlg->FormShow(nullptr);
  Open(298);
  EXPECT_FALSE(dlg->btnChart->Enabled) << "no position in the text";
  Open(299);
  EXPECT_TRUE(dlg->btnChart->Enabled);
  dlg->btnChartClick(nullptr);
  ASSERT_EQ(centred.size(), 1u);
  // The extra parentheses keep the comma between the braces from splitting the macro's arguments.
  EXPECT_EQ(centred[0], (GeoPoint{6150000, 35100000}));
}

// A mark picked on the chart opens its message: the hidden window shows
// with the message's row current and the message open (read from then on);
// picked again with another message open, the window turns to it. A
// message the list leaves out (another area) opens nothing.
TEST_F(TNavtexDlgTest, AMarkPickedOnTheChartOpensItsMessage) {
  Put(299, "NA06").pos = GeoPoint{6150000, 35100000};
  Put(298, "NA07").pos = GeoPoint{6160000, 35100000};
  Put(297, "OA08").pos = GeoPoint{6170000, 35100000};
  // Cleared before the window is first shown, so the "OA08" message never gets a row.
  NavtexAreaSelection['O' - 'A'] = false;
  ASSERT_FALSE(dlg->Visible);
  EXPECT_FALSE(dlg->OpenMessageOfSlot(297)) << "not listed";
  EXPECT_FALSE(dlg->Visible);
  // These are the indexes just outside either end of the ring.
  EXPECT_FALSE(dlg->OpenMessageOfSlot(-1));
  EXPECT_FALSE(dlg->OpenMessageOfSlot(kNavtexRingSize));
  // The first pass shows the hidden window, the second turns it to another message, and the third
  // goes back to one already read.
  for (int slot : {298, 299, 298}) {
    SCOPED_TRACE(slot);
    ASSERT_TRUE(dlg->OpenMessageOfSlot(slot));
    EXPECT_TRUE(dlg->Visible);
    EXPECT_EQ(dlg->ShownMessage(), slot);
    EXPECT_EQ(dlg->MessageOfRow(dlg->Grid->Row), slot);
    EXPECT_EQ(std::string(dlg->Memo1->Lines->Strings[0]), std::string("ZCZC ") + NavtexTable[slot].code);
    for (auto* c : {static_cast<vcl::TControl*>(dlg->Memo1), static_cast<vcl::TControl*>(dlg->btnPrint),
                    static_cast<vcl::TControl*>(dlg->btnKeep), static_cast<vcl::TControl*>(dlg->btnChart),
                    static_cast<vcl::TControl*>(dlg->btnNote)})
      EXPECT_TRUE(c->Visible);
    EXPECT_FALSE(dlg->PanelNote->Visible);
    EXPECT_TRUE(dlg->btnKeep->Enabled);
    EXPECT_TRUE(NavtexTable[slot].read);
  }
  // Hiding calls the alert hook and saves the read marks, so it is done while the hooks and the
  // folder are still there.
  dlg->Hide();
}

TEST_F(TNavtexDlgTest, HidingWithTheButtonDownRaisesTheAlertAndSavesChanges) {
  Put(299, "NA08");
  dlg->Show();
  EXPECT_EQ(alerts, std::vector<bool>{false}) << "showing clears alert 1032";
  dlg->Hide();
  EXPECT_EQ(alerts, (std::vector<bool>{false, true}));
  EXPECT_FALSE(std::filesystem::exists(NavtexFilePath())) << "nothing changed, nothing saved";
  dlg->Show();
  Open(299);
  EXPECT_TRUE(NavtexTable[299].read);
  buttonDown = false;
  dlg->Hide();
  // The three entries are false, true and the false of the second Show; this Hide added none.
  EXPECT_EQ(alerts.size(), 3u) << "the button up: no alert";
  ASSERT_TRUE(std::filesystem::exists(NavtexFilePath()));
  // With the ring emptied, the code and the read mark can only come back from the file.
  ClearRing();
  LoadNavtexMessages();
  EXPECT_STREQ(NavtexTable[299].code, "NA08");
  EXPECT_TRUE(NavtexTable[299].read) << "the read mark reached the file";
}

TEST_F(TNavtexDlgTest, NewMessagesCountInTheCaption) {
  dlg->FormShow(nullptr);
  EXPECT_EQ(dlg->Caption.get(), "Navtex");
  Put(299, "NA09");
  dlg->UpdateNewMessageStatus();
  EXPECT_EQ(dlg->Caption.get(), "Navtex (1 new message)");
  EXPECT_EQ(dlg->Grid->Cells[0][1].get(), "NA09");
  // A row past the last message gives -1, which RowOf relies on when it walks the grid.
  EXPECT_EQ(dlg->MessageOfRow(2), -1);
}

// The message table stands right of the filter column, its first column
// ("Seq.") whole, at the window's first width and when the window takes the
// chart's width.
TEST_F(TNavtexDlgTest, TheTableStandsRightOfTheFilterColumnAtEveryWidth) {
  dlg->FormShow(nullptr);
  // Width 0 stands for the width the window opens with.
  for (int width : {0, 1010, 760}) {
    if (width > 0) dlg->Width = width;
    SCOPED_TRACE(dlg->Width.get());
    int filterRight = 0;
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{dlg->cklArea, dlg->cklType, dlg->btnAllAreas,
                                                                   dlg->btnAllTypes, dlg->btnShowMask})
      filterRight = std::max(filterRight, c->Left + c->Width);
    EXPECT_GE(dlg->Grid->Left.get(), filterRight);
    EXPECT_EQ(dlg->Grid->Left + dlg->Grid->Width, dlg->ClientWidth.get());
    EXPECT_EQ(dlg->Grid->Top + dlg->Grid->Height, dlg->ClientHeight.get());
  }
}

TEST_F(TNavtexDlgTest, MaskButtonShowsTheReceiverMasks) {
  dlg->FormShow(nullptr);
  EXPECT_FALSE(dlg->btnShowMask->Enabled);
  NavtexMasks["12"] = {1, 2, "0000000F", "00000001"};
  // The button follows the masks only when the status is updated, not when the map changes.
  dlg->UpdateNewMessageStatus();
  EXPECT_TRUE(dlg->btnShowMask->Enabled);
  // Calling the handler directly doesn't toggle the button, so the test sets Down itself.
  dlg->btnShowMask->Down = true;
  dlg->btnShowMaskClick(nullptr);
  EXPECT_TRUE(dlg->MemoMask->Visible);
  EXPECT_NE(dlg->MemoMask->Text.get().find("Storage mask for 518 kHz:"), std::string::npos);
  dlg->btnShowMask->Down = false;
  dlg->btnShowMaskClick(nullptr);
  EXPECT_FALSE(dlg->MemoMask->Visible);
}

TEST_F(TNavtexDlgTest, PrintGoesToThePrintFolder67LinesAPage) {
  if (std::system("command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null") != 0)
    GTEST_SKIP() << "pdfinfo/pdftotext (poppler-utils) not installed";
  // The temporary stream closes at the end of the statement, so the setting is on disk before the
  // print.
  std::ofstream(folder_.str() + "/Platform.ini") << "[Printer]\r\nPdfFolder=Prints\r\n";
  std::string text;
  for (int i = 1; i <= 140; ++i) text += "NAVLINE " + std::to_string(1000 + i) + "\n";
  Put(299, "NA10", false, text);
  dlg->FormShow(nullptr);
  Open(299);
  ASSERT_TRUE(dlg->PrintMessage()) << dlg->printError;
  const std::string pdf = folder_.str() + "/Prints/job0001.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_NE(NavtexRunCapture("pdfinfo '" + pdf + "'").find("Pages:           3"), std::string::npos);
  // 140 lines fill two pages of 67 and leave 6.
  const int expected[] = {67, 67, 6};
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const std::string p = NavtexRunCapture("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                     " '" + pdf + "' -");
    EXPECT_EQ(NavtexOccurrences(p, "NAVLINE"), expected[page - 1]);
  }
  const std::string all = NavtexRunCapture("pdftotext -layout '" + pdf + "' -");
  EXPECT_LT(all.find("NAVLINE 1067"), all.find("NAVLINE 1068"));
  // An empty message prints nothing.
  Put(298, "NA11", false, "  \n");
  // Put wrote behind the shown list, so slot 298 has no row until this update.
  dlg->UpdateNewMessageStatus();
  Open(298);
  ASSERT_EQ(dlg->ShownMessage(), 298);
  EXPECT_TRUE(dlg->PrintMessage());
  // A second job would have taken the next number; blank text counts as success without a file.
  EXPECT_FALSE(std::filesystem::exists(folder_.str() + "/Prints/job0002.pdf"));
}

}  // namespace
}  // namespace kovren
