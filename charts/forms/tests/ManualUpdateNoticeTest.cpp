// The Notice to Mariners page over the synthetic charts and a British chart
// GB12345 in the same database: the agencies and their charts, the choice
// preset from the legend's current chart, the missing-value message, and
// the confirmation that centres the main view on the chart (unless it is
// the legend's current chart) and makes the new object carry the notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "charts/catalogue/cHtmlParser.h"
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/tests/ManualUpdateTestSupport.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/IXObjectInspector.h"
#include "platform/zeza/ZezaObjects.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren {
namespace {

// A chart of the United Kingdom's office (agency code 540, "GB") in the
// Strait of Dover.
constexpr const char* kBritishCell =
    "cell GB12345 scale=45000 agency=540 usage=4\n"
    "M_COVR area 1.30,51.00 1.40,51.00 1.40,51.10 1.30,51.10 CATCOV=1 id=1\n"
    "DEPARE area 1.30,51.00 1.40,51.00 1.40,51.10 1.30,51.10 DRVAL1=10 DRVAL2=30 id=2\n";

// Another chart of the same office, in a second database.
constexpr const char* kSecondDatabase = "Second";
constexpr const char* kSecondBritishCell =
    "cell GB54321 scale=45000 agency=540 usage=4\n"
    "M_COVR area 1.40,51.00 1.50,51.00 1.50,51.10 1.40,51.10 CATCOV=1 id=1\n";

ManualUpdateManager::NoticeLegendRow LegendRowOfTest;
bool LegendRowSetInTest = false;
bool LegendRowOfTheTest(ManualUpdateManager::NoticeLegendRow* row) {
  if (LegendRowSetInTest) *row = LegendRowOfTest;
  return LegendRowSetInTest;
}

std::vector<std::string> NoticeItemsOf(vcl::TComboBox* box) {
  std::vector<std::string> items;
  for (int i = 0; i < box->Items->Count; ++i) items.push_back(box->Items->Strings[i]);
  return items;
}

class ManualUpdateNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(maps_.Init(test::kS57Name), 1);
    MapManagerInstance = &maps_;
    form_ = test::MakeViewForm(640, 480);
    ASSERT_EQ(view_.Init(form_->Handle, 27, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = harbour_;
    values.scale = 20000;
    ASSERT_EQ(maps_.AddView(&view_, &values), 1);
    window_ = std::make_unique<TFormMU>(nullptr);
    FormMU = window_.get();
    test::AttachWindowControls(manager_, *window_);
    window_->ComboMUDatabase->Items->Add(test::kS57Name);
    window_->ComboMUDatabase->ItemIndex = 0;
    ASSERT_TRUE(catalogue_.ReadFile(std::string(KOVREN_SOURCE_DIR) + "/charts/catalogue/ManUpdate.htm"));
    MUCatalogue = &catalogue_;
    LegendRowSetInTest = false;
    ManualUpdateManager::currentLegendRow = LegendRowOfTheTest;
  }
  void TearDown() override {
    ManualUpdateManager::currentLegendRow = nullptr;
    MUCatalogue = nullptr;
    FormMU = nullptr;
    MapManagerInstance = nullptr;
    maps_.RemoveView(27);
  }
  void ChooseAgency(const std::string& abbreviation) {
    vcl::TComboBox* box = window_->ComboMUMarinerAgency;
    box->ItemIndex = box->Items->IndexOf(abbreviation);
    ASSERT_GE(box->ItemIndex, 0) << abbreviation;
    manager_.NoticeAgencySelected();
  }
  // The page filled for a wreck from notice NM 12/17 of GB on GB12345.
  void FillPage() {
    manager_.m_fromNotice = true;
    manager_.m_newTypeName = "Wreck";
    manager_.m_newPrimitive = 1;
    ASSERT_TRUE(manager_.PrepareNoticePage());
    window_->EditMUMarinerNotice->Text = "NM 12/17";
    ChooseAgency("GB");
    ASSERT_EQ(window_->ComboMUMarinerSource->Text.get(), "GB12345");
  }
  // The second database, made in the program folder and opened beside the first.
  void AddSecondDatabase() {
    const std::filesystem::path store = folder_.path() / "Charts" / "Second";
    std::filesystem::create_directories(store);
    std::filesystem::create_directories(folder_.path() / "cells2");
    auto db = zeza::GeoDatabase::Create();
    ASSERT_EQ(db->OpenFolder(store.string(), kSecondDatabase, true), S_OK);
    auto written = zeza::tools::WriteS57Cells(kSecondBritishCell, (folder_.path() / "cells2").string());
    ASSERT_TRUE(written) << written.error();
    auto report = zeza::ImportS57Cell(*db->store(), written->front());
    ASSERT_TRUE(report) << report.error();
    db = nullptr;
    ASSERT_TRUE(zeza::RegisterInstalledDatabase({kSecondDatabase, store.string(), zeza::GEODB_TYPE_DEFAULT, 1}, true));
    ASSERT_EQ(maps_.AddBase(kSecondDatabase), 1);
  }
  bool ViewAtHarbour() const { return view_.centre == harbour_; }
  bool ViewOnBritishChart() const {
    return std::abs(nrm2deg(view_.centre.x) - 1.35) < 1e-4 && std::abs(nrm2deg(view_.centre.y) - 51.05) < 1e-4;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& r : dialogs_.Requests) texts.push_back(r.text);
    return texts;
  }

