// The overlay inspector's cell status list: one line per cell of the
// overlay database with its edition, update and dates; every problem on
// the way is a line of the list itself.
#include <cstdio>
#include <string>

#include "overlay/NavtorAIOManager.h"
#include "overlay/NavtorAIOWorkspaceProvider.h"
#include "overlay/forms/cEcsAioInspectorPanel.h"
#include "platform/util/Text.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TEdit.h"

namespace kovren {

namespace {

constexpr sdk::SDKResult kNoDataset = static_cast<sdk::SDKResult>(0x80000004u);
constexpr sdk::SDKResult kNotANumber = static_cast<sdk::SDKResult>(0x80000010u);
constexpr sdk::SDKResult kNoMoreItems = static_cast<sdk::SDKResult>(0x80000011u);

// An integer of an SDK value: integers cut or widened, reals truncated, a
// null value 0; other kinds none.
bool IntegerOf(const sdk::SDKAny& v, int64_t* out) {
  switch (v.type) {
    case sdk::SDK_ANY_NULL: *out = 0; return true;
    case sdk::SDK_ANY_UINT8: case sdk::SDK_ANY_UINT16: case sdk::SDK_ANY_UINT32: case sdk::SDK_ANY_UINT64:
      *out = static_cast<int64_t>(v.value.u64);
      return true;
    case sdk::SDK_ANY_INT8: case sdk::SDK_ANY_INT16: case sdk::SDK_ANY_INT32: case sdk::SDK_ANY_INT64:
    case sdk::SDK_ANY_BYTE: case sdk::SDK_ANY_TIME:
      *out = v.value.i64;
      return true;
    case sdk::SDK_ANY_FLOAT: *out = static_cast<int64_t>(v.value.f32); return true;
    case sdk::SDK_ANY_DOUBLE: *out = static_cast<int64_t>(v.value.f64); return true;
    default: return false;
  }
}

// The width of 8 includes the "0x": 2 becomes "0x000002", while 0x80000011 needs ten characters
// and is written in full. Zero gets no prefix and becomes "00000000".
std::string Hex(sdk::SDKResult r) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%#08x", static_cast<unsigned>(r));
  return buf;
}

}  // namespace

// Results other than SDK_OK are passed on as they came, and *out is written only on success. A
// null property value reads as 0; larger integers keep their low 32 bits.
sdk::SDKResult cEcsAioInspectorPanel::ReadDatasetNumber(sdk::gdb::IDataset* dataset, uint32_t property,
                                                        uint32_t* out) {
  if (!dataset) return kNoDataset;
  sdk::SDKAnyHandler v;
  if (const sdk::SDKResult r = dataset->GetProperty(property, v.Get()); r != sdk::SDK_OK) return r;
  int64_t n = 0;
  if (!IntegerOf(*v.Get(), &n)) return kNotANumber;
  *out = static_cast<uint32_t>(n);
  return sdk::SDK_OK;
}

// Keeps the low 16 bits, so 65537 would read as 1. On failure *out stays as it was.
sdk::SDKResult cEcsAioInspectorPanel::ReadDatasetShort(sdk::gdb::IDataset* dataset, uint32_t property,
                                                       uint16_t* out) {
  uint32_t n = 0;
  const sdk::SDKResult r = ReadDatasetNumber(dataset, property, &n);
  if (r == sdk::SDK_OK) *out = static_cast<uint16_t>(n);
  return r;
}

// Reads the property itself instead of using ReadDatasetNumber, which would cut the 64-bit time to
// 32 bits.
sdk::SDKResult cEcsAioInspectorPanel::ReadDatasetTime(sdk::gdb::IDataset* dataset, uint32_t property,
                                                      int64_t* out) {
  if (!dataset) return kNoDataset;
  sdk::SDKAnyHandler v;
  if (const sdk::SDKResult r = dataset->GetProperty(property, v.Get()); r != sdk::SDK_OK) return r;
  return IntegerOf(*v.Get(), out) ? sdk::SDK_OK : kNotANumber;
}

