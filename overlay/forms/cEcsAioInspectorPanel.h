// cEcsAioInspectorPanel: the non-visual half of the overlay inspector. It
// reads the picked overlay features once through the SDK into plain
// records (AioInspectorData.h), lists them in the form's grid sorted by
// name, keeps a copy of the selected one and fills the attribute, text and
// picture pages and the tabs from it. The data files the features' TXTDSC
// and PICREP values name are loaded once per pick.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "overlay/AioInspectorData.h"
#include "platform/navtor/Gdb.h"
#include "platform/navtor/SdkResource.h"
#include "platform/util/SharedTypes.h"

namespace kovren::vcl {
class TListView;
class TMemo;
class TStringGrid;
class TTabControl;
}  // namespace kovren::vcl
namespace kovren::zeza {
class TXPICREPView;
}

namespace kovren {

// The form's controls and state the panel works on; any control may be
// missing (null), the steps that need it are then skipped.
struct AioInspectorControls {
  vcl::TStringGrid* FeatureGrid = nullptr;
  vcl::TListView* AttributeListView = nullptr;
  vcl::TMemo* TextMemo = nullptr;
  zeza::TXPICREPView* mXPICREPView = nullptr;
  vcl::TTabControl* TabControl = nullptr;
  vcl::TMemo* MemoDatasets = nullptr;  // the cell status list
  int32_t* lastTabIndex = nullptr;
  // The form's tab change handling (after the panel selected a tab).
  std::function<void()> tabChanged;
  // The notice search's find: the notice alone in the form, its details
  // shown.
  std::function<void(GeoPoint position, const std::vector<sdk::SDKRefPtr<sdk::gdb::IFeature>>& features,
                     sdk::gdb::ObjectID id)>
      showFound;
};

// The centre of an envelope in degrees (west, south, east, north): across
// 180 degrees when east is less than west.
void AioEnvelopeCentreDegrees(double west, double south, double east, double north, double* lon, double* lat);

// Tab objects: the attribute tab, text entries from 0, images from 1000.
inline constexpr int32_t kAttributeTabObject = -1;
inline constexpr int32_t kImageTabBase = 1000;

class cEcsAioInspectorPanel {
 public:
  struct TXTEntry {
    std::vector<uint8_t> data;
    std::u16string name;
  };
  struct TifEntry {
    std::vector<uint8_t> data;
    sdk::SDKRefPtr<sdk::base::ISDKResource> resource;  // the temporary file, once shown
    std::u16string path;
    std::u16string name;
  };

  explicit cEcsAioInspectorPanel(AioInspectorControls controls);
  virtual ~cEcsAioInspectorPanel();
  cEcsAioInspectorPanel(const cEcsAioInspectorPanel&) = delete;
  cEcsAioInspectorPanel& operator=(const cEcsAioInspectorPanel&) = delete;

  // --- the feature list ---
  // False only without a grid.
  bool LoadFeatures(GeoPoint position, const std::vector<sdk::SDKRefPtr<sdk::gdb::IFeature>>& picked,
                    sdk::gdb::ObjectID selectedId);
  void ReadFeature(sdk::gdb::IFeature* feature);
  bool SelectFeatureRow(int row);
  void SelectTabEntry();

  // --- the notice search ---
  // The first T or P notice (as the three switches admit) whose name holds
  // `text` and which concerns one of the `available` cells; shown alone.
  bool FindNotice(const std::string& text, double* lon, double* lat, const std::vector<std::string>& available,
                  std::vector<std::string>* noticeCells, bool t, bool p, bool ep);

  // --- the cell status list ---
  void FillCellList();
  void AddDatasetLine(sdk::gdb::IFeatureDataset* dataset);
  sdk::SDKResult ReadDatasetNumber(sdk::gdb::IDataset* dataset, uint32_t property, uint32_t* out);
  sdk::SDKResult ReadDatasetShort(sdk::gdb::IDataset* dataset, uint32_t property, uint16_t* out);
  sdk::SDKResult ReadDatasetTime(sdk::gdb::IDataset* dataset, uint32_t property, int64_t* out);

  // --- attributes, texts and pictures ---
  void BuildAttribute(sdk::gdb::IAttribute* attribute, sdk::gdb::IClassCatalog* catalogue,
                      sdk::gdb::IWorkspace* workspace, navtor::aio_info::Feature& feature);
  bool FormatAttributeValue(sdk::gdb::IAttribute* attribute, sdk::gdb::IClass* cls,
                            navtor::aio_info::Attribute& out);
  bool LoadReferencedFiles(sdk::gdb::IWorkspace* workspace, navtor::aio_info::Attribute& attribute);
  void ShowFeatureDetails(const navtor::aio_info::Feature& feature);
  void FillAttributeList(const std::vector<navtor::aio_info::Attribute>& attributes);
  void BuildTextEntries(const navtor::aio_info::Feature& feature);
  void AppendNationalTextEntries(const navtor::aio_info::Feature& feature);
  void BuildImageEntries(const navtor::aio_info::Feature& feature);
  void MakeImageEntries(std::vector<navtor::aio_info::AttributeBlob> blobs);
  void UpdateTabs();
  void ShowCurrentText();
  // 0, or 0x80000003 when the picture cannot be shown (the view stays empty).
  int32_t ShowCurrentImage();
  void ClearImageView();
  void ZoomImageIn();
  void ZoomImageOut();
  int32_t GetImageZoom() const;
  void SelectFeatureInView(sdk::gdb::ObjectID id);
  void ClearFeatureSelectionInView();
  void Clear();

  AioInspectorControls controls;
  GeoPoint pickPosition;
  std::vector<navtor::aio_info::Feature> features;
  navtor::aio_info::Feature currentFeature;
  std::vector<navtor::aio_info::AttributeBlob> blobs;
  std::map<std::u16string, uint32_t> blobIndex;
  std::vector<TXTEntry> textEntries;
  size_t currentText = 0;  // textEntries.size(): none
  std::vector<TifEntry> imageEntries;
  size_t currentImage = 0;  // imageEntries.size(): none
  // Temporary picture files written (each image entry writes one, once).
  int picturesWritten = 0;

 private:
  void ZoomImageBy(int32_t step);
};

// The SDK's answer for a failed overlay step.
inline constexpr int32_t kAioFailed = static_cast<int32_t>(0x80000003u);

}  // namespace kovren
