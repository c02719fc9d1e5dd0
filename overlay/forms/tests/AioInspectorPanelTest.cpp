// The overlay inspector's panel over a real overlay database: notices with
// names, descriptions, text and picture files of the exchange set read
// into records, sorted into the grid, shown as attribute rows, text pages
// and pictures, and the value texts of every SDK value type.
#include <gtest/gtest.h>

#include <memory>

#include <cpl_conv.h>
#include <cpl_vsi.h>
#include <gdal.h>

#include "chartview/MapManager.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "overlay/NavtorAIOWorkspaceProvider.h"
#include "overlay/forms/cEcsAioInspectorPanel.h"
#include "overlay/tests/OverlayTestSupport.h"
#include "platform/util/FileIo.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TListView.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TTabControl.h"
#include "platform/zeza/controls/TXPICREPView.h"

namespace kovren {
namespace {

using namespace kovren::vcl;
using sdk::SDKRefPtr;

// A 4 x 3 RGB TIFF as bytes (through a GDAL memory file).
std::string TiffBytes() {
  GDALAllRegister();
  const char* name = "/vsimem/panel-test.tif";
  GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), name, 4, 3, 3, GDT_Byte, nullptr);
  std::vector<uint8_t> row(4, 200);
  for (int b = 1; b <= 3; ++b)
    for (int y = 0; y < 3; ++y)
      EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(ds, b), GF_Write, 0, y, 4, 1, row.data(), 4, 1, GDT_Byte, 0, 0), CE_None);
  GDALClose(ds);
  vsi_l_offset size = 0;
  GByte* data = VSIGetMemFileBuffer(name, &size, TRUE);
  std::string bytes(reinterpret_cast<char*>(data), size_t(size));
  CPLFree(data);
  return bytes;
}

constexpr const char* kNotices =
    "cell GB800001 scale=90000 agency=540\n"
    "aiotmp area 10,55 10.2,55 10.2,55.1 OBJNAM=\"T 12/26\" INFORM=\"1,2,3\" SORIND=\"GB,GB,reprt\" "
    "TXTDSC=\"A.TXT,B.TXT\" PICREP=\"P.TIF; Z.TIF\" ENCAFF=\"GB5X01SW\"\n"
    "aioprl area 10.3,55 10.4,55 10.4,55.1 OBJNAM=\"P 34/26\" TXTDSC=\"A.TXT\" INFORM=\"Dredging, in\"\n"
    "aionin area 10.5,55 10.6,55 10.6,55.1 TXTDSC=\"E.TXT\"\n";

class AioInspectorPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk_.InstallOverlay({kNotices}, {{"A.TXT", std::string("L1\0L2", 5)},
                                     {"B.TXT", "first\r\nsecond\n"},
                                     {"E.TXT", ""},
                                     {"P.TIF", TiffBytes()},
                                     {"Z.TIF", ""}});
    provider_ = sdk::SDKMakeRef<navtor::NavtorAIOWorkspaceProvider>();
    ASSERT_EQ(provider_->GetWorkspace(&ws_), sdk::SDK_OK);
    ASSERT_TRUE(ws_);
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(0, 0, 850, 245);
    grid_ = new TStringGrid(form_.get());
    grid_->Parent = form_.get();
    grid_->ColCount = 5;
    grid_->FixedCols = 0;
    grid_->SetBounds(0, 0, 400, 200);
    list_ = new TListView(form_.get());
    list_->Parent = form_.get();
    list_->ViewStyle = vsReport;
    list_->Columns->Add()->Width = 175;
    list_->Columns->Add()->Width = 325;
    memo_ = new TMemo(form_.get());
    memo_->Parent = form_.get();
    view_ = new zeza::TXPICREPView(form_.get());
    view_->Parent = form_.get();
    tabs_ = new TTabControl(form_.get());
    tabs_->Parent = form_.get();
    AioInspectorControls c{grid_, list_, memo_, view_, tabs_, nullptr, &lastTab_, [this] { panel_->SelectTabEntry(); }};
    panel_ = std::make_unique<cEcsAioInspectorPanel>(c);
  }

  std::vector<SDKRefPtr<sdk::gdb::IFeature>> Features() {
    std::vector<SDKRefPtr<sdk::gdb::IFeature>> out;
    sdk::SDKStringHandler cell{std::string_view("GB800001")};
    SDKRefPtr<sdk::gdb::IDataset> dataset;
    SDKRefPtr<sdk::gdb::IFeatureDataset> fd;
    SDKRefPtr<sdk::gdb::IEnumFeature> each;
    EXPECT_EQ(ws_->GetDatasetByName(cell.Get(), dataset.Put()), sdk::SDK_OK);
    if (!dataset || sdk::SDKQuery(dataset.Get(), fd) != sdk::SDK_OK ||
        fd->GetFeatures(nullptr, 0, 0, each.Put()) != sdk::SDK_OK)
      return out;
    for (SDKRefPtr<sdk::gdb::IFeature> f; each->Next(f.Put()) == sdk::SDK_OK && f;) out.push_back(f);
    return out;
  }
  int RowNamed(const std::string& name) {
    for (int r = 1; r < grid_->RowCount; ++r)
      if (grid_->Cells[0][r].get() == name) return r;
    return -1;
  }
  std::vector<std::string> TabCaptions() {
    std::vector<std::string> out;
    for (int i = 0; i < tabs_->Tabs->Count; ++i) out.push_back(tabs_->Tabs->Strings[i]);
    return out;
  }
  std::vector<std::string> MemoLines() {
    std::vector<std::string> out;
    for (int i = 0; i < memo_->Lines->Count; ++i) out.push_back(memo_->Lines->Strings[i]);
    return out;
  }

  navtor::test::SdkInstall sdk_;
  SDKRefPtr<navtor::NavtorAIOWorkspaceProvider> provider_;
  SDKRefPtr<sdk::gdb::IWorkspace> ws_;
  std::unique_ptr<TForm> form_;
  TStringGrid* grid_ = nullptr;
  TListView* list_ = nullptr;
  TMemo* memo_ = nullptr;
  zeza::TXPICREPView* view_ = nullptr;
  TTabControl* tabs_ = nullptr;
  int32_t lastTab_ = 1;
  std::unique_ptr<cEcsAioInspectorPanel> panel_;
};

