#include "charts/forms/TFormCC.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "charts/S57Importer.h"
#include "charts/S63Manager.h"
#include "chartview/ChartCatalogueLayer.h"
#include "chartview/ChartFunctions.h"
#include "chartview/KernelAccess.h"
#include "charts/forms/TCIMainWin.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "platform/com/Guid.h"
#include "platform/util/Event.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/CloseOnEscape.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IXObjectInspector.h"

namespace kovren {

using namespace vcl;

TFormCC* FormCC = nullptr;

namespace {

struct BandBox {
  const char* name;
  const char* caption;
  const char* range;
};
const BandBox kBandBoxes[8] = {
    {"CheckCCBOverview", "Overview", "40 000 000 - 5 000 000"},
    {"CheckCCBWorld", "World", "5 000 000 - 1 500 000"},
    {"CheckCCBGeneral", "General", "1 500 000 - 500 000"},
    {"CheckCCBCoastal", "Coastal", "500 000 - 150 000"},
    {"CheckCCBCoastAppr", "Coastal / Approach", "150 000 - 50 000"},
    {"CheckCCBApproach", "Approach", "50 000 - 15 000"},
    {"CheckCCBHarbor", "Harbor", "15 000 - 5 000"},
    {"CheckCCBPlan", "Plan", "5000"},
};

bool ChartsReady() { return MapManagerInstance && MapManagerInstance->initialised(); }

zeza::IGeoDatabase* OpenCatalogueDatabase(const std::string& name) {
  if (!ChartsReady() || name.empty()) return nullptr;
  zeza::IGeoDatabase* db = nullptr;
  if (MapManagerInstance->GetDatabaseInterface(name, &db, nullptr) < 0) return nullptr;
  return db;
}

bool ImporterBusy() { return S57ImporterInstance && S57ImporterInstance->Busy(); }

// The import log "<cell>.LLL" that the S-57 import leaves in the database's
// folder: the folder the kernel records for the database, else the
// databases' folder of the kernel's settings with the database's name.
std::string ImportLogPath(const std::string& database, const std::string& cell) {
  // A folder of the file system keeps "/" separators; program paths take "\".
  auto join = [](std::string folder, const std::string& name) {
    const char sep = !folder.empty() && folder.front() == '/' ? '/' : '\\';
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += sep;
    return folder + name;
  };
  std::string folder = ReadRegistryString(std::string(zeza::kDatabaseEnumKey) + "\\" + database, "Folder");
  if (folder.empty()) {
    std::string root = ReadRegistryString("SOFTWARE\\Z-Eza\\CM93v3", "IHOGeoDatabasesPath");
    if (root.empty()) root = zeza::DatabaseInstallFolder();
    folder = join(root, database);
  }
  return util::ProgramPath(join(folder, cell + ".LLL"));
}

// An empty line, "S57 Import log:" and the log's lines, when the cell has one.
void AddImportLog(TStrings* lines, const std::string& database, const std::string& cell) {
  std::string text;
  if (cell.empty() || !util::ReadFileString(ImportLogPath(database, cell), text)) return;
  lines->Add("");
  lines->Add("S57 Import log:");
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->Add(line);
    start = end + 1;
  }
}

}  // namespace

// --- the loading thread -----------------------------------------------------------------

class CCInitThread : public util::TThread {
 public:
  explicit CCInitThread(ChartCatalog* model) : model_(model) {}
  // Window changes of the loading job, carried out on the main thread.
  static void OnMain(const std::function<void()>& task) { Synchronize(task); }
  static void Later(std::function<void()> task) { Queue(std::move(task)); }

 protected:
  void Execute() override {
    // Below the user interface and the sensors: the large vendor databases
    // take a while.
    (void)nice(10);
    try {
      model_->LoadAll();
    } catch (...) {
    }
  }

 private:
  ChartCatalog* model_;
};

ChartCatalog::ChartCatalog(TFormCC* form) : form_(form) {}

