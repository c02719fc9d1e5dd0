// fuzz-deps: routes
// RTZ route files come from other ECDIS, planning tools and the network:
// reading one (decoding, parsing, validation, conversion into the route
// record) must never crash or read outside the input, whatever it holds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "routes/RTZAcceptor_.h"
#include "routes/RTZManager.h"
#include "routes/RtzText_p.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RTZManager manager;
  static auto record = std::make_unique<R_typ>();
  const std::string text = rtz::DecodeDocumentText(std::string_view(reinterpret_cast<const char*>(data), size));
  xmlBStringContext context;
  context.AppendInput(text);
  RtzDocument doc = RTZ::RTZAcceptor_::Instance().AcceptRoute(context);
  if (!doc) {
    if (!context.errorFlag) __builtin_trap();
    return 0;
  }
  xmlBStringBuffer printed;
  doc->Print(printed, nullptr, nullptr, 0);
  if (manager.RTZtoRTYP(record.get(), &doc)) {
    if (record->count < 1 || record->count > kMaxRouteWaypoints) __builtin_trap();
    // What was read converts back.
    RtzDocument back;
    if (record->count > 1 && !manager.RTYPtoRTZ(record.get(), &back)) __builtin_trap();
  }
  return 0;
}