TEST_F(AioInspectorPanelTest, FeaturesAreListedByNameWithTheirColumns) {
  auto picked = Features();
  ASSERT_EQ(picked.size(), 3u);
  sdk::gdb::ObjectID second;
  ASSERT_EQ(picked[1]->GetObjectID(&second), sdk::SDK_OK);
  ASSERT_TRUE(panel_->LoadFeatures(GeoPoint{1, 2}, picked, second));
  EXPECT_EQ(panel_->pickPosition, (GeoPoint{1, 2}));
  ASSERT_EQ(grid_->RowCount, 4);
  // Named features by name ("P 34/26" before "T 12/26"); the unnamed N.I.
  // feature against either by class code (21384 before 21385 and 21386).
  EXPECT_EQ(grid_->Cells[0][1].get(), "");
  EXPECT_EQ(grid_->Cells[2][1].get(), "X") << "the N.I. feature's text";
  EXPECT_EQ(grid_->Cells[0][2].get(), "P 34/26");
  EXPECT_EQ(grid_->Cells[0][3].get(), "T 12/26");
  EXPECT_EQ(grid_->Cells[1][3].get(), "1,2,3");
  EXPECT_EQ(grid_->Cells[2][3].get(), "X");
  EXPECT_EQ(grid_->Cells[3][3].get(), "X");
  EXPECT_EQ(grid_->Cells[3][2].get(), "") << "no picture";
  EXPECT_EQ(grid_->Cells[4][3].get(), "GB,GB,reprt");
  EXPECT_EQ(grid_->Cells[0][0].get(), "Name");
  EXPECT_EQ(grid_->Cells[4][0].get(), "Source");
  // The preselected identifier's row, then row 1 for an unknown one.
  const int top = grid_->Selection.get().Top;
  ASSERT_GE(top, 1);
  EXPECT_EQ(panel_->features[size_t(top - 1)].objectId, second);
  ASSERT_TRUE(panel_->LoadFeatures(GeoPoint{}, picked, sdk::gdb::ObjectID{12345, 9}));
  EXPECT_EQ(grid_->Selection.get().Top, 1);
  // A file two features name is read once per pick.
  const auto& a = panel_->features[size_t(RowNamed("P 34/26") - 1)];
  const auto& t = panel_->features[size_t(RowNamed("T 12/26") - 1)];
  ASSERT_EQ(a.textFiles.size(), 1u);
  ASSERT_EQ(t.textFiles.size(), 2u);
  EXPECT_EQ(a.textFiles[0], t.textFiles[0]);
  EXPECT_EQ(panel_->blobs.size(), 5u) << "A, B, P, Z and E";
  // "Type": the class's name from the catalogue.
  bool typed = false;
  for (const auto& attr : t.attributes) typed = typed || (attr.code == 191 && !attr.text.empty() && attr.name == u"Type");
  EXPECT_TRUE(typed);
}

