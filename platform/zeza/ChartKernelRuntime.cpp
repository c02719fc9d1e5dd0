#include "platform/zeza/ChartKernelRuntime.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <sqlite3.h>

#include <mutex>
#include <string>

namespace kovren::zeza {

util::Result<void> InitializeChartKernel() {
  static std::once_flag once;
  static std::string error;
  std::call_once(once, [] {
    int rc = sqlite3_initialize();
    if (rc != SQLITE_OK) {
      error = std::string("SQLite could not be initialised: ") + sqlite3_errstr(rc);
      return;
    }
    // The import registers the reader on first use too; registering twice
    // is harmless (GDAL keeps the first driver of a name).
    RegisterOGRS57();
    if (!GetGDALDriverManager()->GetDriverByName("S57"))
      error = "GDAL's S-57 reader is not available";
  });
  if (!error.empty()) return util::MakeError(error);
  return {};
}

}  // namespace kovren::zeza
