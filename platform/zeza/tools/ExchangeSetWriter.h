// Writes S-57 and S-63 exchange sets from cell files, in the plain layout
// and the distributors' layouts the chart loader recognises:
//
//   <root>/SERIAL.ENC (SERIAL.AIO for an AIO set; none for plain S-57)
//   <root>/ENC_ROOT/CATALOG.031        every file of ENC_ROOT listed, CRCs
//   <root>/ENC_ROOT/README.TXT
//   <root>/ENC_ROOT/<CELL>/<CELL>.000  (.001 ... the updates)
//   <root>/ENC_ROOT/<CELL>/S<CELL>.000 signature files (S-63)
//   <root>/ENC_ROOT/IHO.CRT            the SA certificate (S-63, optional)
//   <root>/PERMIT.TXT                  cell permits (S-63)
//   <root>/INFO/PRODUCTS.TXT, <root>/README.TXT
//   NavStick: INFO/NAVTOR/OpArea.GML, INFO/NAVTOR/InternalDB/ENCSync.db3
//   Nautisk:  INFO/NAUTISK/Master/, INFO/NAUTISK/Backup/
//   ChartCo:  INFO/CHARTCO/ (the root folder's name must hold "chartco")
//
// The S-63 form encrypts each file with a cell key, signs it with the data
// server key, whose key text the SA key signs, and writes permits for one
// HW_ID. The keys are the caller's: tests make them at run time; the
// program ships none.
#pragma once

#include <string>
#include <vector>

#include "platform/util/Result.h"
#include "platform/zeza/S63.h"

namespace kovren::zeza {

enum class ExchangeSetLayout { S57, S63, Aio, NavStick, Nautisk, ChartCo };

struct ExchangeSetCell {
  std::string name;                // "US4MD81M"
  std::vector<std::string> files;  // paths of the base cell and its updates, in order
  int edition = 1;
  double south = 0, west = 0, north = 0, east = 0;
};

struct ExchangeSetOptions {
  ExchangeSetLayout layout = ExchangeSetLayout::S57;
  std::string dataServer = "XX";
  std::string week = "WK50-26";
  std::string date = "20261217";
  std::string kind = "BASE";
  int setNumber = 1, setCount = 1;  // SERIAL.ENC's set number of how many
  // An UPDATE medium's BASE media, as "WK40-26 1/2" (INFO/PRODUCTS.TXT).
  std::vector<std::string> baseMedia;
  // S-63: all of these are needed.
  const s63::DsaKeyPair* dataServerKey = nullptr;
  const s63::DsaKeyPair* saKey = nullptr;
  std::string saCertificatePem;  // written as ENC_ROOT/IHO.CRT when given
  s63::HwId hwId{};
  std::string permitExpiry = "20991231";
  s63::CellKey cellKey{0x11, 0x22, 0x33, 0x44, 0x55};
  // Cells left without a signature file (tests of a damaged set).
  std::vector<std::string> unsignedCells;
};

struct ExchangeSetReport {
  std::string root;
  std::string encRoot;
  int cellFiles = 0;
};

// Writes the set into `root` (made when missing; must not hold a set yet).
util::Result<ExchangeSetReport> WriteExchangeSet(const std::string& root, const std::vector<ExchangeSetCell>& cells,
                                                 const ExchangeSetOptions& options);

}  // namespace kovren::zeza
