// What the demo's device programs share: pointing a COM port of the demo
// folder's Ports.ini at the pseudo-terminal they opened.
#pragma once

#include <cstddef>
#include <string>

#include "platform/util/FileIo.h"

namespace kovren::demo {

// Ports.ini with the line of COM<port> replaced (or added) by the path.
inline bool PointPortAt(const std::string& portsIni, int port, const std::string& path) {
  std::string text;
  if (!kovren::util::ReadFileString(portsIni, text).ok()) return false;
  const std::string key = "COM" + std::to_string(port) + "=";
  std::string out;
  bool replaced = false;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(from, end - from);
    if (line.rfind(key, 0) == 0) {
      out += key + path + "\r\n";
      replaced = true;
    } else {
      out += line;
    }
    from = end;
  }
  if (!replaced) out += key + path + "\r\n";
  return kovren::util::WriteFileAtomic(portsIni, out).ok();
}

}  // namespace kovren::demo
