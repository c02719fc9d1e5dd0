// MapManager: the manager object, Init/UnInit, the installed databases and
// the attached views.
#include <algorithm>
#include "chartview/MapManager.h"

#include "chartview/KernelAccess.h"
#include "chartview/MapView.h"
#include "chartview/TMapUpdateListCache.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/ICMCLTides.h"
#include "platform/zeza/IManualUpdate.h"
#include "platform/zeza/IGeoDatabaseEnumerator.h"
#include "platform/zeza/IGeoPresentation.h"

namespace kovren {

MapManager* MapManagerInstance = nullptr;

RouteGeneratorHooks RouteGeneratorLink;

MapManager::MapManager() {
  if (RouteGeneratorLink.create) RouteGeneratorLink.create();
}

MapManager::~MapManager() {
  UnInit();
  if (RouteGeneratorLink.destroy) RouteGeneratorLink.destroy();
}

void MapManager::Log(const std::string& line, int value) {
  util::OutputDebugString(line);
  if (callback) callback(0, value, nullptr, 0, line);
}

void MapManager::Progress(const std::string& text) {
  if (callback) callback(1, 0, nullptr, 0, text);
}

int MapManager::Init(const std::string& defaultDatabase) {
  Log("<MapManager::Init> Starting");
  try {
    // The database the route generator is bound to (empty: the first of
    // the vendor's families opened).
    routeGeneratorDatabase_ = RouteGeneratorLink.databaseSetting ? RouteGeneratorLink.databaseSetting() : "";
    if (!defaultDatabase.empty() && AddBase(defaultDatabase) == 0)
      throw std::runtime_error("default database");
    LoadSymbologies();
    if (FAILED(CreateKernelObject(zeza::CLSID_CMCLTides2, tides_)) ||
        FAILED(CreateKernelObject(zeza::CLSID_CMCLTides2, streams_)))
      throw std::runtime_error("tide component");
    if (FAILED(CreateKernelObject(zeza::CLSID_GeoDatabaseEnumerator, enumerator_)))
      enumerator_ = nullptr;
    // The SDK extension object of product versions 500 and above is not
    // part of this kernel (nothing reads it).
  } catch (const std::exception&) {
    Log("<MapManager::Init> Exception, starting Uninit.");
    UnInit();
    return 0;
  }
  initialised_ = 1;
  Log("<MapManager::Init> Completed successfully");
  return 1;
}

void ReleaseDatabaseRecord(TMapGeoDatabase& record) {
  record.updateListCache.reset();
  // The manual-update object lets go of the database and of what it staged.
  if (record.manualUpdate) {
    com::ComPtr<zeza::IManualUpdate> manual;
    if (SUCCEEDED(record.manualUpdate.As(manual)) && manual) manual->Attach(nullptr, 0);
  }
  record.manualUpdate = nullptr;
  record.changeInterface = nullptr;
  record.database = nullptr;
  record.plainDatabase = nullptr;
  record.companion = nullptr;
}

void MapManager::UnInit() {
  Log("<MapManager::UnInit> Starting");
  initialised_ = 0;
  views_.clear();
  tidePorts_.clear();
  piracy_.clear();
  piracyLayer_.clear();
  for (auto& record : databases_) ReleaseDatabaseRecord(record);
  for (auto& s : symbs_) {
    s.symbology = nullptr;
    if (s.palette) DeleteObject(s.palette);
    s.palette = nullptr;
  }
  databases_.clear();
  symbs_.clear();
  enumerator_ = nullptr;
  presentation_ = nullptr;
  tides_ = nullptr;
  streams_ = nullptr;
  Log("<MapManager::UnInit> Completed");
}

int32_t MapManager::GetDatabaseCount() {
  com::ComPtr<zeza::IGeoDatabaseEnumerator> e;
  if (FAILED(CreateKernelObject(zeza::CLSID_GeoDatabaseEnumerator, e))) return 0;
  int32_t count = 0;
  return SUCCEEDED(e->GetCount(&count)) ? count : 0;
}

void MapManager::GetDatabaseName(int32_t index, std::string* name, std::string* displayName) {
  com::ComPtr<zeza::IGeoDatabaseEnumerator> e;
  if (FAILED(CreateKernelObject(zeza::CLSID_GeoDatabaseEnumerator, e))) return;
  if (index == -1 && FAILED(e->GetDefaultIndex(&index))) return;
  std::u16string text;
  if (FAILED(e->GetName(index, &text))) return;
  std::string n = util::Utf16ToAnsi(text);
  if (name) *name = n;
  if (displayName) {
    int32_t instances = 1;
    if (FAILED(e->GetInstanceCount(index, &instances))) instances = 1;
    *displayName = instances < 2 ? n : util::Format("%s [%d]", n.c_str(), instances);
  }
}

bool MapManager::ApplyFonts(com::IUnknown** control) {
  if (!control || !*control) return false;
  void* raw = nullptr;
  if (FAILED((*control)->QueryInterface(zeza::IAppearanceAX::iid, &raw)) || !raw) return false;
  com::ComPtr<zeza::IAppearanceAX> appearance;
  appearance.Attach(static_cast<zeza::IAppearanceAX*>(raw));
  return SUCCEEDED(appearance->SetFonts(largeFont_, mediumFont_, smallFont_));
}

// --- views ------------------------------------------------------------------------

int32_t MapManager::AddView(MapView* view, const TMapViewInitialValues* values) {
  Log("<MapManager::AddView> Attaching MapView to MapManager");
  if (!view || !InitializeView(view, values)) {
    Log("<MapManager::AddView> InitializeView failed, view not attached.");
    return 0;
  }
  views_.push_back(view);
  Log("<MapManager::AddView> Completed successfully");
  return 1;
}

bool MapManager::InitializeView(MapView* view, const TMapViewInitialValues* values) {
  const char* step = "<MapManager::InitializeView> Exception (Lock or owner)";
  try {
    view->BeginUpdate();
    view->setOwner(this);
    step = "<MapManager::InitializeView> Exception (Put Presentation)";
    EnsurePresentation();
    if (FAILED(view->SetInterface(MVI_PRESENTATION, presentation_.get())))
      throw std::runtime_error(step);
    step = "<MapManager::InitializeView> Exception (addDatabases)";
    AddDatabases(view);
    step = "<MapManager::InitializeView> Exception (Symbs2View)";
    Symbs2View(view, values);
    step = "<MapManager::InitializeView> Exception (StartBKDraw)";
    view->SetState(11, 1);
    step = "<MapManager::InitializeView> Exception (putstate)";
    TMapViewInitialValues defaults;
    view->PutState(values ? values : &defaults);
    if (values) {
      step = "<MapManager::InitializeView> Exception (PutDisplay)";
      view->SetDisplayCategory(values->displayCategory);
    }
  } catch (const std::exception&) {
    Log(step);
    return false;  // the view keeps its update lock, as a half-made view must not draw
  }
  view->setWideScaleLimit(wideScaleLimit_);
  if (!piracyLayer_.empty()) view->setPiracyLayer(true);
  view->setAttached(true);
  view->EndUpdate();
  return true;
}

HRESULT MapManager::AddDatabases(MapView* view) {
  if (!view) return E_INVALIDARG;
  for (const auto& record : databases_) view->AddDatabase(record);
  return S_OK;
}

void MapManager::Symbs2View(MapView* view, const TMapViewInitialValues* values) {
  if (!view) return;
  if (values) view->setPresentationName(values->presentationName);
  if (symbs_.empty()) return;
  view->BeginUpdate();
  bool anyS52 = false;
  for (const auto& s : symbs_)
    if (s.topic == "S52") anyS52 = true;
  for (const auto& s : symbs_)
    if (s.topic == (anyS52 ? "S52" : "Z-Eza")) view->SetInterface(MVI_COLOUR_SYMBOLOGY, s.symbology.get());
  std::string wanted = values ? values->presentationName
                              : (!view->presentationName().empty() ? view->presentationName() : "S52");
  const TMapSymbolization* chosen = &symbs_.front();
  for (const auto& s : symbs_)
    if (s.topic == wanted) chosen = &s;
  view->SetInterface(MVI_SYMBOLOGY, chosen->symbology.get());
  view->SetPalette(chosen->palette, paletteIndex_);
  for (const auto& record : databases_) {
    if (!record.database) continue;
    com::Guid type;
    if (FAILED(record.database->GetTypeGuid(&type)) || type == chosen->type) continue;
    for (const auto& s : symbs_)
      if (s.type == type) view->AddSymbology(s.symbology.get());
  }
  // The weather data set's symbologies.
  if (com::Guid weather; weatherDataSet && weatherDataSet(&weather))
    for (const auto& s : symbs_)
      if (s.type == weather) view->AddSymbology(s.symbology.get());
  view->EndUpdate();
}

int32_t MapManager::RemoveView(int32_t viewId) {
  Log("<MapManager::RemoveView> Detaching MapView from MapManager");
  for (auto it = views_.begin(); it != views_.end(); ++it) {
    if ((*it)->viewId() != viewId) continue;
    (*it)->SetState(11, 0);
    (*it)->SetState(7, 0);
    views_.erase(it);
    Log("<MapManager::RemoveView> Completed successfully");
    return 1;
  }
  Log("<MapManager::RemoveView> MapView with specified ID not found, no views detached.");
  return 0;
}

MapView* MapManager::FindView(int32_t viewId) const {
  for (MapView* v : views_)
    if (v->viewId() == viewId) return v;
  return nullptr;
}

void MapManager::RedrawAllViews() {
  for (MapView* v : views_) {
    if (!v || !v->initialised()) continue;
    v->BeginUpdate();
    v->EndUpdate();
  }
}

int32_t MapManager::HighlightObjectInViews(int32_t viewId, const char16_t* key, int32_t redraw) {
  int32_t result = 0;
  for (MapView* v : views_)
    if (v && v->initialised() && (viewId == 0 || v->viewId() == viewId))
      result = v->SetHighlightedObject(key, redraw != 0, nullptr);
  return result;
}

HRESULT MapManager::ShowChartInViews(int32_t viewId, const std::string& databaseName,
                                     const ObjectKey* dataSetKey) {
  HRESULT result = 1;
  for (MapView* v : views_)
    if (v && v->initialised() && (viewId == 0 || v->viewId() == viewId))
      result = v->ShowChart(databaseName, dataSetKey);
  return result;
}

void MapManager::ReloadSymbologies(int32_t horizontal, int32_t vertical) {
  densityX_ = horizontal;
  densityY_ = vertical;
  if (views_.empty()) return;
  for (MapView* v : views_) {
    if (!v->initialised()) continue;
    v->BeginUpdate();
    v->ReleaseSymbologies();
  }
  LoadSymbologies();
  for (MapView* v : views_) {
    if (!v->initialised()) continue;
    Symbs2View(v, nullptr);
    v->EndUpdate();
  }
}

}  // namespace kovren
