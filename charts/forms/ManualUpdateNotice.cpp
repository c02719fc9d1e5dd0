// The Notice to Mariners source of a new chart object: the FromMariner page
// names the database, the notice, the producing agency and the chart
// (dataset) the notice corrects. The agencies of the chosen database and
// their charts are kept in one table, rebuilt for each database.
#include <cstring>
#include <string>

#include "charts/catalogue/cTable.h"
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IXObjectInspector.h"

namespace kovren {

using catalogue::cRow;
using catalogue::cTable;

// Fills the notice page's database, agency and chart boxes and turns a confirmed notice into the
// start of a new object. Choosing a database rebuilds one shared table of agencies, each row
// holding a nested table of chart keys and names; the agency and chart boxes are then filled from
// that table, and confirming looks the chart's key up in it. The order is therefore fixed: table,
// agencies, charts. The hook below starts null and is tested before each call; when set, it lets
// the page open on the current legend row's chart and spares showing that chart again.
bool (*ManualUpdateManager::currentLegendRow)(NoticeLegendRow* row) = nullptr;

namespace {

// Columns of the agency table and of each agency's chart table.
constexpr const char* kNoticeAgencyTableSpec = "U,Agency;T,Abbr;T,Name;Tb,ds";
constexpr const char* kNoticeChartTableSpec = "G,guids;T,name";
// The values are positions in the spec strings above, so "U,Agency" is 0 and "Tb,ds" is 3.
// Reordering a spec without its enum would make the cursors read the wrong column.
enum AgencyColumn : int32_t { kAgencyCode = 0, kAgencyAbbr = 1, kAgencyName = 2, kAgencyCharts = 3 };
enum ChartColumn : int32_t { kNoticeChartKey = 0, kNoticeChartName = 1 };
// The main chart view.
constexpr int32_t kNoticeMainView = 27;
// Offsets in the dataset information record.
constexpr size_t kRecordSourceAgency = 52;
// The name starts here and runs to a zero byte or the end of the record, so a record must be
// longer than 60 bytes to be used.
constexpr size_t kRecordSourceName = 60;
constexpr const char* kNoticeNoChartText = "Couldn't find the Chart";

cTable& NoticeAgencyTable() {
  static cTable table;
  return table;
}

// Columns are removed before they are defined because this runs at each rebuild, when the table
// already has the four from the previous run.
void ResetNoticeAgencyTable() {
  cTable& t = NoticeAgencyTable();
  t.RemoveColumn(-1);
  t.DefineColumns(kNoticeAgencyTableSpec);
}

bool NoticeDatabasesOpen() {
  MapManager* m = MapManagerInstance;
  return m && m->initialised() && m->detachMode() == 0;
}

// The code itself is stored as the pointer value, so nothing is allocated or freed and the result
// must not be dereferenced. Code 50 becomes pointer value 50, and NoticeChosenAgencyCode casts it
// back.
vcl::TObject* NoticeAgencyData(uint32_t code) {
  return reinterpret_cast<vcl::TObject*>(static_cast<intptr_t>(code));
}

// The chosen agency's code; -1 when none is chosen.
int32_t NoticeChosenAgencyCode() {
  vcl::TComboBox* box = FormMU ? FormMU->ComboMUMarinerAgency : nullptr;
  if (!box || box->ItemIndex < 0) return -1;
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(box->Items->Objects[box->ItemIndex].get()));
}


// Compares with case, unlike the chart lookup in FindNoticeChart. The first of several equal
// entries wins, and -1 means no match.
int NoticeIndexOfExact(vcl::TComboBox* box, const std::string& text) {
  for (int i = 0; i < box->Items->Count; ++i)
    if (box->Items->Strings[i].get() == text) return i;
  return -1;
}

// The source agency code and the dataset name of a dataset's record; false
// for a record that cannot be read or is too short.
bool NoticeReadDataSetRecord(zeza::IGeoDatabase* database, const ObjectKey& key, uint32_t* agency, std::string* name) {
  com::SafeArray record;
  if (FAILED(database->GetDataSetInfo(key, &record)) || record.isNone()) return false;
  // The data may be read only while the array is locked. From here both outcomes must reach the
  // Unlock below, so a short record sets a flag instead of returning.
  if (FAILED(record.Lock())) return false;
  const auto* bytes = static_cast<const uint8_t*>(record.data());
  const size_t size = bytes ? record.size() * record.GetElemsize() : 0;
  // Strictly greater, so at least one name byte exists: 60 bytes are refused, 61 accepted. The
  // test also covers the four agency bytes at 52 to 55.
  bool ok = size > kRecordSourceName;
  if (ok) {
    std::memcpy(agency, bytes + kRecordSourceAgency, 4);
    const char* text = reinterpret_cast<const char*>(bytes + kRecordSourceName);
    // The length is capped by what remains of the record, as the name may lack a terminator. An
    // 80-byte record yields at most 20 characters.
    name->assign(text, strnlen(text, size - kRecordSourceName));
  }
  record.Unlock();
  return ok;
}

}  // namespace

