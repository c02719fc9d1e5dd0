// The analysis of an S-63 exchange set (a chart medium): what the serial
// file, the catalogue and the product list say, which files are there with
// the catalogue's CRC, which carry a signature file, which certificate
// confirms the data server keys of the signatures, and the confidence of
// authenticity that follows.
//
// Confidence of authenticity (a score; below 4 is low, above 3 medium,
// above 5 high):
//   +1  the serial file and the catalogue were read and list cell files
//   +1  every file the catalogue lists is on the medium with its CRC
//   +1  every cell file has a signature file that reads
//   +3  every data server key is signed by the SA certificate of the
//       store, loaded and trusted (+1 while it is not yet trusted)
//   +2  else every key is signed by another trusted certificate of the
//       store
// A key that only a certificate carried on the medium confirms adds
// nothing, and the score stays below 4 whenever a signature file is
// missing or some key is confirmed by no certificate of the store.
//
// Threads: any; the record is a value (the loading thread gets a copy).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "charts/S63Manager.h"

namespace kovren {

// One file of the medium's catalogue.
struct S63_Cell {
  std::string FileName;  // "US4MD81M.000"
  std::string Path;      // on the medium; empty when it is missing
  int Edition = -1;
  int Update = -1;  // the extension's number
  // A base file that stands alone for a cell whose product entry gives an
  // update number (a re-issue): that number; else 0.
  int ReissueUpdate = 0;
  double IssueDate = 0;
  double UpdateApplicationDate = 0;
  bool IssueDateNotGiven = true;
  bool UpdateApplicationDateNotGiven = true;
  bool Skip = false;  // left out of the import and counted as skipped
  bool IsBase() const { return Update == 0; }
  std::string CellName() const { return FileName.substr(0, FileName.find('.')); }
};

struct S63_CD {
  std::string Folder;             // the folder analysed
  std::string ReadmeFile;         // README.TXT, empty when none
  std::string ExchangeSetFolder;  // the catalogue's folder (ENC_ROOT)
  std::string SerialFile;         // SERIAL.ENC (or SERIAL.AIO)
  std::string ProductsFile;       // INFO/PRODUCTS.TXT, empty when none
  std::string DataServer;         // two letters
  std::string Issue;              // the serial file's week, "WK50-26"
  std::string KindText;           // "BASE" or "UPDATE"
  double PublicationDate = 0;
  int SetNumber = 1, SetCount = 1;
  bool NavStick = false, Nautisk = false, ChartCo = false, Aio = false;
  bool AioHasSerial = false;
  std::string NavStickAioFolder;
  std::string DbSuffix;  // the target database is "(S63-<suffix>)"
  bool CatalogueRead = false;
  bool SignatureFilesMissing = false;
  int Confidence = 0;
  bool SuppressLowWarningA = false;  // no medium sets these yet
  bool SuppressLowWarningB = false;
  bool SignedBySa = false;        // a key confirmed by the SA certificate of the store
  bool SignedByTrusted = false;   // ... by another trusted certificate of the store
  bool SignedByIncluded = false;  // ... only by a certificate carried on the medium
  bool SkipBaseCheck = false;
  // The BASE media an UPDATE medium requires (its product list's ":BASE"
  // lines), named as the installed-media list names media ("WK40-26 1/2").
  std::vector<std::string> RequiredBaseMedia;
  int CellCount = 0;   // base cells
  int TotalCount = 0;  // base cells and updates
  std::map<std::string, S63_Cell> Cells;  // by file name, capitals
  // The certificate that confirmed the keys (the one the load checks the
  // signatures with), its store name or "medium", and the reasons of the
  // score.
  std::string SignerCertificate;
  std::string SignerName;
  std::vector<std::string> Reasons;
  // Catalogue entries refused and files the catalogue lists that are
  // missing or have another CRC ("US4MD81M.001: CRC 1A2B3C4D expected").
  std::vector<std::string> Problems;

  void Clear();
  // Analyses `folder`: 0, or -35 (no exchange set there) or another
  // negative result code. `s57Mode`: no serial file needed (a plain S-57
  // set); `aioMode`: SERIAL.AIO accepted; `quick`: the files are neither
  // checked nor their signatures read. The certificates come from the
  // store of `manager` (may be null: none).
  int ReadMedia(const std::string& folder, bool s57Mode, bool aioMode, bool quick,
                const S63Manager* manager);

  std::string ConfidenceLevelText() const;  // "High (6)"
  void ListConfidenceReasons(std::vector<std::string>& lines) const;
  // The data server's name for its code (else the signer's name, else the
  // code); empty without a serial file.
  std::string ProducerText() const;
  // The installed-media record of this medium for `database`.
  InstalledMedium MakeBaseEntry(const std::string& database) const;
  std::string TargetDatabase() const { return "(S63-" + DbSuffix + ")"; }
  // "12 base cells,   3 updates".
  std::string CellCountText() const;
};

// One medium of a media listing.
struct S63_MediaListingEntry {
  std::string Name;         // its folder as the listing names it
  std::string Description;
  bool Loadable = false;    // analysed as a valid medium
  bool Selected = false;    // to be loaded
  int CellCount = 0, TotalCount = 0;
  S63_CD Medium;
};

// An S-63 exchange set spread over several media: MEDIA.TXT names the
// media (folders of the listing's root), INFO/STATUS.LST their kind.
struct S63_MediaListing {
  bool Valid = false;  // at least one medium is loadable
  std::string Name, Date, Regional;
  std::string NameSuffix;  // the target database is "(S63-<suffix>)"
  std::string RootFolder;
  std::string DataServer;
  std::vector<S63_MediaListingEntry> Entries;
  // Listing lines refused and media folders that resolve outside the root.
  std::vector<std::string> Problems;

  void Clear();
  // 0, or -35 when there is no listing or no loadable medium in it. Each
  // medium is analysed (S63_CD::ReadMedia, quick when asked); a loadable
  // one starts selected.
  int Read(const std::string& folder, bool quick, const S63Manager* manager);
  int SelectedCount() const;
};

// Copies the product files of a loaded medium into
// S63SYS/Products/<code>/ (SERIAL.ENC, INFO/PRODUCTS.TXT and ENC_ROOT with
// the catalogue), each through WriteFileAtomic. False with the reason.
bool WriteProductFolder(const std::string& s63sysFolder, const S63_CD& medium, std::string* error);

}  // namespace kovren
