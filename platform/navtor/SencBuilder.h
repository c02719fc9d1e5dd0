// The SENC builder ("SENCBuilderCID", interface "ISENCBuilder"): checks
// chart sources, builds SENC databases from S-57 exchange sets, installs a
// SENC database from a folder and validates databases.
//
// Databases live in the folders "<geodatabase root>/<name>" (configuration
// key "geodatabase/root_path"); the overlay's database is named "AIO".
//
// A build runs the converter program the configuration names under
// "tools/s57_senc_converter" as a child process: it reads the cells (GDAL's
// S-57 reader reads its dictionary once per process, so the SDK's extended
// dictionary is set up in a process of its own) and writes a new database
// file under a temporary name in the target folder; the builder then checks
// the file, renames it and points root.cat at it. Encrypted S-63 cells are
// opened by the converter through the station of the builder's
// certificate folder and read from memory. A build that fails, is
// cancelled or is killed leaves the database that was there.
//
// Threads: the builder's operations block until done and may run on any
// thread; the listeners are called on the calling thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/navtor/SdkBase.h"

namespace sdk::gdb::senc {

constexpr const char* kSencBuilderCID = "SENCBuilderCID";

// Progress of a job: the source being read (from 1; 0 none) of how many,
// the stage (SencConvert.h: 1 reading cells, 2 raw files, 3 finishing,
// 4 installing, 5 validating), the step of the stage (from 1) of how many,
// and the percent of the step.
struct SENCProgress {
  uint32_t source = 0;
  uint32_t sources = 0;
  uint32_t stage = 0;
  uint32_t step = 1;
  uint32_t steps = 1;
  uint32_t percent = 0;
};

class ISENCBuilderEvents : public ISDKComponent {
 public:
  static constexpr const char* kName = "ISENCBuilderEvents";
  // *cancel (preset false): set it to ask the job to stop.
  virtual SDKResult OnProgress(const SENCProgress* progress, bool* cancel) = 0;
  // kind 1 builder result (code), 2 converter text, 3 SENC maker text,
  // 4 stage text.
  virtual SDKResult OnMessage(uint32_t kind, SDKResult code, bool error, const SDKString* text) = 0;
};

class ISENCValidationEvents : public ISDKComponent {
 public:
  static constexpr const char* kName = "ISENCValidationEvents";
  virtual SDKResult OnProgress(const SENCProgress* progress, bool* cancel) = 0;
  virtual SDKResult OnMessage(uint32_t kind, SDKResult code, bool error, const SDKString* text) = 0;
};

// Bits of the source check's attribute word.
constexpr uint64_t kSourceProducerUnknown = 0x01;  // no cell tells its producer
constexpr uint64_t kSourceExchangeSet = 0x02;      // S-57 cells (*.000) or only their updates
constexpr uint64_t kSourceSencDatabase = 0x04;     // a SENC database (root.cat)

class ISENCBuilder : public ISDKComponent {
 public:
  static constexpr const char* kName = "ISENCBuilder";
  // path: an SDKAny string naming a folder. *found: the folder holds an
  // exchange set or a SENC database. *attributes (caller presets): the bits
  // above, kSourceProducerUnknown cleared when a producer is known.
  virtual SDKResult CheckSourceDatabase(const SDKAny* path, bool* found, uint64_t* attributes) = 0;
  // The two-letter producer code of the folder's first cell (or of its SENC
  // database); 0x80000011 when none is known (code left as it was).
  virtual SDKResult GetProducerCode(const SDKAny* path, char code[2]) = 0;
  // Builds the database `name` from the exchange sets in `sources`.
  // 6 (stopped) when cancelled; a failure code when nothing was built.
  virtual SDKResult Build(const SDKString* sources, uint32_t count, const SDKString* name,
                          ISENCBuilderEvents* events) = 0;
  // Installs the SENC database in `folder` as database `name` after
  // validating it.
  virtual SDKResult Install(const SDKString* folder, const SDKString* name,
                            ISENCBuilderEvents* events) = 0;
  // Re-reads every dataset of the database in `folder` against the checksums
  // recorded at build. 0 valid; 0x80000018 when a dataset or file differs
  // or the database is damaged (each finding is a message).
  virtual SDKResult Validate(const SDKString* folder, ISENCValidationEvents* events) = 0;
  // The folder of database `name` under the geodatabase root.
  virtual SDKResult GetDatabaseFolder(const SDKString* name, SDKString* out) = 0;  // The S-63 certificate folder (S63SYS/CERT) of the station whose permits
  // open encrypted S-63 cells in a build (SencS63_p.h); without one they
  // are refused. Empty or null clears it.
  virtual SDKResult SetCertificateFolder(const SDKString* folder) = 0;
};

SDKResult CreateSencBuilder(ISDKComponent** out);

// What a SENC database folder's root.cat says (name, compile time in UTC
// as ISO 8601, producer code); false when the folder holds none or it does
// not read.
struct SencDatabaseInfo {
  std::string name, compiled, producer;
};
bool ReadSencDatabaseInfo(const std::string& folder, SencDatabaseInfo* info);
// The configuration's "geodatabase/root_path"; empty when none is set.
std::string GeodatabaseRoot();
// A database name that is one folder under the root: no separators, not
// "." or "..".
bool IsSencDatabaseName(const std::string& name);

}  // namespace sdk::gdb::senc