  test::ChartFolder folder_{false, kBritishCell};
  MapManager maps_;
  MapView view_;
  std::unique_ptr<vcl::TForm> form_;
  GeoPoint harbour_{deg2nrm(10.675), deg2nrm(59.080)};
  vcl::ScriptedDialogs dialogs_;
  std::unique_ptr<TFormMU> window_;
  ManualUpdateManager manager_;
  catalogue::cHtmlParser catalogue_;
};

TEST_F(ManualUpdateNoticeTest, AgenciesAndTheirCharts) {
  manager_.m_noticeText = "old";
  manager_.m_noticeSpare = "old";
  manager_.m_noticeDatasetKey.bytes[9] = 1;
  ASSERT_TRUE(manager_.PrepareNoticePage());
  EXPECT_EQ(manager_.m_noticeText, "");
  EXPECT_EQ(manager_.m_noticeSpare, "");
  EXPECT_TRUE(manager_.m_noticeDatasetKey.isNone());
  EXPECT_EQ(NoticeItemsOf(window_->ComboMUMarinerDatabase), std::vector<std::string>{test::kS57Name});
  EXPECT_EQ(window_->ComboMUMarinerDatabase->ItemIndex, 0);
  vcl::TComboBox* agencies = window_->ComboMUMarinerAgency;
  EXPECT_GE(agencies->Items->IndexOf("GB"), 0);
  EXPECT_GE(agencies->Items->IndexOf("US"), 0);
  // An agency is chosen, with its name and its first chart.
  EXPECT_GE(agencies->ItemIndex, 0);
  EXPECT_FALSE(window_->EditMUMarinerAgency->Text.get().empty());
  EXPECT_EQ(window_->ComboMUMarinerSource->ItemIndex, 0);

  ChooseAgency("GB");
  EXPECT_EQ(window_->EditMUMarinerAgency->Text.get(), "Hydrographic Office, UK");
  EXPECT_EQ(NoticeItemsOf(window_->ComboMUMarinerSource), std::vector<std::string>{"GB12345"});
  ChooseAgency("US");
  const std::vector<std::string> us = NoticeItemsOf(window_->ComboMUMarinerSource);
  EXPECT_NE(std::find(us.begin(), us.end(), "XX5DEMO1"), us.end());
  // Both boxes are in alphabetical order, whatever the database's order.
  EXPECT_TRUE(std::is_sorted(us.begin(), us.end()));
  const std::vector<std::string> codes = NoticeItemsOf(agencies);
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  EXPECT_EQ(std::find(us.begin(), us.end(), "GB12345"), us.end());

  // No agency: the name and the charts are emptied.
  manager_.SelectNoticeAgency(nullptr);
  EXPECT_EQ(window_->EditMUMarinerAgency->Text.get(), "");
  EXPECT_EQ(window_->ComboMUMarinerSource->Items->Count, 0);
  EXPECT_TRUE(dialogs_.Requests.empty());
}

