#include "charts/forms/ChartCatalogData.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDataSetIterator.h"

namespace kovren {

DatasetKey DatasetKeyOfName(const std::string& name) {
  DatasetKey key{};
  for (size_t i = 0; i < 8 && i < name.size(); ++i) key[8 + i] = static_cast<uint8_t>(name[i]);
  return key;
}

std::string DatasetNameOfKey(const DatasetKey& key) {
  std::string name;
  for (size_t i = 8; i < 16 && key[i] != 0; ++i) name += static_cast<char>(key[i]);
  return name;
}

std::string DatasetTreeText(const std::string& title, const DatasetKey& key, bool withdrawn) {
  std::string name = DatasetNameOfKey(key);
  if (size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  std::string text = title + "    " + name;
  if (withdrawn) text += " (Withdrawn)";
  return text;
}

int32_t CatalogueProgressMaximum(const std::string& database) {
  static const char* const kLarge[] = {"Professional+", "World", "ZezaPRIMAR", "ENC+", "CAES"};
  for (const char* name : kLarge)
    if (database == name) return 18000;
  if (database == "ENC") return 5000;
  return 1000;
}

bool DatasetRemovalAllowed(int32_t datasetCount, bool importerExists, const std::string& database) {
  if (datasetCount <= 1 || !importerExists || database.size() <= 3) return false;
  bool own = database.compare(0, 4, "(S57") == 0 || database.compare(0, 4, "(S63") == 0;
  return own && database.back() == ')';
}

std::string OfficeGroupText(int32_t officeCode,
                            const std::function<std::optional<std::string>(int32_t)>& lookup) {
  if (lookup)
    if (std::optional<std::string> name = lookup(officeCode); name && !name->empty()) return *name;
  return std::to_string(officeCode);
}

CatalogueNodeData CatalogueNodeData::Group(const std::string& name, int32_t officeCode) {
  CatalogueNodeData d;
  d.text = name.substr(0, kTextBytes);
  d.officeCode = officeCode;
  d.index = -1;
  return d;
}

CatalogueNodeData CatalogueNodeData::Dataset(const std::string& text, const DatasetKey& key, int32_t index) {
  CatalogueNodeData d;
  d.text = text.substr(0, kTextBytes);
  d.key = key;
  d.index = index;
  return d;
}

namespace {

void PutInt32(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t GetInt32(const uint8_t* p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

}  // namespace

std::array<uint8_t, CatalogueNodeData::kSize> CatalogueNodeData::ToBytes() const {
  std::array<uint8_t, kSize> b{};
  std::memcpy(b.data(), text.data(), std::min(text.size(), kTextBytes));
  PutInt32(&b[92], officeCode);
  std::memcpy(&b[96], key.data(), key.size());
  PutInt32(&b[112], index);
  return b;
}

CatalogueNodeData CatalogueNodeData::FromBytes(const std::array<uint8_t, kSize>& b) {
  CatalogueNodeData d;
  size_t n = 0;
  while (n < kTextBytes && b[n] != 0) ++n;
  d.text.assign(reinterpret_cast<const char*>(b.data()), n);
  d.officeCode = GetInt32(&b[92]);
  std::memcpy(d.key.data(), &b[96], d.key.size());
  d.index = GetInt32(&b[112]);
  return d;
}

}  // namespace kovren

namespace kovren {

bool ReadCatalogueDatasets(zeza::IGeoDatabase* database, const std::atomic<bool>* stop,
                           const std::function<void(int32_t)>& progress, CatalogueDatasets& out) {
  out = {};
  if (!database) return false;
  com::ComPtr<zeza::IGeoDataSetIterator> it;
  if (FAILED(database->GetDataSetIterator(it.ReleaseAndGetAddressOf())) || !it) return false;
  com::ComPtr<zeza::IGeoDatabase2> db2;
  database->QueryInterface(zeza::IGeoDatabase2::iid, reinterpret_cast<void**>(db2.ReleaseAndGetAddressOf()));
  for (;;) {
    if (stop && stop->load()) break;
    ObjectKey key;
    uint32_t fetched = 0;
    if (it->NextKeys(1, &key, &fetched) != S_OK || fetched != 1) break;
    com::SafeArray record;
    if (FAILED(database->GetDataSetInfo(key, &record)) || !record.data()) continue;
    std::optional<zeza::DatasetInfo> info = zeza::DatasetInfo::FromBytes(
        std::span<const uint8_t>(static_cast<const uint8_t*>(record.data()), record.size()));
    if (!info) continue;
    bool withdrawn = false;
    if (db2) {
      com::Variant v;
      if (SUCCEEDED(db2->GetDataSetProperty(key, 257, &v)) && v.vt() == VT_I4) withdrawn = (v.Get<VT_I4>().value_or(0) & 1) != 0;
    }
    out.texts.push_back(DatasetTreeText(info->title, key.bytes, withdrawn));
    out.keys.push_back(key.bytes);
    out.offices.push_back(info->agency);
    if (progress && out.size() % 100 == 0) progress(static_cast<int32_t>(out.size()));
  }
  return true;
}

std::vector<std::pair<int32_t, std::vector<int32_t>>> GroupByOffice(const std::vector<int32_t>& offices) {
  std::vector<std::pair<int32_t, std::vector<int32_t>>> groups;
  for (size_t i = 0; i < offices.size(); ++i) {
    auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& p) { return p.first == offices[i]; });
    if (g == groups.end()) {
      groups.push_back({offices[i], {}});
      g = groups.end() - 1;
    }
    g->second.push_back(static_cast<int32_t>(i));
  }
  return groups;
}

}  // namespace kovren