void ManualUpdateManager::FillNoticeDatabases() {
  if (!FormMU || !NoticeDatabasesOpen()) return;
  vcl::TComboBox* box = FormMU->ComboMUMarinerDatabase;
  box->Items->Clear();
  MapManager* manager = MapManagerInstance;
  for (int32_t i = 0; i < manager->GetDatabaseCount(); ++i) {
    com::ComPtr<zeza::IGeoDatabase> database;
    // The first database that cannot be fetched ends the list, whereas one whose name cannot be
    // read is merely left out.
    if (FAILED(manager->GetManualUpdate(i, database.ReleaseAndGetAddressOf())) || !database) break;
    std::u16string name;
    if (SUCCEEDED(database->GetName(&name))) box->Items->Add(util::Utf16ToAnsi(name));
  }
  // The choice must precede LoadAgencyTable, which takes the database name from the box's text.
  if (box->Items->Count > 0) box->ItemIndex = 0;
  LoadAgencyTable();
}

// The table is emptied before any check, so a failure leaves no agencies of the previous database
// behind. True means the database was found, even if its datasets could not be iterated.
bool ManualUpdateManager::LoadAgencyTable() {
  ResetNoticeAgencyTable();
  if (!FormMU || !NoticeDatabasesOpen()) return false;
  com::ComPtr<zeza::IXObjectInspector> inspector;
  CreateKernelObject(zeza::CLSID_XObjectInspector, inspector);
  // No database chosen lists nothing (the map manager would answer its
  // default database, which the page does not show).
  const std::string databaseName = FormMU->ComboMUMarinerDatabase->Text;
  zeza::IGeoDatabase* database = nullptr;  // the map manager's
  if (databaseName.empty() ||
      FAILED(MapManagerInstance->GetDatabaseInterface(databaseName, &database, nullptr)) || !database)
    return false;
  com::ComPtr<zeza::IGeoDataSetIterator> dataSets;
  if (FAILED(database->GetDataSetIterator(dataSets.ReleaseAndGetAddressOf())) || !dataSets) return true;
  cTable& table = NoticeAgencyTable();
  cRow agencies(&table);
  ObjectKey key;
  uint32_t fetched = 0;
  // Compared with S_OK rather than tested with SUCCEEDED, because S_FALSE also counts as success
  // and would not end the loop.
  while (dataSets->NextKeys(1, &key, &fetched) == S_OK && fetched == 1) {
    uint32_t code = 0;
    std::string sourceName;
    if (!NoticeReadDataSetRecord(database, key, &code, &sourceName)) continue;
    // Datasets are grouped by agency as they arrive: codes 10, 20, 10 give two rows, the first
    // holding two charts.
    int32_t row = agencies.FindUint(kAgencyCode, code);
    if (row < 0) {
      std::u16string name, abbreviation;
      // An agency the inspector cannot name leaves its charts out.
      if (!inspector || FAILED(inspector->HOCode2Name(static_cast<int32_t>(code), &name, &abbreviation))) continue;
      row = agencies.Append(kAgencyCode, code);
      if (row < 0) continue;
      agencies.SetValue(kAgencyAbbr, row, util::Utf16ToAnsi(abbreviation).c_str());
      agencies.SetValue(kAgencyName, row, util::Utf16ToAnsi(name).c_str());
      // The new row gets its empty chart table at once, so the GetTable call below finds one for
      // the agency's first chart.
      agencies.SetValue(kAgencyCharts, row, new cTable(kNoticeChartTableSpec));
    }
    // GetTable takes no row number and reads at the cursor, so the cursor must be moved for found
    // and new rows alike.
    agencies.MoveTo(row);
    cRow charts(agencies.GetTable(kAgencyCharts));
    const int32_t chart = charts.Append(kNoticeChartKey, com::Guid::FromKey(key));
    if (chart >= 0) charts.SetValue(kNoticeChartName, chart, sourceName.c_str());
  }
  return true;
}

