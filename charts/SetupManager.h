// The CM93v3 database set-up manager over the chart kernel's database
// administration: which database a medium holds, its signature, install,
// update and removal with progress, and (in the Setup program) the choice
// of the default database. One class serves the chart loader and Setup.
//
// Threads: main thread; the progress events arrive on the calling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"
#include "platform/zeza/IGeoDatabaseAdmin.h"

namespace kovren {

struct TSetupDatabase {
  std::string Name;
  int32_t Edition = 0;
  bool Default = false;
};

class SetupManager {
 public:
  SetupManager();
  ~SetupManager();

  // Creates the administration object and reads the installed list.
  void Init();
  bool Available() const { return static_cast<bool>(admin_); }

  // The medium folder; a trailing '/' or '\' is allowed.
  std::string SearchFolder;
  std::string DatabaseName;
  int32_t Issue = 0;
  std::string OperationTitle;
  // 0 nothing read, -1 no database found, 1 not installed, 2 installed with
  // the same issue, 3 installed older (medium newer), 4 installed newer.
  int32_t State = 0;
  int32_t InstalledIndex = -1;
  int32_t DefaultIndex = -1;
  std::vector<TSetupDatabase> Installed;
  // Called with each percent event of a running install, update or
  // removal (on the calling thread, during the call); Setup's wait window
  // moves its bar with it.
  std::function<void(int32_t percent)> OnPercent;
  bool AnyInstalled = false;
  bool WorldInstalled = false;

  void RefreshInstalledDatabases();
  void AnalyseMedia();
  // 0 good, 9 failed, 10 cannot be checked, 3 path, 7 system, 1 exception.
  int CheckSignature();
  // 0 done, 2 disk space, 3 path, 4 registry, 5 database file, 6 file
  // system, 7 system, 1 other (also without the administration).
  int InstallDatabase();
  // As InstallDatabase; 1 also without an identified installed database.
  int UpdateDatabase();
  // 0 done, 4 registry, 6 file system, 7 system, 1 other.
  int RemoveDatabase();
  int SetDefaultDatabase();
  void SelectInstalledDatabase(const std::string& name);

  // The result code of a kernel administration result (the table above).
  static int CodeOf(HRESULT hr);

 private:
  com::ComPtr<zeza::IGeoDatabaseAdmin> admin_;
  com::ComPtr<com::IUnknown> sink_;
  uint32_t cookie_ = 0;
};

// The one instance after the chart loader's initialisation; null before.
extern std::unique_ptr<SetupManager> SetupManagerInstance;

}  // namespace kovren
