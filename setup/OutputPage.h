// Setup's output tab ("Nmea Data", sub-page "Output"): the route sentences
// APB, RMB, RMC and WPL+RTE per serial port, the conning display's IP
// server and the dedicated ports of the VDR, the INS and the bridge
// navigational watch alarm system (BNWAS); and the NP5500 autopilot's GGA
// output port of the track control page, which obeys the same rules.
//
// A serial port is available for sentence output unless it carries one of
// the control inputs (alarm control, Navtex, control unit, track control,
// monitor control) or is the BNWAS, VDR, monitor forwarding or INS port.
// The availability is that of the last refresh of the tab; before the tab
// was ever refreshed every port counts as available.
//
// Threads: main thread only.
#pragma once

#include <array>

#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"

namespace kovren::setup {

class TForm1;

// The transmit word's bits of the four lists.
inline constexpr int kXmitApb = 1 << 0;
inline constexpr int kXmitRmb = 1 << 1;
inline constexpr int kXmitRmc = 1 << 2;
inline constexpr int kXmitWpl = 1 << 3;

// Whether COM port p (1..12) may carry sentence output, from the model.
bool PortFreeForOutput(int p);

class OutputPage {
 public:
  OutputPage(TForm1& form, vcl::TWinControl* parent);

  // APB, RMB, RMC, WPL+RTE: entries "1".."12" at 0..11.
  std::array<vcl::TCheckListBox*, 4> lists{};
  vcl::TCheckListBox*& cklAPB = lists[0];
  vcl::TCheckListBox*& cklRMB = lists[1];
  vcl::TCheckListBox*& cklRMC = lists[2];
  vcl::TCheckListBox*& cklWPL = lists[3];
  vcl::TCheckBox* ckConningServer;
  vcl::TComboBox* cbVdrPort;
  vcl::TComboBox* cbInsPort;
  vcl::TComboBox* cbBnwasPort;
  vcl::TComboBox* cbBnwasMode;

  // Availability of COM 1..12 (index 1..12) at the last refresh.
  std::array<bool, 13> available{};

  // The tab refresh: enables the entries of the available ports and shows
  // their transmit bits; clears the transmit word of an unavailable port;
  // an available port that no input row uses gets 4800 baud.
  void Refresh();

  // Handlers.
  void ListClickCheck(int list);
  void ckConningServerClick();
  void cbVdrPortChange();
  void cbInsPortChange();
  void cbBnwasPortChange();
  void cbBnwasModeChange();
  // The track control page's GGA output port picker.
  void cbGGAoutportChange(vcl::TComboBox* picker);

  // Loads the pickers from the settings.
  void LoadFromSettings();

 private:
  void RefreshIfShown();
  TForm1& form_;
  bool loading_ = false;
};

}  // namespace kovren::setup
