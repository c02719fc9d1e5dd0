// The sink of the data-centre control's events (WeatherDLManager::
// DCAMControlEventsSink).
#include <exception>
#include <filesystem>
#include <vector>

#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "weather/WeatherDLManager.h"

namespace kovren {

namespace fs = std::filesystem;
using Sink = WeatherDLManager::DCAMControlEventsSink;

HRESULT Sink::InvokeEvent(com::DISPID id, com::Variant* args, uint32_t count) {
  if (!owner_) return S_OK;
  if (id != 2 && !args) return com::DISP_E_PARAMNOTFOUND;
  if (id < 1 || id > 5) return com::DISP_E_MEMBERNOTFOUND;
  switch (id) {
    case 1:
    case 3:
    case 4: {
      if (args[0].vt() != (VT_BYREF | VT_BSTR)) return DISP_E_TYPEMISMATCH;
      std::u16string* text = args[0].refBstr();
      if (id == 1) return OnGetRequestFilePath(text);
      if (text) *text = util::AnsiToUtf16(owner_->PathOf(id == 3 ? "Send" : "Received"));
      return S_OK;
    }
    case 5: {
      if (count < 2 || args[0].vt() != VT_BSTR || args[1].vt() != VT_BSTR) return DISP_E_TYPEMISMATCH;
      return OnRequestFileSaved(args[0].text().value_or(""));
    }
    default:
      return S_OK;  // event 2 is of no interest
  }
}

HRESULT Sink::OnGetRequestFilePath(std::u16string* path) {
  if (!path) return E_INVALIDARG;
  std::string name = fs::path(util::Utf16ToAnsi(*path)).filename().string();
  if (name.empty()) name = "Request.xml";
  std::string folder = owner_->hooks.requestFolder ? owner_->hooks.requestFolder() : std::string();
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) folder = util::ProgramFolder();
  if (folder.back() != '/') folder += '/';
  *path = util::AnsiToUtf16(folder + name);
  return S_OK;
}

HRESULT Sink::OnRequestFileSaved(const std::string& path) {
  try {
    if (path.empty() || !owner_->hooks.requestFileSaved) return S_OK;
    const fs::path p(path);
    std::string folder = p.parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    owner_->hooks.requestFileSaved(p.filename().string(), folder);
  } catch (const std::exception&) {
    // The panel's note of the saved file is all that is lost.
  }
  return S_OK;
}

HRESULT Sink::Advise() {
  auto container = control_.As<com::IConnectionPointContainer>();
  if (!container) return E_NOINTERFACE;
  com::IConnectionPoint* point = nullptr;
  if (const HRESULT hr = container->FindConnectionPoint(zeza::DIID_IDCAMControlEvents, &point); FAILED(hr))
    return hr;
  com::ComPtr<com::IConnectionPoint> held;
  held.Attach(point);
  return held->Advise(Delegate(), &cookie_);
}

HRESULT Sink::Unadvise() {
  auto container = control_.As<com::IConnectionPointContainer>();
  HRESULT hr = com::CONNECT_E_NOCONNECTION;
  if (container) {
    com::IConnectionPoint* point = nullptr;
    if (SUCCEEDED(container->FindConnectionPoint(zeza::DIID_IDCAMControlEvents, &point)) && point) {
      com::ComPtr<com::IConnectionPoint> held;
      held.Attach(point);
      hr = held->Unadvise(cookie_);
      if (SUCCEEDED(hr)) cookie_ = 0;
    }
  }
  control_ = nullptr;
  return hr;
}

}  // namespace kovren
