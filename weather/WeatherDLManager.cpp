#include "weather/WeatherDLManager.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "chartview/ChartFunctions.h"
#include "chartview/KernelAccess.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "weather/WeatherDownloadHelpers.h"

namespace kovren {

namespace fs = std::filesystem;

WeatherDLManager* WeatherDLManagerInstance = nullptr;

namespace {

bool DownloadFileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// The text of the control without the marker it puts in front from 405.
std::string ControlText(const std::string& text) {
  if (ChartKernelVersion() >= 405 && !text.empty()) return text.substr(1);
  return text;
}

// A braced upper-case GUID of 38 characters: the only identity a delivery
// folder may be named after.
bool IsBracedGuid(const std::string& id) {
  if (id.size() != 38 || id.front() != '{' || id.back() != '}') return false;
  for (size_t i = 1; i < 37; ++i) {
    const char c = id[i];
    const bool hyphen = i == 9 || i == 14 || i == 19 || i == 24;
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

}  // namespace

WeatherDLManager::WeatherDLManager() { Config.SetDefaults(); }

WeatherDLManager::~WeatherDLManager() { Close(); }

HRESULT WeatherDLManager::NotReady() {
  HResultText(kErrorNotReady, LastError);
  return kErrorNotReady;
}

HRESULT WeatherDLManager::ControlFailed(HRESULT hr) {
  HResultText(hr, LastError);
  return hr;
}

void WeatherDLManager::Disconnect() {
  if (EventSink) {
    EventSink->Detach();
    EventSink->Unadvise();  // a failure is of no consequence
    EventSink.reset();
  }
  DataCentre = nullptr;
}

// ---------------------------------------------------------------------------
// Init and Close

HRESULT WeatherDLManager::Init() {
  if (Initialized) return S_OK;
  HRESULT result = E_FAIL;
  try {
    WeatherFolder = util::ProgramFolder() + "/Weather";
    const std::string dataFolder = PathOf("DCAM");
    const std::string systemId = hooks.systemId ? hooks.systemId()
                                                : ReadRegistryString("SOFTWARE\\Z-Eza\\CM93v3\\Enum", "SystemID");
    if (systemId.empty()) {
      LastError = "Z-Eza System ID could not be located!";
      return E_FAIL;
    }
    DataCentre = hooks.createControl ? hooks.createControl() : zeza::CreateDataCentreControl(ChartKernelVersion());
    if (!DataCentre) {
      LastError = "The data-centre control could not be created.";
      return E_FAIL;
    }
    EventSink = std::make_unique<DCAMControlEventsSink>(this, DataCentre);
    if (const HRESULT hr = EventSink->Advise(); FAILED(hr)) {
      EventSink.reset();
      DataCentre = nullptr;
      return ControlFailed(hr);
    }
    if (const HRESULT hr = DataCentre->Initialize(systemId, dataFolder, ClientName, ClientVersion); FAILED(hr)) {
      ControlFailed(hr);
      Disconnect();
      return hr;
    }
    if (!Config.LoadXmlFile(PathOf("DCAM/configuration.xml"))) {
      std::string text;
      if (const HRESULT hr = DataCentre->GetConfiguration(text); FAILED(hr)) {
        ControlFailed(hr);
        Disconnect();
        return hr;
      }
      if (!Config.ParseXml(text.empty() ? text : text.substr(1))) {
        LastError = "Could not load configuration.xml";
        Disconnect();
        return E_FAIL;
      }
    }
    Subscription.LoadXmlFile(PathOf("Subscription/Subscription.xml"));
    SubRequestPending = RequestPending = false;
    const std::string storedSub = PathOf("DCAM/Stored_SubReq.xml");
    const std::string storedData = PathOf("DCAM/Stored_Req.xml");
    std::error_code ec;
    if (DownloadFileExists(storedSub) && SubRequest.LoadXmlFile(storedSub)) {
      SubRequestPending = RequestPending = true;
      fs::remove(storedSub, ec);
    } else if (DownloadFileExists(storedData) && SentRequest.LoadXmlFile(storedData)) {
      DataRequest = SentRequest;
      RequestPending = true;
      fs::remove(storedData, ec);
    }
    Initialized = true;
    result = LoadInfoFiles();
  } catch (const std::exception&) {
    Disconnect();
    LastError = "Exception occurred in Init.";
    result = E_FAIL;
  }
  if (result == E_FAIL && LastError.empty()) LastError = "Unspecified error in Init.";
  return result;
}

void WeatherDLManager::Close() {
  if (!Initialized) return;
  try {
    ForecastFiles.clear();
    if (SubRequestPending) {
      WeatherSubRequest copy = SubRequest;
      if (!copy.SaveXmlFile(PathOf("DCAM/Stored_SubReq.xml")))
        util::OutputDebugString("<WeatherDLManager::Close> the pending subscription request could not be stored in " +
                          PathOf("DCAM/Stored_SubReq.xml") + "; it is lost");
    } else if (RequestPending) {
      WeatherRequest copy = SentRequest;
      if (!copy.SaveXmlFile(PathOf("DCAM/Stored_Req.xml")))
        util::OutputDebugString("<WeatherDLManager::Close> the pending data request " + SentRequest.Id +
                          " could not be stored in " + PathOf("DCAM/Stored_Req.xml") + "; it is lost");
    }
    Disconnect();
  } catch (const std::exception&) {
    return;
  }
  DataCentre = nullptr;
  Initialized = false;
}

// ---------------------------------------------------------------------------
// Requests

HRESULT WeatherDLManager::SetConfig() {
  if (!Usable()) return NotReady();
  try {
    if (!Config.Loaded) {
      LastError = "Configuration.xml has not been loaded.";
      return E_FAIL;
    }
    std::string text;
    if (!Config.BuildXml(text)) {
      LastError = "Could not generate Configuration XML data.";
      return E_FAIL;
    }
    if (const HRESULT hr = DataCentre->SetConfiguration(text); FAILED(hr)) return ControlFailed(hr);
    if (!Config.SaveXml(PathOf("DCAM/configuration.xml"))) {
      LastError = "Could not save configuration.xml changes.";
      return E_FAIL;
    }
    return S_OK;
  } catch (const std::exception&) {
    LastError = "Exception occurred in SetConfig.";
    return E_FAIL;
  }
}

HRESULT WeatherDLManager::RequestSubscription() {
  if (!Usable()) return NotReady();
  if (RequestPending) {
    HResultText(kErrorBusy, LastError);
    return kErrorBusy;
  }
  try {
    DataRequest.Reset();
    SubRequest.Reset();
    SentRequest.Reset();
    NewFiles.clear();
    DeleteSubscriptionFiles(PathOf("Subscription"));
    std::string text;
    if (!SubRequest.BuildXml(text)) {
      LastError = "Could not generate subscription request xml data.";
      return E_FAIL;
    }
    if (const HRESULT hr = DataCentre->SendRequest(text); FAILED(hr)) return ControlFailed(hr);
    RequestPending = SubRequestPending = true;
    return S_OK;
  } catch (const std::exception&) {
    LastError = "Exception occurred in RequestSubscription.";
    return E_FAIL;
  }
}

HRESULT WeatherDLManager::RequestData(const WeatherRequest& request) {
  if (!Usable()) return NotReady();
  if (RequestPending) {
    HResultText(kErrorBusy, LastError);
    return kErrorBusy;
  }
  try {
    DataRequest.Reset();
    SubRequest.Reset();
    SentRequest.Reset();
    NewFiles.clear();
    SentRequest = request;
    std::string text;
    if (!SentRequest.BuildXml(text)) {
      LastError = "Could not generate data request xml data.";
      return E_FAIL;
    }
    if (const HRESULT hr = DataCentre->SendRequest(text); FAILED(hr)) return ControlFailed(hr);
    RequestPending = true;
    SubRequestPending = false;
    return S_OK;
  } catch (const std::exception&) {
    LastError = "Exception occurred in RequestData.";
    return E_FAIL;
  }
}

HRESULT WeatherDLManager::ContinueRequest() {
  if (!Usable()) return NotReady();
  if (!RequestPending) return S_FALSE;
  try {
    if (const HRESULT hr = DataCentre->ResumeRequest(); FAILED(hr)) return ControlFailed(hr);
    return S_OK;
  } catch (const std::exception&) {
    LastError = "Exception occurred in ContinueRequest.";
    return E_FAIL;
  }
}

HRESULT WeatherDLManager::ContinueRequest(const std::string& replyFile) {
  if (!Usable()) return NotReady();
  if (!RequestPending) return S_FALSE;
  try {
    if (!DownloadFileExists(replyFile)) {
      HResultText(E_INVALIDARG, LastError);
      return E_INVALIDARG;
    }
    if (const HRESULT hr = DataCentre->ImportResponseFile(replyFile); FAILED(hr)) return ControlFailed(hr);
    bool keepPolling = true;
    const HRESULT result = TimerMethod(keepPolling);
    if (!keepPolling) SubRequestPending = RequestPending = false;
    return result;
  } catch (const std::exception&) {
    LastError = "Exception occurred in ContinueRequest.";
    return E_FAIL;
  }
}

HRESULT WeatherDLManager::CancelRequest() {
  if (!Usable()) return NotReady();
  if (!RequestPending) return S_FALSE;
  try {
    std::string text;
    if (SubRequestPending) {
      if (!SubRequest.BuildXml(text)) {
        LastError = "Failed to create subscription request string in CancelRequest.";
        return E_FAIL;
      }
    } else if (!SentRequest.BuildXml(text)) {
      LastError = "Failed to create data request string in CancelRequest.";
      return E_FAIL;
    }
    if (const HRESULT hr = DataCentre->GetResponse(text, nullptr); FAILED(hr)) return ControlFailed(hr);
    SubRequestPending = RequestPending = false;
    return S_OK;
  } catch (const std::exception&) {
    LastError = "Exception occurred in CancelRequest.";
    return E_FAIL;
  }
}

// ---------------------------------------------------------------------------
// Polling

// The control's text itself goes back to it unchanged: the reader works on
// the 8-bit copy without the control's marker.
bool WeatherDLManager::ParseSub(const std::string& controlText) {
  std::string text = ControlText(controlText);
  return SubRequest.ParseXml(text);
}
bool WeatherDLManager::ParseData(const std::string& controlText) {
  std::string text = ControlText(controlText);
  return DataRequest.ParseXml(text);
}

HRESULT WeatherDLManager::TimerMethod(bool& keepPolling) {
  if (!Usable()) return NotReady();
  if (!RequestPending) {
    keepPolling = false;
    return S_OK;
  }
  try {
    std::string peeked;
    const HRESULT hr = DataCentre->PeekResponse(peeked);
    if (FAILED(hr)) {
      keepPolling = false;
      return ControlFailed(hr);
    }
    if (hr == S_FALSE) {
      keepPolling = true;
      return S_FALSE;
    }
    return SubRequestPending ? PollSubscription(peeked, keepPolling) : PollData(peeked, keepPolling);
  } catch (const std::exception&) {
    LastError = "Exception occurred in TimerMethod.";
    return E_FAIL;
  }
}

HRESULT WeatherDLManager::PollSubscription(const std::string& peeked, bool& keepPolling) {
  if (!ParseSub(peeked)) {
    keepPolling = false;
    std::string drop = peeked;
    if (const HRESULT hr = DataCentre->GetResponse(drop, nullptr); FAILED(hr)) return ControlFailed(hr);
    LastError = "Error parsing response peek.";
    return E_FAIL;
  }
  if (SubRequest.Percentage < 100) {
    keepPolling = true;
    return S_OK;
  }
  keepPolling = false;
  std::string text = peeked;
  const std::string folder = PathOf("Subscription");
  if (const HRESULT hr = DataCentre->GetResponse(text, &folder); FAILED(hr)) return ControlFailed(hr);
  if (!ParseSub(text)) {
    LastError = "Could not parse GetResponse xml data.";
    return E_FAIL;
  }
  return S_OK;
}

HRESULT WeatherDLManager::PollData(const std::string& peeked, bool& keepPolling) {
  if (!ParseData(peeked)) {
    keepPolling = false;
    std::string drop = peeked;
    if (const HRESULT hr = DataCentre->GetResponse(drop, nullptr); FAILED(hr)) return ControlFailed(hr);
    LastError = "Error parsing respone peek.";
    return E_FAIL;
  }
  if (DataRequest.Id != SentRequest.Id) {
    keepPolling = true;  // another request's response
    return S_FALSE;
  }
  if (DataRequest.Percentage < 100) {
    keepPolling = true;
    return S_OK;
  }
  keepPolling = false;
  const int version = ChartKernelVersion();
  std::string target = WeatherFolder;
  if (version >= 500) {
    // The folder is named after the request sent, never after what a
    // response claims; the identity must be a braced GUID.
    if (!IsBracedGuid(SentRequest.Id)) {
      LastError = "The request's identity '" + SentRequest.Id + "' cannot name a delivery folder.";
      return E_FAIL;
    }
    target = PathOf("WeatherGeoDBs/" + SentRequest.Id);
  }
  std::string text = peeked;
  if (const HRESULT hr = DataCentre->GetResponse(text, &target); FAILED(hr)) return ControlFailed(hr);
  if (!ParseData(text)) {
    LastError = "Could not parse GetResponse xml data.";
    return E_FAIL;
  }
  std::error_code ec;
  if (version >= 500) {
    const std::string delivered = target + "/Subscription.xml";
    if (DownloadFileExists(delivered)) {
      fs::create_directories(PathOf("Subscription"), ec);
      if (fs::copy_file(delivered, PathOf("Subscription/Subscription.xml"),
                        fs::copy_options::overwrite_existing, ec))
        fs::remove(delivered, ec);
    }
  } else if (version < 405) {
    DeleteSubscriptionFiles(PathOf("Subscription"));
    try {
      WeatherSubRequest fresh;
      std::string subText;
      const std::string folder = PathOf("Subscription");
      if (fresh.BuildXml(subText)) {
        if (const HRESULT hr = DataCentre->GetResponse(subText, &folder); FAILED(hr)) HResultText(hr, LastError);
      }
    } catch (const std::exception&) {
      LastError = "Exception while getting subscription included with data download.";
    }
  }
  DeleteSubscriptionFiles(WeatherFolder);
  const HRESULT made = version < 405   ? CreateInfoFromRequest42()
                       : version < 500 ? CreateInfoFromRequest45()
                                       : CreateInfoFromRequest50();
  if (IsFailure(made)) {
    LastError = "Error creating .winfo for downloaded weather files.";
    return made;
  }
  return S_OK;
}

}  // namespace kovren
