// S-63 exchange sets for the chart loader's tests: small synthetic cells,
// a test-only scheme administrator and data server key pair made at run
// time, permits for the station's HW_ID, and ways to spoil one cell each
// (a changed byte, no signature file, a key the SA never signed, a permit
// for another station, an expired permit).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/util/FileIo.h"
#include "platform/zeza/S63.h"
#include "platform/zeza/tools/ExchangeSetWriter.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::testsets {

namespace s63 = zeza::s63;

inline const s63::HwId kStationHwId{0x12, 0x34, 0x56, 0x78, 0x9A};

struct S63TestKeys {
  s63::DsaKeyPair sa, ds, stranger;
  std::string saPem;
};

inline const S63TestKeys& Keys() {
  static const S63TestKeys* k = [] {
    auto* t = new S63TestKeys;
    t->sa = s63::DsaKeyPair::Generate(512).value();
    t->ds = s63::DsaKeyPair::Generate(512).value();
    t->stranger = s63::DsaKeyPair::Generate(512).value();
    t->saPem = t->sa.SelfSignedCertificatePem("Test SA", 365).value();
    return t;
  }();
  return *k;
}

// A cell of one coverage area and one depth area, named `name`, and its
// update 1, which deletes the depth area.
inline zeza::ExchangeSetCell MakeCell(const std::filesystem::path& folder, const std::string& name, double lon) {
  std::filesystem::create_directories(folder);
  char text[512];
  std::snprintf(text, sizeof text,
                "cell %s scale=22000 edition=3 issue=20261201\n"
                "M_COVR area %.2f,59.06 %.2f,59.06 %.2f,59.12 %.2f,59.12 CATCOV=1 id=1\n"
                "DEPARE area %.2f,59.06 %.2f,59.06 %.2f,59.12 %.2f,59.12 DRVAL1=5 DRVAL2=10 id=2\n"
                "update 1 issue=20261210\n"
                "delete 2\n",
                name.c_str(), lon, lon + 0.1, lon + 0.1, lon, lon, lon + 0.1, lon + 0.1, lon);
  auto w = zeza::tools::WriteS57Cells(text, folder.string());
  EXPECT_TRUE(w.ok()) << (w.ok() ? "" : w.error());
  zeza::ExchangeSetCell c;
  c.name = name;
  if (w.ok()) c.files = *w;
  c.edition = 3;
  c.south = 59.06, c.west = lon, c.north = 59.12, c.east = lon + 0.1;
  return c;
}

inline zeza::ExchangeSetOptions S63Options(bool saCertificateOnMedium) {
  zeza::ExchangeSetOptions o;
  o.layout = zeza::ExchangeSetLayout::S63;
  o.dataServer = "XX";
  o.dataServerKey = &Keys().ds;
  o.saKey = &Keys().sa;
  if (saCertificateOnMedium) o.saCertificatePem = Keys().saPem;
  o.hwId = kStationHwId;
  return o;
}

inline void AppendLine(const std::string& path, const std::string& line) {
  std::ofstream(path, std::ios::app | std::ios::binary) << line << "\r\n";
}

// The ways of spoiling one cell of a written set.
inline void TamperByte(const std::string& cellFile) {
  std::string bytes;
  ASSERT_TRUE(util::ReadFileString(cellFile, bytes).ok());
  bytes[bytes.size() / 2] ^= 0x01;
  std::ofstream(cellFile, std::ios::binary | std::ios::trunc) << bytes;
}

inline void SignWithUnsignedKey(const std::string& cellFile) {
  std::string bytes;
  ASSERT_TRUE(util::ReadFileString(cellFile, bytes).ok());
  const std::string sig = (std::filesystem::path(cellFile).parent_path() /
                           s63::SignatureFileName(std::filesystem::path(cellFile).filename().string()))
                              .string();
  std::ofstream(sig, std::ios::binary | std::ios::trunc)
      << s63::MakeSignatureFile(bytes, Keys().stranger, Keys().stranger);
}

// A permit line for `cell` that counts over the set's own (the last wins).
inline void OverridePermit(const std::string& setRoot, const std::string& cell, const std::string& expiry,
                           const s63::HwId& hwId) {
  const s63::CellKey key{0x11, 0x22, 0x33, 0x44, 0x55};  // the writer's default cell key
  AppendLine(setRoot + "/PERMIT.TXT", s63::MakeCellPermit(cell, expiry, key, key, hwId) + ",0,3,XX,test");
}

}  // namespace kovren::testsets
