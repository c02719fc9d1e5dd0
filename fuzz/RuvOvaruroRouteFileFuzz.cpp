// fuzz-deps: links
// RuvOvaruro's route files come from another program: any bytes are read
// with the size and nesting limits, checked, and a document that passes
// gives a file name of letters, digits, '-' and '_' only; the standard
// values and a merge of the document with itself never throw out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "links/KinderManager.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kovren::KinderManager* link = new kovren::KinderManager();
  Json::Value doc;
  if (!kovren::ParseBoundedJson(std::string(reinterpret_cast<const char*>(data), size), kovren::kMaxRouteFileBytes, doc))
    return 0;
  if (!link->ValidateRouteDocument(doc)) return 0;
  std::string name;
  Check(link->GetDocumentFilePath(doc, name, false));
  Check(name.size() > 6 && name.compare(name.size() - 6, 6, ".route") == 0);
  for (size_t i = 0; i + 6 < name.size(); ++i) {
    const char c = name[i];
    Check((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_');
  }
  Json::Value copy = doc;
  link->ComputeStandardValues(copy);
  link->MergeStoredRoute(copy, doc);
  link->TakeLastError();
  return 0;
}
