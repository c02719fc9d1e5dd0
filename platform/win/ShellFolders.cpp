#include "platform/win/ShellFolders.h"

#include <sys/stat.h>
#include <utime.h>

#include <cmath>
#include <ctime>

#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"

namespace kovren::win {

namespace {

std::string ShellFolderSetting(const char* key, const char* fallback) {
  std::string v = util::GetPrivateProfileString("Folders", key, fallback, util::kIniReadBufferLen,
                                                util::ProgramFolder() + "/Platform.ini");
  while (v.size() > 1 && v.back() == '/') v.pop_back();
  return v;
}

// Local calendar time of a TDateTime to seconds since 1970 (mktime with
// the zone's rules for that moment).
bool LocalToUnix(util::TDateTime local, time_t& out) {
  int y, mo, d, h, mi, s, ms;
  util::DecodeDate(local, y, mo, d);
  util::DecodeTime(local, h, mi, s, ms);
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  out = std::mktime(&tm);
  return out != static_cast<time_t>(-1);
}

}  // namespace

bool SHGetFolderPath(int csidl, std::string& out) {
  out.clear();
  if (csidl == CSIDL_PROGRAM_FILES) out = ShellFolderSetting("ProgramFiles", "/opt");
  else if (csidl == CSIDL_COMMON_APPDATA) out = ShellFolderSetting("CommonAppData", "/var/lib");
  return !out.empty();
}

bool FileDateLocal(const std::string& path, util::TDateTime& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  time_t t = st.st_mtime & ~static_cast<time_t>(1);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return false;
  out = util::EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
        util::EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, 0);
  return true;
}

bool SetFileDateLocal(const std::string& path, util::TDateTime local) {
  time_t t = 0;
  if (!LocalToUnix(local, t)) return false;
  t &= ~static_cast<time_t>(1);
  struct utimbuf times {t, t};
  return ::utime(path.c_str(), &times) == 0;
}

}  // namespace kovren::win
