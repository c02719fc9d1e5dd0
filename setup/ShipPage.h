// Setup's "Specification" page: the ship's dimensions, draughts and safe
// depth, the positions of the conning position, the position sensors, the
// radar antennas, the depth transducer and the anchor, name and MMSI, the
// menu layout, the alarm and display options, the other stations, the ship
// diagram and the past track's erasing.
//
// The whole-number rows are a table (kShipRows: up/down range, the setting,
// which handlers exist and whether the diagram is redrawn). The four
// decimal boxes (draught minimum and maximum, safe depth, transducer
// height) are read on every key release; a text that begins or ends with a
// point or a comma waits for the next key, and within 800 ms of a key
// release no up/down handler rewrites a box. The draughts and the safe
// depth guard each other: a minimum above the maximum, a maximum below the
// minimum or a safe depth below the minimum draught is refused.
//
// Every handler stores its value at once in Setup's settings model
// (`Model`, setup/SetupSettings.h) and sets the main window's modified
// mark. An entry that is not taken (no number, outside the row's range, a
// draught or safe depth the others refuse, an MMSI with other characters
// than digits) stores nothing: the page's refusal line `lbRefusal` says
// which box, what was typed and why, and the box shows the stored value
// again once the operator leaves it. The next entry taken clears the line.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <memory>

#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TUpDown.h"

namespace kovren::setup {

class TForm1;

// The whole-number rows, in kShipRows' order.
enum ShipRow {
  kRowLength, kRowWidth, kRowHeight, kRowConningBow, kRowConningStbd, kRowConningHeight, kRowGpsBow1,
  kRowGpsStbd1, kRowGpsBow2, kRowGpsStbd2, kRowRadarBow1, kRowRadarStbd1, kRowRadarBow2, kRowRadarStbd2,
  kRowAchBow, kRowAchStbd, kRowDptBow, kRowScreen, kShipRowCount
};

// The ship picture's size: the ship's length runs down its rows, its width
// across its columns (centre line at column 29).
inline constexpr int kShipPictureWidth = 58;
inline constexpr int kShipPictureHeight = 145;

class ShipPage {
 public:
  ShipPage(TForm1& form, vcl::TWinControl* parent);
  ~ShipPage();

  std::array<vcl::TUpDown*, kShipRowCount> ud{};
  std::array<vcl::TEdit*, kShipRowCount> ed{};
  // Decimal boxes with their up/downs.
  vcl::TUpDown* udDepthMin;
  vcl::TEdit* edDepthMin;
  vcl::TUpDown* udDepthMax;
  vcl::TEdit* edDepthMax;
  vcl::TUpDown* udSafeDepth;
  vcl::TEdit* edSafeDepth;
  vcl::TUpDown* udDptDpt;
  vcl::TEdit* edDptDpt;

  vcl::TComboBox* cmbMenu;
  vcl::TCheckBox* ckBackward;
  vcl::TCheckBox* ckVideo;
  vcl::TComboBox* cmbVideo;
  vcl::TCheckBox* ckSeries1;
  vcl::TCheckBox* ckTrueRadar;
  vcl::TCheckBox* ckRadarAtConning;
  vcl::TCheckBox* ckUnit3;
  vcl::TCheckBox* ckCTSTrackCourse;
  vcl::TCheckBox* ckSelectWpAccess;
  vcl::TCheckBox* ckShiphandle;
  vcl::TCheckBox* ckHDTalarm;
  vcl::TCheckBox* ckRemoteSilence;
  vcl::TEdit* edName;
  vcl::TEdit* edMmsi;
  vcl::TEdit* edExportId;
  vcl::TEdit* edExportId2;
  vcl::TEdit* edExportIp2;  // the first other station's address is the main window's edExportIp
  // The refusal line at the foot of the page (empty while nothing is
  // refused).
  vcl::TLabel* lbRefusal;
  vcl::TButton* btnTrackErase;
  vcl::TButton* btnReadDefaults;
  vcl::TImage* Ship;

  // Handlers of the decimal boxes.
  enum DecimalBox { kDepthMin, kDepthMax, kSafeDepth, kDptDpt };
  void DecimalKeyUp(DecimalBox box);
  void btnTrackEraseClick();
  void ckVideoClick();

  // Redraws the diagram's markers from the settings.
  void DrawShipDiagram();
  // Loads the controls from the settings (by the grid refresh).
  void LoadFromSettings();
  // The page is left: every box shows its stored value, the refusal line
  // is emptied.
  void PageHidden();

 private:
  void CreateRows(vcl::TWinControl* parent);
  void CreateDecimalBoxes(vcl::TWinControl* parent);
  void CreateOptions(vcl::TWinControl* parent);
  void CreateVideoOptions(vcl::TWinControl* parent);
  void CreateIdentity(vcl::TWinControl* parent);
  void CreateExportStations(vcl::TWinControl* parent);
  void CreateDiagram(vcl::TWinControl* parent);
  void RowUpDownChanging(ShipRow row, short value);
  void RowEditChange(ShipRow row);
  void DecimalChanging(DecimalBox box, bool& allow, short value);
  void MmsiChange();
  // The refusal line: `box` (its caption), the text typed, the reason and
  // the stored value that stays.
  void Refuse(const std::string& box, const std::string& typed, const std::string& reason,
              const std::string& stored);
  void Accepted();
  // The stored value of a decimal box, and as the box shows it ("%.1f"
  // metres, whole metres for the safe depth).
  static int StoredDecimal(DecimalBox box);
  static std::string StoredDecimalText(DecimalBox box);
  static std::string StoredMmsiText();
  std::string TypedOrValue(DecimalBox box, short value) const;
  static std::string RowName(ShipRow row);
  // A box left with a text that was not taken shows the stored value.
  void ShowStoredRow(ShipRow row);
  void ShowStoredDecimal(DecimalBox box);
  void ShowStoredMmsi();
  bool typing_ = false;  // the decimal up/down is set from the typed text
  bool KeyPause() const;
  void Changed();
  TForm1& form_;
  bool loading_ = false;
  std::array<std::unique_ptr<vcl::TBitmap>, 7> background_;
};

}  // namespace kovren::setup
