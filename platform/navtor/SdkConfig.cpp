#include "platform/navtor/SdkConfig.h"

#include <cpl_error.h>
#include <cpl_minixml.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/navtor/SdkResource.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"

namespace sdk::base {

namespace {

struct Value {
  uint16_t type = SDK_ANY_STRING;
  std::string text;  // UTF-8
  int64_t integer = 0;
  double real = 0;
};
using ValueMap = std::map<std::string, Value>;

class Configuration final : public SDKObject<ISDKConfiguration> {
 public:
  explicit Configuration(std::shared_ptr<const ValueMap> values) : values_(std::move(values)) {}

  SDKResult GetValue(const SDKString* key, SDKAny* out) override {
    if (!out) return SDK_E_ARGUMENT;
    if (!key) return SDK_E_POINTER;
    auto it = values_->find(kovren::util::Utf16ToUtf8(SDKStringText(key)));
    if (it == values_->end()) return SDK_E_NOT_FOUND;
    SDKAnyClear(out);
    const Value& v = it->second;
    switch (v.type) {
      case SDK_ANY_INT64:
        out->type = SDK_ANY_INT64;
        out->value.i64 = v.integer;
        return SDK_OK;
      case SDK_ANY_DOUBLE:
        out->type = SDK_ANY_DOUBLE;
        out->value.f64 = v.real;
        return SDK_OK;
      default: {
        SDKResult r = SDKAnyInitString(out);
        if (SDKFailed(r)) return r;
        std::u16string w = kovren::util::Utf8ToUtf16(v.text);
        return SDKStringCreateW(out->value.str, w.data(), static_cast<uint32_t>(w.size()));
      }
    }
  }

 private:
  std::shared_ptr<const ValueMap> values_;
};

std::string AttributeOf(const CPLXMLNode* node, const char* name) {
  for (const CPLXMLNode* c = node->psChild; c; c = c->psNext)
    if (c->eType == CXT_Attribute && std::string_view(c->pszValue) == name && c->psChild)
      return c->psChild->pszValue;
  return {};
}

// Leaf elements become values under their slash-joined element path.
void Collect(const CPLXMLNode* node, const std::string& prefix, const std::string& folder,
             ValueMap& out) {
  bool hasElement = false;
  std::string text;
  for (const CPLXMLNode* c = node->psChild; c; c = c->psNext) {
    if (c->eType == CXT_Element) {
      hasElement = true;
      Collect(c, prefix.empty() ? c->pszValue : prefix + "/" + c->pszValue, folder, out);
    } else if (c->eType == CXT_Text) {
      text += c->pszValue;
    }
  }
  if (hasElement || prefix.empty()) return;
  Value v;
  std::string kind = AttributeOf(node, "kind");
  std::string trimmed = kovren::util::Trim(text);
  if (kind == "int") {
    auto n = kovren::util::ParseInt64(trimmed);
    if (!n) return;  // a malformed number is not a value
    v.type = SDK_ANY_INT64;
    v.integer = *n;
  } else if (kind == "real") {
    auto d = kovren::util::ParseDouble(trimmed);
    if (!d) return;
    v.type = SDK_ANY_DOUBLE;
    v.real = *d;
  } else if (kind == "path") {
    v.text = trimmed;
    if (!v.text.empty() && v.text[0] != '/') v.text = folder + "/" + v.text;
  } else {
    v.text = text;
  }
  out[prefix] = std::move(v);
}

struct ConfigCache {
  std::mutex lock;
  std::string explicitPath;
  std::string loadedPath;
  struct timespec mtime {};
  off_t size = -1;
  std::shared_ptr<const ValueMap> values;
};
ConfigCache& Cache() {
  static ConfigCache* c = new ConfigCache;
  return *c;
}

std::string ConfigPathLocked(const ConfigCache& c) {
  if (!c.explicitPath.empty()) return c.explicitPath;
  if (const char* env = std::getenv("NAVTOR_SDK_CONFIG"); env && *env) return env;
  return kovren::util::ProgramFolder() + "/NavtorSDK/sdk_config.xml";
}

}  // namespace

void SDKSetConfigFile(const std::string& path) {
  ConfigCache& c = Cache();
  std::lock_guard<std::mutex> guard(c.lock);
  c.explicitPath = path;
  c.values.reset();
}

std::string SDKConfigFile() {
  ConfigCache& c = Cache();
  std::lock_guard<std::mutex> guard(c.lock);
  return ConfigPathLocked(c);
}

SDKResult SDKGetConfig(void* a, void* b, void* c, uint32_t d, ISDKConfiguration** out) {
  if (!out) return SDK_E_ARGUMENT;
  *out = nullptr;
  if (a || b || c || d) return SDK_E_ARGUMENT;
  ConfigCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  std::string path = ConfigPathLocked(cache);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return SDK_E_NOT_EXIST;
  bool fresh = cache.values && cache.loadedPath == path && cache.size == st.st_size &&
               cache.mtime.tv_sec == st.st_mtim.tv_sec &&
               cache.mtime.tv_nsec == st.st_mtim.tv_nsec;
  if (!fresh) {
    std::string text;
    if (st.st_size > (1 << 20) || !kovren::util::ReadFileString(path, text))
      return SDK_E_LOAD;
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLXMLNode* root = CPLParseXMLString(text.c_str());
    CPLPopErrorHandler();
    std::unique_ptr<CPLXMLNode, void (*)(CPLXMLNode*)> tree(root, CPLDestroyXMLNode);
    const CPLXMLNode* top = nullptr;
    for (const CPLXMLNode* n = root; n; n = n->psNext)
      if (n->eType == CXT_Element && std::string_view(n->pszValue) == "navtor_sdk") top = n;
    if (!top) return SDK_E_FORMAT;
    auto values = std::make_shared<ValueMap>();
    std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
    if (folder.empty()) folder = "/";
    for (const CPLXMLNode* c2 = top->psChild; c2; c2 = c2->psNext)
      if (c2->eType == CXT_Element) Collect(c2, c2->pszValue, folder, *values);
    cache.values = std::move(values);
    cache.loadedPath = path;
    cache.size = st.st_size;
    cache.mtime = st.st_mtim;
  }
  auto* cfg = new Configuration(cache.values);
  cfg->AddRef();
  *out = cfg;
  return SDK_OK;
}

}  // namespace sdk::base
