#include "charts/NavtorS63Manager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "charts/ChartSources.h"
#include "platform/navtor/Sdk.h"
#include "platform/navtor/SencBuilder.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"

namespace kovren {

std::unique_ptr<NavtorS63Manager> NavtorS63ManagerInstance;

namespace {

namespace fs = std::filesystem;
namespace senc = sdk::gdb::senc;

bool NavtorIsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

}  // namespace

struct NavtorS63Manager::Impl {
  sdk::SDKRefPtr<senc::ISENCBuilder> builder;
};

NavtorS63Manager::NavtorS63Manager(std::string certificateFolder)
    : impl_(std::make_unique<Impl>()), certificates_(std::move(certificateFolder)) {
  try {
    if (sdk::SDKFailed(sdk::SDKCreateInstance(senc::kSencBuilderCID, impl_->builder)) || !impl_->builder) return;
    if (!certificates_.empty()) {
      sdk::SDKStringHandler folder(util::Utf8ToUtf16(certificates_));
      impl_->builder->SetCertificateFolder(folder.Get());
    }
    ready_ = !senc::GeodatabaseRoot().empty();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<NavtorS63Manager> ") + e.what());
  }
}

NavtorS63Manager::~NavtorS63Manager() = default;

double NavtorS63Manager::CompileDate(const std::string& iso) {
  // Exactly "YYYY-MM-DDThh:mm:ss", from the year 1900 on.
  static constexpr char kShape[] = "0000-00-00T00:00:00";
  if (iso.size() < sizeof kShape - 1) return 0;
  for (size_t i = 0; i + 1 < sizeof kShape; ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(iso[i])) != 0;
    if (kShape[i] == '0' ? !digit : iso[i] != kShape[i]) return 0;
  }
  const auto num = [&](size_t at, size_t n) { return std::stoi(iso.substr(at, n)); };
  const int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), s = num(17, 2);
  if (y < 1900) return 0;
  double date = 0, time = 0;
  if (!util::TryEncodeDate(y, mo, d, date) || !util::TryEncodeTime(h, mi, s, 0, time)) return 0;
  return date + time;
}

std::string NavtorS63Manager::DatabaseFolder(const std::string& name) const {
  if (!senc::IsSencDatabaseName(name)) return {};
  const std::string root = senc::GeodatabaseRoot();
  if (root.empty()) return {};
  return root + "/" + name;
}

bool NavtorS63Manager::HasDatabase(const std::string& name) const {
  if (!ready_) return false;
  const std::string folder = DatabaseFolder(name);
  return !folder.empty() && senc::ReadSencDatabaseInfo(folder, nullptr);
}

bool NavtorS63Manager::ListDatabases(std::vector<std::string>& names) const {
  names.clear();
  if (!ready_) return false;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(senc::GeodatabaseRoot(), ec)) {
    const std::string name = e.path().filename().string();
    if (e.is_directory(ec) && !e.is_symlink(ec) && senc::ReadSencDatabaseInfo(e.path().string(), nullptr))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return true;
}

bool NavtorS63Manager::DatabaseNameOf(const std::string& folder, std::string& name) const {
  name.clear();
  if (!ready_ || !NavtorIsFolder(folder)) return false;
  sdk::SDKAnyHandler path;
  path.SetString(util::Utf8ToUtf16(folder));
  bool found = false;
  uint64_t attributes = senc::kSourceProducerUnknown;
  if (sdk::SDKFailed(impl_->builder->CheckSourceDatabase(path.Get(), &found, &attributes)) || !found ||
      !(attributes & senc::kSourceExchangeSet))
    return false;
  char code[2] = {};
  if (sdk::SDKFailed(impl_->builder->GetProducerCode(path.Get(), code))) return false;
  name = std::string("S63-") + code[0] + code[1];
  return senc::IsSencDatabaseName(name);
}

bool NavtorS63Manager::IsSencDatabase(const std::string& folder) const {
  return ready_ && NavtorIsFolder(folder) && senc::ReadSencDatabaseInfo(folder, nullptr);
}

