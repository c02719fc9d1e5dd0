// The overlay inspector window offscreen over a real overlay database: the
// views of its grouped buttons, the option boxes, the column widths, a
// click on an "X" under "Image", the cell status list and "Query Chart".
#include <gtest/gtest.h>

#include <memory>

#include "overlay/AioCommon.h"
#include "overlay/NavtorAIOWorkspaceProvider.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/Geodesy.h"
#include "overlay/forms/TNavtorAIOInspector.h"
#include "overlay/tests/OverlayTestSupport.h"
#include "platform/util/Text.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/WinUser.h"

namespace kovren {
namespace {

using namespace kovren::vcl;
using sdk::SDKRefPtr;

constexpr const char* kCell =
    "cell GB800002 scale=90000 agency=540\n"
    "aiotmp area 10,55 10.2,55 10.2,55.1 OBJNAM=\"T 1/26\" INFORM=\"Buoy moved\" PICREP=\"Q.TIF\" "
    "TXTDSC=\"Q.TXT\"\n"
    "aioprl area 10.3,55 10.4,55 10.4,55.1 OBJNAM=\"P 2/26\"\n";

// The demo cell's database with a main chart view on it (the chart
// manager and the main view while it lives).
struct ChartOnView {
  test::ChartFolder charts;
  MapManager manager;
  std::unique_ptr<TForm> form;
  std::unique_ptr<MapView> view;
  void Open(double lon, double lat, double scale) {
    ASSERT_TRUE(charts.ok()) << charts.error();
    ASSERT_EQ(manager.Init(test::kS57Name), 1);
    MapManagerInstance = &manager;
    form = test::MakeViewForm(640, 480);
    view = std::make_unique<MapView>();
    ASSERT_EQ(view->Init(form->Handle, 27, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = GeoPoint{deg2nrm(lon), deg2nrm(lat)};
    values.scale = scale;
    ASSERT_EQ(manager.AddView(view.get(), &values), 1);
    MainMapView = view.get();
  }
  ~ChartOnView() {
    MainMapView = nullptr;
    if (view) manager.RemoveView(27);
    view.reset();
    MapManagerInstance = nullptr;
    manager.UnInit();
  }
};

class AioInspectorFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk_.InstallOverlay({kCell}, {{"Q.TXT", "notice text\n"}, {"Q.TIF", "not a picture"}});
    provider_ = sdk::SDKMakeRef<navtor::NavtorAIOWorkspaceProvider>();
    ASSERT_EQ(provider_->GetWorkspace(&ws_), sdk::SDK_OK);
    form_ = std::make_unique<TNavtorAIOInspector>(nullptr);
  }
  std::vector<SDKRefPtr<sdk::gdb::IFeature>> Features() {
    std::vector<SDKRefPtr<sdk::gdb::IFeature>> out;
    sdk::SDKStringHandler cell{std::string_view("GB800002")};
    SDKRefPtr<sdk::gdb::IDataset> dataset;
    SDKRefPtr<sdk::gdb::IFeatureDataset> fd;
    SDKRefPtr<sdk::gdb::IEnumFeature> each;
    if (ws_->GetDatasetByName(cell.Get(), dataset.Put()) != sdk::SDK_OK || sdk::SDKQuery(dataset.Get(), fd) != sdk::SDK_OK ||
        fd->GetFeatures(nullptr, 0, 0, each.Put()) != sdk::SDK_OK)
      return out;
    for (SDKRefPtr<sdk::gdb::IFeature> f; each->Next(f.Put()) == sdk::SDK_OK && f;) out.push_back(f);
    return out;
  }
  navtor::test::SdkInstall sdk_;
  SDKRefPtr<navtor::NavtorAIOWorkspaceProvider> provider_;
  SDKRefPtr<sdk::gdb::IWorkspace> ws_;
  std::unique_ptr<TNavtorAIOInspector> form_;
};

TEST_F(AioInspectorFormTest, LayoutAndTheThreeViews) {
  EXPECT_EQ(form_->Caption.get(), "Admiralty Information Overlay (AIO) Notices");
  EXPECT_EQ(form_->Height.get(), 245);
  EXPECT_EQ(form_->lastTabIndex, 1);
  auto picked = Features();
  ASSERT_EQ(picked.size(), 2u);
  // No preselection: row 1, the list view.
  form_->ShowFeatures(GeoPoint{}, picked, sdk::gdb::ObjectID{0, 0});
  form_->Show();
  Application->ProcessMessages();
  EXPECT_FALSE(form_->ButtonDetails->Down);
  EXPECT_FALSE(form_->PageControl->Visible);
  EXPECT_EQ(form_->FeatureGrid->Cells[0][1].get(), "P 2/26");
  // A preselected notice: the details view, the grid 177 wide.
  sdk::gdb::ObjectID id;
  for (auto& f : picked) {
    sdk::gdb::ObjectID x;
    f->GetObjectID(&x);
    uint32_t cls = 0;
    f->GetClassCode(&cls);
    if (cls == navtor::kClassTemporary) id = x;
  }
  form_->ShowFeatures(GeoPoint{3, 4}, picked, id);
  EXPECT_TRUE(form_->ButtonDetails->Down);
  EXPECT_TRUE(form_->PageControl->Visible);
  EXPECT_EQ(form_->PanelLeft->Width.get(), 177);
  EXPECT_EQ(form_->pickPosition, (GeoPoint{3, 4}));
  // "AIO Status" twice: the status view with a fresh list, then the list view.
  // (A press: the button's state changes, then its click handler runs.)
  auto press = [&](TSpeedButton* b) {
    b->Down = !b->Down;
    b->OnClick(b);
  };
  press(form_->ButtonDatasets);
  EXPECT_TRUE(form_->ButtonDatasets->Down);
  EXPECT_FALSE(form_->ButtonDetails->Down) << "one group";
  EXPECT_TRUE(form_->MemoDatasets->Visible);
  EXPECT_FALSE(form_->FeatureGrid->Visible);
  ASSERT_EQ(form_->MemoDatasets->Lines->Count.get(), 3);
  EXPECT_EQ(form_->MemoDatasets->Lines->Strings[0].get(), "The AIO chart database contains the following cells:");
  EXPECT_EQ(form_->MemoDatasets->Lines->Strings[2].get().substr(0, 30), "GB800002 (Edition: 1, Update: ");
  press(form_->ButtonDatasets);
  EXPECT_FALSE(form_->ButtonDatasets->Down);
  EXPECT_FALSE(form_->ButtonDetails->Down);
  EXPECT_TRUE(form_->FeatureGrid->Visible);
  EXPECT_FALSE(form_->MemoDatasets->Visible);
  // Hiding clears the view.
  form_->Hide();
  EXPECT_EQ(form_->FeatureGrid->RowCount.get(), 2);
  EXPECT_EQ(form_->TabControl->Tabs->Count.get(), 0);
}

// The option boxes: the last of T, P, EP and N.I. stays checked, "Areas"
// takes "Area fill" with it, one of "Areas" and "Texts" stays checked, and
// every change asks for the chart to be drawn again. Without a main view
// the boxes are left as clicked.
TEST_F(AioInspectorFormTest, OptionBoxesKeepOneOfEachGroup) {
  auto* f = form_.get();
  int redraws = 0;
  f->hooks.refreshChartIn = [&](int ticks) {
    EXPECT_EQ(ticks, 2);
    ++redraws;
  };
  MapView view;
  MainMapView = &view;
  auto click = [&](TCheckBox* b) { b->Checked = !b->Checked; };  // a click toggles and fires OnClick
  for (TCheckBox* b : {f->CheckBoxT, f->CheckBoxP, f->CheckBoxEP}) click(b);
  EXPECT_TRUE(f->CheckBoxNI->Checked);
  click(f->CheckBoxNI);
  EXPECT_TRUE(f->CheckBoxNI->Checked) << "the last kind stays";
  click(f->CheckBoxArea);
  EXPECT_FALSE(f->CheckBoxArea->Checked);
  EXPECT_FALSE(f->CheckBoxFill->Checked);
  EXPECT_FALSE(f->CheckBoxFill->Enabled);
  click(f->CheckBoxText);
  EXPECT_TRUE(f->CheckBoxText->Checked) << "areas or texts";
  click(f->CheckBoxArea);
  EXPECT_TRUE(f->CheckBoxFill->Checked);
  EXPECT_TRUE(f->CheckBoxFill->Enabled);
  EXPECT_GE(redraws, 7);
  MainMapView = nullptr;
  const int before = redraws;
  click(f->CheckBoxT);
  EXPECT_EQ(redraws, before) << "no main view";
}

// A long value wraps onto several list rows: the list holds as many items
// as rows drawn, growing and shrinking with the content.
TEST_F(AioInspectorFormTest, WrappedAttributeRowsGrowAndShrinkTheList) {
  auto* f = form_.get();
  f->ButtonDetails->Down = true;
  f->ButtonDetailsClick(f->ButtonDetails);
  f->Show();
  navtor::aio_info::Attribute name, info;
  name.name = u"Object name";
  name.text = u"T 1/26";
  info.name = u"Information";
  info.text = std::u16string(40, u'w') + u" " + std::u16string(40, u'w') + u" " + std::u16string(40, u'w');
  auto paint = [&] {
    for (int i = 0; i < 3; ++i) {
      Application->ProcessMessages();
      std::unique_ptr<TBitmap> img(f->GetFormImage());
    }
  };
  f->panel->FillAttributeList({name, info});
  paint();
  const int grown = f->AttributeListView->Items->Count();
  EXPECT_GT(grown, 2) << "the long value takes several rows";
  info.text = u"short";
  f->panel->FillAttributeList({name, info});
  paint();
  EXPECT_EQ(f->AttributeListView->Items->Count(), 2);
}

// A value fits its cell whole while its text is narrower than the value
// column minus 4, though the cell itself is 2 narrower than the column;
// at the column minus 4 it wraps. The words are narrow letters, so that
// the estimated character width would cut the value into several lines.
TEST_F(AioInspectorFormTest, AValueWrapsOnlyFromTheColumnWidthMinusFour) {
  auto* f = form_.get();
  f->ButtonDetails->Down = true;
  f->ButtonDetailsClick(f->ButtonDetails);
  f->Show();
  auto paint = [&] {
    for (int i = 0; i < 3; ++i) {
      Application->ProcessMessages();
      std::unique_ptr<TBitmap> img(f->GetFormImage());
    }
  };
  std::u16string text;
  for (int i = 0; i < 30; ++i) text += u"il ";
  text += u"il";
  navtor::aio_info::Attribute info;
  info.name = u"Information";
  info.text = text;
  const std::string value = util::Utf16ToUtf8(text);
  struct Case {
    int spare;  // value column width minus the text's width
    int rows;
  } cases[] = {{5, 1}, {6, 1}, {4, 0}, {3, 0}};
  for (const Case& k : cases) {
    f->panel->FillAttributeList({info});
    paint();
    const int textWidth = f->AttributeListView->Canvas->TextWidth(value);
    const int column = f->AttributeListView->Columns->Items(1)->Width;
    ASSERT_GT(column, 350 - 175) << "the details view gives the list its wide layout";
    // The window's width moves the value column one to one.
    f->Width = f->Width + (textWidth + k.spare - column);
    f->FormResize(f);
    paint();
    ASSERT_EQ(f->AttributeListView->Columns->Items(1)->Width.get(), textWidth + k.spare);
    f->panel->FillAttributeList({info});
    paint();
    if (k.rows == 1)
      EXPECT_EQ(f->AttributeListView->Items->Count(), 1) << "spare " << k.spare << ": one line";
    else
      EXPECT_GT(f->AttributeListView->Items->Count(), 1) << "spare " << k.spare << ": wrapped";
  }
}

// The picture page brings the zoom buttons, and with them the options
// panel even while "Options" is up; the attribute page takes both away.
TEST_F(AioInspectorFormTest, ThePicturePageShowsTheOptionsPanelWithItsZoom) {
  auto* f = form_.get();
  f->ShowFeatures(GeoPoint{}, Features(), sdk::gdb::ObjectID{0, 0});
  f->Show();
  int row = -1;
  for (int r = 1; r < f->FeatureGrid->RowCount; ++r)
    if (f->FeatureGrid->Cells[0][r].get() == "T 1/26") row = r;
  ASSERT_GT(row, 0);
  bool can = true;
  f->FeatureGridSelectCell(f->FeatureGrid, 0, row, can);
  f->ButtonDetails->Down = true;
  f->ButtonDetailsClick(f->ButtonDetails);
  ASSERT_FALSE(f->ButtonOptions->Down);
  auto showTab = [&](int32_t object) {
    for (int i = 0; i < f->TabControl->Tabs->Count.get(); ++i)
      if (f->TabControl->TabObject(i) == object) {
        f->TabControl->TabIndex = i;
        f->TabControlChange(f->TabControl);
        return true;
      }
    return false;
  };
  ASSERT_TRUE(showTab(kImageTabBase));
  EXPECT_TRUE(f->PanelZoom->Visible);
  EXPECT_TRUE(f->PanelOptions->Visible) << "Options up, the zoom shown";
  EXPECT_EQ(f->PanelOptionsBottom->Height.get(), 68);
  ASSERT_TRUE(showTab(kAttributeTabObject));
  EXPECT_FALSE(f->PanelZoom->Visible);
  EXPECT_FALSE(f->PanelOptions->Visible);
}

// An attribute name whose first word alone is wider than the name column
// starts on the item's first line: two lines, not an empty one before it.
TEST_F(AioInspectorFormTest, AWideFirstWordStartsOnTheFirstLine) {
  auto* f = form_.get();
  f->ButtonDetails->Down = true;
  f->ButtonDetailsClick(f->ButtonDetails);
  f->Show();
  navtor::aio_info::Attribute wide;
  wide.name = std::u16string(60, u'W') + u" x";
  wide.text = u"short";
  f->panel->FillAttributeList({wide});
  for (int i = 0; i < 3; ++i) {
    Application->ProcessMessages();
    std::unique_ptr<TBitmap> img(f->GetFormImage());
  }
  EXPECT_EQ(f->AttributeListView->Items->Count(), 2);
}

// A click on an "X" under "Image" opens the first picture page in the
// details view; an empty cell, or any click while a key is held, does not.
TEST_F(AioInspectorFormTest, AnXUnderImageOpensThePicturePage) {
  auto* f = form_.get();
  f->ShowFeatures(GeoPoint{}, Features(), sdk::gdb::ObjectID{0, 0});
  f->Show();
  Application->ProcessMessages();
  int row = -1;
  for (int r = 1; r < f->FeatureGrid->RowCount; ++r)
    if (f->FeatureGrid->Cells[0][r].get() == "T 1/26") row = r;
  ASSERT_GT(row, 0);
  bool can = true;
  f->FeatureGridSelectCell(f->FeatureGrid, 0, row, can);
  ASSERT_GE(f->TabControl->Tabs->Count.get(), 2);
  auto clickCell = [&](int col, int r) {
    const TRect cell = f->FeatureGrid->CellRect(col, r);
    const TPoint at = f->FeatureGrid->ClientToScreen(TPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
    SetCursorPos(at.x, at.y);
    f->FeatureGrid->OnClick(f->FeatureGrid);
  };
  f->ButtonDetails->Down = false;
  f->ButtonDetailsClick(f->ButtonDetails);
  f->FormResize(f);
  f->gridKeyDown = true;
  clickCell(3, row);
  EXPECT_FALSE(f->ButtonDetails->Down) << "a key is held";
  f->gridKeyDown = false;
  clickCell(1, row);  // the description, not an "X"
  EXPECT_FALSE(f->ButtonDetails->Down);
  clickCell(3, row);
  EXPECT_TRUE(f->ButtonDetails->Down);
  EXPECT_EQ(f->TabControl->TabObject(f->TabControl->TabIndex), 1000);
  EXPECT_EQ(f->PageControl->ActivePage.get(), f->PictureTab);
}

// The window fills both of the panel's hooks; the tab kept from before comes
// back with its page when a notice is picked.
TEST_F(AioInspectorFormTest, ThePickedNoticeShowsTheKeptTabWithItsPage) {
  auto* f = form_.get();
  ASSERT_TRUE(f->panel->controls.tabChanged);
  ASSERT_TRUE(f->panel->controls.showFound);
  f->ShowFeatures(GeoPoint{}, Features(), sdk::gdb::ObjectID{0, 0});
  f->Show();
  Application->ProcessMessages();
  auto rowOf = [&](const std::string& name) {
    for (int r = 1; r < f->FeatureGrid->RowCount; ++r)
      if (f->FeatureGrid->Cells[0][r].get() == name) return r;
    return -1;
  };
  auto select = [&](int row) {
    bool can = true;
    f->FeatureGridSelectCell(f->FeatureGrid, 0, row, can);
  };
  const int withPicture = rowOf("T 1/26"), plain = rowOf("P 2/26");
  ASSERT_GT(withPicture, 0);
  ASSERT_GT(plain, 0);
  select(withPicture);
  int pictureTab = -1;
  for (int i = 0; i < f->TabControl->Tabs->Count; ++i)
    if (f->TabControl->TabObject(i) == kImageTabBase) pictureTab = i;
  ASSERT_GT(pictureTab, 0) << "the notice has a picture";
  select(plain);
  f->lastTabIndex = pictureTab;
  f->PageControl->ActivePage = f->AttrTab;
  select(withPicture);
  EXPECT_EQ(f->TabControl->TabIndex.get(), pictureTab);
  EXPECT_EQ(f->PageControl->ActivePage.get(), f->PictureTab) << "the page follows the tab the panel chose";
}

// "Query Chart" hides the inspector and hands its pick position with the
// chart objects there to the chart object inspector.
TEST_F(AioInspectorFormTest, QueryChartHandsThePickToTheChartObjectInspector) {
  ChartOnView chart;
  ASSERT_NO_FATAL_FAILURE(chart.Open(10.65, 59.09, 22000));
  GeoPoint handed{};
  int calls = 0, objects = 0;
  form_->hooks.showChartObjects = [&](GeoPoint at, com::Variant& v) {
    ++calls;
    handed = at;
    if (const com::SafeArray* a = v.array()) objects = int(a->size() / 20);  // 20-byte entries
  };
  form_->pickPosition = GeoPoint{deg2nrm(10.675), deg2nrm(59.080)};  // the buoy
  form_->Show();
  form_->ButtonChartClick(form_->ButtonChart);
  EXPECT_FALSE(form_->Visible);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(handed, form_->pickPosition);
  EXPECT_GT(objects, 0) << "the buoy and the depth area";
}

// "Find notice" with Enter: the notice found alone in the inspector and
// the chart centred on it at the scale of the cell it concerns; nothing
// found clears the inspector and leaves the chart.
TEST_F(AioInspectorFormTest, FindNoticeCentresTheChartAtItsCellsScale) {
  navtor::test::SdkInstall sdk;
  sdk.InstallOverlay({"cell GB800004 scale=90000 agency=540\n"
                      "aiotmp area 10.66,59.07 10.68,59.07 10.68,59.09 10.66,59.09 OBJNAM=\"T 44/26 Wreck\" "
                      "ENCAFF=\"XX5DEMO1\"\n"});
  ChartOnView chart;
  ASSERT_NO_FATAL_FAILURE(chart.Open(10.62, 59.11, 50000));
  MapView* view = chart.view.get();
  // The official overlay base the cell's scale comes from.
  auto db = zeza::GeoDatabase::Create();
  ASSERT_EQ(db->OpenFolder(chart.charts.charts().string(), "CAES", false), S_OK);
  TMapGeoDatabase record;
  record.name = "CAES";
  record.type = zeza::GEODB_TYPE_DEFAULT;
  record.database = com::ComPtr<zeza::IGeoDatabase>(db->geoDatabase());
  record.plainDatabase = record.database;
  ASSERT_TRUE(SUCCEEDED(view->AddDatabase(record)));
  form_->hooks.availableCells = [] {
    return std::vector<std::pair<std::string, std::string>>{{"GB", "XX5DEMO1"}, {"FR", "GB800004"}};
  };
  auto find = [&](const char* text) {
    form_->EditFind->Text = text;
    WORD enter = VK_RETURN;
    form_->EditFindKeyDown(form_->EditFind, enter, TShiftState());
  };
  find("44/26");
  EXPECT_EQ(form_->FeatureGrid->Cells[0][1].get(), "T 44/26 Wreck");
  EXPECT_TRUE(form_->ButtonDetails->Down);
  double scale = 0;
  int32_t lon = 0, lat = 0;
  view->GetView(&scale, &lon, &lat, nullptr, nullptr);
  EXPECT_NEAR(scale, 22000, 1);
  EXPECT_NEAR(nrm2deg(lon), 10.67, 1e-4);
  EXPECT_NEAR(nrm2deg(lat), 59.08, 1e-4);
  find("no such notice");
  EXPECT_EQ(form_->FeatureGrid->Cells[0][1].get(), "");
}

// What the window shows in each view: the notice names in the list and
// details views and the cell list in the status view, never covered by the
// (hidden) pages.
TEST_F(AioInspectorFormTest, EachViewShowsItsListOnTheWindow) {
  auto* f = form_.get();
  f->ShowFeatures(GeoPoint{}, Features(), sdk::gdb::ObjectID{0, 0});
  f->Show();
  // Dark (text) pixels of the window's picture in a band of a control:
  // `top` to `bottom` below its top, its first 100 pixels across.
  auto textIn = [&](TControl* c, int top, int bottom) {
    Application->ProcessMessages();
    std::unique_ptr<TBitmap> img(f->GetFormImage());
    const TPoint a = c->ClientToScreen(TPoint(0, 0)), o = f->ClientToScreen(TPoint(0, 0));
    int n = 0;
    for (int y = a.y - o.y + top; y < a.y - o.y + bottom && y < img->Height; ++y) {
      const auto* row = static_cast<const uint32_t*>(img->ScanLine[y]);
      for (int x = a.x - o.x; x < a.x - o.x + 100 && x < img->Width; ++x) {
        const uint32_t p = row[x];
        n += (p >> 16 & 0xFF) < 90 && (p >> 8 & 0xFF) < 90 && (p & 0xFF) < 90;
      }
    }
    return n;
  };
  auto press = [&](TSpeedButton* b) {
    b->Down = !b->Down;
    b->OnClick(b);
  };
  // Row 1 of the grid (below its 27-pixel header), the memo's first line.
  EXPECT_FALSE(f->ButtonDetails->Down);
  EXPECT_GT(textIn(f->FeatureGrid, 28, 52), 20) << "list view";
  press(f->ButtonDetails);
  EXPECT_GT(textIn(f->FeatureGrid, 28, 52), 20) << "details view";
  press(f->ButtonDatasets);
  EXPECT_GT(textIn(f->MemoDatasets, 0, 24), 20) << "status view";
  press(f->ButtonDatasets);
  EXPECT_GT(textIn(f->FeatureGrid, 28, 52), 20) << "list view again";
}

TEST_F(AioInspectorFormTest, ColumnWidthsFollowTheFormWidth) {
  form_->ShowFeatures(GeoPoint{}, Features(), sdk::gdb::ObjectID{0, 0});
  form_->Show();
  form_->Width = 500;
  form_->FormResize(form_.get());
  EXPECT_EQ(form_->FeatureGrid->ColWidths[4], 0) << "narrow: no Source column";
  form_->Width = 1400;
  form_->FormResize(form_.get());
  EXPECT_GT(form_->FeatureGrid->ColWidths[4], 0);
  EXPECT_EQ(form_->FeatureGrid->ColWidths[1], 325);
}

}  // namespace
}  // namespace kovren