ChartCatalog::~ChartCatalog() {
  stopRequest = true;
  if (thread_) {
    thread_->WaitFor(util::INFINITE);
    delete thread_;
    thread_ = nullptr;
  }
}

void ChartCatalog::StartLoading() {
  if (!ChartsReady() || busy) return;
  if (thread_) {
    if (!thread_->Finished()) return;
    thread_->WaitFor(util::INFINITE);
    delete thread_;
    thread_ = nullptr;
  }
  busy = true;
  thread_ = new CCInitThread(this);
  thread_->Start();
}

void ChartCatalog::LoadAll() {
  struct Clear {
    std::atomic<bool>& busy;
    ~Clear() { busy = false; }
  } clear{busy};
  TFormCC* f = form_;
  std::string database;
  CCInitThread::OnMain([f] {
    f->EnableControls(false);
    f->VirtualTreeDatasets->Visible = false;
    f->LblCCInit->Repaint();
  });
  CCInitThread::OnMain([this, f, &database] {
    FillDatabaseList();
    f->MemoCCDatasetInfo->Lines->Clear();
    ClearBoundaries();
    database = f->ComboCCDatabase->Text;
  });
  // A database that cannot be read ends the job: the controls stay
  // disabled until the window is shown again.
  if (!BuildTree(database)) return;
  CCInitThread::OnMain([this, f] {
    f->ProgressCCInit->Position = 0;
    f->VirtualTreeDatasets->Visible = true;
    removalAllowed = false;
    f->EnableControls(true);
    f->BtnCCRemoveDataset->Enabled = false;
    if (f->ComboCCDatabase->CanFocus()) f->ComboCCDatabase->SetFocus();
  });
}

void ChartCatalog::FillDatabaseList() {
  TComboBox* combo = form_->ComboCCDatabase;
  std::string remembered = combo->Text;
  combo->Items->Clear();
  std::vector<std::string> names;
  std::string list = ChartsReady() ? MapManagerInstance->GetDatabaseList() : std::string();
  for (size_t start = 0; start < list.size();) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) names.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  std::sort(names.begin(), names.end());
  int pick = names.empty() ? -1 : 0;
  for (size_t i = 0; i < names.size(); ++i) {
    combo->Items->Add(names[i]);
    if (util::AnsiSameText(names[i], remembered)) pick = static_cast<int>(i);
  }
  combo->ItemIndex = pick;
}

bool ChartCatalog::BuildTree(const std::string& database) {
  util::cLock guard(&form_->lock);
  TVirtualStringTree* tree = form_->VirtualTreeDatasets;
  tree->BeginUpdate();
  struct End {
    TVirtualStringTree* t;
    ~End() { t->EndUpdate(); }
  } end{tree};
  tree->Clear();
  datasets = {};
  leafNodes.clear();
  datasetCount = 0;
  zeza::IGeoDatabase* db = OpenCatalogueDatabase(database);
  if (!db) return false;
  com::ComPtr<zeza::IXObjectInspector> inspector;
  if (FAILED(CreateKernelObject(zeza::CLSID_XObjectInspector, inspector)) || !inspector) return false;
  TFormCC* f = form_;
  const int32_t maximum = CatalogueProgressMaximum(database);
  CCInitThread::Later([f, maximum] { f->ProgressCCInit->Max = maximum; });
  auto progress = [f](int32_t position) { CCInitThread::Later([f, position] { f->ProgressCCInit->Position = position; }); };
  if (!ReadCatalogueDatasets(db, &stopRequest, progress, datasets)) return false;
  const int32_t count = static_cast<int32_t>(datasets.size());
  datasetCount = count;
  CCInitThread::Later([f, count] { f->ProgressCCInit->Max = count > 0 ? count : 1; });
  std::vector<std::pair<int32_t, PVirtualNode>> groups;
  for (int32_t i = 0; i < count && !stopRequest; ++i) {
    const int32_t office = datasets.offices[i];
    PVirtualNode group = nullptr;
    for (const auto& [code, node] : groups)
      if (code == office) group = node;
    if (!group) {
      std::string name = OfficeGroupText(office, [&](int32_t code) -> std::optional<std::string> {
        std::u16string n, abbreviation;
        if (FAILED(inspector->HOCode2Name(code, &n, &abbreviation))) return std::nullopt;
        return util::Utf16ToAnsi(n);
      });
      group = tree->AddChild(nullptr);
      if (!group) return true;
      auto bytes = CatalogueNodeData::Group(name, office).ToBytes();
      std::memcpy(tree->GetNodeData(group), bytes.data(), bytes.size());
      groups.push_back({office, group});
    }
    PVirtualNode leaf = tree->AddChild(group);
    if (!leaf) return true;
    auto bytes = CatalogueNodeData::Dataset(datasets.texts[i], datasets.keys[i], i).ToBytes();
    std::memcpy(tree->GetNodeData(leaf), bytes.data(), bytes.size());
    leafNodes.push_back(leaf);
    if (i > 0 && i % 100 == 0) progress(i);
  }
  return true;
}