TEST_F(ManualUpdateNoticeTest, ChoicePresetFromTheLegendsCurrentChart) {
  LegendRowSetInTest = true;
  LegendRowOfTest = {test::kS57Name, 540, "GB12345"};
  ASSERT_TRUE(manager_.PrepareNoticePage());
  EXPECT_EQ(window_->ComboMUMarinerAgency->Text.get(), "GB");
  EXPECT_EQ(window_->ComboMUMarinerSource->Text.get(), "GB12345");
  EXPECT_EQ(window_->EditMUMarinerAgency->Text.get(), "Hydrographic Office, UK");
}

TEST_F(ManualUpdateNoticeTest, MissingValuesAreNamed) {
  struct Case {
    bool notice, agency, chart;
    const char* text;
  };
  const Case cases[] = {
      {false, false, false, "Please provide valid values for Descriptor Agency Chart "},
      {false, true, true, "Please provide valid values for Descriptor "},
      {true, true, false, "Please provide valid values for Chart "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FillPage();
    if (!c.notice) window_->EditMUMarinerNotice->Text = "";
    // The boxes may be edited: empty means no item and no text.
    auto empty = [](vcl::TComboBox* box) {
      box->Items->Clear();
      box->Text = "";
    };
    if (!c.chart) empty(window_->ComboMUMarinerSource);
    if (!c.agency) {
      empty(window_->ComboMUMarinerAgency);
      empty(window_->ComboMUMarinerSource);
    }
    dialogs_.Requests.clear();
    manager_.ConfirmNotice();
    EXPECT_EQ(Messages(), std::vector<std::string>{c.text});
    EXPECT_EQ(manager_.m_editMode, 0);
    EXPECT_TRUE(ViewAtHarbour());
  }
}

TEST_F(ManualUpdateNoticeTest, ConfirmedNoticeCentresTheChartAndMakesTheObject) {
  FillPage();
  dialogs_.Answer(IDYES);
  manager_.ConfirmNotice();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Do you want to add an object to the Chart 'GB12345'?"});
  EXPECT_TRUE(ViewOnBritishChart());
  ObjectKey chart;
  std::memcpy(chart.bytes.data() + 8, "GB12345", 7);
  EXPECT_EQ(manager_.m_noticeDatasetKey, chart);
  EXPECT_EQ(manager_.m_newObjectDatasetKey, chart);
  EXPECT_FALSE(manager_.m_newObjectLocal);
  EXPECT_EQ(manager_.m_editMode, 1);
  const catalogue::CAttributeEntry* source = manager_.m_workFeature.attributes.FindAttribute(kMUAttrSource);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->value.AsText().value_or(""), "NM 12/17  GB\\GB12345");
  EXPECT_EQ(window_->m_points, (std::vector<GeoPoint>{GeoPoint{deg2nrm(0), deg2nrm(0)}}));
  EXPECT_EQ(window_->BtnMUMetricsSave->Caption.get(), "Continue");
}

TEST_F(ManualUpdateNoticeTest, TheLegendsCurrentChartIsNotShownAgain) {
  LegendRowSetInTest = true;
  LegendRowOfTest = {test::kS57Name, 540, "GB12345"};
  FillPage();
  dialogs_.Answer(IDYES);
  manager_.ConfirmNotice();
  EXPECT_TRUE(ViewAtHarbour());
  EXPECT_EQ(manager_.m_editMode, 1);

  // Another chart of the legend does not count.
  LegendRowOfTest = {test::kS57Name, 550, "XX5DEMO1"};
  manager_.m_editMode = 0;
  FillPage();
  dialogs_.Answer(IDYES);
  manager_.ConfirmNotice();
  EXPECT_TRUE(ViewOnBritishChart());
  EXPECT_EQ(manager_.m_editMode, 1);
}

