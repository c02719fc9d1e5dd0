#include "shell/ShellMessages.h"

#include <utility>

#include "platform/util/DebugOutput.h"

namespace kovren {

namespace {
ShellMessageHandler& Handler() {
  static ShellMessageHandler handler;
  return handler;
}
}  // namespace

void SetShellMessageHandler(ShellMessageHandler handler) { Handler() = std::move(handler); }

void ShowShellMessage(const std::string& text, const std::string& caption, uint32_t flags) {
  util::OutputDebugString("<" + caption + "> " + text);
  if (Handler()) Handler()(text, caption, flags);
}

}  // namespace kovren