void ChartCatalog::ClearBoundaries() {
  MapView* view = MainMapView.load();
  IChartCatalogueLayer* layer = view && ChartsReady() ? view->CatalogueLayer() : nullptr;
  if (layer) layer->Load(nullptr, 0, -1);
  form_->batch = true;
  for (TCheckBox* box : form_->CheckCCB) box->Checked = false;
  form_->batch = false;
  if (view) {
    view->BeginUpdate();
    view->EndUpdate();
  }
}

void ChartCatalog::SelectionChanged() {
  if (busy || !ChartsReady()) return;
  util::cLock guard(&form_->lock);
  TVirtualStringTree* tree = form_->VirtualTreeDatasets;
  PVirtualNode node = tree->FocusedNode;
  TMemo* memo = form_->MemoCCDatasetInfo;
  memo->Lines->BeginUpdate();
  if (!node || form_->NodeData(node).IsGroup()) {
    memo->Lines->Clear();
    removalAllowed = false;
  } else if (tree->Selected[node]) {
    // The dataset is the node's own key: the text's words are no guide
    // to it, a title may hold blanks.
    ShowDatasetInfo(DatasetKeyOfName(DatasetNameOfKey(form_->NodeData(node).key)));
    removalAllowed = DatasetRemovalAllowed(datasetCount, S57ImporterInstance != nullptr, form_->ComboCCDatabase->Text);
  }
  memo->Lines->EndUpdate();
  form_->BtnCCRemoveDataset->Enabled = removalAllowed;
}

