// The Qt runtime the text functions need.
//
// Qt 6 resolves and renders fonts only while a QGuiApplication exists (its
// font database belongs to the platform integration). The programs with a
// user interface create their application object at start-up, on the main
// thread, before anything is drawn; that object is then used from every
// thread.
//
// In processes without one (tests, benchmarks, console tools) the first
// text call makes it: a QGuiApplication on the "offscreen" platform (unless
// QT_QPA_PLATFORM names another), created on the process's main thread when
// the call comes from there, otherwise on a helper thread that stays parked
// for the rest of the process. It is never destroyed. A process that wants
// its own application object must create it before it draws any text.
// A process holding a QCoreApplication (no GUI) cannot draw text: the text
// functions then fail.
#pragma once

namespace kovren::gdi {

// Makes sure a QGuiApplication exists; true when one does. Thread-safe.
bool EnsureGraphicsRuntime();

// The GUI layer, when linked in, makes the application object itself (a
// widget application) so that text drawn before the first window does not
// leave the process with a plain QGuiApplication, on which no window can be
// made. The factory runs on the process's main thread only; called from
// another thread first, the runtime is made as described above.
using ApplicationFactory = void (*)();
void SetApplicationFactory(ApplicationFactory factory);

}  // namespace kovren::gdi