// Shows abbreviations but attaches the numeric code to each entry, so later lookups go by code and
// not by the displayed text.
void ManualUpdateManager::FillNoticeAgencies() {
  if (!FormMU) return;
  vcl::TComboBox* box = FormMU->ComboMUMarinerAgency;
  box->Items->Clear();
  cRow cursor(&NoticeAgencyTable());
  for (bool ok = cursor.First(); ok; ok = cursor.Next())
    box->Items->AddObject(cursor.GetText(kAgencyAbbr).c_str(), NoticeAgencyData(cursor.GetUint(kAgencyCode)));
  if (box->Items->Count > 0) box->ItemIndex = 0;
}

// Returns true once the agency is found, even if it has no charts, so the caller checks the item
// count before choosing one. An unknown agency leaves the box empty.
bool ManualUpdateManager::FillNoticeCharts(int32_t agencyCode) {
  if (!FormMU) return false;
  vcl::TComboBox* box = FormMU->ComboMUMarinerSource;
  box->Items->Clear();
  cRow cursor(&NoticeAgencyTable());
  const int32_t row = cursor.FindUint(kAgencyCode, static_cast<uint32_t>(agencyCode));
  if (row < 0 || !cursor.MoveTo(row)) return false;
  cRow charts(cursor.GetTable(kAgencyCharts));
  for (bool ok = charts.First(); ok; ok = charts.Next()) box->Items->Add(charts.GetText(kNoticeChartName).c_str());
  return true;
}

void ManualUpdateManager::NoticeDatabaseSelected() {
  LoadAgencyTable();
  FillNoticeAgencies();
  NoticeAgencySelected();
}

void ManualUpdateManager::NoticeAgencySelected() {
  const int32_t code = NoticeChosenAgencyCode();
  if (!FormMU || FormMU->ComboMUMarinerAgency->ItemIndex < 0) return;
  cRow cursor(&NoticeAgencyTable());
  const int32_t row = cursor.FindUint(kAgencyCode, static_cast<uint32_t>(code));
  if (row < 0 || !cursor.MoveTo(row)) return;
  const std::string abbreviation = cursor.GetText(kAgencyAbbr).c_str();
  SelectNoticeAgency(&abbreviation);
}

// A null abbreviation clears the agency name and the charts. One that is not in the list keeps the
// agency already chosen and refills the charts for it.
void ManualUpdateManager::SelectNoticeAgency(const std::string* abbreviation) {
  if (!FormMU) return;
  vcl::TComboBox* agencies = FormMU->ComboMUMarinerAgency;
  vcl::TComboBox* charts = FormMU->ComboMUMarinerSource;
  if (!abbreviation) {
    FormMU->EditMUMarinerAgency->Text = "";
    charts->Items->Clear();
    return;
  }
  const int found = NoticeIndexOfExact(agencies, *abbreviation);
  if (found >= 0) agencies->ItemIndex = found;
  if (agencies->ItemIndex < 0) return;
  if (FillNoticeCharts(NoticeChosenAgencyCode()) && charts->Items->Count > 0) charts->ItemIndex = 0;
  cRow cursor(&NoticeAgencyTable());
  for (bool ok = cursor.First(); ok; ok = cursor.Next())
    if (catalogue::CompareNoCase(cursor.GetText(kAgencyAbbr).c_str(), abbreviation->c_str()) == 0) {
      FormMU->EditMUMarinerAgency->Text = cursor.GetText(kAgencyName).c_str();
      break;
    }
}

// Ignores case and takes the first match. The key is written only on success, and outKey may be
// null when only existence matters.
bool ManualUpdateManager::FindNoticeChart(int32_t agencyCode, const std::string& sourceCode, ObjectKey* outKey) {
  cRow cursor(&NoticeAgencyTable());
  const int32_t row = cursor.FindUint(kAgencyCode, static_cast<uint32_t>(agencyCode));
  if (row < 0 || !cursor.MoveTo(row)) return false;
  cRow charts(cursor.GetTable(kAgencyCharts));
  for (bool ok = charts.First(); ok; ok = charts.Next())
    if (catalogue::CompareNoCase(charts.GetText(kNoticeChartName).c_str(), sourceCode.c_str()) == 0) {
      if (outKey) *outKey = charts.GetGuid(kNoticeChartKey).ToKey();
      return true;
    }
  return false;
}

// Here 0 from the map manager means the chart was shown. Failure is reported to the user at this
// point, so callers need not add a message of their own.
bool ManualUpdateManager::ShowNoticeChart(const ObjectKey& key) {
  if (!IsNullKey(&key) && MapManagerInstance && FormMU &&
      MapManagerInstance->ShowChartInViews(kNoticeMainView, FormMU->ComboMUMarinerDatabase->Text, &key) == 0)
    return true;
  ShowPanelMessage(kNoticeNoChartText);
  return false;
}

