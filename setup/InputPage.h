// Setup's sensor input page ("Nmea Data", sub-page "Input"): the input grid
// `sgInput` with one row per shown sensor slot, and the pickers of the
// selected row (input type, sentence, port, baud, info text, the address of
// a network input, the source of an IEC 61162-450 input).
//
// The rows, the sentences each row offers and the sentence names are data
// (kInputRows, kSentenceNames). Every handler stores its value at once in
// Setup's settings model (`Model`, setup/SetupSettings.h) and sets the main
// window's modified mark; the settings files are written by the main window
// at the next page change or at close.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "setup/SetupSettings.h"

namespace kovren::setup {

class TForm1;

inline constexpr int kInputRowCount = 25;
inline constexpr int kSentenceCount = 51;

// The sentence names by sentence code (several codes share a name; the
// code, not the name, is what a slot stores).
extern const char* const kSentenceNames[kSentenceCount];

// One row of the input grid: its input type text, its slot, the sentence
// codes it offers (in the order of the sentence picker) and whether the
// IEC 61162-450 input "SF" is offered.
struct InputRowSpec {
  const char* type;
  int slot;
  std::array<int8_t, 6> codes;
  int codeCount;
  bool sfOffered;
};
extern const InputRowSpec kInputRows[kInputRowCount];  // rows 1..25 at 0..24

// Baud codes 0..4 as the baud picker lists them.
inline constexpr const char* kBaudTexts[5] = {" - - - -", "4800", "9600", "38400", "19200"};

// Texts of a port code in the grid ("Com3", "IP1", "SF", "- - -") and in
// the port picker ("COM 3", "IP 1", "SF", "----").
std::string PortGridText(int code);
std::string PortPickerText(int code);

// The grid row (1..25) of a slot, 0 when the slot has no row.
int RowOfSlot(int slot);
// Whether the row offers the sentence code.
bool RowOffers(const InputRowSpec& row, int code);

class InputPage {
 public:
  // The grid goes on `gridParent` (the "Nmea Data" page), the pickers on
  // `pickerParent` (its "Input" sub-page).
  InputPage(TForm1& form, vcl::TWinControl* gridParent, vcl::TWinControl* pickerParent);

  vcl::TStringGrid* sgInput;
  vcl::TComboBox* cbInputType;
  vcl::TComboBox* cbSentence;
  vcl::TComboBox* cbPort;
  vcl::TLabel* lbBaud;
  vcl::TComboBox* cbBaud;
  vcl::TEdit* edSensorText;
  // Network input (port codes 13..16).
  vcl::TPanel* pnTcp;
  vcl::TRadioButton* rbTCP;
  vcl::TRadioButton* rbUDP;
  vcl::TEdit* edTcpIp;
  vcl::TEdit* edIpPort;
  vcl::TLabel* lbIpPort;
  vcl::TButton* btnTest;
  // IEC 61162-450 source (port code 17).
  vcl::TPanel* pnSF;
  vcl::TComboBox* cbSfPort;
  vcl::TEdit* edSFI;
  vcl::TSpeedButton* btnSfMore;
  // The received-data panel of the input test.
  vcl::TPanel* pnTest;
  vcl::TButton* btnClear;
  vcl::TButton* btnLog;

  // The slot of the selected row.
  int currentSlot = 0;
  // Rows 1..25 at 0..24: marked red (a control input sharing its port).
  std::array<bool, kInputRowCount> conflict{};
  // Rows 1..20 at 0..19: data received by the input test (kept by it).
  std::array<bool, 20> receiveMark{};

  // Run after the network sources of the slots changed (the network input
  // window rebuilds its receiver queues); unset: nothing to tell.
  std::function<void()> networkSourcesChanged;

  // Handlers.
  void sgInputSelectCell(int ACol, int ARow, bool& CanSelect);
  void cbInputTypeChange();
  void cbSentenceSelect();
  void cbPortSelect();
  void cbBaudSelect();
  void edSensorTextKeyUp();
  void edTcpIpKeyUp();
  void rbTCPClick();
  void rbUDPClick();
  void rbUDPMouseUp();
  void cbSfPortSelect();
  void edSFIKeyUp();
  void btnSfMoreClick();
  void btnClearClick();
  // Another row or port: a connected test socket closes and a shown log
  // starts again.
  void SourceChanged();

  // Fills the grid from the settings (and, through the main window, the
  // ship and track control pages).
  void RefreshGrid();
  // Shows the serial, network or IEC 61162-450 controls of the given row.
  void ShowPortPanel(int row);
  // Stores the address and port number of the selected network input.
  void StoreIpInput();
  // Recomputes the conflict marks (done when cell (0, 0) is drawn).
  void ComputeConflictMarks();
  // The text colour of an input row (1..25).
  vcl::TColor RowTextColour(int row, bool selected) const;

  // Selects a grid row as a click does (1..25).
  void SelectRow(int row);

 private:
  void sgInputDrawCell(int ACol, int ARow, const vcl::TRect& Rect, vcl::TGridDrawState State);
  void CreateControls(vcl::TWinControl* gridParent, vcl::TWinControl* pickerParent);
  void CreateInputGrid(vcl::TWinControl* parent);
  void CreatePickers(vcl::TWinControl* parent);
  void CreateNetworkControls(vcl::TWinControl* parent);
  void CreateSfControls(vcl::TWinControl* parent);
  void CreateTestPanel(vcl::TWinControl* parent);
  void NameControls();
  void FillPortPicker(bool withSf);
  void ShowPortPickerValue();
  void ApplySentenceEffects(int code);
  TForm1& form_;
  int currentRow_ = 1;
};

}  // namespace kovren::setup
