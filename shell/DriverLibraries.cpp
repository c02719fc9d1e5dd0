#include "shell/DriverLibraries.h"

namespace kovren {

win::PanelDriverLibrary PanelDriver;
win::EventLogLibrary EventLog;
win::NameBaseLibrary NameBaseLink;

bool KeyboardPanelInUse = true;
bool CompactKeyboardInUse = true;
bool CompactKeyboard2InUse = true;
bool TrackballPanelInUse = false;
bool NameBaseLinked = false;

void BindDriverLibraries() {
  NameBaseLink = win::NameBaseLibrary::Load("XNAME.DLL");
  NameBaseLinked = NameBaseLink.Linked();
  if (NameBaseLinked) NameBaseLink.TPutWPos(0, 18);

  EventLog = win::EventLogLibrary::Load("TroskELog.dll");

  PanelDriver = win::PanelDriverLibrary::Load("tfkb.dll");
  if (!PanelDriver.Loaded()) {
    KeyboardPanelInUse = false;
    CompactKeyboardInUse = false;
    CompactKeyboard2InUse = false;
    return;
  }
  TrackballPanelInUse = PanelDriver.TNN3PutCmd != nullptr;
  if (!PanelDriver.TKKBGetStat) CompactKeyboardInUse = false;
  if (!PanelDriver.TKKB2GetStat) CompactKeyboard2InUse = false;
}

}  // namespace kovren
