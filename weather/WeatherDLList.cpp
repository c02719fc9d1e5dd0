// The downloaded forecast list of WeatherDLManager: the start-up scan of
// the ".winfo" documents, the matching of a completed delivery to the
// request sent (three forms, by kernel version), and the deletions.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <system_error>

#include "chartview/KernelAccess.h"
#include "platform/util/DateTime.h"
#include "weather/WeatherDLManager.h"
#include "weather/WeatherDownloadHelpers.h"

namespace kovren {

namespace fs = std::filesystem;

namespace {

// True when `path` lies inside `folder` (both made absolute and normal).
bool Inside(const std::string& path, const std::string& folder) {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  const fs::path f = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  auto pi = p.begin();
  for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
    if (fi->empty()) continue;
    if (pi == p.end() || *pi != *fi) return false;
  }
  return pi != p.end();
}

void SortNewestFirst(std::vector<WeatherFileInfo>& list) {
  std::sort(list.begin(), list.end(), FileInfoNewerFirst);
}

bool Listed(const std::vector<WeatherFileInfo>& list, const std::string& fileName) {
  return std::any_of(list.begin(), list.end(), [&](const WeatherFileInfo& i) { return i.FileName == fileName; });
}

// The delivered forecast files of the weather folder not yet listed.
std::vector<WeatherDataFile> Candidates(const std::string& folder, const std::vector<WeatherFileInfo>& listed,
                                        bool* anyEntry) {
  std::vector<WeatherDataFile> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (anyEntry) *anyEntry = true;
    const std::string name = entry.path().filename().string();
    if (!IsDeliveryName(name)) continue;
    WeatherDataFile f;
    f.FileName = folder + "/" + name;
    if (Listed(listed, f.FileName)) continue;
    f.BaseName = DeliveryBaseName(name);
    if (f.BaseName.size() < 22) continue;
    if (!ParseDeliveryName(f.BaseName, f.Model, f.NameTime)) f.NameTime = -1.0;
    struct stat st {};
    if (::stat(f.FileName.c_str(), &st) == 0) {
      util::FILETIME utc = util::FileTimeFromUnix(st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec));
      util::FILETIME local;
      util::SYSTEMTIME sys;
      if (util::FileTimeToLocalFileTime(utc, local) && util::FileTimeToSystemTime(local, sys))
        util::TrySystemTimeToDateTime(sys, f.FileDate);
    }
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace

HRESULT WeatherDLManager::LoadInfoFiles() {
  try {
    std::error_code ec;
    const std::string folder = PathOf("winfo");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.size() > 6 && name.compare(name.size() - 6, 6, ".winfo") == 0) names.push_back(name);
    }
    if (names.empty()) return S_OK;
    for (const std::string& name : names) {
      WeatherFileInfo info;
      if (info.LoadXmlFile(folder + "/" + name)) ForecastFiles.push_back(std::move(info));
    }
    SortNewestFirst(ForecastFiles);
    return S_OK;
  } catch (const std::exception&) {
    LastError = "Exception occurred in LoadInfoFiles.";
    return E_FAIL;
  }
}

WeatherFileInfo WeatherDLManager::InfoFor(const WeatherRequestProduct& p, const WeatherSub_Product& s) const {
  WeatherFileInfo info;
  info.Name = s.Name;
  info.Description = s.Description;
  info.SendTime = DataRequest.SendTime;
  info.StartDate = DataRequest.StartDate;
  info.Period = p.Period;
  info.TimeStep = p.TimeStep;
  info.North = p.North;
  info.South = p.South;
  info.West = p.West;
  info.East = p.East;
  for (int32_t id : p.Objects) {
    auto it = s.Objects.find(id);
    if (it != s.Objects.end()) info.Objects.push_back(it->second);
  }
  return info;
}

bool WeatherDLManager::WriteInfo(WeatherFileInfo& info, const std::string& baseName) {
  std::error_code ec;
  fs::create_directories(PathOf("winfo"), ec);
  if (!info.SaveXmlFile(PathOf("winfo/" + baseName + ".winfo"))) return false;
  ForecastFiles.push_back(info);
  NewFiles.push_back(info);
  return true;
}

// A write whose appending to the lists throws counts as a failed write.
bool WeatherDLManager::WriteInfoGuarded(WeatherFileInfo& info, const std::string& baseName) {
  try {
    return WriteInfo(info, baseName);
  } catch (const std::exception&) {
    return false;
  }
}