void ManualUpdateManager::ShowSelectedNoticeChart() {
  if (!FormMU) return;
  ObjectKey key;
  if (!FindNoticeChart(NoticeChosenAgencyCode(), FormMU->ComboMUMarinerSource->Text, &key)) {
    ShowPanelMessage(kNoticeNoChartText);
    return;
  }
  ShowNoticeChart(key);
}

bool ManualUpdateManager::PrepareNoticePage() {
  if (!NoticeDatabasesOpen() || !FormMU) return false;
  ResetNoticeAgencyTable();
  m_noticeText.clear();
  m_noticeAgency.clear();
  m_noticeSource.clear();
  m_noticeSpare.clear();
  m_noticeDatasetKey = ObjectKey{};

  NoticeLegendRow current;
  const bool hasCurrent = currentLegendRow && currentLegendRow(&current);
  FillNoticeDatabases();
  if (hasCurrent) {
    vcl::TComboBox* databases = FormMU->ComboMUMarinerDatabase;
    const int found = NoticeIndexOfExact(databases, current.databaseName);
    if (found >= 0) {
      databases->ItemIndex = found;
      // FillNoticeDatabases loaded the table for the first database, so it must be loaded again
      // before the agencies are listed.
      LoadAgencyTable();
    }
  }
  FillNoticeAgencies();
  if (hasCurrent) {
    vcl::TComboBox* agencies = FormMU->ComboMUMarinerAgency;
    for (int i = 0; i < agencies->Items->Count; ++i)
      if (reinterpret_cast<intptr_t>(agencies->Items->Objects[i].get()) == static_cast<intptr_t>(current.agencyCode)) {
        agencies->ItemIndex = i;
        break;
      }
  }
  // Must follow the agency choice, since it fills the chart box and picks the first chart; the
  // legend row's chart is chosen over that afterwards.
  NoticeAgencySelected();
  if (hasCurrent) {
    const int found = NoticeIndexOfExact(FormMU->ComboMUMarinerSource, current.dataSetName);
    if (found >= 0) FormMU->ComboMUMarinerSource->ItemIndex = found;
  }
  return true;
}

void ManualUpdateManager::ConfirmNotice() {
  if (!NoticeDatabasesOpen() || !FormMU) return;
  // Cleared first, so that leaving early cannot keep the key of an earlier notice.
  m_noticeDatasetKey = ObjectKey{};
  m_noticeText = FormMU->EditMUMarinerNotice->Text;
  m_noticeAgency = FormMU->ComboMUMarinerAgency->Text;
  m_noticeSource = FormMU->ComboMUMarinerSource->Text;
  if (m_noticeText.empty() || m_noticeAgency.empty() || m_noticeSource.empty()) {
    // Each empty field adds its word: with the notice and the chart blank the text ends in
    // "Descriptor Chart ".
    std::string text = "Please provide valid values for ";
    if (m_noticeText.empty()) text += "Descriptor ";
    if (m_noticeAgency.empty()) text += "Agency ";
    if (m_noticeSource.empty()) text += "Chart ";
    ShowPanelMessage(text);
    return;
  }
  const int32_t code = NoticeChosenAgencyCode();
  const std::string databaseName = FormMU->ComboMUMarinerDatabase->Text;
  if (databaseName.empty()) return;
  // The history side's database box follows the notice's database before the history is refreshed.
  if (m_cbDatabase) {
    const int found = NoticeIndexOfExact(m_cbDatabase, databaseName);
    if (found >= 0) m_cbDatabase->ItemIndex = found;
    RefreshHistory();
  }
  ObjectKey key;
  if (!FindNoticeChart(code, m_noticeSource, &key)) {
    ShowPanelMessage(kNoticeNoChartText);
    return;
  }
  if (!AskPanelQuestion("Do you want to add an object to the Chart '" + m_noticeSource + "'?")) return;
  NoticeLegendRow current;
  // The hook fills the row only when it is called, so the comparisons come after it in the &&
  // chain. Database, agency and chart must all match to skip showing the chart.
  const bool alreadyShown = currentLegendRow && currentLegendRow(&current) && current.databaseName == databaseName &&
                            static_cast<int32_t>(current.agencyCode) == code && current.dataSetName == m_noticeSource;
  if (!alreadyShown && !ShowNoticeChart(key)) return;
  m_noticeDatasetKey = key;
  // One point list goes to both CreateObject and ShowMetrics, so the metrics page shows what
  // creation left in it. If creation fails, the notice page stays up.
  if (!CreateObject(&FormMU->m_points)) return;
  FormMU->BtnMUMetricsSave->Caption = "Continue";
  FormMU->ShowMetrics(&FormMU->m_points);
  FormMU->ShowPage(MUPage::Metrics);
}

}  // namespace kovren
