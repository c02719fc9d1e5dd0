// MakeDemoChartMedium <demo folder>
//
// What a configured station has for its chart loader, made for the demo's
// test scheme: the scheme administrator's certificate installed and
// trusted in the folder's S63SYS (with the station's HW_ID), and an S-63
// chart medium to load in the drive folder ChartMedia/DEMO_S63 (the cell
// XX5DEMO2 west of the demo chart, encrypted and signed, with its permit
// for this station); the loader opens on that folder ([Options]
// latest_chart_load_path). The scheme's keys are made here, for this
// folder only; the program ships none. A folder that has the medium
// already is left as it is.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "charts/S63Manager.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/zeza/S63.h"
#include "platform/zeza/tools/ExchangeSetWriter.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace fs = std::filesystem;
using namespace kovren;
namespace s63 = zeza::s63;

namespace {

constexpr const char* kCell =
    "cell XX5DEMO2 scale=22000 edition=1 issue=20261201 agency=550 usage=5 comment=\"Synthetic medium cell\"\n"
    "M_COVR area 10.50,59.06 10.60,59.06 10.60,59.12 10.50,59.12 CATCOV=1 id=1\n"
    "DEPARE area 10.50,59.06 10.60,59.06 10.60,59.12 10.50,59.12 DRVAL1=10 DRVAL2=20 id=2\n"
    "DEPCNT line 10.52,59.07 10.58,59.07 10.58,59.11 10.52,59.11 10.52,59.07 VALDCO=10 id=3\n";

// The demo station's HW_ID.
constexpr s63::HwId kDemoHwId{0x44, 0x45, 0x4D, 0x4F, 0x31};

int Fail(const std::string& what) {
  std::fprintf(stderr, "MakeDemoChartMedium: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: MakeDemoChartMedium <demo folder>");
  const fs::path folder = fs::absolute(argv[1]);
  const fs::path medium = folder / "ChartMedia" / "DEMO_S63";
  std::error_code ec;
  if (fs::exists(medium / "SERIAL.ENC", ec)) return 0;

  // The scheme's keys are 512-bit DSA keys, as its certificates carry.
  auto sa = s63::DsaKeyPair::Generate(512);
  if (!sa) return Fail("no scheme administrator key: " + sa.error());
  auto ds = s63::DsaKeyPair::Generate(512);
  if (!ds) return Fail("no data server key: " + ds.error());
  auto pem = sa->SelfSignedCertificatePem("Kovren demo scheme administrator", 365);
  if (!pem) return Fail("no certificate: " + pem.error());

  // The station: its HW_ID, and the certificate installed and trusted.
  const fs::path sys = folder / "S63SYS";
  fs::create_directories(sys, ec);
  if (!util::WriteFileAtomic((sys / "HW_ID.TXT").string(), s63::HwIdText(kDemoHwId) + "\r\n").ok())
    return Fail("HW_ID.TXT not written");
  const fs::path certificate = folder / "ChartMedia" / "IHO.CRT";
  fs::create_directories(certificate.parent_path(), ec);
  if (!util::WriteFileAtomic(certificate.string(), *pem).ok()) return Fail(certificate.string() + " not written");
  S63Manager manager(sys.string());
  if (manager.Init() != 0) return Fail("the chart system folder " + sys.string() + " does not open");
  std::string name, message;
  if (!manager.InstallCertificate(certificate.string(), name, message)) return Fail(message);
  if (!manager.TrustCertificate(name, message)) return Fail(message);

  // The medium.
  fs::create_directories(folder / "ChartMedia" / "cells", ec);
  auto files = zeza::tools::WriteS57Cells(kCell, (folder / "ChartMedia" / "cells").string());
  if (!files) return Fail("the medium's cell: " + files.error());
  zeza::ExchangeSetCell cell;
  cell.name = "XX5DEMO2";
  cell.files = *files;
  cell.edition = 1;
  cell.south = 59.06, cell.west = 10.50, cell.north = 59.12, cell.east = 10.60;
  zeza::ExchangeSetOptions o;
  o.layout = zeza::ExchangeSetLayout::S63;
  o.dataServer = "XX";
  o.dataServerKey = &*ds;
  o.saKey = &*sa;
  o.saCertificatePem = *pem;
  o.hwId = kDemoHwId;
  auto set = zeza::WriteExchangeSet(medium.string(), {cell}, o);
  if (!set) return Fail("the medium: " + set.error());
  fs::remove_all(folder / "ChartMedia" / "cells", ec);

  util::TIniFile settings((folder / "Pelagrin.ini").string());
  settings.WriteString("Options", "latest_chart_load_path", medium.string());
  std::printf("MakeDemoChartMedium: %s, certificate %s trusted\n", medium.string().c_str(), name.c_str());
  return 0;
}
