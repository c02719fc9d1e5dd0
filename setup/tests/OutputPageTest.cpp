// The output tab: the route sentence lists follow the ports that are free
// for output, and the VDR, INS, BNWAS and GGA ports are refused where an
// input or another output holds the port.
#include "setup/InputPage.h"
#include "setup/OutputPage.h"
#include "setup/TrackControlPage.h"
#include "setup/tests/SetupPageFixture.h"

namespace kovren::setup {
namespace {

class OutputPageTest : public SetupPageTest {
 protected:
  OutputPage& page() { return *form->outputPage; }
  void OpenOutputTab() {
    form->PageControl2->ActivePage = form->tsOutput;
    page().Refresh();
  }
  void Choose(vcl::TComboBox* picker, int index, void (OutputPage::*handler)()) {
    picker->ItemIndex = index;
    (page().*handler)();
  }
};

TEST_F(OutputPageTest, AVdrPortClearsItsTransmitWordAndDisablesItsEntries) {
  Model.block.port_xmit[3] = kXmitApb | kXmitRmc | 0x80;
  Model.block.port_xmit[4] = kXmitWpl;
  OpenOutputTab();
  EXPECT_TRUE(page().cklAPB->Checked[3]);
  EXPECT_TRUE(page().cklRMC->Checked[3]);
  EXPECT_FALSE(page().cklRMB->Checked[3]);
  EXPECT_TRUE(page().cklWPL->Checked[4]);
  Choose(page().cbVdrPort, 4, &OutputPage::cbVdrPortChange);
  EXPECT_TRUE(dialogs->Requests.empty());
  EXPECT_EQ(Model.values.vdrPort, 4);
  EXPECT_EQ(int(Model.block.port_xmit[3]), 0);
  for (vcl::TCheckListBox* list : page().lists) {
    EXPECT_FALSE(list->ItemEnabled[3]);
    EXPECT_FALSE(list->Checked[3]);
    EXPECT_TRUE(list->ItemEnabled[4]);
  }
  EXPECT_EQ(int(Model.block.port_xmit[4]), kXmitWpl);
  // The same port again is taken without a check.
  Choose(page().cbVdrPort, 4, &OutputPage::cbVdrPortChange);
  EXPECT_TRUE(dialogs->Requests.empty());
  EXPECT_EQ(Model.values.vdrPort, 4);
}

TEST_F(OutputPageTest, ATickSetsTheListsBitOnly) {
  Model.block.port_xmit[1] = 0x40;  // bits the lists do not show stay
  OpenOutputTab();
  page().cklRMB->Checked[1] = true;
  page().ListClickCheck(1);
  EXPECT_EQ(int(Model.block.port_xmit[1]), 0x40 | kXmitRmb);
  EXPECT_TRUE(form->Modified);
  page().cklRMB->Checked[1] = false;
  page().ListClickCheck(1);
  EXPECT_EQ(int(Model.block.port_xmit[1]), 0x40);
}

TEST_F(OutputPageTest, PortsOfControlInputsAndOtherOutputsAreRefused) {
  Model.SetSlotPort(20, 2);  // "Alarm ctrl." on COM 2
  Model.SetSlotPort(28, 3);  // "Trackcontrol" on COM 3
  OpenOutputTab();
  struct Case {
    vcl::TComboBox* OutputPage::*picker;
    void (OutputPage::*handler)();
    int port;
    const char* box;  // empty: accepted
  } cases[] = {
      {&OutputPage::cbInsPort, &OutputPage::cbInsPortChange, 2,
       "Not allowed as INS output port ! | Output on selected port is already in use!"},
      {&OutputPage::cbVdrPort, &OutputPage::cbVdrPortChange, 3,
       "Not allowed as VDR output port ! | Output on selected port is already in use!"},
      {&OutputPage::cbInsPort, &OutputPage::cbInsPortChange, 6, ""},
      {&OutputPage::cbVdrPort, &OutputPage::cbVdrPortChange, 6,
       "Not allowed as VDR output port ! | Output on selected port is already in use!"},
  };
  for (const Case& c : cases) {
    dialogs->Requests.clear();
    vcl::TComboBox* picker = page().*c.picker;
    Choose(picker, c.port, c.handler);
    if (*c.box) {
      EXPECT_EQ(LastBox(), c.box);
      EXPECT_EQ(picker->ItemIndex, 0) << "back to ----";
    } else {
      EXPECT_TRUE(dialogs->Requests.empty()) << LastBox();
      EXPECT_EQ(picker->ItemIndex, c.port);
    }
  }
  EXPECT_EQ(Model.values.insPort, 6);
  EXPECT_EQ(Model.values.vdrPort, 0);
  EXPECT_FALSE(form->Modified) << "the VDR and INS pickers are written at the next save";
}

TEST_F(OutputPageTest, DigitalBnwasWantsAnUnusedPortEveOnlyAFreeOne) {
  Model.block.port_active[6] = 1;  // an input on COM 7 at the last save
  Model.SetSlotPort(0, 7);
  OpenOutputTab();
  Choose(page().cbBnwasPort, 7, &OutputPage::cbBnwasPortChange);
  EXPECT_EQ(LastBox(), "Not allowed as digital BNWAS port ! | Selected port is already in use!");
  EXPECT_EQ(int(Model.block.fitness_alarm_port), 0);

  dialogs->Requests.clear();
  Choose(page().cbBnwasMode, 1, &OutputPage::cbBnwasModeChange);
  Choose(page().cbBnwasPort, 7, &OutputPage::cbBnwasPortChange);
  EXPECT_TRUE(dialogs->Requests.empty()) << LastBox();
  EXPECT_EQ(int(Model.block.fitness_alarm_port), 7);
  EXPECT_EQ(Model.values.bnwasMode, 1);
  // Back to "digi": the port stays, untested.
  Choose(page().cbBnwasMode, 0, &OutputPage::cbBnwasModeChange);
  EXPECT_TRUE(dialogs->Requests.empty()) << LastBox();
  EXPECT_EQ(int(Model.block.fitness_alarm_port), 7);
  EXPECT_EQ(Model.values.bnwasMode, 0);
  EXPECT_FALSE(page().available[7]);

  // EVE refuses a port a control input holds.
  Model.SetSlotPort(27, 9);
  page().Refresh();
  Choose(page().cbBnwasMode, 1, &OutputPage::cbBnwasModeChange);
  Choose(page().cbBnwasPort, 9, &OutputPage::cbBnwasPortChange);
  EXPECT_EQ(LastBox(), "Not allowed as nmea BNWAS output port ! | Output on selected port is already in use!");
  EXPECT_EQ(int(Model.block.fitness_alarm_port), 0);
}

TEST_F(OutputPageTest, UnusedOutputPortsRunAt4800) {
  Model.block.port_baud[7] = 3;   // no input: 4800
  Model.block.port_baud[8] = 2;   // an input's port keeps its speed
  Model.block.port_baud[9] = 4;  // a control port keeps its speed
  Model.SetSlotPort(4, 9);
  Model.SetSlotPort(27, 10);
  OpenOutputTab();
  EXPECT_EQ(int(Model.block.port_baud[7]), 1);
  EXPECT_EQ(int(Model.block.port_baud[8]), 2);
  EXPECT_EQ(int(Model.block.port_baud[9]), 4);
}

TEST_F(OutputPageTest, TheGgaPortCheckUsesTheLastRefresh) {
  vcl::TComboBox* gga = form->trackPage->cbGGAoutport;
  Model.SetSlotPort(20, 2);
  // Never refreshed: every port counts as available.
  gga->ItemIndex = 2;
  page().cbGGAoutportChange(gga);
  EXPECT_TRUE(dialogs->Requests.empty()) << LastBox();
  EXPECT_EQ(Model.SlotPort(19), 2);
  EXPECT_TRUE(form->Modified);
  Model.SetSlotPort(19, 0);
  OpenOutputTab();
  gga->ItemIndex = 2;
  page().cbGGAoutportChange(gga);
  EXPECT_EQ(LastBox(), "Not allowed as NP5500 GGA output port ! | Output on selected port is already in use!");
  EXPECT_EQ(gga->ItemIndex, 0);
  EXPECT_EQ(Model.SlotPort(19), 0);
}

// The twelve ports of each list stand in two columns, "1".."6" beside
// "7".."12", so every port's box can be seen and ticked without scrolling.
TEST_F(OutputPageTest, EveryPortOfEachListIsInViewInTwoColumns) {
  OpenOutputTab();
  for (vcl::TCheckListBox* list : page().lists) {
    const vcl::TRect client = list->ClientRect;
    for (int p = 0; p < 12; ++p) {
      const vcl::TRect r = list->ItemRect(p);
      EXPECT_GE(r.Left, client.Left) << list->Name.get() << " entry " << p + 1;
      EXPECT_GE(r.Top, client.Top) << list->Name.get() << " entry " << p + 1;
      EXPECT_LE(r.Right, client.Right) << list->Name.get() << " entry " << p + 1;
      EXPECT_LE(r.Bottom, client.Bottom) << list->Name.get() << " entry " << p + 1;
    }
    EXPECT_EQ(list->ItemRect(6).Top, list->ItemRect(0).Top) << "\"7\" heads the second column";
    EXPECT_GT(list->ItemRect(6).Left, list->ItemRect(5).Left);
    EXPECT_EQ(list->ItemRect(11).Left, list->ItemRect(6).Left);
  }
}

}  // namespace
}  // namespace kovren::setup