void ChartCatalog::ShowDatasetInfo(const DatasetKey& key) {
  TStrings* lines = form_->MemoCCDatasetInfo->Lines;
  lines->Clear();
  const std::string database = form_->ComboCCDatabase->Text;
  zeza::IGeoDatabase* db = OpenCatalogueDatabase(database);
  if (!db) return;
  ObjectKey k;
  k.bytes = key;
  bool withdrawn = false, newer = false, outdated = false;
  auto statusBits = [&](HRESULT hr, const com::Variant& v) {
    if (FAILED(hr) || v.vt() != VT_I4) return;
    const int32_t bits = v.Get<VT_I4>().value_or(0);
    withdrawn = bits & 1;
    newer = bits & 2;
  };
  // The dataset's own status and up-to-date mark; without the dataset, the
  // database's record of its status.
  com::ComPtr<zeza::IGeoDataSet> set;
  if (SUCCEEDED(db->OpenDataSet(k, set.ReleaseAndGetAddressOf())) && set) {
    com::Variant v;
    statusBits(set->GetProperty(zeza::GEODS_PROP_STATUS, &v), v);
    com::Variant upToDate;
    if (SUCCEEDED(set->GetProperty(zeza::GEODS_PROP_UP_TO_DATE, &upToDate)) && upToDate.vt() == VT_I4)
      outdated = upToDate.Get<VT_I4>().value_or(-1) != -1;
  } else {
    com::ComPtr<zeza::IGeoDatabase2> db2;
    db->QueryInterface(zeza::IGeoDatabase2::iid, reinterpret_cast<void**>(db2.ReleaseAndGetAddressOf()));
    com::Variant v;
    if (db2) statusBits(db2->GetDataSetProperty(k, zeza::GEODS_PROP_STATUS, &v), v);
  }
  const std::string name = DatasetNameOfKey(key);
  if (!outdated && S63ManagerInstance && database.size() > 4 && database.compare(0, 4, "(S57") == 0)
    outdated = S63ManagerInstance->IsS57CellOutdated(database, name);
  if (withdrawn) lines->Add("This cell has been withdrawn and is not available for display.");
  if (newer) lines->Add("A newer edition of this cell is available.");
  if (outdated || newer) lines->Add("This cell is not up to date!");
  if (withdrawn || newer || outdated) lines->Add("");
  com::ComPtr<zeza::IXObjectInspector> inspector;
  if (FAILED(CreateKernelObject(zeza::CLSID_XObjectInspector, inspector)) || !inspector) return;
  std::u16string text;
  if (FAILED(inspector->FormatAttributes(db, util::AnsiToUtf16(com::Guid::FromBytes(key).ToString()), &text))) return;
  std::vector<std::string> fields;
  std::string all = util::Utf16ToAnsi(text);
  for (size_t start = 0; start <= all.size();) {
    size_t end = all.find('\r', start);
    if (end == std::string::npos) {
      if (start < all.size()) fields.push_back(all.substr(start));
      break;
    }
    fields.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    if (fields[i].empty() || fields[i + 1].empty()) break;
    lines->Add(fields[i] + " : " + fields[i + 1]);
  }
  AddImportLog(lines, database, name);
}

void ChartCatalog::FindDataset(const std::string& text) {
  if (busy || text.empty()) return;
  util::cLock guard(&form_->lock);
  int32_t found = -1;
  for (size_t i = 0; i < datasets.texts.size() && found < 0; ++i) {
    const std::string& t = datasets.texts[i];
    if (t.size() >= text.size() && util::AnsiSameText(t.substr(0, text.size()), text)) found = static_cast<int32_t>(i);
  }
  if (found < 0 || static_cast<size_t>(found) >= leafNodes.size()) return;
  TVirtualStringTree* tree = form_->VirtualTreeDatasets;
  if (PVirtualNode focused = tree->FocusedNode) {
    if (PVirtualNode parent = tree->NodeParent(focused)) tree->Expanded[parent] = false;
    tree->Selected[focused] = false;
  }
  tree->FocusedNode = leafNodes[found];
  tree->Selected[leafNodes[found]] = true;
}

void ChartCatalog::CentreOnDataset(PVirtualNode node) {
  if (busy || !ChartsReady() || !node) return;
  CatalogueNodeData d = form_->NodeData(node);
  MapView* view = MainMapView.load();
  if (d.IsGroup() || !view) return;
  ObjectKey key;
  key.bytes = d.key;
  view->ShowChart(form_->ComboCCDatabase->Text, &key);
}

// --- the window -------------------------------------------------------------------------

