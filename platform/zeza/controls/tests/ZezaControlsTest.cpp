// The kernel's controls offscreen: what they draw, their interfaces and the
// events the mouse raises.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/util/Text.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/CellUpdates.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoDatabaseCompanion.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/ObjectEntry.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/controls/TDirAx.h"
#include "platform/zeza/controls/TUpdatesPanelAX.h"
#include "platform/zeza/controls/TXObjectInspector.h"
#include "platform/zeza/controls/tests/ControlTestSupport.h"
#include "platform/zeza/tests/ChartTestSupport.h"
#include "platform/zeza/tools/S57CellWriter.h"

namespace kovren::zeza {
namespace {

namespace fs = std::filesystem;
using com::ComPtr;
using namespace kovren::vcl;

template <class I>
ComPtr<I> Query(const ComPtr<com::IUnknown>& unknown) {
  ComPtr<I> out;
  void* raw = nullptr;
  if (unknown && SUCCEEDED(unknown->QueryInterface(I::iid, &raw))) out.Attach(static_cast<I*>(raw));
  return out;
}

constexpr const char* kUpdatedCell =
    "cell XX5UPDT1 scale=22000\n"
    "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n"
    "LNDARE area 10.640,59.095 10.652,59.093 10.658,59.100 id=2\n"
    "update 1\n"
    "LNDARE area 10.61,59.07 10.62,59.07 10.62,59.08 id=4\n";

class ZezaControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TForm>(nullptr);
    form_->BorderStyle = bsNone;
    form_->SetBounds(100, 100, 600, 400);
  }

  // Clicks at a point of a control (client coordinates) with the mouse.
  void Click(TControl* c, int x, int y) { test::ClickAt(c, x, y); }
  COLORREF Pixel(TControl* c, int x, int y) {
    std::unique_ptr<TBitmap> img(form_->GetFormImage());
    return ColorToRGB(img->Canvas->Pixels[c->Left + x][c->Top + y]);
  }
  // The middle of row `row` of a control whose rows are `height` high.
  static int Middle(int top, int height) { return top + height / 2; }

  void OpenSampleDatabase() {
    auto w = test::WriteCells(test::SampleDescription(), tmp_ / "cells");
    ASSERT_TRUE(w) << w.error();
    db_ = GeoDatabase::Create();
    ASSERT_EQ(db_->OpenFolder(tmp_ / "db", "(S57-CTL)", true), S_OK);
    ASSERT_TRUE(ImportS57Cell(*db_->store(), w->front()));
  }
  // Object keys of the sample cell by class, in the store's order.
  std::vector<ObjectKey> KeysOf(int32_t classCode) {
    std::vector<ObjectKey> keys;
    auto set = db_->store()->FindDataSet("XX5DEMO1").value();
    auto objects = db_->store()->ObjectsAfter(set->id, 0, 1000);
    for (const auto& o : objects.value())
      if (o.classCode == classCode) keys.push_back(ObjectKeyOf(o.longName, "XX5DEMO1"));
    return keys;
  }
  com::Variant Entries(const std::vector<ObjectKey>& keys, uint32_t handle = 0) {
    com::SafeArray a(VT_UI1, static_cast<uint32_t>(keys.size() * ObjectEntry::kSize));
    void* data = nullptr;
    EXPECT_EQ(a.AccessData(&data), S_OK);
    for (size_t i = 0; i < keys.size(); ++i) {
      ObjectEntry e = handle ? ObjectEntry{handle, keys[i]} : MakeObjectEntry(db_.get(), keys[i]);
      auto b = e.ToBytes();
      std::memcpy(static_cast<uint8_t*>(data) + i * ObjectEntry::kSize, b.data(), b.size());
    }
    a.UnaccessData();
    return com::Variant::Array(std::move(a));
  }
  static std::u16string Text(const ObjectKey& k) {
    return util::AnsiToUtf16(com::Guid::FromKey(k).ToString());
  }

  test::TempFolder tmp_;
  std::unique_ptr<TForm> form_;
  ComPtr<GeoDatabase> db_;
};