HRESULT WeatherDLManager::CreateInfoFromRequest42() {
  if (!Usable()) return NotReady();
  try {
    bool anyEntry = false;
    const std::vector<WeatherDataFile> files = Candidates(WeatherFolder, ForecastFiles, &anyEntry);
    if (!anyEntry) return E_FAIL;
    bool lastWritten = false;
    for (const WeatherDataFile& f : files) {
      const WeatherRequestProduct* match = nullptr;
      const WeatherSub_Product* product = nullptr;
      for (const WeatherRequestProduct& p : SentRequest.Products) {
        const WeatherSub_Product* s = Subscription.Product(p.Id);
        if (s && s->Name == f.Model && DataRequest.SendTime - f.NameTime <= 0.00069444444) {
          match = &p;
          product = s;
          break;
        }
      }
      if (!match) continue;
      WeatherFileInfo info = InfoFor(*match, *product);
      info.FileName = f.FileName;
      if (!WriteInfo(info, f.BaseName)) {
        LastError = "Failed to create .winfo file for downloaded model.";
        lastWritten = false;
        break;
      }
      lastWritten = true;
    }
    if (!lastWritten) return E_FAIL;
    SortNewestFirst(ForecastFiles);
    return S_OK;
  } catch (const std::exception&) {
    LastError = "Exception occurred in CreateInfoFromRequest42.";
    return E_FAIL;
  }
}

HRESULT WeatherDLManager::CreateInfoFromRequest45() {
  if (!Usable()) return NotReady();
  try {
    std::vector<WeatherDataFile> files = Candidates(WeatherFolder, ForecastFiles, nullptr);
    files.erase(std::remove_if(files.begin(), files.end(), [](const WeatherDataFile& f) { return f.NameTime == -1.0; }),
                files.end());
    if (files.empty()) return E_FAIL;
    std::sort(files.begin(), files.end(), DataFileOlderFirst);
    bool written = false;
    for (const WeatherRequestProduct& p : SentRequest.Products) {
      const WeatherSub_Product* s = Subscription.Product(p.Id);
      if (!s) continue;
      auto newest = std::find_if(files.rbegin(), files.rend(), [&](const WeatherDataFile& f) { return f.Model == s->Name; });
      if (newest == files.rend()) continue;
      const WeatherDataFile f = *newest;
      files.erase(std::next(newest).base());
      WeatherFileInfo info = InfoFor(p, *s);
      info.FileName = f.FileName;
      if (!WriteInfoGuarded(info, f.BaseName)) {
        LastError = "Failed to generate .winfo file xml data for downloaded model.";
        break;
      }
      written = true;
    }
    if (!written) return E_FAIL;
    SortNewestFirst(ForecastFiles);
    return S_OK;
  } catch (const std::exception&) {
    LastError = "Exception occurred in CreateInfoFromRequest45.";
    return E_FAIL;
  }
}

HRESULT WeatherDLManager::CreateInfoFromRequest50() {
  if (!Usable()) return NotReady();
  try {
    const std::string folder = PathOf("WeatherGeoDBs/" + SentRequest.Id);
    std::error_code ec;
    if (SentRequest.Id.empty() || !fs::is_directory(folder, ec)) return E_FAIL;
    WeatherFileInfo info;
    bool first = true;
    for (const WeatherRequestProduct& p : SentRequest.Products) {
      const WeatherSub_Product* s = Subscription.Product(p.Id);
      if (!s) continue;
      if (first) {
        info = InfoFor(p, *s);
        first = false;
      } else {
        info.Name += ", " + s->Name;
        const WeatherFileInfo more = InfoFor(p, *s);
        info.Objects.insert(info.Objects.end(), more.Objects.begin(), more.Objects.end());
      }
    }
    info.FileName = folder;
    if (!WriteInfoGuarded(info, SentRequest.Id)) {
      LastError = "Failed to generate .winfo file xml data for downloaded model.";
      return E_FAIL;
    }
    SortNewestFirst(ForecastFiles);
    return S_OK;
  } catch (const std::exception&) {
    LastError = "Exception occurred in CreateInfoFromRequest50.";
    return E_FAIL;
  }
}

int32_t WeatherDLManager::RemoveFolder(const std::string& folder) {
  try {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return 0;
    int32_t first = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      std::error_code one;
      if (entry.is_directory(one) && !entry.is_symlink(one)) fs::remove(entry.path(), one);  // empty ones only
      else fs::remove(entry.path(), one);
      if (one) {
        first = one.value();
        break;
      }
    }
    fs::remove(folder, ec);
    if (ec) return ec.value();
    return first;
  } catch (const std::exception&) {
    return -1;
  }
}

