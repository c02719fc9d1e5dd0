// MakeExchangeSet: writes an exchange set from cell files.
//
//   MakeExchangeSet [--layout s57|s63|aio|navstick|nautisk|chartco]
//                   [--hwid <10 hex digits>] <root> <cell folder or .000 file>...
//
// A cell folder gives every "<NAME>.000" in it with the updates beside it.
// The S-63 layouts need keys: the program makes a throwaway SA and data
// server key pair for this one set and writes what a station needs to open
// it (IHO.CRT, HW_ID.TXT) into "<root>-station/". They are test keys of no
// scheme; real sets come from a data server.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "platform/util/FileIo.h"
#include "platform/zeza/tools/ExchangeSetWriter.h"

using namespace kovren;
using namespace kovren::zeza;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: MakeExchangeSet [--layout s57|s63|aio|navstick|nautisk|chartco] [--hwid HEX10] "
               "<root> <cell folder or .000 file>...\n");
  return 2;
}

// The base cell and its updates (.001, .002, ... without a gap).
ExchangeSetCell CellOf(const std::filesystem::path& base) {
  ExchangeSetCell c;
  c.name = base.stem().string();
  c.files.push_back(base.string());
  for (int u = 1; u < 1000; ++u) {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".%03d", u);
    auto p = base;
    p.replace_extension(ext);
    if (!std::filesystem::exists(p)) break;
    c.files.push_back(p.string());
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  static const std::map<std::string, ExchangeSetLayout> layouts = {
      {"s57", ExchangeSetLayout::S57},           {"s63", ExchangeSetLayout::S63},
      {"aio", ExchangeSetLayout::Aio},           {"navstick", ExchangeSetLayout::NavStick},
      {"nautisk", ExchangeSetLayout::Nautisk},   {"chartco", ExchangeSetLayout::ChartCo}};
  ExchangeSetOptions o;
  std::string hwid = "0000000000";
  int i = 1;
  for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    std::string opt = argv[i];
    if (opt == "--layout" && layouts.count(argv[i + 1])) o.layout = layouts.at(argv[i + 1]);
    else if (opt == "--hwid") hwid = argv[i + 1];
    else return Usage();
  }
  if (argc - i < 2) return Usage();
  auto id = s63::ParseHwId(hwid);
  if (!id) {
    std::fprintf(stderr, "--hwid: ten hexadecimal digits expected\n");
    return 2;
  }
  o.hwId = *id;
  std::string root = argv[i++];
  std::vector<ExchangeSetCell> cells;
  for (; i < argc; ++i) {
    std::filesystem::path p = argv[i];
    if (std::filesystem::is_directory(p)) {
      for (const auto& e : std::filesystem::directory_iterator(p))
        if (e.path().extension() == ".000") cells.push_back(CellOf(e.path()));
    } else {
      cells.push_back(CellOf(p));
    }
  }
  s63::DsaKeyPair sa, ds;
  if (o.layout != ExchangeSetLayout::S57) {
    auto a = s63::DsaKeyPair::Generate(512), d = s63::DsaKeyPair::Generate(512);
    if (!a || !d) {
      std::fprintf(stderr, "key generation failed\n");
      return 1;
    }
    sa = std::move(a).value();
    ds = std::move(d).value();
    o.saKey = &sa;
    o.dataServerKey = &ds;
    auto pem = sa.SelfSignedCertificatePem("Test scheme administrator (not IHO)", 3650);
    if (!pem) return 1;
    o.saCertificatePem = *pem;
    std::filesystem::create_directories(root + "-station");
    if (!util::WriteFileAtomic(root + "-station/IHO.CRT", *pem) ||
        !util::WriteFileAtomic(root + "-station/HW_ID.TXT", s63::HwIdText(o.hwId) + "\r\n")) {
      std::fprintf(stderr, "%s-station: cannot be written\n", root.c_str());
      return 1;
    }
  }
  auto r = WriteExchangeSet(root, cells, o);
  if (!r) {
    std::fprintf(stderr, "%s\n", r.error().c_str());
    return 1;
  }
  std::printf("%s: %d cell files\n", root.c_str(), r->cellFiles);
  return 0;
}