TEST_F(AioInspectorPanelTest, SelectingARowShowsAttributesTextsPicturesAndTabs) {
  auto picked = Features();
  ASSERT_TRUE(panel_->LoadFeatures(GeoPoint{}, picked, sdk::gdb::ObjectID{}));
  ASSERT_TRUE(panel_->SelectFeatureRow(RowNamed("T 12/26")));
  // Two text files, one picture (the empty one has no entry).
  EXPECT_EQ(TabCaptions(), (std::vector<std::string>{"Attributes", "Text 0", "Text 1", "Image"}));
  EXPECT_EQ(tabs_->TabObject(3), 1000);
  // The remembered tab 1: the first text, cut at its NUL.
  EXPECT_EQ(tabs_->TabIndex, 1);
  EXPECT_EQ(MemoLines(), std::vector<std::string>{"L1"});
  tabs_->TabIndex = 2;
  panel_->SelectTabEntry();
  // (The memo takes the carriage return before the line feed as part of
  // the line break.)
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{"first", "second"})) << "no empty last line";
  // The picture: written once to a temporary file, shown by the view.
  tabs_->TabIndex = 3;
  panel_->SelectTabEntry();
  EXPECT_EQ(view_->Picture().width, 4);
  EXPECT_EQ(panel_->picturesWritten, 1);
  tabs_->TabIndex = 1;
  panel_->SelectTabEntry();
  tabs_->TabIndex = 3;
  panel_->SelectTabEntry();
  EXPECT_EQ(panel_->picturesWritten, 1) << "the entry keeps its file";
  panel_->ZoomImageIn();
  EXPECT_EQ(panel_->GetImageZoom(), 110);
  // Attribute rows: names and values, a list without blanks spaced out.
  bool spaced = false;
  for (int i = 0; i < list_->Items->Count(); ++i)
    if (list_->Items->Item(i)->SubItems->Strings[0] == "1, 2, 3") spaced = true;
  EXPECT_TRUE(spaced);
  // The same row again changes nothing.
  const int written = panel_->picturesWritten;
  EXPECT_TRUE(panel_->SelectFeatureRow(RowNamed("T 12/26")));
  EXPECT_EQ(panel_->picturesWritten, written);
  // A feature with one empty text file (the unnamed N.I. feature): a text
  // tab, an empty page.
  ASSERT_TRUE(panel_->SelectFeatureRow(RowNamed("")));
  EXPECT_EQ(TabCaptions(), (std::vector<std::string>{"Attributes", "Text"}));
  EXPECT_TRUE(MemoLines().empty());
  EXPECT_TRUE(view_->Picture().pixels.empty());
  // Rows beyond the list select nothing.
  EXPECT_FALSE(panel_->SelectFeatureRow(0));
  EXPECT_FALSE(panel_->SelectFeatureRow(9));
}

// An attribute with a given SDK value (and part mask for times).
class FakeAttribute final : public sdk::SDKObject<sdk::gdb::IAttribute> {
 public:
  explicit FakeAttribute(const sdk::SDKAny& v, uint64_t mask = 0x3F) : mask_(mask) { sdk::SDKAnyDuplicate(value_.Get(), &v); }
  sdk::SDKResult GetCode(uint32_t* code) override {
    *code = 75;
    return sdk::SDK_OK;
  }
  sdk::SDKResult GetValue(sdk::SDKAny* out) override { return sdk::SDKAnyDuplicate(out, value_.Get()); }
  sdk::SDKResult GetPartMask(uint64_t* mask) override {
    *mask = mask_;
    return sdk::SDK_OK;
  }

 private:
  sdk::SDKAnyHandler value_;
  uint64_t mask_;
};

class FakeListedValue final : public sdk::SDKObject<sdk::gdb::IClassListedValue> {
 public:
  explicit FakeListedValue(std::u16string t) : text_(std::move(t)) {}
  sdk::SDKResult GetProperty(uint32_t, sdk::SDKAny* out) override {
    sdk::SDKAnyHandler h;
    h.SetString(text_);
    return sdk::SDKAnyDuplicate(out, h.Get());
  }

 private:
  std::u16string text_;
};

// An attribute class with listed values 1 "red" and 3 "lit".
class FakeClass final : public sdk::SDKObject<sdk::gdb::IClass, sdk::gdb::IAttributeClass> {
 public:
  sdk::SDKResult GetProperty(uint32_t, sdk::SDKAny*) override { return sdk::SDK_E_NOT_FOUND; }
  sdk::SDKResult GetValueKind(uint32_t* kind) override {
    *kind = 2;
    return sdk::SDK_OK;
  }
  sdk::SDKResult GetListedValue(uint64_t value, sdk::gdb::IClassListedValue** out) override {
    if (value != 1 && value != 3) return sdk::SDK_E_NOT_FOUND;
    *out = sdk::SDKMakeRef<FakeListedValue>(value == 1 ? u"red" : u"lit").Detach();
    return sdk::SDK_OK;
  }
};

