// Numbered messages: error and warning boxes whose text the current language
// file supplies, found by the box's caption (the file's section) and a
// number (the key, in decimal). A message with the stop icon is fatal: the
// program's periodic work stops, and after the box the exit command runs.
//
// What the message needs of the program around it (the splash, the mouse
// position, the main window's timers, the exit command, the language
// chosen) comes through LngMessageHooks, installed by the main window. Without
// hooks the box is shown alone, from "english.lng".
//
// Threads: main thread only (the box runs the message loop).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kovren {

struct LngMessageHooks {
  // The language file's name in the program folder ("norsk.lng"); empty or
  // unset means "english.lng".
  std::function<std::string()> languageFileName;
  // Before every box: frees the splash and moves the mouse cursor near the
  // main window's centre.
  std::function<void()> beforeBox;
  // Before a fatal box: switches the main window's timers off and sets the
  // start-up failed flag.
  std::function<void()> stopForFatal;
  // After a fatal box: runs the exit command with no sender.
  std::function<void()> afterFatalBox;
};

// Installs the hooks (an empty struct removes them).
void SetLngMessageHooks(LngMessageHooks hooks);

// The text of message `number` under `caption` in the language file at
// `path`: the key's value, else "Error:" followed by the number (a missing
// file, section or key; a negative number keeps its minus sign).
std::string LngMessageText(const std::string& path, const std::string& caption, int32_t number);

// The language file in use: the hook's name (else "english.lng") in the
// program folder.
std::string LanguageFilePath();

// The box icons with a meaning here (Windows values).
inline constexpr int kLngIconStop = 16;
inline constexpr int kLngIconWarning = 48;

// Shows message `number` of section `caption` in a box with that caption,
// an OK button and the icon. Icon 16 (stop): the timers stop first, the box
// is system-modal, and the exit command runs after it. Any other icon: a
// task-modal box, then the call returns.
void ShowLngMessage(const std::string& caption, int32_t number, int icon);

}  // namespace kovren