TFormCC::TFormCC(TComponent* Owner) : TForm(Owner) {
  Caption = "Chart Library";
  FormStyle = fsStayOnTop;
  BorderIcons = TBorderIcons() << biSystemMenu;
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  TSizeConstraints limits = Constraints;
  limits.MinHeight = 290;
  Constraints = limits;
  ClientWidth = 1307;
  ClientHeight = 259;

  PanelCCLeft = new TPanel(this);
  PanelCCLeft->Parent = this;
  PanelCCLeft->Align = alLeft;
  PanelCCLeft->Width = 369;
  ComboCCDatabase = new TComboBox(this);
  ComboCCDatabase->Parent = PanelCCLeft;
  ComboCCDatabase->Style = csDropDownList;
  ComboCCDatabase->SetBounds(4, 4, 361, 28);
  ComboCCDatabase->Enabled = false;
  // Another database picked: its charts are listed.
  ComboCCDatabase->OnSelect = [this](TObject*) { catalog->StartLoading(); };
  LblCCInit = new TLabel(this);
  LblCCInit->Parent = PanelCCLeft;
  LblCCInit->SetBounds(8, 80, 300, 24);
  LblCCInit->Caption = "Loading list of charts";
  ProgressCCInit = new TProgressBar(this);
  ProgressCCInit->Parent = PanelCCLeft;
  ProgressCCInit->SetBounds(8, 110, 353, 20);
  VirtualTreeDatasets = new TVirtualStringTree(this);
  VirtualTreeDatasets->Parent = PanelCCLeft;
  VirtualTreeDatasets->SetBounds(4, 36, 361, 180);
  VirtualTreeDatasets->ScrollBars = ssVertical;
  VirtualTreeDatasets->FullRowSelect = true;
  VirtualTreeDatasets->AutoExpand = true;
  VirtualTreeDatasets->NodeDataSize = static_cast<int>(CatalogueNodeData::kSize);
  VirtualTreeDatasets->OnGetText = [this](TObject*, PVirtualNode node, TColumnIndex, TVSTTextType,
                                          std::string& text) { text = NodeData(node).text; };
  VirtualTreeDatasets->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
    mouseX = X;
    mouseY = Y;
  };
  VirtualTreeDatasets->OnDblClick = [this](TObject* s) { VirtualTreeDatasetsDblClick(s); };
  VirtualTreeDatasets->OnChange = [this](TObject*, PVirtualNode) { catalog->SelectionChanged(); };
  // The tree scrolls up and down only: a sideways scroll is taken back.
  VirtualTreeDatasets->OnScroll = [this](TObject*, int DeltaX, int) {
    if (DeltaX != 0) VirtualTreeDatasets->OffsetX = 0;
  };
  LblCCFind = new TLabel(this);
  LblCCFind->Parent = PanelCCLeft;
  LblCCFind->SetBounds(4, 226, 40, 24);
  LblCCFind->Caption = "Find";
  EditCCFind = new TEdit(this);
  EditCCFind->Parent = PanelCCLeft;
  EditCCFind->SetBounds(46, 222, 100, 30);
  EditCCFind->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { EditCCFindKeyUp(s, k, sh); };
  BtnCCLoadCharts = new TButton(this);
  BtnCCLoadCharts->Parent = PanelCCLeft;
  BtnCCLoadCharts->SetBounds(150, 222, 100, 32);
  BtnCCLoadCharts->Caption = "Load Charts";
  BtnCCLoadCharts->OnClick = [this](TObject* s) { BtnCCLoadChartsClick(s); };
  BtnCCRemoveDataset = new TButton(this);
  BtnCCRemoveDataset->Parent = PanelCCLeft;
  BtnCCRemoveDataset->SetBounds(254, 222, 111, 32);
  BtnCCRemoveDataset->Caption = "Remove Dataset";
  BtnCCRemoveDataset->OnClick = [this](TObject* s) { BtnCCRemoveDatasetClick(s); };

  MemoCCDatasetInfo = new TMemo(this);
  MemoCCDatasetInfo->Parent = this;
  MemoCCDatasetInfo->SetBounds(373, 4, 600, 251);
  MemoCCDatasetInfo->ReadOnly = true;
  MemoCCDatasetInfo->ScrollBars = ssVertical;
  // The window takes the chart panel's width when shown: the memo gives or
  // takes the difference, the boundary boxes keep to the right edge.
  MemoCCDatasetInfo->Anchors = TAnchors() << akLeft << akTop << akRight << akBottom;
  GroupCCBoundaries = new TPanel(this);
  GroupCCBoundaries->Parent = this;
  GroupCCBoundaries->SetBounds(977, 4, 326, 251);
  GroupCCBoundaries->Caption = "Chart Boundaries";
  // A group box's caption: at the top, over the boxes.
  GroupCCBoundaries->VerticalAlignment = taAlignTop;
  GroupCCBoundaries->Alignment = taLeftJustify;
  GroupCCBoundaries->Anchors = TAnchors() << akTop << akRight;
  for (int i = 0; i < 8; ++i) {
    auto* box = new TCheckBox(this);
    box->Parent = GroupCCBoundaries;
    box->Name = kBandBoxes[i].name;
    box->Caption = kBandBoxes[i].caption;
    box->SetBounds(8, 24 + 24 * i, 150, 22);
    box->OnClick = [this](TObject* s) { CheckCCBClick(s); };
    auto* range = new TLabel(this);
    range->Parent = GroupCCBoundaries;
    range->Caption = kBandBoxes[i].range;
    range->SetBounds(162, 24 + 24 * i, 160, 22);
    CheckCCB[i] = box;
  }
  BtnCCBMarkAll = new TButton(this);
  BtnCCBMarkAll->Parent = GroupCCBoundaries;
  BtnCCBMarkAll->SetBounds(8, 218, 150, 28);
  BtnCCBMarkAll->Caption = "Mark All";
  BtnCCBMarkAll->OnClick = [this](TObject* s) { BtnCCBMarkAllClick(s); };
  BtnCCBClearAll = new TButton(this);
  BtnCCBClearAll->Parent = GroupCCBoundaries;
  BtnCCBClearAll->SetBounds(166, 218, 150, 28);
  BtnCCBClearAll->Caption = "Clear All";
  BtnCCBClearAll->OnClick = [this](TObject* s) { BtnCCBClearAllClick(s); };

  catalog = std::make_unique<ChartCatalog>(this);
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  CloseOnEscape(this);  // FormClose refuses while the importer is busy
  OnPaint = [this](TObject*) { showPending = false; };
}