bool NavtorS63Manager::ReadSencDatabase(const std::string& folder, std::string& name, std::string& readme,
                                        bool& installed, double& compiled, double& installedCompiled) const {
  readme.clear();
  installed = false;
  compiled = installedCompiled = 0;
  senc::SencDatabaseInfo info;
  if (!ready_ || !NavtorIsFolder(folder) || !senc::ReadSencDatabaseInfo(folder, &info)) return false;
  // A name from the medium is used only as one plain folder name.
  if (!senc::IsSencDatabaseName(info.name)) return false;
  name = info.name;
  compiled = CompileDate(info.compiled);
  senc::SencDatabaseInfo mine;
  if (senc::ReadSencDatabaseInfo(DatabaseFolder(name), &mine)) {
    installed = true;
    installedCompiled = CompileDate(mine.compiled);
  }
  return true;
}

bool NavtorS63Manager::ReadSencNavStick(const std::string& folder, std::string& name, std::string& source,
                                        std::string& opArea, std::string& readme, bool& senc, bool& installed,
                                        double& stickCompiled, double& installedCompiled) const {
  name.clear(), source.clear(), opArea.clear(), readme.clear();
  senc = installed = false;
  stickCompiled = installedCompiled = 0;
  if (!ready_ || !NavtorIsFolder(folder) || !IsNavStickExchangeSet(folder)) return false;
  opArea = FindPathNoCase(folder, "INFO/NAVTOR/OpArea.GML");
  readme = FindNoCase(folder, "README.TXT");
  const std::string sencFolder = FindNoCase(folder, "SENC");
  std::string unused;
  if (!sencFolder.empty() && ReadSencDatabase(sencFolder, name, unused, installed, stickCompiled, installedCompiled)) {
    senc = true;
    source = sencFolder;
    return true;
  }
  // An ENC exchange set on the stick.
  if (!DatabaseNameOf(folder, name)) {
    const std::string root = FindNoCase(folder, "ENC_ROOT");
    if (root.empty() || !DatabaseNameOf(root, name)) return false;
  }
  source = folder;
  senc::SencDatabaseInfo mine;
  if (senc::ReadSencDatabaseInfo(DatabaseFolder(name), &mine)) {
    installed = true;
    installedCompiled = CompileDate(mine.compiled);
  }
  return true;
}

bool NavtorS63Manager::IsSencNavStick(const std::string& folder) const {
  std::string name, source, opArea, readme;
  bool senc = false, installed = false;
  double a = 0, b = 0;
  return ReadSencNavStick(folder, name, source, opArea, readme, senc, installed, a, b) && senc;
}

bool NavtorS63Manager::RemoveDatabase(const std::string& name) {
  if (!ready_) return false;
  const std::string folder = DatabaseFolder(name);
  if (folder.empty()) {
    util::OutputDebugString("<NavtorS63Manager::RemoveDatabase> refused database name '" + name + "'");
    return false;
  }
  std::error_code ec;
  // The folder itself, not a link leading elsewhere, inside the root.
  const fs::file_status st = fs::symlink_status(folder, ec);
  if (ec || !fs::is_directory(st)) return false;
  const fs::path root = fs::weakly_canonical(senc::GeodatabaseRoot(), ec);
  const fs::path real = fs::weakly_canonical(folder, ec);
  if (ec || real.parent_path() != root) {
    util::OutputDebugString("<NavtorS63Manager::RemoveDatabase> " + folder + " is not inside the database root");
    return false;
  }
  if (!senc::ReadSencDatabaseInfo(folder, nullptr)) return false;
  fs::remove_all(real, ec);
  if (ec) {
    util::OutputDebugString("<NavtorS63Manager::RemoveDatabase> " + folder + ": " + ec.message());
    return false;
  }
  return true;
}

bool NavtorS63Manager::RemoveDatabaseOfFolder(const std::string& source) {
  std::string name, readme;
  bool installed = false;
  double a = 0, b = 0;
  if (!ReadSencDatabase(source, name, readme, installed, a, b) && !DatabaseNameOf(source, name)) return false;
  return RemoveDatabase(name);
}

}  // namespace kovren
