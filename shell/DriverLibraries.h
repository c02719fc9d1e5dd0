// The driver libraries the main program loads by name at start-up: the
// operator panel driver ("tfkb.dll": keyboard panel, trackball panel and
// camera, two compact keyboards with lamps), the event log ("TroskELog.dll")
// and the name-base link ("XNAME.DLL"). Every entry is optional; a missing
// library or entry switches off the feature it serves, without a message.
//
// Threads: bound and read on the main thread. The panel driver's
// put-string entry is also called from the display output thread, under the
// panel-string lock (sensors/DisplayControl.h).
#pragma once

#include "platform/win/EventLogLibrary.h"
#include "platform/win/NameBaseLibrary.h"
#include "platform/win/PanelDriverLibrary.h"

namespace kovren {

extern win::PanelDriverLibrary PanelDriver;
extern win::EventLogLibrary EventLog;
extern win::NameBaseLibrary NameBaseLink;

// Which panels are in use. The keyboard panel (_TFKB) and the two compact
// keyboards (_TKKB, _TKKB2) start in use and are switched off when their
// entries are missing; the trackball panel (_TNN3) starts off and is
// switched on when the driver offers _TNN3PutCmd. "Load initials" checks
// the panels' status later.
extern bool KeyboardPanelInUse;
extern bool CompactKeyboardInUse;
extern bool CompactKeyboard2InUse;
extern bool TrackballPanelInUse;
// The name-base link is available: the library offers _TPutLimit,
// _TPut_Cursor, _TPutWPos, _TGetMark and _TGetActive.
extern bool NameBaseLinked;

// Loads and binds the three libraries in the order name-base link, event
// log, panel driver, and sets the flags above. With the name-base link
// available it calls _TPutWPos(0, 18) once.
void BindDriverLibraries();

}  // namespace kovren