TFormCC::~TFormCC() {
  catalog.reset();  // waits for a running loading job
  util::cLock guard(&lock);
  VirtualTreeDatasets->Clear();
}

CatalogueNodeData TFormCC::NodeData(PVirtualNode node) const {
  std::array<uint8_t, CatalogueNodeData::kSize> bytes{};
  if (void* p = node ? VirtualTreeDatasets->GetNodeData(node) : nullptr) std::memcpy(bytes.data(), p, bytes.size());
  return CatalogueNodeData::FromBytes(bytes);
}

void TFormCC::EnableControls(bool enable) {
  for (TControl* c : std::initializer_list<TControl*>{ComboCCDatabase, LblCCFind, EditCCFind, BtnCCLoadCharts,
                                                       BtnCCRemoveDataset, BtnCCBMarkAll, BtnCCBClearAll})
    c->Enabled = enable;
  for (TCheckBox* box : CheckCCB) box->Enabled = enable;
}

int32_t TFormCC::BandMask() const {
  int32_t mask = 0;
  for (int i = 0; i < 8; ++i)
    if (CheckCCB[i]->Checked) mask |= 1 << i;
  return mask;
}

void TFormCC::FormShow(TObject*) {
  try {
    if (auto place = hooks.placement ? hooks.placement() : std::nullopt) {
      Top = place->mainHeight - Height;
      Left = place->chartLeft;
      Width = place->chartWidth;
    }
    {
      util::cLock guard(&lock);
      VirtualTreeDatasets->NodeDataSize = static_cast<int>(CatalogueNodeData::kSize);
    }
    showPending = true;
    PanelCCLeft->Enabled = true;
    VirtualTreeDatasets->Enabled = true;
    ComboCCDatabase->Enabled = true;
    LblCCFind->Enabled = true;
    EditCCFind->Enabled = true;
    BtnCCLoadCharts->Enabled = true;
    BtnCCRemoveDataset->Enabled = catalog->removalAllowed;
    if (!ImporterBusy()) catalog->StartLoading();
  } catch (...) {
  }
}

