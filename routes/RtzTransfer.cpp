#include "routes/RtzTransfer.h"

#include "platform/util/Text.h"

bool IsValidIPv4Address(std::string_view text) {
  const std::string t = kovren::util::Trim(text);
  if (t.size() > 15) return false;
  const auto parts = kovren::util::Split(t, '.');
  if (parts.size() != 4) return false;
  for (const std::string& p : parts) {
    if (p.empty() || p.size() > 3) return false;
    int v = 0;
    for (char c : p) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    if (v > 255) return false;
  }
  return true;
}