TEST(AioAttributeText, EveryValueType) {
  cEcsAioInspectorPanel panel(AioInspectorControls{});
  auto cls = sdk::SDKMakeRef<FakeClass>();
  auto text = [&](const sdk::SDKAny& v, bool listed) {
    auto a = sdk::SDKMakeRef<FakeAttribute>(v);
    navtor::aio_info::Attribute out;
    EXPECT_TRUE(panel.FormatAttributeValue(a.Get(), listed ? cls.Get() : nullptr, out));
    return util::Utf16ToAnsi(out.text);
  };
  auto of = [](uint16_t type, auto set) {
    sdk::SDKAny v;
    v.type = type;
    set(v);
    return v;
  };
  EXPECT_EQ(text(of(sdk::SDK_ANY_NULL, [](auto&) {}), false), "Undefined");
  EXPECT_EQ(text(of(sdk::SDK_ANY_BYTE, [](auto& v) { v.value.i64 = 1; }), false), "Unknown");
  EXPECT_EQ(text(of(sdk::SDK_ANY_DOUBLE, [](auto& v) { v.value.f64 = 1234.5; }), false), "1234.5");
  EXPECT_EQ(text(of(sdk::SDK_ANY_DOUBLE, [](auto& v) { v.value.f64 = 2.0; }), false), "2");
  EXPECT_EQ(text(of(sdk::SDK_ANY_FLOAT, [](auto& v) { v.value.u64 = 0; v.value.f32 = 0.1f; }), false), "0.1");
  EXPECT_EQ(text(of(sdk::SDK_ANY_INT32, [](auto& v) { v.value.i64 = -42; }), false), "-42");
  EXPECT_EQ(text(of(sdk::SDK_ANY_UINT8, [](auto& v) { v.value.u64 = 3; }), true), "lit");
  EXPECT_EQ(text(of(sdk::SDK_ANY_UINT8, [](auto& v) { v.value.u64 = 9; }), true), "9");
  EXPECT_EQ(text(of(sdk::SDK_ANY_UINT8, [](auto& v) { v.value.u64 = 3; }), false), "3") << "no class, no list";
  sdk::SDKArrayHandler array;
  const uint32_t count = 2;
  ASSERT_EQ(sdk::SDKArrayCreate(sdk::SDK_ANY_UINT8, 1, &count, &array), sdk::SDK_OK);
  static_cast<uint8_t*>(array->data)[0] = 1;
  static_cast<uint8_t*>(array->data)[1] = 4;
  sdk::SDKAny list;
  list.type = sdk::SDK_ANY_ARRAY;
  list.value.array = array.Get();
  EXPECT_EQ(text(list, true), "red, 4");
  sdk::SDKTimeStruct t{2017, 3, 5, 14, 7, 9};
  int64_t seconds = 0;
  ASSERT_EQ(sdk::SDKTimeFromSDKTimeStruct(&t, &seconds), 0);
  EXPECT_EQ(text(of(sdk::SDK_ANY_TIME, [&](auto& v) { v.value.i64 = seconds; }), false), "5.3.2017; 14:7:9");
}

// The picture's shading follows the chart palette index: 0 none, 1 and 3
// the value 75, 2 and 4 the value 90.
TEST_F(AioInspectorPanelTest, PictureShadingFollowsThePalette) {
  test::ChartFolder charts;
  ASSERT_TRUE(charts.ok()) << charts.error();
  MapManager manager;
  ASSERT_EQ(manager.Init(test::kS57Name), 1);
  MapManagerInstance = &manager;
  auto picked = Features();
  ASSERT_TRUE(panel_->LoadFeatures(GeoPoint{}, picked, sdk::gdb::ObjectID{}));
  ASSERT_TRUE(panel_->SelectFeatureRow(RowNamed("T 12/26")));
  for (auto [palette, shading] : {std::pair{0, 0}, {1, 75}, {2, 90}, {3, 75}, {4, 90}}) {
    ASSERT_EQ(manager.LoadPalette(palette), S_OK) << palette;
    ASSERT_EQ(manager.currentPalette(), palette);
    view_->SetShading(50);  // each show sets it anew
    EXPECT_EQ(panel_->ShowCurrentImage(), 0);
    EXPECT_EQ(view_->Shading(), shading) << "palette " << palette;
  }
  MapManagerInstance = nullptr;
  manager.UnInit();
}

}  // namespace
}  // namespace kovren