std::string WeatherDLManager::InfoPathOf(const WeatherFileInfo& info) const {
  std::string name = fs::path(info.FileName).filename().string();
  if (ChartKernelVersion() < 500 || IsDeliveryName(info.FileName)) name = DeliveryBaseName(name);
  return PathOf("winfo/" + name + ".winfo");
}

// Deletes the data of a listed forecast. Only what lies inside the weather
// folder is ever deleted: a ".winfo" document naming anything else counts
// as not erased.
WeatherDLManager::Erase WeatherDLManager::EraseData(const std::string& fileName) {
  if (!Inside(fileName, WeatherFolder)) return Erase::Failed;
  std::error_code ec;
  if (ChartKernelVersion() < 500) return fs::remove(fileName, ec) && !ec ? Erase::Done : Erase::Failed;
  const std::string shown = hooks.loadedForecast ? hooks.loadedForecast() : std::string();
  if (!shown.empty() && shown == fileName) return Erase::Loaded;
  if (IsDeliveryName(fileName)) return fs::remove(fileName, ec) && !ec ? Erase::Done : Erase::Failed;
  return RemoveFolder(fileName) == 0 ? Erase::Done : Erase::FolderStays;
}

HRESULT WeatherDLManager::DeleteWeatherFile(uint32_t position) {
  if (!Usable()) return NotReady();
  try {
    if (ForecastFiles.empty()) {
      LastError = "No weather files are present!";
      return E_ABORT;
    }
    if (position >= ForecastFiles.size()) {
      HResultText(E_INVALIDARG, LastError);
      return E_INVALIDARG;
    }
    const std::string fileName = ForecastFiles[position].FileName;
    auto entry = std::find_if(ForecastFiles.begin(), ForecastFiles.end(),
                              [&](const WeatherFileInfo& i) { return i.FileName == fileName; });
    const Erase erased = EraseData(fileName);
    if (erased == Erase::Loaded) {
      LastError = "Cannot delete the currently loaded weather data file.";
      return E_FAIL;
    }
    if (erased == Erase::FolderStays) {
      // The database folder could not be removed: the entry stays.
      LastError = "Failed to erase weather data file!";
      return E_FAIL;
    }
    // The document and the entry go, whatever became of the data.
    std::error_code ec;
    const bool infoGone = fs::remove(InfoPathOf(*entry), ec) && !ec;
    ForecastFiles.erase(entry);
    if (erased != Erase::Done) {
      LastError = "Failed to erase weather data file!";
      return E_FAIL;
    }
    if (!infoGone) {
      LastError = "Failed to erase weather info file!";
      return E_FAIL;
    }
    return S_OK;
  } catch (const std::exception&) {
    LastError = "Exception occurred in DeleteWeatherFile.";
    return E_FAIL;
  }
}

HRESULT WeatherDLManager::DeleteOldWeatherFiles(double maxAgeDays, int32_t& deleted) {
  if (!Usable()) return NotReady();
  try {
    deleted = 0;
    if (ForecastFiles.empty()) {
      LastError = "No weather files are present!";
      return E_ABORT;
    }
    const util::TDateTime now = util::Now();
    bool failed = false;
    for (size_t i = 0; i < ForecastFiles.size();) {
      const WeatherFileInfo& info = ForecastFiles[i];
      if (!(now - info.SendTime > maxAgeDays)) {
        ++i;
        continue;
      }
      const Erase erased = EraseData(info.FileName);
      if (erased == Erase::Loaded) {  // kernel 500 and later: the loaded forecast stays
        ++i;
        continue;
      }
      std::error_code ec;
      const bool infoGone = fs::remove(InfoPathOf(info), ec) && !ec;
      if (erased == Erase::Done && infoGone) ++deleted;
      else failed = true;
      if (infoGone) ForecastFiles.erase(ForecastFiles.begin() + static_cast<std::ptrdiff_t>(i));
      else ++i;
    }
    if (failed) {
      LastError = "Failed to delete one or more files.";
      return E_FAIL;
    }
    return S_OK;
  } catch (const std::exception&) {
    LastError = "Exception occurred in DeleteOldWeatherFiles.";
    return E_FAIL;
  }
}

}  // namespace kovren
