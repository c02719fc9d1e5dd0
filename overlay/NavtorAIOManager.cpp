#include "overlay/NavtorAIOManager.h"

#include <algorithm>
#include <utility>

#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "platform/navtor/SdkConfig.h"
#include "platform/navtor/SdkResource.h"
#include "platform/navtor/SencBuilder.h"

namespace navtor {

using sdk::SDKRefPtr;
using sdk::SDKResult;

namespace {

// The live manager; not a counted reference (main thread only).
NavtorAIOManager* instance = nullptr;

}  // namespace

// The SDK palette the symbolizer draws in for a chart kernel palette
// number: 1 to 3 dusk, 4 night, 0 and any other number day.
const char* SdkPaletteName(int32_t chartPalette) {
  if (chartPalette >= 1 && chartPalette <= 3) return "DUSK";
  if (chartPalette == 4) return "NIGHT";
  return "DAY";
}

uint32_t ArgbOfColorRef(uint32_t c) {
  const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

NavtorAIOManagerSP GetAIOManager() {
  try {
    if (kovren::SdkLevel() <= 0) return {};
    if (instance) return NavtorAIOManagerSP(instance);
    auto* made = new NavtorAIOManager();
    instance = made;
    return NavtorAIOManagerSP(made);
  } catch (...) {
    return {};
  }
}

NavtorAIOManager* SetAIOManagerForTesting(NavtorAIOManager* manager) { return std::exchange(instance, manager); }

NavtorAIOManager::NavtorAIOManager() {
  workspaceProvider_ = sdk::SDKMakeRef<NavtorAIOWorkspaceProvider>();
  catalogForS52_ = true;
  symbolizationInfos_[S52Symbolization] = {"s52"};
  symbolizationInfos_[AIOSymbolization] = {"aio"};
  paletteNames_ = {{0, "DAY"}, {3, "DUSK"}, {4, "NIGHT"}};
  s52ColorTokens_ = {{2, "CHBLK"}, {4, "CHGRF"}, {3, "CHGRD"}, {5, "CHRED"},
                     {37, "RESBL"}, {6, "CHGRN"}, {8, "CHMGD"}, {28, "DEPDW"}};
  OnConstructed();
}

NavtorAIOManager::~NavtorAIOManager() {
  avcsDatabases_.clear();
  symbolizer_.Reset();
  symbolSetCatalog_.Reset();
  symbolizationInfos_.clear();
  symbolizationNames_.clear();
  paletteNames_.clear();
  s52ColorTokens_.clear();
  workspaceProvider_.Reset();
}

int32_t NavtorAIOManager::AddRef() {
  try {
    return ++refCount_;
  } catch (...) {
    return 0;
  }
}

int32_t NavtorAIOManager::Release() {
  try {
    const int32_t n = --refCount_;
    if (n == 0) {
      if (instance == this) instance = nullptr;
      delete this;
    }
    return n;
  } catch (...) {
    return 0;
  }
}

SDKResult NavtorAIOManager::QueryInterface(const sdk::SDKInterfaceId&, sdk::ISDKComponent**) {
  return sdk::SDK_E_NOT_IMPLEMENTED;
}

SDKResult NavtorAIOManager::GetWorkspaceProvider(SDKRefPtr<NavtorAIOWorkspaceProvider>* out) {
  if (!out) return sdk::SDK_E_INTERNAL;
  *out = workspaceProvider_;
  return sdk::SDK_OK;
}

SDKResult NavtorAIOManager::GetSymbolSetCatalog(SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog>* out) {
  try {
    if (!out) return sdk::SDK_E_INTERNAL;
    out->Reset();
    kovren::util::cLock guard(&lock_);
    if (symbolSetCatalog_) {
      if (kovren::MapView* view = kovren::MainMapView.load()) {
        const bool s52 = view->presentationName() == "S52";
        if (catalogForS52_ != s52) {
          symbolSetCatalog_.Reset();
          symbolizer_.Reset();
        }
      }
    }
    if (!symbolSetCatalog_) {
      SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog> loaded;
      if (sdk::SDKFailed(LoadPortrayal(&loaded)) || !symbolSetCatalog_)
        return sdk::SDK_E_INTERNAL;  // "Failed to create an instance of symbol set catalog"
    }
    *out = symbolSetCatalog_;
    return sdk::SDK_OK;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

SDKResult NavtorAIOManager::GetSymbolizer(SDKRefPtr<sdk::vis::sdl::ISymbolizer>* out) {
  try {
    if (!out) return sdk::SDK_E_INTERNAL;
    out->Reset();
    kovren::util::cLock guard(&lock_);
    // A cached symbolizer goes with its catalogue: a presentation change
    // that drops the catalogue (GetSymbolSetCatalog) drops it too.
    if (!symbolizer_) {
      SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog> catalog;
      if (sdk::SDKFailed(GetSymbolSetCatalog(&catalog)) || !catalog)
        return sdk::SDK_E_INTERNAL;  // "Failed to obtain an instance of symbol set catalog"
      if (sdk::SDKFailed(catalog->CreateSymbolizer(symbolizer_.Put())) || !symbolizer_)
        return sdk::SDK_E_INTERNAL;  // "Failed to create new SDL symbolizer instance"
    }
    if (kovren::MapManager* manager = kovren::MapManagerInstance) {
      sdk::SDKStringHandler name{std::string_view(SdkPaletteName(manager->currentPalette()))};
      if (sdk::SDKFailed(symbolizer_->SetPalette(name.Get())))
        return sdk::SDK_E_INTERNAL;  // "Failed to set current palette for SDL symbolizer"
    }
    *out = symbolizer_;
    return sdk::SDK_OK;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

SDKResult NavtorAIOManager::GetSymbolizationName(const SDLSymbolizations* key, std::u16string* out) {
  try {
    if (!out || !key) return sdk::SDK_E_INTERNAL;
    out->clear();
    kovren::util::cLock guard(&lock_);
    auto it = symbolizationNames_.find(*key);
    if (it == symbolizationNames_.end()) return sdk::SDK_E_NOT_FOUND;
    *out = it->second;
    return sdk::SDK_OK;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

SDKResult NavtorAIOManager::GetS52Color(const int32_t* index, sdk::ColorF* out) {
  if (!out || !index) return sdk::SDK_E_INTERNAL;
  *out = sdk::ColorF{};
  uint32_t value = 0;
  if (kovren::MapView* view = kovren::MainMapView.load()) value = view->GetColour(*index, -1);
  const uint32_t argb = ArgbOfColorRef(value);
  out->r = ((argb >> 16) & 0xFF) / 255.0f;
  out->g = ((argb >> 8) & 0xFF) / 255.0f;
  out->b = (argb & 0xFF) / 255.0f;
  out->a = ((argb >> 24) & 0xFF) / 255.0f;
  return sdk::SDK_OK;
}

SDKResult NavtorAIOManager::RegisterSourceDatabase(const std::string& name, const std::string& path) {
  try {
    SDKRefPtr<sdk::gdb::senc::ISENCBuilder> builder;
    sdk::SDKCreateInstance(sdk::gdb::senc::kSencBuilderCID, builder);
    if (!builder) return sdk::SDK_E_NOT_EXIST;  // "Failed to create an instance of SENC Builder"
    auto pathValue = [&](sdk::SDKAnyHandler& v) {
      sdk::SDKAnyInitString(v.Get());
      sdk::SDKStringCreateA(v.Get()->value.str, path.data(), static_cast<uint32_t>(path.size()));
    };
    bool found = false;
    uint64_t attributes = 1;
    {
      sdk::SDKAnyHandler v;
      pathValue(v);
      if (sdk::SDKFailed(builder->CheckSourceDatabase(v.Get(), &found, &attributes)) || !found)
        return sdk::SDK_E_NOT_EXIST;  // "Failed to find source ENC database"
    }
    if (attributes & 1) return sdk::SDK_OK;  // producer unknown: the list stays as it is
    char code[2] = {0, 0};
    {
      sdk::SDKAnyHandler v;
      pathValue(v);
      builder->GetProducerCode(v.Get(), code);
    }
    kovren::util::cLock guard(&lock_);
    if (code[0] == 'G' && code[1] == 'B')
      avcsDatabases_.insert(name);
    else
      avcsDatabases_.erase(name);
    return OnDatabaseListChanged();
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

SDKResult NavtorAIOManager::UnregisterDatabase(const std::string& name) {
  try {
    if (name.empty()) return sdk::SDK_OK;
    kovren::util::cLock guard(&lock_);
    std::string bare = name;
    std::erase(bare, '(');
    std::erase(bare, ')');
    avcsDatabases_.erase(bare);
    OnDatabaseListChanged();
    return sdk::SDK_OK;
  } catch (...) {
    return sdk::SDK_E_INTERNAL;
  }
}

bool NavtorAIOManager::IsAvcsDatabase(const std::string& name) {
  return name == "CAES" || name == "(S63-GB)";
}

// --- the portrayal ---------------------------------------------------------------------

namespace {

// A configuration value that is a non-null string.
bool ConfigText(sdk::base::ISDKConfiguration* config, const std::string& key, std::u16string* out) {
  sdk::SDKStringHandler k{std::string_view(key)};
  sdk::SDKAnyHandler v;
  if (sdk::SDKFailed(config->GetValue(k.Get(), v.Get())) || !v.IsString()) return false;
  *out = v.String();
  return true;
}

// Opens a file as a resource with a read stream and its folder.
bool OpenFile(const std::u16string& path, SDKRefPtr<sdk::base::ISDKStream>* stream,
              std::u16string* folder, const char* what, std::string* failure) {
  SDKRefPtr<sdk::base::ISDKResource> resource;
  sdk::SDKStringHandler p(path);
  if (sdk::SDKFailed(sdk::base::SDKGetResource("file-system", "entity", p.Get(), 0, 0,
                                               resource.Put())) ||
      !resource) {
    *failure = std::string("Failed to open ") + what + " file resource";
    return false;
  }
  if (sdk::SDKFailed(resource->OpenStream(sdk::base::kStreamRead, 0, stream->Put())) || !*stream) {
    *failure = std::string("Failed to open ") + what + " file stream";
    return false;
  }
  SDKRefPtr<sdk::base::ISDKResourceInfo> info;
  if (sdk::SDKFailed(resource->GetInfo(info.Put())) || !info) {
    *failure = std::string("Failed to get ") + what + " file resource info";
    return false;
  }
  sdk::SDKStringHandler f;
  if (sdk::SDKFailed(info->GetFolderPath(f.Get())) || f.Text().empty()) {
    *failure = std::string("Failed to get ") + what + " file folder path";
    return false;
  }
  *folder = f.Text();
  return true;
}

// The PSC path a PCT file names, relative to the PCT's folder: the element
// path depends on the SDK level (152 and below: symbol_sets_path; 153 and
// above: symbol_set/path).
bool ReadPctTarget(sdk::base::ISDKStream* pct, std::u16string* target) {
  SDKRefPtr<sdk::ISDKComponent> reader;
  if (sdk::SDKFailed(sdk::base::SDKCreateResourceReader(pct, 1, reader.Put())) || !reader)
    return false;
  SDKRefPtr<sdk::base::ISDKXMLNode> node;
  if (sdk::SDKFailed(sdk::SDKQuery(reader.Get(), node)) || !node) return false;
  std::vector<const char*> steps = {"portrayal"};
  if (kovren::SdkLevel() >= 153) {
    steps.push_back("symbol_set");
    steps.push_back("path");
  } else {
    steps.push_back("symbol_sets_path");
  }
  for (const char* step : steps) {
    SDKRefPtr<sdk::base::ISDKXMLNode> child;
    sdk::SDKStringHandler name{std::string_view(step)};
    if (sdk::SDKFailed(node->GetChild(name.Get(), child.Put())) || !child) return false;
    node = child;
  }
  sdk::SDKStringHandler text;
  if (sdk::SDKFailed(node->GetText(text.Get()))) return false;
  *target = text.Text();
  return !target->empty();
}

}  // namespace

SDKResult NavtorAIOManager::LoadPortrayal(SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog>* catalog) {
  SDKResult result = sdk::SDK_E_NOT_EXIST;
  try {
    if (!catalog) return result;
    kovren::util::cLock guard(&lock_);
    *catalog = symbolSetCatalog_;
    if (*catalog) return sdk::SDK_OK;
    std::string failure;
    result = LoadPortrayalSteps(catalog, &failure, &result);
    return result;
  } catch (...) {
    return result;
  }
}

SDKResult NavtorAIOManager::LoadPortrayalSteps(SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog>* out,
                                               std::string* failure, sdk::SDKResult* reached) {
  SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalogFactory> factory;
  sdk::SDKCreateInstance(sdk::vis::sdl::kSDLCatalogFactoryID, factory);
  if (!factory) {
    *failure = "Failed to create an instance of Symbol Set Catalog Factory";
    return sdk::SDK_E_NOT_EXIST;
  }
  // From here on a failure, an exception too, is a failed step.
  *reached = sdk::SDK_E_INTERNAL;
  auto fail = [&](const char* text) {
    *failure = text;
    return sdk::SDK_E_INTERNAL;
  };
  SDKRefPtr<sdk::vis::sdl::ISymbolSetCatalog> catalog;
  if (sdk::SDKFailed(factory->CreateCatalog(catalog.Put())) || !catalog)
    return fail("Failed to create new symbol set catalog");
  std::map<SDLSymbolizations, std::u16string> names;
  SDKRefPtr<sdk::base::ISDKConfiguration> config;
  if (sdk::SDKFailed(sdk::base::SDKGetConfig(nullptr, nullptr, nullptr, 0, config.Put())) || !config)
    return fail("Failed to obtain Navtor SDK config instance");
  std::u16string root, portrayal;
  if (!ConfigText(config.Get(), "global/program_files/root_path", &root))
    return fail("Failed to obtain SDK root path from config");
  if (!ConfigText(config.Get(), "portrayal/root_path", &portrayal))
    return fail("Failed to obtain SDK Portrayal root path from config");
  const std::u16string folder = root + u"/" + portrayal + u"/";
  for (const auto& [key, info] : symbolizationInfos_) {
    std::u16string pctValue;
    if (!ConfigText(config.Get(), "portrayal/" + info.name + "/path", &pctValue))
      return fail("Failed to obtain SDK Portrayal catalog path from config");
    SDKRefPtr<sdk::base::ISDKStream> pct, psc;
    std::u16string pctFolder, pscFolder, target;
    if (!OpenFile(folder + pctValue, &pct, &pctFolder, "PCT", failure)) return sdk::SDK_E_INTERNAL;
    if (!ReadPctTarget(pct.Get(), &target)) return fail("Invalid format of PCT file");
    if (!OpenFile(pctFolder + u"/" + target, &psc, &pscFolder, "PSC", failure))
      return sdk::SDK_E_INTERNAL;
    sdk::SDKStringHandler setFolder(pscFolder + u"/"), name;
    if (sdk::SDKFailed(catalog->RegisterSymbolSet(setFolder.Get(), psc.Get(), name.Get())))
      return fail("Failed to register symbol set");
    names[key] = name.Text();
  }
  SDKRefPtr<sdk::vis::sdl::IPaletteManager> palettes;
  if (sdk::SDKFailed(catalog->GetPaletteManager(palettes.Put())) || !palettes)
    return fail("Failed to obtain palette manager from symbol set catalog");
  kovren::MapView* view = kovren::MainMapView.load();
  catalogForS52_ = view ? view->presentationName() == "S52" : true;
  sdk::SDKStringHandler s52Set(names[S52Symbolization]);
  for (const auto& [number, paletteName] : paletteNames_) {
    sdk::SDKStringHandler palette{std::string_view(paletteName)};
    for (const auto& [index, token] : s52ColorTokens_) {
      const uint32_t colour = view ? view->GetColour(index, number) : 0;
      sdk::SDKStringHandler tokenName{std::string_view(token)};
      if (sdk::SDKFailed(palettes->ChangeColour(palette.Get(), s52Set.Get(), tokenName.Get(),
                                                ArgbOfColorRef(colour))))
        return fail("Failed to change S-52 color in palette manager");
    }
  }
  symbolSetCatalog_ = catalog;
  *out = catalog;
  symbolizationNames_ = std::move(names);
  return sdk::SDK_OK;
}

}  // namespace navtor
