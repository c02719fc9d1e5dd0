// The exchange-set manager: what the chart loader knows about installed
// charts (installed media, the contents of each chart database, the S-57
// outdated list, the cells available to the system) and the certificate
// store S63SYS\CERT with the public keys loaded from it.
//
// Files of the folder S63SYS in the program folder (formats in
// charts/README.md, "charts: chart loading"), all written through
// WriteFileAtomic:
//   installed media.csv      one installed medium a line
//   <db> contents.csv        the cells of chart database <db>
//   S57 outdated.csv         database and cell of each outdated S-57 cell
//   CERT\NAME.CRT/.TXT/.LOADED/.TRUSTED  the certificate store
//
// Threads: main thread only (the loading threads get their own records).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chartview/InstalledCellRecord.h"
#include "platform/com/IUnknown.h"
#include "platform/zeza/IAppearanceAX.h"

namespace kovren {
namespace vcl {
class TStrings;
}

// Per cell of a chart database's contents.
struct S63_CD;
struct S63_MediaListing;

struct S57_VerifyData {
  int32_t Edition = -1;
  int32_t Update = -1;
  int32_t BaseEdition = -1;
  int32_t BaseUpdate = -1;
  double IssueDate = 1.0;              // date-time in days
  double UpdateApplicationDate = 1.0;  // date-time in days
};


// One cell available to the system: producer code ("GB") and cell name.
struct AvailableCell {
  std::string Producer;
  std::string Cell;
};

// One installed medium.
struct InstalledMedium {
  std::string DataServer;  // two letters
  std::string Name;        // medium name ("V01X01")
  std::string Kind;        // "BASE" or "UPDATE"
  int32_t Issue = 0;
  std::string Database;
};

struct S63_PublicKey {
  std::string Name;
  std::string P, Q, G, Y;  // big-endian byte strings
  bool Valid = false;
  bool Loaded = false;
  bool Trusted = false;
  bool Expired = false;
  bool KeyTextUnreadable = false;

  // Reads an X.509 certificate (PEM or DER) holding a DSA key (p 64 bytes,
  // q 20, g 64, y 64). 0 and Valid within the validity period, -47 and
  // Expired outside it, -23 for another key or an unreadable file.
  int ReadCertificate(const std::string& path);
  // Reads the key text ("// BIG p" hex "." ...). -23 missing, -22 malformed.
  int ReadKeyFile(const std::string& path);
  // The same over text held in memory (at most 64 KiB; p, q, g, y each at
  // most 128 bytes).
  int ParseKeyText(std::string_view text);
  // ReadCertificate over bytes held in memory (at most 64 KiB).
  int ReadCertificateBytes(const std::vector<uint8_t>& bytes);
  // The key text lines of this key.
  void WriteKeyText(std::vector<std::string>& lines) const;
};

class S63Manager {
 public:
  explicit S63Manager(std::string systemFolder = {});
  ~S63Manager();

  // The medium of the last analysis (S63Medium.h).
  S63_CD& Medium() { return *medium_; }
  // The media listing of the last analysis of a multi-media set.
  S63_MediaListing& MediaListing() { return *listing_; }

  // Reads the installed-media list, the S-57 outdated list and the contents
  // of every database. 0, or a negative result code (-3 on an exception).
  int Init();
  const std::string& SystemFolder() const { return folder_; }
  std::string CertFolder() const { return folder_ + "/CERT"; }

  // Log output (the chart loader's processing memo lines); may be null.
  vcl::TStrings* LogLines = nullptr;
  // Target database of an S-57 import.
  std::string TargetDatabase = "(S57)";
  // Days spent waiting for the operator during imports.
  double UserWaitDays = 0;

  // --- Database contents and outdated cells.
  int LoadDatabaseContents(const std::string& database,
                           std::map<std::string, S57_VerifyData>& out) const;
  int SaveDatabaseContents(const std::string& database,
                           const std::map<std::string, S57_VerifyData>& contents);
  bool IsS57CellOutdated(const std::string& database, const std::string& cell) const;
  int SetS57CellOutdated(const std::string& database, const std::string& cell, bool outdated);

  // Installed cells keyed by the two-letter code of an S-63 database
  // ("(S63-GB)" gives "GB") followed by the cell name without extension.
  const std::map<std::string, InstalledCellRecord>& InstalledCells() const { return installed_; }
  // Cells available to the system (every S-63 database's cells).
  const std::vector<AvailableCell>& availableCells() const { return available_; }

  // --- Installed media.
  const std::vector<InstalledMedium>& InstalledMedia() const { return media_; }
  int RegisterInstalledMedia(const InstalledMedium& medium);
  // The BASE media `medium` requires (S63_CD::RequiredBaseMedia) that are
  // not installed for its data server, in the medium's order; true when
  // none is missing (always for a BASE medium, which requires none).
  bool CheckRequiredBaseMedia(const S63_CD& medium, std::vector<std::string>& missing) const;
  // The same over the selected media of a listing: a BASE medium the
  // selection itself carries counts as present.
  bool CheckRequiredBaseMediaOfListing(const S63_MediaListing& listing, std::vector<std::string>& missing) const;

