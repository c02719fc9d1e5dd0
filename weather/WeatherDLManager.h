// WeatherDLManager: orders weather forecasts and subscriptions from the
// data centre through the kernel's data-centre control, follows the pending
// request (TimerMethod, polled by the weather panel every 500 ms), has the
// delivery stored in the weather folder, writes the ".winfo" documents of
// the new forecasts and keeps the list of downloaded forecasts. A pending
// request is stored at Close and restored by the next Init.
//
// Every operation returns a result code and leaves the failure's text in
// LastError: S_OK, S_FALSE, E_FAIL, E_ABORT, E_INVALIDARG, a failing code of
// the control, or the positive Windows codes 21 (not initialised) and 170
// (a request is already pending), which are failures too (IsFailure).
//
// Paths are file-system paths: WeatherFolder is "<program folder>/Weather".
// Main thread only; the control's events arrive there too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/zeza/DataCentreControl.h"
#include "weather/EventDispatcher.h"
#include "weather/WeatherDLConfig.h"
#include "weather/WeatherForecastFiles.h"
#include "weather/WeatherRequest.h"
#include "weather/WeatherSub.h"

namespace kovren {

inline constexpr HRESULT kErrorNotReady = 21;
inline constexpr HRESULT kErrorBusy = 170;

// True for every result but S_OK and S_FALSE: 21 and 170 are positive.
constexpr bool IsFailure(HRESULT hr) { return hr != S_OK && hr != S_FALSE; }

// What the manager needs of the weather panel and the program; all optional.
struct WeatherDLHooks {
  // The folder chosen for request files (empty: none chosen).
  std::function<std::string()> requestFolder;
  // A request file was saved: its name and its folder (with a trailing "/").
  std::function<void(const std::string& fileName, const std::string& folder)> requestFileSaved;
  // The path of the forecast the overlay shows (empty: none).
  std::function<std::string()> loadedForecast;
  // The system identity (default: the registry's SystemID of the kernel).
  std::function<std::string()> systemId;
  // Makes the control (default: the kernel's, at the current version).
  std::function<com::ComPtr<zeza::IDCAMControl>()> createControl;
};

class WeatherDLManager {
 public:
  class DCAMControlEventsSink;

  WeatherDLConfig Config;
  WeatherSub Subscription;
  WeatherSubRequest SubRequest;
  bool SubRequestPending = false;
  WeatherRequest DataRequest;
  bool RequestPending = false;
  WeatherRequest SentRequest;
  com::ComPtr<zeza::IDCAMControl> DataCentre;
  std::string ClientName = "Kovren DCAMTest";
  std::string ClientVersion = "1.0";
  std::string WeatherFolder;
  std::string LastError;
  std::vector<WeatherFileInfo> ForecastFiles;
  std::vector<WeatherFileInfo> NewFiles;
  bool Initialized = false;
  std::unique_ptr<DCAMControlEventsSink> EventSink;
  WeatherDLHooks hooks;

  WeatherDLManager();
  ~WeatherDLManager();
  WeatherDLManager(const WeatherDLManager&) = delete;
  WeatherDLManager& operator=(const WeatherDLManager&) = delete;

  HRESULT Init();
  void Close();
  HRESULT SetConfig();
  HRESULT RequestSubscription();
  HRESULT RequestData(const WeatherRequest& request);
  HRESULT ContinueRequest();
  HRESULT ContinueRequest(const std::string& replyFile);
  HRESULT CancelRequest();
  HRESULT TimerMethod(bool& keepPolling);

  // The forecast list.
  HRESULT LoadInfoFiles();
  HRESULT CreateInfoFromRequest42();
  HRESULT CreateInfoFromRequest45();
  HRESULT CreateInfoFromRequest50();
  HRESULT DeleteWeatherFile(uint32_t position);
  HRESULT DeleteOldWeatherFiles(double maxAgeDays, int32_t& deleted);
  int32_t RemoveFolder(const std::string& folder);

  // Paths below the weather folder.
  std::string PathOf(const std::string& relative) const { return WeatherFolder + "/" + relative; }

 private:
  bool Usable() const { return Initialized && DataCentre; }
  HRESULT NotReady();
  HRESULT ControlFailed(HRESULT hr);
  void Disconnect();
  bool ParseSub(const std::string& controlText);
  bool ParseData(const std::string& controlText);
  HRESULT PollSubscription(const std::string& peeked, bool& keepPolling);
  HRESULT PollData(const std::string& peeked, bool& keepPolling);
  WeatherFileInfo InfoFor(const WeatherRequestProduct& p, const WeatherSub_Product& s) const;
  bool WriteInfo(WeatherFileInfo& info, const std::string& baseName);
  bool WriteInfoGuarded(WeatherFileInfo& info, const std::string& baseName);
  std::string InfoPathOf(const WeatherFileInfo& info) const;
  // What became of a listed forecast's data: erased, not erased, left as
  // the loaded forecast (kernel 500 and later), a database folder that
  // could not be removed.
  enum class Erase { Done, Failed, Loaded, FolderStays };
  Erase EraseData(const std::string& fileName);
};

// The process-wide manager (null while the weather download is off).
extern WeatherDLManager* WeatherDLManagerInstance;

// The sink of the control's events (see DataCentreControl.h): answers the
// request file path (event 1), the send and receive folders (3, 4) and
// passes a saved request file on to the panel (5). Owned by the manager;
// reference counting never frees it.
class WeatherDLManager::DCAMControlEventsSink final
    : public TKovrenEventDispatcher<WeatherDLManager::DCAMControlEventsSink, &zeza::DIID_IDCAMControlEvents,
                                    TFakeComponentBase> {
 public:
  DCAMControlEventsSink(WeatherDLManager* owner, com::ComPtr<zeza::IDCAMControl> control)
      : owner_(owner), control_(std::move(control)) {}
  ~DCAMControlEventsSink() = default;

  HRESULT InvokeEvent(com::DISPID id, com::Variant* args, uint32_t count) override;

  HRESULT Advise();
  HRESULT Unadvise();
  void Detach() { owner_ = nullptr; }

 private:
  HRESULT OnGetRequestFilePath(std::u16string* path);
  HRESULT OnRequestFileSaved(const std::string& path);

  WeatherDLManager* owner_;
  com::ComPtr<zeza::IDCAMControl> control_;
};

}  // namespace kovren
