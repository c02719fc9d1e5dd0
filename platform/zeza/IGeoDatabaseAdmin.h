// Administration of the installed chart databases: reading a chart medium,
// checking its signature, installing, updating, removing, choosing the
// default database and exporting their status. The enumerator class
// (CLSID_GeoDatabaseEnumerator) answers this interface too.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/HResult.h"
#include "platform/zeza/IGeoDatabaseEnumerator.h"

namespace kovren::zeza {

// Result codes of the administration calls (negative, so FAILED() holds).
inline constexpr HRESULT GEODB_E_PATH =
    static_cast<HRESULT>(0xE0000001u);  // bad medium folder or path
inline constexpr HRESULT GEODB_E_REGISTRY =
    static_cast<HRESULT>(0xE0000002u);  // registry refused a write
inline constexpr HRESULT GEODB_E_CORRUPT =
    static_cast<HRESULT>(0xE0000003u);  // database file missing or corrupted
inline constexpr HRESULT GEODB_E_SIGNATURE =
    static_cast<HRESULT>(0xE0000004u);  // signature does not match
inline constexpr HRESULT GEODB_E_NO_KEY =
    static_cast<HRESULT>(0xE0000005u);  // signature cannot be checked
inline constexpr HRESULT GEODB_E_FILESYSTEM =
    static_cast<HRESULT>(0xE0000006u);  // copy, rename or delete failed
inline constexpr HRESULT GEODB_E_STAGED =
    static_cast<HRESULT>(0xE0000007u);  // no staged copy for that database
inline constexpr HRESULT GEODB_E_SYSTEM =
    static_cast<HRESULT>(0xE0000008u);  // any other system error
inline constexpr HRESULT GEODB_E_DISK_FULL =
    static_cast<HRESULT>(0xE0000009u);  // not enough free disk space

// Events of the administration object (a sink advised with
// IGeoDatabaseAdmin::Advise): the percentage done of a running install,
// update or removal, 0 to 100, on the thread that runs it.
class IGeoDatabaseAdminEvents : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{B2C68CDF-E2E3-44CA-947D-A8D1016A7D5B}");
  virtual HRESULT Percent(int32_t percent) = 0;

 protected:
  ~IGeoDatabaseAdminEvents() = default;
};

// A medium is a folder holding medium.txt (the database's name, its edition
// and the files with their sizes and SHA-256 digests), medium.sig (the
// signature of medium.txt's bytes by the chart producer's private key) and
// the files it lists (the store, chart.db). The public key to check it is
// ChartMedium.pem in the program folder. The MakeChartMedium tool writes
// media (platform/zeza/tools).
class IGeoDatabaseAdmin : public IGeoDatabaseEnumerator {
 public:
  using Base = IGeoDatabaseEnumerator;
  static constexpr com::IID iid = com::Guid::Literal("{2FA8291F-BAAB-11D2-8D67-008048C219D3}");

  // The database a medium holds: its name, edition and the bytes its files
  // take. GEODB_E_PATH for a folder that does not exist, GEODB_E_CORRUPT
  // for a missing or malformed medium.txt or an entry that leaves the folder.
  virtual HRESULT ReadMedium(const std::u16string& folder, std::u16string* name, int32_t* edition,
                             int64_t* bytes) = 0;
  // S_OK when medium.sig is the signature of medium.txt by the program's
  // key; GEODB_E_SIGNATURE when it is not (or missing); GEODB_E_NO_KEY when
  // the program folder has no usable public key.
  virtual HRESULT CheckSignature(const std::u16string& folder) = 0;
  // Checks the medium (free space first, then its signature: a bad one is
  // refused, a missing key is not) and copies its files into a new folder
  // under a temporary name, checking each file's digest. A name not yet
  // installed is then renamed into place and registered (edition and
  // folder); for an installed name the copy waits as the `staged` object
  // until UpdateDatabase takes it, and goes when it is released. `staged`
  // may be null for a new name. Any failure removes the copy and leaves the
  // installed databases as they were.
  virtual HRESULT InstallFromMedium(const std::u16string& folder, int32_t flags,
                                    com::IUnknown** staged) = 0;
  // Puts a staged copy in the place of the installed database of its name
  // (rename aside, rename in, registry, then the old folder is deleted);
  // on a failure the installed database stays as it was.
  // GEODB_E_STAGED when `staged` is no staged copy or was used already.
  virtual HRESULT UpdateDatabase(com::IUnknown* staged, int32_t flags) = 0;
  // Removes the database of an index: its record and its folder.
  virtual HRESULT RemoveDatabase(int32_t index) = 0;
  virtual HRESULT SetDefaultDatabase(int32_t index) = 0;
  // The edition recorded at install (0 when none was).
  virtual HRESULT GetEdition(int32_t index, int32_t* edition) = 0;
  // Writes the status of every installed database as an INI text (see
  // GeoDatabaseEnumerator.h) to a file, replacing it in one step.
  virtual HRESULT ExportStatus(const std::u16string& path) = 0;

  virtual HRESULT Advise(com::IUnknown* sink, uint32_t* cookie) = 0;
  virtual HRESULT Unadvise(uint32_t cookie) = 0;

 protected:
  ~IGeoDatabaseAdmin() = default;
};

}  // namespace kovren::zeza