  // --- Chart databases registered with the kernel's administration.
  int ListChartDatabases(std::vector<std::string>& names) const;
  // The first database whose folder holds kovren-updating.dat naming it.
  int FindUnfinishedUpdate(bool& found, std::string& name, std::string& folder) const;

  // --- The chart kernel's folder list of the chart loader: its three
  // fonts (headings, rows, notes) and its colour table.
  zeza::AxFont DirListFonts[3] = {{"Haettenschweiler", 14, 400}, {"Arial Narrow", 10, 700}, {"Arial Narrow", 8, 400}};
  // Hands the fonts to the control's appearance interface; false when it
  // has none or refuses them.
  bool ApplyDirListFonts(com::IUnknown* control) const;
  // Hands the first 20 colours to the control when the table holds at
  // least 20; failures are ignored.
  void SetControlColours(com::IUnknown* control, const std::vector<uint32_t>& colours) const;

  // --- The S-57 verifier the kernel runs on each imported cell (the
  // program registered as "Verifier" under HKLM SOFTWARE\Z-Eza\CM93v3).
  // The two verifiers take turns at the registered path: the simple one is
  // kept as S63SYS/simple.dat while the standard one is in place, the
  // standard one as "<registered path>.standard" while the simple one is.
  // Puts the asked verifier in place (saving the other first); true when
  // it is in place afterwards, false when its copy is missing or a copy
  // fails (the registered program is then unchanged).
  bool SelectVerifier(bool simple);
  // The registered verifier exists and is smaller than 80,000 bytes.
  bool IsSimpleVerifierInstalled() const;
  bool HasSimpleVerifierCopy() const;
  bool HasStandardVerifierCopy() const;

  // --- Certificates.
  int LoadCertificate(const std::string& name);
  int ListLoadedCertificates(std::vector<std::string>& errors);
  // What an installation asks of the operator on the way.
  struct CertificateQuestions {
    // A warning; the installation goes on.
    std::function<void(const std::string& text)> warn;
    // OK or Cancel; false ends the installation (unset: OK).
    std::function<bool(const std::string& text)> confirm;
  };
  // NAME of a certificate file: its file name without any ".CRT" (in any
  // letter case), in upper case.
  static std::string CertificateName(const std::string& path);
  // Puts a certificate file into the store as NAME.CRT with the key text
  // beside it that holds the same key, marks it loaded and untrusted, and
  // loads it. A file from the store folder itself is refused; a NAME
  // without "IHO" is warned about; replacing a valid certificate of the
  // same NAME is asked first. False with the message to show when any step
  // fails, including a mark that cannot be written (an empty message when
  // the operator cancelled); true with the success message otherwise.
  bool InstallCertificate(const std::string& path, std::string& name, std::string& message,
                          const CertificateQuestions& ask = {});
  // Deletes NAME.CRT, NAME.TXT, NAME.TRUSTED and NAME.LOADED from the store
  // and drops the first known key of that NAME (also when a deletion
  // failed). The answer holds a "Failed to delete '%s'!\n" line for each
  // file that stayed; empty when all went.
  std::string DeleteCertificate(const std::string& name);
  // Marks a loaded certificate trusted; the message to show either way.
  bool TrustCertificate(const std::string& name, std::string& message);
  const std::vector<S63_PublicKey>& PublicKeys() const { return keys_; }

 private:
  int ReadInstalledMedia();
  int ReadOutdatedList();
  int WriteOutdatedList();
  void RebuildInstalledCells();

  std::string folder_;
  std::vector<InstalledMedium> media_;
  std::set<std::pair<std::string, std::string>> outdated_;
  std::map<std::string, InstalledCellRecord> installed_;
  std::vector<AvailableCell> available_;
  std::vector<S63_PublicKey> keys_;
  std::unique_ptr<S63_CD> medium_;
  std::unique_ptr<S63_MediaListing> listing_;
};

// The installed-media list as the base-media question reads it.
struct S63_BaseListing {
  // The installed media of the data server `dataServer`: non-zero means an
  // update whose base media are missing is incompatible with what is
  // installed, rather than one whose base was never installed.
  static int CountEntries(const std::vector<InstalledMedium>& installed, const std::string& dataServer);
};

// The base-media text for the missing media (at least one): "not
// compatible" when `installedOfServer` is above 0, else "not installed
// yet"; one medium named inline, several one a line.
std::string BaseMediaText(const std::vector<std::string>& missing, int installedOfServer);

// The one instance after the chart loader's initialisation; null before.
extern std::unique_ptr<S63Manager> S63ManagerInstance;

}  // namespace kovren