// Adds one line per cell: either the first problem met or the cell's data. The memo is not checked
// here, so the caller must have done so, as FillCellList does.
void cEcsAioInspectorPanel::AddDatasetLine(sdk::gdb::IFeatureDataset* dataset) {
  vcl::TStrings* lines = controls.MemoDatasets->Lines;
  try {
    if (!dataset) return (void)lines->Add("Empty dataset pointer");
    sdk::SDKStringHandler name;
    if (dataset->GetName(name.Get()) != sdk::SDK_OK) return (void)lines->Add("Failed to get dataset name.");
    sdk::SDKRefPtr<sdk::gdb::IWorkspace> ws;
    if (dataset->GetWorkspace(ws.Put()) != sdk::SDK_OK || !ws) return (void)lines->Add("Failed to get the workspace.");
    uint32_t spec = 0;
    // The value of property 11 selects the class catalogue requested from the workspace next, so
    // without it the cell gets a failure line.
    if (ReadDatasetNumber(dataset, 11, &spec) != sdk::SDK_OK) return (void)lines->Add("Failed to get dataset prsp.");
    sdk::SDKRefPtr<sdk::gdb::IClassCatalog> catalogue;
    if (ws->GetClassCatalog(spec, catalogue.Put()) != sdk::SDK_OK || !catalogue)
      return (void)lines->Add("Failed to get a feature catalog.");
    sdk::SDKRefPtr<sdk::gdb::IWorkspaceFactory> factory;
    if (ws->GetFactory(factory.Put()) != sdk::SDK_OK || !factory)
      return (void)lines->Add("Failed to get the workspace factory.");
    sdk::SDKRefPtr<sdk::gdb::IWorkspaceFactoryUtil> util;
    if (sdk::SDKQuery(factory.Get(), util) != sdk::SDK_OK || !util)
      return (void)lines->Add("Failed to get the workspace factory utils.");
    sdk::SDKRefPtr<sdk::gdb::ICatalog> producers;
    if (util->OpenCatalog(0, producers.Put()) != sdk::SDK_OK || !producers)
      return (void)lines->Add("Failed to open data producer codes catalog.");
    // An unreadable value turns into "Edition: ?" and does not cost the cell its line, unlike the
    // failures above.
    auto shortPart = [&](const char* label, uint32_t property) {
      uint16_t n = 0;
      return ReadDatasetShort(dataset, property, &n) == sdk::SDK_OK ? util::Format("%s: %d", label, int(n))
                                                                    : util::Format("%s: ?", label);
    };
    auto datePart = [&](const char* label, uint32_t property) {
      int64_t when = 0;
      sdk::SDKAny t;
      // ReadDatasetTime hands back a bare integer, so the value is marked as a time again before
      // the SDK splits it into day, month and year.
      t.type = sdk::SDK_ANY_TIME;
      sdk::SDKTimeStruct d;
      if (ReadDatasetTime(dataset, property, &when) != sdk::SDK_OK) return util::Format("%s: ?", label);
      t.value.i64 = when;
      if (sdk::SDKTimeToSDKTimeStruct(&t, &d) != 0) return util::Format("%s: ?", label);
      return util::Format("%s: %d.%d.%d", label, int(d.day), int(d.month), int(d.year));
    };
    // A finished line reads like "NAME (Edition: 3, Update: 1, Issued: 5.3.2017, Updated: ?)". The
    // temporary strings behind the c_str() calls live until the whole statement ends.
    lines->Add(util::Format("%s (%s, %s, %s, %s)", util::Utf16ToAnsi(name.Text()).c_str(),
                            shortPart("Edition", 6).c_str(), shortPart("Update", 7).c_str(),
                            datePart("Issued", 9).c_str(), datePart("Updated", 8).c_str()));
  } catch (...) {
    lines->Add("Unhandled exception occurred");
  }
}

