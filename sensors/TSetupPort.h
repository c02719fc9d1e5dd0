// The sensor input status window "Nmea data inputs": the grid of the
// fifteen input sensor slots (sensor, source port, sentence, description,
// data or no data), the choice of the primary position sensor and whether
// both positions are drawn. Always on top; one global instance (SetupPort)
// made at start-up and shown and hidden by the main window's "Nmea input
// status" button.
//
// The texts and rules live in TSetupPortModel (`model`); this form shows
// the model's texts and hands it the controls' events. What the window
// does to the main window goes through `model.hooks`, which the main
// window fills (releasing its button, passing keys on, the display's video
// input, the second position's track). Showing the network input window
// is filled in here when no hook is set.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TStringGrid.h"
#include "sensors/SetupPortModel.h"

namespace kovren {
namespace util { class TIniFile; }

class TSetupPort : public vcl::TForm {
 public:
  explicit TSetupPort(vcl::TComponent* Owner);
  ~TSetupPort() override;

  vcl::TStringGrid* SensorGrid;
  vcl::TLabel* tx1;
  vcl::TComboBox* cbPos;
  vcl::TLabel* tx2;
  vcl::TCheckBox* ckBoth;
  vcl::TButton* Button1;

  TSetupPortModel model;

  // The status refresh of the main window's 1 s tick while the window is
  // visible: the "status" column and whether the position may be chosen.
  // (Hides TControl::Update, which paints pending drawing; the VCL form
  // overrode it the same way.)
  void Update();
  // The language switch: section "SetupPort" of the language file; the
  // caption ends with this station's address and whether replication is
  // on.
  void ApplyLanguage(const util::TIniFile& languageFile, const std::string& ownIp, bool replication);

  // Published handlers.
  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void FormKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void ckBothClick(vcl::TObject* Sender);
  void Button1Click(vcl::TObject* Sender);
  void SensorGridDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
  void cbPosChange(vcl::TObject* Sender);
  void SensorGridMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                           int Y);

 private:
  // Copies the model's texts and states into the controls. Setting the
  // check box fires its OnClick when the state changes (the VCL's rule).
  void ShowModel();
};

// The window; made by Application->CreateForm(SetupPort).
extern TSetupPort* SetupPort;

}  // namespace kovren
