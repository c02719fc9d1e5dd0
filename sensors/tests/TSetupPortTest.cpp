// The sensor input status window as a form: its grid rendered offscreen
// with the frames its cell painter draws, its placement, and the controls'
// events reaching the model.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SetupPortTestSupport.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/tests/GuiTestUtil.h"
#include "sensors/CaptureLibrary_p.h"
#include "sensors/TManage450Win.h"
#include "sensors/TSetupPort.h"
#include "sensors/tests/FormTestSupport.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

using namespace vcl;
using kovren::testing::ExpectCells;
using kovren::testing::FormImage;
using kovren::testing::MainWindow;

class SetupPortFormTest : public kovren::testing::SetupPortTest {
 protected:
  void SetUp() override {
    SetupPortTest::SetUp();
    MainWindow();
    form = std::make_unique<TSetupPort>(nullptr);
    NoteCalls(form->model.hooks);
    form->model.hooks.pastTrackEnabled = [] { return true; };
  }
  void TearDown() override {
    form.reset();
    SetupPortTest::TearDown();
  }
  std::unique_ptr<TSetupPort> form;
};

TEST_F(SetupPortFormTest, GridRenderedWithGrayFramesAndPlacedAtTheMainWindowsBottom) {
  Slot(kEntryPosition1, 1, 1, "DGPS bridge");
  Slot(kEntryPosition2, 19, 4);
  std::strcpy(Settings.sensor[kEntryPosition2].iecSfi, "GP0001");
  Slot(kEntryCogSog1, 15, 12);
  Slot(kEntryHeading1, 3, 20, "Gyro");
  OwnShipState.sensorTimeouts[kSensorPosition1] = 5;
  OwnShipState.sensorTimeouts[kSensorPosition2] = -1;
  form->Show();
  Application->ProcessMessages();

  EXPECT_EQ(form->Caption.get(), "Nmea data inputs");
  TStringGrid* g = form->SensorGrid;
  ExpectCells(g, {{0, 0, "sensor"},
                  {4, 0, "status"},
                  {1, 1, "COM 1"},
                  {2, 1, "GGA"},
                  {3, 1, "DGPS bridge"},
                  {4, 1, "data"},
                  {1, 2, "GP0001"},
                  {4, 2, "no data"},
                  {1, 3, "IP 3"},
                  {0, 15, "Route"}});
  // Position sensor 2 silent: no choice of the primary position.
  EXPECT_FALSE(form->cbPos->Enabled);
  EXPECT_EQ(form->cbPos->Text.get(), "Position 1");
  // The whole grid fits: 16 rows of 24 pixels, no scroll bars.
  EXPECT_EQ(g->VisibleRowCount, 15);
  TForm* main = MainWindow();
  EXPECT_EQ(form->Top + form->Height, main->Top + main->Height);

  FormImage img(form.get(), "SetupPort");
  // Each cell's painter frames it one pixel out in the gray-text colour,
  // over the grid's silver lines between the data cells.
  const TRect cell = g->CellRect(3, 1);
  EXPECT_EQ(img.At(g, cell.Right, cell.Top + 10), ColorToRGB(clGrayText));
  EXPECT_EQ(img.At(g, cell.Left + 60, cell.Bottom), ColorToRGB(clGrayText));
  EXPECT_NE(ColorToRGB(clGrayText), ColorToRGB(clSilver));
  // Inside the cell the default drawing stands: window colour and the
  // description's dark text.
  EXPECT_EQ(img.At(g, cell.Right - 3, cell.Top + 3), ColorToRGB(clWindow));
  EXPECT_TRUE(img.Holds(g, TRect(cell.Left + 2, cell.Top + 2, cell.Left + 70, cell.Bottom - 2),
                        ColorToRGB(clWindowText)));
  // An empty description cell holds no text.
  const TRect empty = g->CellRect(3, 9);
  EXPECT_FALSE(img.Holds(g, TRect(empty.Left + 2, empty.Top + 2, empty.Right - 2, empty.Bottom - 2),
                         ColorToRGB(clWindowText)));
}