TEST_F(ZezaControlsTest, InspectorShowsObjectsAndReportsTheChosenOne) {
  OpenSampleDatabase();
  auto* insp = new TXObjectInspector(form_.get());
  insp->Parent = form_.get();
  insp->SetBounds(0, 0, 500, 380);
  form_->Show();
  ComPtr<com::IUnknown> unknown = insp->ControlInterface();
  auto ix = Query<IXObjectInspector2>(unknown);
  auto props = Query<IGeoProperties>(unknown);
  auto look = Query<IAppearanceAX>(unknown);
  ASSERT_TRUE(ix && props && look);

  std::vector<ObjectKey> buoys = KeysOf(17), lights = KeysOf(75);
  ASSERT_EQ(buoys.size(), 2u);
  ASSERT_EQ(lights.size(), 3u);
  // An entry of a database handle that is not known is passed over.
  com::Variant list = Entries({buoys[0], lights[0]});
  ASSERT_EQ(ix->SetInfo(list), S_OK);
  EXPECT_EQ(insp->ObjectCount(), 2);
  EXPECT_EQ(ix->SetInfo(Entries({buoys[1]}, 0x7FFFFFF0)), S_OK);
  EXPECT_EQ(insp->ObjectCount(), 0);
  EXPECT_EQ(ix->SetInfo(com::Variant::Of<VT_I4>(3)), E_INVALIDARG);
  ASSERT_EQ(ix->SetInfo(list), S_OK);

  // Value descriptions follow the format of property 12.
  auto colourRow = [&] {
    for (const auto& r : insp->Rows())
      if (r.object == 0 && r.name == "Colour") return r.value;
    return std::string("?");
  };
  EXPECT_EQ(colourRow(), "3");
  ASSERT_EQ(props->SetProperty(XOI_PROP_VALUE_FORMAT, com::Variant::Text(" (%s)")), S_OK);
  EXPECT_EQ(colourRow(), "3 (red)");
  EXPECT_EQ(props->SetProperty(XOI_PROP_VALUE_FORMAT, com::Variant::Text(" (%d)")), E_INVALIDARG);
  EXPECT_EQ(colourRow(), "3 (red)");
  EXPECT_EQ(props->SetProperty(99, com::Variant()), E_INVALIDARG);

  // Colours from the host: the headings in green.
  uint32_t colours[AXC_COUNT];
  ASSERT_EQ(look->GetColours(colours, AXC_COUNT), S_OK);
  colours[AXC_HEADER_BACKGROUND] = RGB(0, 200, 0);
  colours[AXC_SELECTED_BACKGROUND] = RGB(200, 0, 200);
  ASSERT_EQ(look->SetColours(colours, AXC_COUNT), S_OK);
  EXPECT_EQ(look->SetColours(colours, AXC_COUNT - 1), E_INVALIDARG);
  EXPECT_EQ(Pixel(insp, 300, 3), RGB(0, 200, 0));

  // A click on the light's rows chooses it.
  int lightRow = -1;
  for (size_t i = 0; i < insp->Rows().size(); ++i)
    if (insp->Rows()[i].object == 1 && insp->Rows()[i].heading) lightRow = static_cast<int>(i);
  ASSERT_GT(lightRow, 0);
  int y = 0;
  while (insp->RowAt(y) != lightRow) ASSERT_LT(++y, 380);
  std::vector<std::u16string> chosen;
  insp->OnSelectObject = [&](TObject*, const std::u16string& key) { chosen.push_back(key); };
  Click(insp, 300, y + 3);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], Text(lights[0]));
  EXPECT_EQ(insp->Selected(), 1);
  EXPECT_EQ(Pixel(insp, 300, y + 3), RGB(200, 0, 200));

  // One object alone, as the object window feeds it; the list comes back
  // with property 0 off.
  ComPtr<IGeoObject> light;
  ASSERT_EQ(db_->GetObject(lights[1], light.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(props->SetProperty(XOI_PROP_OBJECT, com::Variant::Unknown(light.As<com::IUnknown>())),
            S_OK);
  ASSERT_EQ(props->SetProperty(XOI_PROP_SINGLE, com::Variant::Of<VT_I4>(1)), S_OK);
  EXPECT_EQ(insp->ObjectCount(), 1);
  EXPECT_TRUE(insp->SingleMode());
  EXPECT_EQ(props->SetProperty(XOI_PROP_OBJECT, com::Variant::Of<VT_I4>(1)), E_INVALIDARG);
  ASSERT_EQ(props->SetProperty(XOI_PROP_SINGLE, com::Variant::Of<VT_I4>(0)), S_OK);
  EXPECT_EQ(insp->ObjectCount(), 2);
  // The extended feed shows the extra object first.
  ASSERT_EQ(ix->SetInfoWithExtra(list, light.get()), S_OK);
  EXPECT_EQ(insp->ObjectCount(), 3);
  EXPECT_EQ(insp->Rows().front().name.find("(LIGHTS)") != std::string::npos, true);

  // The interface outlives the control and then refuses.
  delete insp;
  EXPECT_EQ(ix->SetInfo(list), E_UNEXPECTED);
  EXPECT_EQ(look->SetFonts({"Arial", 10}, {"Arial", 10}, {"Arial", 10}), E_UNEXPECTED);
  std::u16string name;
  EXPECT_EQ(ix->HOCode2Name(550, &name, nullptr), S_OK);  // needs no window
}

TEST_F(ZezaControlsTest, FolderListOpensTheFolderClicked) {
  for (const char* d : {"b", "A", ".hidden", "A/deeper"}) fs::create_directories(tmp_ / d);
  util::WriteFileAtomic(tmp_ / "f.txt", std::string_view("x"));
  auto* dir = new TDirAx(form_.get());
  dir->Parent = form_.get();
  dir->SetBounds(10, 10, 300, 380);
  form_->Show();
  std::vector<std::string> changes;
  dir->OnChange = [&](TObject*) { changes.push_back(dir->Path()); };
  ASSERT_TRUE(dir->SetPath(tmp_.path()));
  ASSERT_EQ(changes.size(), 1u);
  const auto& rows = dir->Rows();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[rows.size() - 2].text, "A");  // subfolders by name without regard to case
  EXPECT_EQ(rows.back().text, "b");
  EXPECT_EQ(rows.front().text, "/");

  // The current folder is drawn in the selection colour.
  int current = static_cast<int>(rows.size()) - 3, y = 0;
  ASSERT_TRUE(rows[static_cast<size_t>(current)].current);
  while (dir->RowAt(y) != current) ASSERT_LT(++y, 380);
  EXPECT_EQ(Pixel(dir, 290, y + 2), ColorToRGB(dir->Colour(AXC_SELECTED_BACKGROUND)));

  int row = static_cast<int>(rows.size()) - 2;  // "A"
  while (dir->RowAt(y) != row) ASSERT_LT(++y, 380);
  Click(dir, 100, y + 2);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1], tmp_ / "A");
  EXPECT_EQ(dir->Rows().back().text, "deeper");

  auto i = Query<IDirAx>(dir->ControlInterface());
  ASSERT_TRUE(i);
  std::u16string path;
  ASSERT_EQ(i->GetPath(&path), S_OK);
  EXPECT_EQ(util::Utf16ToUtf8(path), tmp_ / "A");
  EXPECT_EQ(i->SetPath(util::Utf8ToUtf16(tmp_ / "f.txt")), E_INVALIDARG);  // a file
  EXPECT_EQ(i->SetPath(u""), E_INVALIDARG);
  EXPECT_EQ(dir->Path(), tmp_ / "A");
  EXPECT_EQ(changes.size(), 2u);
  ASSERT_EQ(i->SetPath(util::Utf8ToUtf16(tmp_.path() + "/A/../b/")), S_OK);
  EXPECT_EQ(dir->Path(), tmp_ / "b");
}