void cEcsAioInspectorPanel::FillCellList() {
  vcl::TMemo* memo = controls.MemoDatasets;
  if (!memo) return;
  vcl::TStrings* lines = memo->Lines;
  // Emptied before anything can fail, so that lines of an earlier fill do not mix with the new
  // ones.
  lines->Clear();
  navtor::NavtorAIOManagerSP manager = navtor::GetAIOManager();
  if (!manager) return (void)lines->Add("AIO is disabled");
  sdk::SDKRefPtr<navtor::NavtorAIOWorkspaceProvider> provider;
  const sdk::SDKResult got = manager->GetWorkspaceProvider(&provider);
  if (got != sdk::SDK_OK || !provider)
    return (void)lines->Add("Failed to obtain AIO workspace provider from AIO manager (" + Hex(got) + ")");
  sdk::SDKRefPtr<sdk::gdb::IWorkspace> ws;
  try {
    // No line is added here, so the list stays empty when the switch is off (result 2), when no
    // root.cat exists (SDK_OK with a null pointer) and when the open failed.
    if (provider->GetWorkspace(&ws) != sdk::SDK_OK || !ws) return;
  } catch (const vcl::Exception& e) {
    return (void)lines->Add(e.Message());
  } catch (...) {
    return (void)lines->Add("Unhandled exception occurred");
  }
  sdk::SDKRefPtr<sdk::gdb::IWorkspaceFactory> factory;
  if (ws->GetFactory(factory.Put()) != sdk::SDK_OK || !factory)
    return (void)lines->Add("Failed to obtain factory from workspace");
  sdk::SDKRefPtr<sdk::gdb::IWorkspaceFactoryUtil> util;
  if (sdk::SDKQuery(factory.Get(), util) != sdk::SDK_OK || !util)
    return (void)lines->Add("Failed to obtain Util interface from workspace factory");
  sdk::SDKRefPtr<sdk::gdb::IQueryParameters> params;
  if (util->CreateQueryParameters(params.Put()) != sdk::SDK_OK || !params)
    return (void)lines->Add("Failed to create new query parameters");
  sdk::SDKAnyHandler eighty;
  eighty.SetInt64(80);
  if (params->SetParameter(0, eighty.Get()) != sdk::SDK_OK)
    return (void)lines->Add("Failed to set new parameter to dataset parameters filter");
  sdk::SDKRefPtr<sdk::gdb::IEnumDataset> sets;
  const sdk::SDKResult listed = ws->GetDatasets(nullptr, params.Get(), sets.Put());
  // A failure here does not return: if an enumerator came back all the same, its cells are still
  // listed. Without one, the line about the empty database follows. kNoMoreItems is no error, just
  // a database without matching datasets.
  if (listed != sdk::SDK_OK && listed != kNoMoreItems) lines->Add("Failed to obtain AIO datasets enumerator");
  if (!sets) return (void)lines->Add("AIO chart database is empty");
  sets->Reset();
  lines->Add("The AIO chart database contains the following cells:");
  lines->Add("");
  for (;;) {
    // Declared inside the loop, so each round starts with a null pointer and lets go of the
    // previous dataset.
    sdk::SDKRefPtr<sdk::gdb::IDataset> next;
    const sdk::SDKResult r = sets->Next(next.Put());
    if (sdk::SDKFailed(r) && r != kNoMoreItems) return (void)lines->Add("Failed to obtain next AIO dataset from enumerator");
    // The missing dataset ends the list, whether Next returned success or kNoMoreItems with it.
    if (!next) return;
    sdk::SDKRefPtr<sdk::gdb::IFeatureDataset> fd;
    // A dataset of another kind ends the listing, and those after it are not shown. Problems
    // inside AddDatasetLine become that cell's line, and the loop goes on.
    if (sdk::SDKQuery(next.Get(), fd) != sdk::SDK_OK || !fd) return (void)lines->Add("AIO dataset is not a feature dataset");
    AddDatasetLine(fd.Get());
  }
}

}  // namespace kovren