TEST_F(ManualUpdateNoticeTest, NoAnswerMakesNothing) {
  FillPage();
  dialogs_.Answer(IDNO);
  manager_.ConfirmNotice();
  EXPECT_TRUE(ViewAtHarbour());
  EXPECT_EQ(manager_.m_editMode, 0);
  EXPECT_TRUE(manager_.m_noticeDatasetKey.isNone());
}

TEST_F(ManualUpdateNoticeTest, ShowFindsTheChosenChart) {
  ASSERT_TRUE(manager_.PrepareNoticePage());
  // No agency chosen: code -1 finds no chart.
  window_->ComboMUMarinerAgency->ItemIndex = -1;
  manager_.ShowSelectedNoticeChart();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Couldn't find the Chart"});
  EXPECT_TRUE(ViewAtHarbour());

  dialogs_.Requests.clear();
  ChooseAgency("GB");
  manager_.ShowSelectedNoticeChart();
  EXPECT_TRUE(dialogs_.Requests.empty());
  EXPECT_TRUE(ViewOnBritishChart());

  // A chart that is found but cannot be shown says so once.
  dialogs_.Requests.clear();
  EXPECT_FALSE(manager_.ShowNoticeChart(ObjectKey{}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Couldn't find the Chart"});
}

// Each database lists only its own charts of an agency, and choosing
// another database rebuilds the agencies with the first one chosen.
TEST_F(ManualUpdateNoticeTest, EachDatabaseListsItsOwnCharts) {
  AddSecondDatabase();
  ASSERT_TRUE(manager_.PrepareNoticePage());
  vcl::TComboBox* databases = window_->ComboMUMarinerDatabase;
  EXPECT_EQ(NoticeItemsOf(databases), (std::vector<std::string>{test::kS57Name, kSecondDatabase}));
  ChooseAgency("GB");
  EXPECT_EQ(NoticeItemsOf(window_->ComboMUMarinerSource), std::vector<std::string>{"GB12345"});

  databases->ItemIndex = 1;
  manager_.NoticeDatabaseSelected();
  EXPECT_EQ(NoticeItemsOf(window_->ComboMUMarinerAgency), std::vector<std::string>{"GB"});
  EXPECT_EQ(window_->ComboMUMarinerAgency->ItemIndex, 0);
  EXPECT_EQ(NoticeItemsOf(window_->ComboMUMarinerSource), std::vector<std::string>{"GB54321"});
  EXPECT_EQ(window_->ComboMUMarinerSource->ItemIndex, 0);
  EXPECT_EQ(window_->EditMUMarinerAgency->Text.get(), "Hydrographic Office, UK");
  ObjectKey key;
  EXPECT_FALSE(manager_.FindNoticeChart(540, "GB12345", &key));
  EXPECT_TRUE(manager_.FindNoticeChart(540, "gb54321", &key));
  maps_.RemoveBase(kSecondDatabase);
}

// Agencies the object inspector cannot name leave their charts out, and
// without a chosen database both lists stay empty, without a message.
TEST_F(ManualUpdateNoticeTest, UnnamedAgenciesAndUnknownDatabasesListNothing) {
  {
    test::FactoryOverride noInspector([](const com::CLSID& clsid, const com::IID& iid, void** out) {
      if (clsid == zeza::CLSID_XObjectInspector) return E_FAIL;
      return zeza::CreateZezaObject(clsid, iid, out);
    });
    ASSERT_TRUE(manager_.PrepareNoticePage());
    EXPECT_EQ(window_->ComboMUMarinerAgency->Items->Count, 0);
    EXPECT_EQ(window_->ComboMUMarinerSource->Items->Count, 0);
  }
  ASSERT_TRUE(manager_.PrepareNoticePage());
  EXPECT_GT(window_->ComboMUMarinerAgency->Items->Count, 0);
  // No database chosen: not the map manager's default one.
  window_->ComboMUMarinerDatabase->Items->Clear();
  manager_.NoticeDatabaseSelected();
  EXPECT_EQ(window_->ComboMUMarinerAgency->Items->Count, 0);
  EXPECT_TRUE(dialogs_.Requests.empty());
}

}  // namespace
}  // namespace kovren
