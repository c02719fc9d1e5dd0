// fuzz-deps: charts
// Key texts and certificates come from chart media and from people: the
// key text parser and the certificate reader must take any bytes, keep to
// their bounds, and either take a whole key or leave the entry as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charts/S63Manager.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kovren::S63_PublicKey key;
  key.P = "old";
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int r = key.ParseKeyText(text);
  if (r == 0) {
    // A taken key has every part, each of at most 128 bytes, and writes
    // back as a text that reads as the same key.
    Check(!key.P.empty() && !key.Q.empty() && !key.G.empty() && !key.Y.empty());
    Check(key.P.size() <= 128 && key.Q.size() <= 128 && key.G.size() <= 128 && key.Y.size() <= 128);
    std::vector<std::string> lines;
    key.WriteKeyText(lines);
    std::string again;
    for (const auto& l : lines) again += l + "\n";
    kovren::S63_PublicKey back;
    Check(back.ParseKeyText(again) == 0);
    Check(back.P == key.P && back.Q == key.Q && back.G == key.G && back.Y == key.Y);
  } else {
    Check(r < 0);
    Check(key.P == "old" && key.Q.empty());
  }
  kovren::S63_PublicKey cert;
  const int c = cert.ReadCertificateBytes(std::vector<uint8_t>(data, data + size));
  Check(c == 0 || c < 0);
  if (c == 0) Check(cert.P.size() == 64 && cert.Q.size() == 20 && cert.Valid);
  return 0;
}
