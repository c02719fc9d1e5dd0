#include "platform/zeza/GeoDataSet.h"

#include <cstring>
#include <exception>

#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/ComCalls.h"
#include "platform/zeza/GeoDraw.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/GeoObjectIterator.h"

namespace kovren::zeza {

namespace {

constexpr int32_t kCoverageClasses[] = {302, 53355};  // M_COVR, seamless coverage

}  // namespace

GeoDataSet::GeoDataSet(DatabaseContext context, StoredDataSet row)
    : context_(std::move(context)), row_(std::move(row)) {}

HRESULT GeoDataSet::GetDatabase(IGeoDatabase** database) {
  if (!database) return E_POINTER;
  *database = context_.database->geoDatabase();
  (*database)->AddRef();
  return S_OK;
}

HRESULT GeoDataSet::GetKey(ObjectKey* key) {
  return GiveOut(key, DataSetKey(row_.name));
}

HRESULT GeoDataSet::GetName(std::u16string* name) {
  return GiveOut(name, util::AnsiToUtf16(row_.name));
}

HRESULT GeoDataSet::GetCompilationScale(uint32_t* scale) {
  return GiveOut(scale, row_.info.scale);
}

com::SafeArray GeoDataSet::RecordOf(const StoredDataSet& row) {
  auto bytes = row.info.ToBytes();
  com::SafeArray arr(VT_UI1, static_cast<uint32_t>(bytes.size()));
  void* data = nullptr;
  arr.AccessData(&data);
  std::memcpy(data, bytes.data(), bytes.size());
  arr.UnaccessData();
  return arr;
}

HRESULT GeoDataSet::GetDescription(com::Variant* record) {
  return GiveOut(record, com::Variant::Array(RecordOf(row_)));
}

HRESULT GeoDataSet::GetHeader(com::Variant* header) {
  if (!header) return E_POINTER;
  const DatasetInfo& i = row_.info;
  com::Variant items[] = {
      com::Variant::Text(com::Guid::FromKey(DataSetKey(row_.name)).ToString()),
      com::Variant::Of<VT_I4>(i.type),
      com::Variant::Text(row_.name),
      com::Variant::Of<VT_UI4>(i.scale),
      com::Variant::Of<VT_I4>(i.band),
      com::Variant::Of<VT_I4>(i.intendedUsage),
      com::Variant::Of<VT_I4>(i.edition),
      com::Variant::Of<VT_I4>(i.update),
      com::Variant::Of<VT_DATE>(FileTimeToOleDate(i.issueDate)),
      com::Variant::Of<VT_DATE>(FileTimeToOleDate(i.updateDate)),
      com::Variant::Of<VT_I4>(i.agency),
      com::Variant::Text(i.fileName),
      com::Variant::Of<VT_I2>(static_cast<int16_t>(row_.status)),
  };
  com::SafeArray arr(VT_VARIANT, static_cast<uint32_t>(std::size(items)));
  for (int32_t k = 0; k < static_cast<int32_t>(std::size(items)); ++k) {
    int32_t index[] = {k};
    arr.PutElement(index, items[k]);
  }
  *header = com::Variant::Array(std::move(arr));
  return S_OK;
}

HRESULT GeoDataSet::GetObjectIterator(IGeoObjectIterator** iterator) {
  return GiveOut(iterator, com::MakeCom<GeoObjectIterator>(context_, row_).Detach());
}

HRESULT GeoDataSet::GetCoverageObjects(IGeoObjectIterator** iterator) {
  if (!iterator) return E_POINTER;
  *iterator = com::MakeCom<GeoObjectIterator>(
                  context_, row_,
                  std::vector<int32_t>(std::begin(kCoverageClasses), std::end(kCoverageClasses)))
                  .Detach();
  return S_OK;
}

HRESULT GeoDataSet::PropertyOf(const StoredDataSet& row, int32_t id, com::Variant* value) {
  if (!value) return E_POINTER;
  switch (id) {
    case GEODS_PROP_UPDATE_NUMBER:
      *value = com::Variant::Of<VT_UI4>(row.info.update);
      return S_OK;
    case GEODS_PROP_TYPE:
    case GEODS_PROP_COVERAGE_TYPE:
      *value = com::Variant::Of<VT_I4>(row.info.type);
      return S_OK;
    case GEODS_PROP_COVERAGE: {
      com::SafeArray arr(VT_I4, static_cast<uint32_t>(row.coverage.size()));
      if (!row.coverage.empty()) {
        void* data = nullptr;
        arr.AccessData(&data);
        std::memcpy(data, row.coverage.data(), row.coverage.size() * sizeof(int32_t));
        arr.UnaccessData();
      }
      *value = com::Variant::Array(std::move(arr));
      return S_OK;
    }
    case GEODS_PROP_STATUS:
      *value = com::Variant::Of<VT_I4>(row.status);
      return S_OK;
    case GEODS_PROP_UPDATE_DATE:
      *value = com::Variant::Of<VT_DATE>(row.updateDate);
      return S_OK;
    case GEODS_PROP_UP_TO_DATE:
      *value = com::Variant::Of<VT_I4>(row.upToDate);
      return S_OK;
    default:
      return E_INVALIDARG;
  }
}

HRESULT GeoDataSet::GetProperty(int32_t id, com::Variant* value) {
  return PropertyOf(row_, id, value);
}

HRESULT GeoDataSet::QueryDrawExt(IGeoDatabaseQuery* const* queries, uint32_t count,
                                 const GeoCanvas* canvas, const com::DISPPARAMS* params) {
  if (!canvas || !canvas->draw || !canvas->dc) return E_POINTER;
  GeoDraw* draw = GeoDraw::From(canvas->draw);
  if (!draw) return E_INVALIDARG;
  // A data set of a type switched off (IGeoDataSetSwitch) is left out.
  if (context_.database && !context_.database->TypeShown(row_.info.type)) return S_FALSE;
  try {
    return draw->CollectDataSet(context_, row_, queries, count, *canvas, params);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("GeoDataSet::QueryDrawExt: ") + e.what());
    return E_FAIL;
  }
}

}  // namespace kovren::zeza
