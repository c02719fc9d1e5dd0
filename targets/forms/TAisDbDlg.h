// TAisDbDlg ("Ais data"): looks vessels up in the AIS ship database by
// name, MMSI, IMO number or call sign (a click on a field chooses the
// order), steps to the next or previous vessel in that order, shows the
// time the vessel's data were last stored on its show button, and hands
// that time and the vessel to the replay. A search that finds nothing
// shows the vessel found before again (the record buffer the ship file
// shares with the target table update may hold another vessel by then);
// with none found before it says "not found".
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/vcl/TForm.h"
#include "platform/vcl/TUpDown.h"

namespace kovren {

class AisShipDatabase;
struct AisShipEntry;

namespace vcl {
class TButton;
class TEdit;
class TLabel;
}  // namespace vcl

// What the dialog needs of the program; unset parts are absent.
struct AisDbHooks {
  std::function<int()> mainWindowHeight;
  std::function<void()> hidden;          // releases the main window's button
  std::function<bool()> panelSelection;  // sends a pending operator panel selection; true when one was
  std::function<void()> startReplay;     // from ReplayStartTime, focusing ReplayFocusMmsi
};
extern AisDbHooks AisDbLink;

class TAisDbDlg : public vcl::TForm {
 public:
  explicit TAisDbDlg(vcl::TComponent* Owner);

  vcl::TEdit *edName, *edMmsi, *edImo, *edCall;
  vcl::TButton* btnShow;
  vcl::TUpDown* udSeek;
  int SelectedKey = 11;
  bool Typing = false;
  double LastUpdate = 0;  // local date-time, days
  // The file searched; the program's AIS ship database unless set.
  AisShipDatabase* Database = nullptr;

  void HighlightSelectedKey();
  void MoveKeyFocus(int step);
  // A search (typed) or step in `direction`.
  void Seek(vcl::TUpDownDirection direction);

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void FormKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
  void btnShowClick(vcl::TObject* Sender);

 private:
  void ShowEntry(const AisShipEntry& e);
  void ShowNotFound();
  void SelectKey(int key);
  // The vessel the last successful read gave.
  std::shared_ptr<AisShipEntry> lastFound_;
};

// The one instance, set by Application->CreateForm; null before.
extern TAisDbDlg* AisDbDlg;

}  // namespace kovren