// A host hands the controls its window colours laid out as the chart
// kernel's calibrated system colours give them (the window text in every
// entry but the face, shadow and window ones): the folder list then reads
// as text on the window colour, its current folder on the button face.
TEST_F(ZezaControlsTest, FolderListReadsInTheWindowColoursAHostHandsOver) {
  fs::create_directories(tmp_ / "Charts");
  auto* dir = new TDirAx(form_.get());
  dir->Parent = form_.get();
  dir->SetBounds(10, 10, 300, 380);
  form_->Show();
  constexpr COLORREF text = RGB(20, 20, 20), face = RGB(200, 200, 190), shadow = RGB(120, 120, 120),
                     window = RGB(250, 250, 240);
  uint32_t table[AXC_COUNT];
  std::fill(std::begin(table), std::end(table), text);
  for (int i : {7, 18}) table[i] = face;
  for (int i : {8, 17}) table[i] = shadow;
  for (int i : {15, 19}) table[i] = window;
  auto look = Query<IAppearanceAX>(dir->ControlInterface());
  ASSERT_TRUE(look);
  ASSERT_EQ(look->SetColours(table, AXC_COUNT), S_OK);
  ASSERT_TRUE(dir->SetPath(tmp_ / "Charts"));
  const auto& rows = dir->Rows();
  int current = 0;
  while (!rows[static_cast<size_t>(current)].current) ++current;
  ASSERT_LT(current + 1, 30) << "the current folder's row is in view";
  int y = 0;
  while (dir->RowAt(y) != current) ASSERT_LT(++y, 380);
  EXPECT_EQ(Pixel(dir, 290, y + 2), face) << "the current folder on the button face";
  EXPECT_EQ(Pixel(dir, 290, 370), window) << "below the rows: the window colour";
  // Every row's name is drawn: some pixel of each row's text differs from
  // the row's background.
  std::unique_ptr<TBitmap> img(form_->GetFormImage());
  auto at = [&](int x, int yy) { return ColorToRGB(img->Canvas->Pixels[dir->Left + x][dir->Top + yy]); };
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    int top = 0;
    while (dir->RowAt(top) != r) ASSERT_LT(++top, 380);
    const COLORREF back = r == current ? face : window;
    bool ink = false;  // right of the folder mark, where the name begins
    for (int yy = top; yy < top + 12 && !ink; ++yy)
      for (int x = 16 + rows[static_cast<size_t>(r)].level * 12; x < 290 && !ink; ++x) ink = at(x, yy) != back;
    EXPECT_TRUE(ink) << "row " << r << " (" << rows[static_cast<size_t>(r)].text << ") shows its name";
  }
}

