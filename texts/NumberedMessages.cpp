/*
 * Turns a caption and a number into a message box in the current language. The file path is worked
 * out afresh for each message, so another file name from the hook counts from the next box on. The
 * text is read first, then the hooks and the box run in a fixed order that depends on the icon.
 */
#include "texts/NumberedMessages.h"

#include <utility>

#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/vcl/WinUser.h"

namespace kovren {

namespace {
LngMessageHooks& Hooks() {
  static LngMessageHooks hooks;
  return hooks;
}
}  // namespace

void SetLngMessageHooks(LngMessageHooks hooks) { Hooks() = std::move(hooks); }

std::string LngMessageText(const std::string& path, const std::string& caption, int32_t number) {
  const std::string key = std::to_string(number);
  return util::TIniFile(path).ReadString(caption, key, "Error:" + key);
}

std::string LanguageFilePath() {
  const LngMessageHooks& hooks = Hooks();
  std::string name = hooks.languageFileName ? hooks.languageFileName() : std::string();
  if (name.empty()) name = "english.lng";
  return util::ProgramPath(name);
}

void ShowLngMessage(const std::string& caption, int32_t number, int icon) {
  // Copied: a hook may replace the hooks (the exit command tears the main
  // window down).
  const LngMessageHooks hooks = Hooks();
  // Read before any hook runs, so the hooks cannot change which file this message comes from.
  const std::string text = LngMessageText(LanguageFilePath(), caption, number);

  if (hooks.beforeBox) hooks.beforeBox();
  const UINT style = static_cast<UINT>(icon) | MB_OK | MB_TOPMOST;
  if (icon == kLngIconStop) {
    // The box runs a message loop that would go on delivering timer messages, so the timers must
    // be off before it opens.
    if (hooks.stopForFatal) hooks.stopForFatal();
    MessageBox(0, text, caption, style | MB_SYSTEMMODAL);
    if (hooks.afterFatalBox) hooks.afterFatalBox();
    return;
  }
  MessageBox(0, text, caption, style | MB_TASKMODAL);
}

}  // namespace kovren
