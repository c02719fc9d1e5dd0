// TFormCC ("Chart Library"): the datasets of one chart database grouped by
// producing office, the selected dataset's status and attributes, finding
// a dataset by the start of its text, and "Remove Dataset" for the
// program's own imported databases. ChartCatalog is its model; its list
// building runs on CCInitThread, whose changes to the window's controls
// are carried out on the main thread.
//
// Threads: handlers on the main thread; the tree is built on CCInitThread
// under the window lock.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/forms/ChartCatalogData.h"
#include "platform/util/CritSection.h"
#include "platform/util/Thread.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/TVirtualStringTree.h"

namespace kovren {

class TFormCC;

// The chart library's model: the dataset lists of the chosen database.
class ChartCatalog {
 public:
  explicit ChartCatalog(TFormCC* form);
  ~ChartCatalog();

  std::atomic<bool> busy{false};
  std::atomic<bool> stopRequest{false};
  bool removalAllowed = false;
  int32_t datasetCount = 0;
  CatalogueDatasets datasets;
  std::vector<vcl::PVirtualNode> leafNodes;

  // Starts a loading job unless one runs.
  void StartLoading();
  void LoadAll();  // on the loading thread
  void FillDatabaseList();
  // False when the database, its iterator or the object inspector cannot
  // be had: the loading job then ends there.
  bool BuildTree(const std::string& database);
  // Empties the main view's catalogue layer, unticks the band boxes and
  // draws the chart again (main thread).
  void ClearBoundaries();
  void SelectionChanged();
  void ShowDatasetInfo(const DatasetKey& key);
  void FindDataset(const std::string& text);
  // Centres the main view on a dataset node's chart (caller holds the lock).
  void CentreOnDataset(vcl::PVirtualNode node);

 private:
  TFormCC* form_;
  util::TThread* thread_ = nullptr;
  std::atomic<bool> running_{false};
};

// What the chart library needs of the main window; the program fills it.
struct ChartLibraryHooks {
  // Hides the chart windows, the chart library among them, but not the
  // chart loader window.
  std::function<void()> hideChartWindows;
  // Releases the main window's two "Auto" (follow own ship) buttons.
  std::function<void()> releaseAutoButtons;
  // Hands a key to the main window's key-panel selection; true when the
  // main window was in that mode and took it.
  std::function<bool()> sendPanelSelection;
  // Where the window goes when shown: its top edge at the main window's
  // height less its own, left and width those of the main chart panel
  // (screen pixels). Empty: the window stays where it is.
  struct Placement {
    int mainHeight = 0, chartLeft = 0, chartWidth = 0;
  };
  std::function<std::optional<Placement>()> placement;
  // Tells the chart synchronizer that the chart task ended: at every close,
  // refused or not.
  std::function<void()> chartTaskEnded;
};

class TFormCC : public vcl::TForm {
 public:
  explicit TFormCC(vcl::TComponent* Owner);
  ~TFormCC() override;

  vcl::TPanel* PanelCCLeft = nullptr;
  vcl::TComboBox* ComboCCDatabase = nullptr;
  vcl::TVirtualStringTree* VirtualTreeDatasets = nullptr;
  vcl::TLabel* LblCCInit = nullptr;
  vcl::TProgressBar* ProgressCCInit = nullptr;
  vcl::TLabel* LblCCFind = nullptr;
  vcl::TEdit* EditCCFind = nullptr;
  vcl::TButton* BtnCCLoadCharts = nullptr;
  vcl::TButton* BtnCCRemoveDataset = nullptr;
  vcl::TMemo* MemoCCDatasetInfo = nullptr;
  vcl::TPanel* GroupCCBoundaries = nullptr;
  // Overview, World, General, Coastal, Coastal / Approach, Approach,
  // Harbor, Plan: band bits 0 to 7.
  vcl::TCheckBox* CheckCCB[8] = {};
  vcl::TButton* BtnCCBMarkAll = nullptr;
  vcl::TButton* BtnCCBClearAll = nullptr;

  ChartLibraryHooks hooks;
  util::CritSection lock;  // guards the dataset tree
  std::unique_ptr<ChartCatalog> catalog;
  int mouseX = -1, mouseY = -1;  // last mouse-up in the tree
  bool batch = false;
  bool showPending = false;

  void FormShow(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void EditCCFindKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void CheckCCBClick(vcl::TObject* Sender);
  void VirtualTreeDatasetsDblClick(vcl::TObject* Sender);
  void BtnCCRemoveDatasetClick(vcl::TObject* Sender);
  void BtnCCLoadChartsClick(vcl::TObject* Sender);
  void BtnCCBMarkAllClick(vcl::TObject* Sender);
  void BtnCCBClearAllClick(vcl::TObject* Sender);

  // The controls a loading job disables, then enables again.
  void EnableControls(bool enable);
  // The band mask of the ticked boxes.
  int32_t BandMask() const;
  // Loads the ticked bands' outlines into the main view's catalogue layer;
  // false without a main view, layer or database, or when the load failed.
  bool ShowBoundaries();
  // The node data of a tree node.
  CatalogueNodeData NodeData(vcl::PVirtualNode node) const;
};

// The one instance, set by Application->CreateForm; null before.
extern TFormCC* FormCC;

}  // namespace kovren