TEST_F(SetupPortFormTest, ControlsHandTheirEventsToTheModel) {
  OwnShipState.positionMode = 1;
  OwnShipState.sensorTimeouts[kSensorPosition1] = 3;
  OwnShipState.sensorTimeouts[kSensorPosition2] = 3;
  form->Show();
  EXPECT_TRUE(form->cbPos->Enabled);
  EXPECT_EQ(form->cbPos->ItemIndex, 1);
  EXPECT_FALSE(form->ckBoth->Checked);

  // "Dead recon" is refused: the choice goes back to the primary position.
  form->cbPos->ItemIndex = 2;
  form->cbPos->OnChange(form->cbPos);
  EXPECT_EQ(form->cbPos->ItemIndex, 1);
  EXPECT_EQ(OwnShipState.positionMode, 1);
  form->cbPos->ItemIndex = 0;
  form->cbPos->OnChange(form->cbPos);
  EXPECT_EQ(OwnShipState.positionMode, 0);
  EXPECT_FALSE(Settings.ship_pos_swap);

  // Checking the box (code or click) stores the flag and empties the
  // second position's track.
  form->ckBoth->Checked = true;
  EXPECT_TRUE(Settings.ship_pos2_show);
  EXPECT_EQ(calls_, std::vector<std::string>{"clear track 2"});

  // The 1 s refresh: a sensor falling silent shows and locks the choice.
  OwnShipState.sensorTimeouts[kSensorPosition2] = -1;
  OwnShipState.sensorTimeouts[kSensorPosition1] = 0;
  form->Update();
  EXPECT_EQ(form->SensorGrid->Cells[4][1], "no data");
  EXPECT_FALSE(form->cbPos->Enabled);

  // Keys pass the form first (key preview): others go to the main window.
  calls_.clear();
  OwnShipState.operatorInactivity = 20;
  WORD key = 'A';
  form->SensorGrid->DoKeyDown(key, TShiftState());
  EXPECT_EQ(calls_, std::vector<std::string>{"key 65"});
  EXPECT_EQ(OwnShipState.operatorInactivity, 0);
  key = VK_ESCAPE;
  form->FormKeyDown(form.get(), key, TShiftState());
  EXPECT_FALSE(form->Visible);
  EXPECT_EQ(calls_, (std::vector<std::string>{"key 65", "release"}));

  // "OK" closes the window, which releases the main window's button.
  calls_.clear();
  form->Show();
  form->Button1->Click();
  EXPECT_FALSE(form->Visible);
  EXPECT_EQ(calls_, std::vector<std::string>{"release"});
}

TEST_F(SetupPortFormTest, ClickOnANetworkSlotOpensTheNetworkWindow) {
  kovren::testing::TempFolder folder;
  util::SetProgramFolder(folder.str());
  iec450::ResetCaptureLibraryForTest();
  TManage450Win::Variant = {};
  TManage450Win::Variant.engine.publishReceiver = false;
  TManage450Win::Variant.engine.settings = [] { return iec450::NetworkInputSettings{"EI0001", "", ""}; };
  auto network = std::make_unique<TManage450Win>(nullptr);
  Manage450Win = network.get();

  Slot(kEntryPosition1, 1, 1);
  Slot(kEntryHeading1, 19, 11);
  form->Show();
  TStringGrid* g = form->SensorGrid;
  TRect r = g->CellRect(2, kEntryPosition1);
  g->DoMouseDown(mbLeft, TShiftState() << ssLeft, r.Left + 5, r.Top + 5);
  EXPECT_FALSE(network->Visible);
  r = g->CellRect(2, kEntryHeading1);
  g->DoMouseDown(mbLeft, TShiftState() << ssLeft, r.Left + 5, r.Top + 5);
  EXPECT_TRUE(network->Visible);

  network.reset();
  EXPECT_EQ(Manage450Win, nullptr);
  TManage450Win::Variant = {};
  iec450::ResetCaptureLibraryForTest();
  util::SetProgramFolder("");
}

TEST_F(SetupPortFormTest, LanguageTexts) {
  kovren::testing::TempFolder folder;
  const std::string path = (folder / "Deutsch.lng").string();
  std::ofstream(path) << "[SetupPort]\r\n1=NMEA-Eingaenge\r\n2=Verwende\r\n4=Beide Positionen zeigen\r\n";
  const int comboLeft = form->cbPos->Left;
  form->ApplyLanguage(util::TIniFile(path), "10.0.0.2", true);
  EXPECT_EQ(form->Caption.get(), "NMEA-Eingaenge (own IP:10.0.0.2, replication)");
  EXPECT_EQ(form->tx1->Caption.get(), "Verwende");
  EXPECT_EQ(form->tx2->Caption.get(), "as primary position");
  EXPECT_EQ(form->ckBoth->Caption.get(), "Beide Positionen zeigen");
  // The choice moves along with the longer text before it.
  EXPECT_GT(form->cbPos->Left, comboLeft);
  EXPECT_EQ(form->tx2->Left, form->cbPos->Left + form->cbPos->Width + 6);
}

}  // namespace
}  // namespace kovren
