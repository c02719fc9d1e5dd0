// The editable object model's exchange with chart kernel objects: a feature
// loaded from an IGeoObject and handed back as attribute arrays and a
// geometry block.
#include <cstring>
#include <new>
#include <vector>

#include "charts/catalogue/IntGeoObject.h"
#include "charts/catalogue/IntGeoObjectBlock.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoObject.h"

namespace kovren::catalogue {

HRESULT CFeatureEntry::LoadFromObject(zeza::IGeoObject* object) {
  Reset();
  if (!object) return E_POINTER;
  HRESULT hr = object->GetKey(&key);
  if (FAILED(hr)) return hr;
  hr = object->GetClassCode(&classCode);
  if (FAILED(hr)) return hr;
  hr = LoadAttributes(object);
  if (FAILED(hr)) return hr;
  return LoadGeometry(object);
}

HRESULT CFeatureEntry::LoadAttributes(zeza::IGeoObject* object) {
  attributes.ClearAttributes();
  if (!object) return E_POINTER;
  zeza::IEnumGeoAttributes* raw = nullptr;
  HRESULT hr = object->GetAttributes(&raw);
  if (hr == E_NOINTERFACE) return S_OK;
  if (FAILED(hr)) return hr;
  if (!raw) return S_OK;
  com::ComPtr<zeza::IEnumGeoAttributes> list;
  list.Attach(raw);  // the query's reference
  HRESULT result = S_OK;
  for (;;) {
    zeza::IGeoAttribute* attribute = nullptr;
    uint32_t fetched = 0;
    if (list->Next(1, &attribute, &fetched) != S_OK || !attribute) break;
    com::ComPtr<zeza::IGeoAttribute> held;
    held.Attach(attribute);
    int32_t code = -1;
    com::Variant value;
    if (FAILED(held->GetCode(&code)) || FAILED(held->GetValue(&value))) {
      result = S_FALSE;
      continue;
    }
    attributes.SetAttribute(code, value);
  }
  return result;
}

HRESULT CFeatureEntry::LoadGeometry(zeza::IGeoObject* object) {
  metrics.Clear();
  if (!object) return E_POINTER;
  com::SafeArray block;
  const HRESULT hr = object->GetGeometryBlock(&block);
  if (hr != S_OK || block.isNone()) return hr;
  const HRESULT locked = block.Lock();
  if (FAILED(locked)) return locked;
  const auto* bytes = static_cast<const uint8_t*>(block.data());
  // Bounded by the array's own size: a block that says more holds no geometry.
  const size_t size = bytes ? block.size() * block.GetElemsize() : 0;
  const std::span<const uint8_t> data(bytes, size);
  // A block that does not begin with 0 is not read: no geometry, no error.
  const bool notOurs = size >= 4 && (data[0] | data[1] | data[2] | data[3]) != 0;
  const size_t read = ReadGeometryBlock(metrics, data);
  block.Unlock();
  // A broken geometry (an edge without points, a ring without edges, a block
  // cut off) fails the load and leaves the feature without geometry, so that
  // nothing of it is taken for the object's whole geometry.
  if (read == 0 && !notOurs) return E_FAIL;
  return S_OK;
}

HRESULT CFeatureEntry::GetGeometryBlock(com::SafeArray* out) const {
  if (!out) return E_POINTER;
  const std::vector<uint8_t> bytes = WriteGeometryBlock(metrics);
  com::SafeArray array(VT_UI1, static_cast<uint32_t>(bytes.size()), 0);
  if (array.isNone()) return E_OUTOFMEMORY;
  void* data = nullptr;
  const HRESULT hr = array.AccessData(&data);
  if (FAILED(hr)) {
    *out = com::SafeArray();
    return hr;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  array.UnaccessData();
  *out = std::move(array);
  return S_OK;
}

HRESULT CFeatureEntry::ExportAttributes(AttributeArrays* out) const {
  if (!out) return E_POINTER;
  *out = AttributeArrays{};
  if (attributes.count == 0) return S_FALSE;
  out->values = new (std::nothrow) com::Variant[attributes.count];
  out->codes = new (std::nothrow) int32_t[attributes.count];
  if (!out->values || !out->codes) {
    FreeAttributeArrays(out);
    return E_OUTOFMEMORY;
  }
  out->count = attributes.count;
  uint32_t i = 0;
  for (const CAttributeEntry* a = attributes.first; a && i < out->count; a = a->next, ++i) {
    out->codes[i] = a->code;
    out->values[i] = a->value;
  }
  return S_OK;
}

HRESULT FreeAttributeArrays(AttributeArrays* arrays) {
  if (!arrays) return E_POINTER;
  delete[] arrays->values;
  delete[] arrays->codes;
  *arrays = AttributeArrays{};
  return S_OK;
}

}  // namespace kovren::catalogue
