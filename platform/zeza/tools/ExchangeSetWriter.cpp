// Exchange-set writer (see ExchangeSetWriter.h).
#include "platform/zeza/tools/ExchangeSetWriter.h"

#include <filesystem>

#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/ExchangeCatalogue.h"
#include "platform/zeza/ExchangeSetFiles.h"

namespace kovren::zeza {

using util::MakeError;
using util::Result;

namespace {

Result<void> Write(const std::string& path, std::string_view bytes) {
  if (!util::ForceFolders(util::ParentFolder(path))) return MakeError(path + ": folder cannot be made");
  auto r = util::WriteFileAtomic(path, bytes);
  if (!r) return MakeError(path + ": " + r.message);
  return {};
}

bool IsS63(ExchangeSetLayout l) { return l != ExchangeSetLayout::S57; }

// The vendor's marker files and folders.
Result<void> WriteLayoutMarks(const std::string& root, ExchangeSetLayout layout) {
  switch (layout) {
    case ExchangeSetLayout::NavStick:
      if (auto r = Write(root + "/INFO/NAVTOR/OpArea.GML", "<gml:FeatureCollection/>\r\n"); !r) return r;
      return Write(root + "/INFO/NAVTOR/InternalDB/ENCSync.db3", "");
    case ExchangeSetLayout::Nautisk:
      if (!util::ForceFolders(root + "/INFO/NAUTISK/Master") || !util::ForceFolders(root + "/INFO/NAUTISK/Backup"))
        return MakeError(root + ": INFO/NAUTISK folders cannot be made");
      return {};
    case ExchangeSetLayout::ChartCo:
      if (!util::ForceFolders(root + "/INFO/CHARTCO")) return MakeError(root + ": INFO/CHARTCO cannot be made");
      return {};
    default:
      return {};
  }
}

}  // namespace

Result<ExchangeSetReport> WriteExchangeSet(const std::string& root, const std::vector<ExchangeSetCell>& cells,
                                           const ExchangeSetOptions& o) {
  ExchangeSetReport report;
  report.root = root;
  report.encRoot = root + "/ENC_ROOT";
  if (util::FindPathNoCase(report.encRoot + "/CATALOG.031")) return MakeError(root + ": holds an exchange set already");
  const bool s63 = IsS63(o.layout);
  if (s63 && (!o.dataServerKey || !o.saKey)) return MakeError("an S-63 set needs the data server and SA keys");

  std::vector<CatalogueEntry> catalogue(1);
  catalogue[0].file = "CATALOG.031";
  catalogue[0].implementation = "ASC";
  std::string permits = ":DATE " + o.date + " 00:00\r\n:VERSION 2\r\n:ENC\r\n";
  ProductsFile products;
  products.date = o.date + " 00:00";
  products.version = "2";
  products.baseMedia = o.baseMedia;

  for (const auto& cell : cells) {
    for (const auto& file : cell.files) {
      std::string bytes;
      if (!util::ReadFileString(file, bytes).ok()) return MakeError(file + ": cannot be read");
      std::string name = util::FileNameOf(file);
      std::string rel = cell.name + "/" + name;
      if (s63) {
        auto enc = s63::EncryptCell(bytes, name, o.cellKey);
        if (!enc) return MakeError(file + ": " + enc.error());
        bytes = std::move(*enc);
        bool sign = std::find(o.unsignedCells.begin(), o.unsignedCells.end(), cell.name) == o.unsignedCells.end();
        if (sign) {
          std::string sig = s63::MakeSignatureFile(bytes, *o.dataServerKey, *o.saKey);
          std::string sigRel = cell.name + "/" + s63::SignatureFileName(name);
          if (auto r = Write(report.encRoot + "/" + sigRel, sig); !r) return MakeError(r.error());
          CatalogueEntry se;
          se.file = cell.name + "\\" + s63::SignatureFileName(name);
          se.implementation = "TXT";
          se.crc = CatalogueCrcOfFile(report.encRoot + "/" + sigRel);
          catalogue.push_back(se);
        }
      }
      if (auto r = Write(report.encRoot + "/" + rel, bytes); !r) return MakeError(r.error());
      CatalogueEntry e;
      e.file = cell.name + "\\" + name;
      e.longName = cell.name;
      e.implementation = "BIN";
      e.southLat = cell.south;
      e.westLon = cell.west;
      e.northLat = cell.north;
      e.eastLon = cell.east;
      e.crc = CatalogueCrcOfFile(report.encRoot + "/" + rel);
      catalogue.push_back(e);
      ++report.cellFiles;
    }
    if (s63)
      permits += s63::MakeCellPermit(cell.name, o.permitExpiry, o.cellKey, o.cellKey, o.hwId) + ",0," +
                 std::to_string(cell.edition) + "," + o.dataServer + ",\r\n";
    ProductEntry p;
    p.cell = cell.name;
    p.edition = cell.edition;
    p.update = cell.files.empty() ? 0 : static_cast<int>(cell.files.size()) - 1;
    p.issueDate = o.date;
    p.updateApplicationDate = o.date;
    p.south = cell.south;
    p.west = cell.west;
    p.north = cell.north;
    p.east = cell.east;
    products.cells.push_back(p);
  }

  std::string readme = "Exchange set of " + std::to_string(cells.size()) + " cells, " + o.date + ".\r\n";
  if (auto r = Write(report.encRoot + "/README.TXT", readme); !r) return MakeError(r.error());
  CatalogueEntry readmeEntry;
  readmeEntry.file = "README.TXT";
  readmeEntry.implementation = "TXT";
  readmeEntry.crc = CatalogueCrcOfFile(report.encRoot + "/README.TXT");
  catalogue.push_back(readmeEntry);
  if (s63 && !o.saCertificatePem.empty()) {
    if (auto r = Write(report.encRoot + "/IHO.CRT", o.saCertificatePem); !r) return MakeError(r.error());
    CatalogueEntry c;
    c.file = "IHO.CRT";
    c.implementation = "TXT";
    catalogue.push_back(c);
  }
  if (auto r = Write(report.encRoot + "/CATALOG.031", WriteCatalogue031(catalogue)); !r) return MakeError(r.error());
  if (auto r = Write(root + "/INFO/PRODUCTS.TXT", WriteProductsFile(products)); !r) return MakeError(r.error());
  if (auto r = Write(root + "/README.TXT", readme); !r) return MakeError(r.error());
  if (s63) {
    SerialFile serial{o.dataServer, o.week, o.date, o.kind, "02.00", o.setNumber, o.setCount};
    std::string serialName = o.layout == ExchangeSetLayout::Aio ? "SERIAL.AIO" : "SERIAL.ENC";
    if (auto r = Write(root + "/" + serialName, WriteSerialFile(serial)); !r) return MakeError(r.error());
    if (auto r = Write(root + "/PERMIT.TXT", permits); !r) return MakeError(r.error());
  }
  if (auto r = WriteLayoutMarks(root, o.layout); !r) return MakeError(r.error());
  return report;
}

}  // namespace kovren::zeza
