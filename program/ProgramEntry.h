// The entry of the main program: refuses a second copy and a start while
// the setup program runs, prepares the application, shows the splash
// (unless the command line holds /NOSPLASH), creates the main window and
// every dialog form in their fixed order, and runs the message loop; the
// start-up itself runs from the main window's 1 s timer.
//
// An exception raised while "Load initials" applies the stored settings
// (SettingsLoadErrorState 99) means those settings cannot be used: the box
// "Corrupted setup parameters" asks for a restart and the settings block
// file is moved aside to dta4.res.bad (kept for recovery, not deleted), so
// the next start uses the defaults.
//
// Threads: main thread only.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace kovren {

// The program entry; the whole command line as one text. Returns 0 in
// every case: a copy started while another runs for the same user ends at
// once without showing anything (its diagnostic output says why). The
// caller then runs Application->Finalize().
int WinMain(const std::string& commandLine);

// The command line asks for no splash: it holds "/NOSPLASH" in any letter
// case, anywhere.
bool CommandLineAsksNoSplash(std::string_view commandLine);

// Creates the forms through the application object, main window first, in
// the program's order.
void CreateProgramForms();

// The handlers the entry installs: the shell's message boxes, the settings
// save's hooks, what the settings code must know of the forms, and the
// application's exception handler (HandleEntryException for settings that
// cannot be applied, the standard box otherwise).
void InstallProgramHandlers();

// The temporary files of crash-safe writes (see WriteFileAtomic) that a
// kill between their making and their renaming left in the program folder
// and the data folders it writes into: removed when their writer is gone,
// each removal and each failure written to the diagnostic output. The
// entry does this once no other copy runs, before anything is written.
void RemoveInterruptedWrites();

// What the entry does with an exception that reached it: in state 99 the
// "Corrupted setup parameters" box and the block file moved aside; else the
// standard exception box. True when the settings could not be applied (the
// program must end).
bool HandleEntryException(const std::exception& e);

}  // namespace kovren