void TFormCC::FormClose(TObject*, TCloseAction& Action) {
  try {
    if (ImporterBusy())
      Action = caNone;
    else if (!Application->Terminated)
      BtnCCBClearAllClick(this);
  } catch (...) {
  }
  try {
    if (hooks.chartTaskEnded) hooks.chartTaskEnded();
  } catch (...) {
  }
}

void TFormCC::EditCCFindKeyUp(TObject*, WORD& Key, TShiftState) {
  try {
    if (hooks.sendPanelSelection && hooks.sendPanelSelection()) return;
    if (Key == VK_RETURN) {
      util::cLock guard(&lock);
      catalog->CentreOnDataset(VirtualTreeDatasets->FocusedNode);
      return;
    }
    std::string text = EditCCFind->Text;
    if (!text.empty()) catalog->FindDataset(text);
  } catch (...) {
  }
}

void TFormCC::CheckCCBClick(TObject*) {
  if (showPending || catalog->busy || batch) return;
  ShowBoundaries();
}

// The outlines of the chosen database's datasets in the ticked bands, all
// offices, into the main view's catalogue layer, and the chart drawn again.
bool TFormCC::ShowBoundaries() {
  try {
    MapView* view = MainMapView.load();
    IChartCatalogueLayer* layer = view && ChartsReady() ? view->CatalogueLayer() : nullptr;
    if (!layer) return false;
    // The manager lends the database (no reference of ours); the layer
    // takes its own.
    zeza::IGeoDatabase* db = OpenCatalogueDatabase(ComboCCDatabase->Text);
    if (!db) return false;
    const HRESULT hr = layer->Load(db, BandMask(), -1);
    view->BeginUpdate();
    view->EndUpdate();
    return SUCCEEDED(hr);
  } catch (...) {
    return false;
  }
}

void TFormCC::VirtualTreeDatasetsDblClick(TObject*) {
  try {
    if (mouseX < 0 || catalog->busy) return;
    if (hooks.releaseAutoButtons) hooks.releaseAutoButtons();
    util::cLock guard(&lock);
    catalog->CentreOnDataset(VirtualTreeDatasets->GetNodeAt(mouseX, mouseY));
  } catch (...) {
  }
}

void TFormCC::BtnCCRemoveDatasetClick(TObject*) {
  try {
    std::string database, cell;
    {
      util::cLock guard(&lock);
      database = ComboCCDatabase->Text;
      PVirtualNode node = VirtualTreeDatasets->FocusedNode;
      if (!node || !VirtualTreeDatasets->Selected[node]) return;
      CatalogueNodeData d = NodeData(node);
      if (d.IsGroup()) return;
      cell = DatasetNameOfKey(d.key);
    }
    if (MessageBox(0, "WARNING: This will remove the cell " + cell + " and all associated updates! Do you want to do this?",
                   "Brisca", MB_YESNO) != IDYES)
      return;
    if (CIMainWin) CIMainWin->DeleteChartCell(database, cell);
  } catch (...) {
  }
}

void TFormCC::BtnCCLoadChartsClick(TObject*) {
  try {
    if (hooks.hideChartWindows)
      hooks.hideChartWindows();
    else
      Hide();
    if (CIMainWin) CIMainWin->Show();
  } catch (...) {
  }
}

void TFormCC::BtnCCBMarkAllClick(TObject*) {
  batch = true;
  for (TCheckBox* box : CheckCCB) box->Checked = true;
  batch = false;
  CheckCCBClick(this);
}

void TFormCC::BtnCCBClearAllClick(TObject*) {
  batch = true;
  for (TCheckBox* box : CheckCCB) box->Checked = false;
  batch = false;
  CheckCCBClick(this);
}

}  // namespace kovren