TEST_F(ZezaControlsTest, UpdatesPanelAppliesTheFolderToTheChosenDatabase) {
  // A database holding XX5UPDT1 with its base only; the folder has .001.
  auto w = test::WriteCells(kUpdatedCell, tmp_ / "written");
  ASSERT_TRUE(w) << w.error();
  fs::create_directories(tmp_ / "base");
  fs::create_directories(tmp_ / "upd");
  fs::copy_file(tmp_ / "written/XX5UPDT1.000", tmp_ / "base/XX5UPDT1.000");
  fs::copy_file(tmp_ / "written/XX5UPDT1.001", tmp_ / "upd/XX5UPDT1.001");
  db_ = GeoDatabase::Create();
  ASSERT_EQ(db_->OpenFolder(tmp_ / "db", "(S57-UPD)", true), S_OK);
  ASSERT_TRUE(ImportS57Cell(*db_->store(), tmp_ / "base/XX5UPDT1.000"));
  ASSERT_TRUE(KeepCellSources(db_->store()->folder(), tmp_ / "base/XX5UPDT1.000"));

  auto* panel = new TUpdatesPanelAX(form_.get());
  panel->Parent = form_.get();
  panel->SetBounds(0, 0, 600, 400);
  form_->Show();
  auto up = Query<IUpdatesPanelAX>(panel->ControlInterface());
  ASSERT_TRUE(up);
  std::vector<std::string> events;
  panel->OnNotify = [&](TObject*, int32_t code, const com::Variant& x) {
    events.push_back("notify " + std::to_string(code) + " " + x.AsText().value_or(""));
  };
  panel->OnS57Updates = [&](TObject*, int32_t code) {
    events.push_back("updates " + std::to_string(code));
  };
  panel->OnS57UpdatesProgress = [&](TObject*, int32_t state, int32_t* answer,
                                    const std::u16string& text, const std::u16string&) {
    events.push_back("progress " + std::to_string(state));
    (void)text;
    *answer = 0;
  };
  // Apply before a database is chosen: a remark, nothing done.
  EXPECT_EQ(up->ApplyS57Updates(), E_UNEXPECTED);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], "notify 1 Choose the database to update first.");
  EXPECT_EQ(events[1], "updates -1");
  events.clear();

  ASSERT_EQ(up->SetDatabaseList(u"World;(S57-UPD);"), S_OK);
  std::u16string list;
  ASSERT_EQ(up->GetDatabaseList(&list), S_OK);
  EXPECT_EQ(list, u"World;(S57-UPD)");
  auto companion = GeoDatabaseCompanion::Create();
  ASSERT_EQ(companion->Bind(db_.get()), S_OK);
  std::vector<std::u16string> changed;
  panel->OnDatabaseChanged = [&](TObject*, const std::u16string& name) {
    changed.push_back(name);
    EXPECT_EQ(up->set_pIUpdatesDatabase(companion.As<com::IUnknown>().get()), S_OK);
  };
  auto rowY = [&](TUpdatesPanelAX::RowKind kind, const std::string& text) {
    for (int y = 0; y < 400; ++y) {
      int r = panel->RowAt(10, y);
      if (r >= 0 && panel->Rows()[static_cast<size_t>(r)].kind == kind &&
          (text.empty() || panel->Rows()[static_cast<size_t>(r)].text == text))
        return y + 3;
    }
    return -1;
  };
  int dbY = rowY(TUpdatesPanelAX::RowKind::Database, "(S57-UPD)");
  ASSERT_GE(dbY, 0);
  Click(panel, 20, dbY);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], u"(S57-UPD)");
  EXPECT_EQ(Pixel(panel, 20, dbY), ColorToRGB(panel->Colour(AXC_SELECTED_BACKGROUND)));

  ASSERT_EQ(up->SetUpdateFolder(util::Utf8ToUtf16(tmp_ / "upd")), S_OK);
  EXPECT_EQ(up->SetUpdateFolder(u"/no/such/folder"), E_INVALIDARG);
  int applyY = rowY(TUpdatesPanelAX::RowKind::Button, "");
  ASSERT_GE(applyY, 0);
  Click(panel, 100, applyY);
  EXPECT_EQ(events,
            (std::vector<std::string>{"progress 1", "progress 4", "notify 0 ", "updates 1"}));
  EXPECT_EQ(db_->store()->FindDataSet("XX5UPDT1").value()->info.update, 1);

  // The new object is listed; a click on it asks the host to show it.
  ASSERT_EQ(panel->LastResult().cells.size(), 1u);
  ASSERT_EQ(panel->LastResult().cells[0].changed.size(), 1u);
  std::vector<std::u16string> goTo;
  panel->OnGoToFrame = [&](TObject*, const std::u16string& key) { goTo.push_back(key); };
  int objY = rowY(TUpdatesPanelAX::RowKind::Object, "");
  ASSERT_GE(objY, 0);
  Click(panel, 30, objY);
  ASSERT_EQ(goTo.size(), 1u);
  EXPECT_EQ(goTo[0], Text(panel->LastResult().cells[0].changed[0]));

  // The same folder again: nothing new.
  events.clear();
  ASSERT_EQ(up->ApplyS57Updates(), S_OK);
  EXPECT_EQ(events, (std::vector<std::string>{"progress 1", "updates -1"}));
  // Something that is no database of this kernel is refused.
  EXPECT_EQ(up->set_pIUpdatesDatabase(up.get()), E_INVALIDARG);
  EXPECT_EQ(up->Cancel(), S_OK);
}

}  // namespace
}  // namespace kovren::zeza
