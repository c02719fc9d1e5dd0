// MakeOverlayCells [--database <name>] <description file> <output folder>
// Writes the overlay cells a description names (see OverlayCellWriter.h).
// With --database, the folder is then built as an exchange set into the
// SENC database <name> under the SDK's geodatabase root (the SDK
// configuration: NAVTOR_SDK_CONFIG or NavtorSDK/sdk_config.xml of the
// program folder), e.g. "AIO", the overlay's database.
#include <cstdio>
#include <string>

#include "platform/navtor/SencBuilder.h"
#include "platform/navtor/tools/OverlayCellWriter.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"

namespace {

// Prints the builder's messages.
class Listener final : public sdk::SDKObject<sdk::gdb::senc::ISENCBuilderEvents> {
 public:
  sdk::SDKResult OnProgress(const sdk::gdb::senc::SENCProgress*, bool* cancel) override {
    if (cancel) *cancel = false;
    return sdk::SDK_OK;
  }
  sdk::SDKResult OnMessage(uint32_t, sdk::SDKResult code, bool error,
                           const sdk::SDKString* text) override {
    std::fprintf(stderr, "%s%s (0x%08X)\n", error ? "error: " : "",
                 kovren::util::Utf16ToUtf8(sdk::SDKStringText(text)).c_str(),
                 static_cast<unsigned>(code));
    return sdk::SDK_OK;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string database;
  int first = 1;
  if (argc == 5 && std::string(argv[1]) == "--database") {
    database = argv[2];
    first = 3;
  }
  if (argc - first != 2) {
    std::fprintf(stderr, "usage: %s [--database <name>] <description file> <output folder>\n", argv[0]);
    return 2;
  }
  std::string text;
  if (!kovren::util::ReadFileString(argv[first], text)) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[first]);
    return 1;
  }
  auto r = sdk::tools::WriteOverlayCells(text, argv[first + 1]);
  if (!r) {
    std::fprintf(stderr, "%s: %s\n", argv[first], r.error().c_str());
    return 1;
  }
  for (const std::string& p : r.value()) std::printf("%s\n", p.c_str());
  if (database.empty()) return 0;
  sdk::SDKRefPtr<sdk::gdb::senc::ISENCBuilder> builder;
  if (sdk::SDKFailed(sdk::SDKCreateInstance(sdk::gdb::senc::kSencBuilderCID, builder)) || !builder) {
    std::fprintf(stderr, "the SENC builder cannot be made\n");
    return 1;
  }
  sdk::SDKStringHandler source(kovren::util::Utf8ToUtf16(argv[first + 1])),
      name(std::string_view(database.c_str()));
  auto listener = sdk::SDKMakeRef<Listener>();
  const sdk::SDKResult built = builder->Build(source.Get(), 1, name.Get(), listener.Get());
  if (sdk::SDKFailed(built)) {
    std::fprintf(stderr, "database %s not built (0x%08X)\n", database.c_str(),
                 static_cast<unsigned>(built));
    return 1;
  }
  std::printf("database %s built\n", database.c_str());
  return 0;
}
