// Test support for the manual correction commands over a real chart store:
// the "(S57)" database of the chart view tests with a cell of its own
// (a lit buoy with two lights as its parts, a wreck, a rock, land areas as
// a point and as an area, depth and dredged areas, a pontoon), a map
// manager that can be reopened, the kernel read back by key, the object
// catalogue, and the "Modified By" window answered by script.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "charts/ManualUpdateAccess.h"
#include "charts/catalogue/cHtmlParser.h"
#include "charts/forms/ManualUpdateManager.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/TFormMUModifiedBy.h"
#include "chartview/MapManager.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"
#include "platform/util/MainThread.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TStrings.h"
#include "platform/zeza/GeoKeys.h"
#include "platform/zeza/IEnumGeoObjectRelations.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IManualUpdate.h"
#include "platform/zeza/ManualCorrections.h"

namespace kovren::test {

inline constexpr const char* kMUCell = "XX5MUED1";
inline constexpr const char* kMUCellText =
    "cell XX5MUED1 scale=22000 usage=5\n"
    "M_COVR area 10.80,59.06 10.90,59.06 10.90,59.12 10.80,59.12 CATCOV=1 id=1\n"
    "DEPARE area 10.80,59.06 10.90,59.06 10.90,59.12 10.80,59.12 DRVAL1=5 DRVAL2=20 id=60\n"
    "DRGARE area 10.81,59.061 10.82,59.061 10.82,59.065 10.81,59.065 DRVAL1=7 id=61\n"
    "PONTON area 10.83,59.061 10.835,59.061 10.835,59.063 10.83,59.063 id=62\n"
    "LNDARE point 10.88,59.11 OBJNAM=\"Kovskjer\" id=50\n"
    "LNDARE area 10.86,59.07 10.87,59.07 10.87,59.08 10.86,59.08 id=51\n"
    "LIGHTS point 10.85,59.09 COLOUR=1 id=31\n"
    "LIGHTS point 10.85,59.09 COLOUR=3 id=32\n"
    "BOYLAT point 10.85,59.09 CATLAM=1 COLOUR=3 BOYSHP=2 OBJNAM=\"Kov 3\" slaves=31,32 id=30\n"
    "WRECKS point 10.83,59.08 CATWRK=2 VALSOU=3.5 WATLEV=3 id=40\n"
    "UWTROC point 10.82,59.10 VALSOU=1.2 WATLEV=3 id=41\n";

inline ObjectKey MUKey(uint32_t id) { return zeza::ObjectKeyOf(zeza::MakeLongName(550, id, 1), kMUCell); }
inline ObjectKey MUDataSet() { return zeza::DataSetKey(kMUCell); }

// Extra catalogue entries for classes the project's catalogue leaves out:
// the edit state must still refuse the skin of the earth.
inline constexpr const char* kMUExtraEntries =
    "<li>Test classes\n"
    "  <ul>\n"
    "  <li>Depth area\n  <table>\n  <tr><td>acronim<td>DEPARE\n  </table>\n"
    "  <li>Dredged area\n  <table>\n  <tr><td>acronim<td>DRGARE\n  </table>\n"
    "  <li>Pontoon\n  <table>\n  <tr><td>acronim<td>PONTON\n  </table>\n"
    "  <li>Land area\n  <table>\n  <tr><td>acronim<td>LNDARE\n  </table>\n"
    "  </ul>\n";

// The project's ManUpdate.htm (with `extra` entries in its outer list) as
// the global catalogue while the object lives; made after the manager (whose
// own catalogue it stands in for) and gone before it.
class MUCatalogueScope {
 public:
  explicit MUCatalogueScope(bool extra = false) {
    std::ifstream in(std::string(KOVREN_SOURCE_DIR) + "/charts/catalogue/ManUpdate.htm");
    std::string line;
    bool inserted = !extra;
    while (std::getline(in, line)) {
      parser_.ParseLine(line);
      if (!inserted && line == "<ul>") {
        std::istringstream more(kMUExtraEntries);
        for (std::string l; std::getline(more, l);) parser_.ParseLine(l);
        inserted = true;
      }
    }
    previous_ = MUCatalogue;
    MUCatalogue = &parser_;
  }
  ~MUCatalogueScope() { MUCatalogue = previous_; }
  bool ok() const { return parser_.Root() != nullptr; }

 private:
  catalogue::cHtmlParser parser_;
  catalogue::cHtmlParser* previous_ = nullptr;
};

// Answers the "Modified By" window: OK with a name and information, or
// Cancel; counts the showings.
class ModifiedByScript {
 public:
  ModifiedByScript() {
    previous_ = FormMUModifiedBy;
    FormMUModifiedBy = &form;
    form.OnShow = [this](vcl::TObject*) {
      ++shown;
      placed = {form.Left, form.Top, form.Width, form.Height};
      util::MainThread::Post([this] {
        if (ok) {
          form.respondent = name;
          form.updateInformation = information;
          form.ModalResult = vcl::mrOk;
        } else {
          form.ModalResult = vcl::mrCancel;
        }
      });
    };
  }
  ~ModifiedByScript() { FormMUModifiedBy = previous_; }

  TFormMUModifiedBy form{nullptr};
  int shown = 0;
  std::vector<int> placed;  // left, top, width, height when last shown
  bool ok = true;
  std::string name = "Navigator A";
  std::string information;

 private:
  TFormMUModifiedBy* previous_ = nullptr;
};

// The chart folder with the cell, a map manager over it and a manager whose
// database box names "(S57)".
class MUStoreBench {
 public:
  MUStoreBench() : folder_(false, kMUCellText) {
    previous_ = MapManagerInstance;
    if (!folder_.ok()) return;
    Open();
    box_ = std::make_unique<vcl::TComboBox>(nullptr);
    box_->Items->Add(kS57Name);
    box_->ItemIndex = 0;
    manager.m_cbDatabase = box_.get();
  }
  ~MUStoreBench() {
    MakeReadOnly(false);
    if (map_) map_->UnInit();
    map_.reset();
    MapManagerInstance = previous_;
  }
  bool ok() const { return folder_.ok() && opened_; }
  std::string error() const { return folder_.ok() ? "map manager not opened" : folder_.error(); }

  // The database closed and opened anew: what follows reads the store.
  void Reopen() {
    if (map_) map_->UnInit();
    map_.reset();
    Open();
  }

  com::ComPtr<zeza::IManualUpdate> Manual() {
    com::ComPtr<zeza::IManualUpdate> m;
    charts::GetManualUpdateInterface(m.ReleaseAndGetAddressOf(), kS57Name);
    return m;
  }
  com::ComPtr<zeza::IGeoDatabase> Database() {
    auto m = Manual();
    return m ? m.As<zeza::IGeoDatabase>() : com::ComPtr<zeza::IGeoDatabase>();
  }
  com::ComPtr<zeza::IGeoObject> Object(const ObjectKey& key) {
    com::ComPtr<zeza::IGeoObject> o;
    if (auto db = Database()) db->GetObject(key, o.ReleaseAndGetAddressOf());
    return o;
  }
  // Status flags; 0xFFFFFFFF for an object not there.
  uint32_t Flags(const ObjectKey& key) {
    auto o = Object(key);
    return o ? ManualUpdateManager::StatusFlagsOf(o.get()) : 0xFFFFFFFFu;
  }
  std::string Text(const ObjectKey& key, int32_t code) {
    auto o = Object(key);
    com::ComPtr<zeza::IGeoAttribute> a;
    com::Variant v;
    if (!o || FAILED(o->GetAttribute(code, a.ReleaseAndGetAddressOf())) || FAILED(a->GetValue(&v)))
      return "<absent>";
    return v.AsText().value_or("<absent>");
  }
  // The update objects kept for the cell, in commit order.
  std::vector<com::ComPtr<zeza::IGeoObject>> Updates() {
    std::vector<com::ComPtr<zeza::IGeoObject>> out;
    auto m = Manual();
    com::ComPtr<zeza::IEnumGeoObjects> e;
    const ObjectKey ds = MUDataSet();
    if (!m || FAILED(m->EnumUpdates(&ds, e.ReleaseAndGetAddressOf())) || !e) return out;
    for (zeza::IGeoObject* o = nullptr; e->Next(&o) == S_OK && o; o = nullptr) {
      com::ComPtr<zeza::IGeoObject> p;
      p.Attach(o);
      out.push_back(p);
    }
    return out;
  }
  static ObjectKey KeyOf(zeza::IGeoObject* o) {
    ObjectKey k;
    o->GetKey(&k);
    return k;
  }
  // The keys of the objects related to an object, in order.
  std::vector<ObjectKey> Parts(const ObjectKey& key) {
    std::vector<ObjectKey> out;
    auto o = Object(key);
    com::ComPtr<zeza::IEnumGeoObjectRelations> rel;
    if (!o || FAILED(o->GetRelations(rel.ReleaseAndGetAddressOf())) || !rel) return out;
    zeza::IGeoObject* p = nullptr;
    uint32_t fetched = 0;
    while (rel->Next(1, &p, &fetched) == S_OK && p) {
      out.push_back(KeyOf(p));
      p->Release();
      p = nullptr;
    }
    return out;
  }
  // One correction committed straight through the kernel; the update key.
  ObjectKey Commit(int32_t operation, const ObjectKey& object) {
    auto m = Manual();
    const ObjectKey ds = MUDataSet();
    ObjectKey created;
    const bool makesRecord = operation <= 4;
    EXPECT_EQ(m->Update(&ds, &object, operation, -1, 0, nullptr, nullptr, 0, nullptr,
                        makesRecord ? &created : nullptr),
              S_OK);
    EXPECT_EQ(m->Commit(&ds), S_OK);
    return created;
  }
  // A feature loaded from the object of `key` (the kernel's own data).
  static void Load(catalogue::CFeatureEntry& feature, zeza::IGeoObject* object) {
    ASSERT_TRUE(object);
    ASSERT_GE(feature.LoadFromObject(object), 0);
  }

  // The store's file and its write-ahead log made read-only (and, for
  // root, whom file modes do not stop, immutable), or writable again.
  void MakeReadOnly(bool readOnly) {
    if (readOnly == readOnly_) return;
    readOnly_ = readOnly;
    for (const char* name : {"chart.db", "chart.db-wal"}) {
      const std::string path = (folder_.charts() / name).string();
      ::chmod(path.c_str(), readOnly ? 0444 : 0644);
      if (::geteuid() != 0) continue;
      const int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0) continue;
      int flags = 0;
      if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      ::close(fd);
    }
  }

  // Whether the feature loading with parts is built in this tree (the
  // commands that load before committing need it).
  bool FeatureLoadingBuilt() {
    auto o = Object(MUKey(30));
    catalogue::CGeoFeature f;
    return o && LoadWithRelations(f, o.get()) >= 0 && f.key == MUKey(30) && f.children.count == 2;
  }
  // Whether geometry building from a point list is built (needs `window`).
  bool GeometryBuildingBuilt() {
    std::vector<GeoPoint> one{GeoPoint{0, 0}};
    com::Variant v;
    int32_t primitive = 0;
    return FormMU && manager.BuildGeometry(&one, &v, &primitive) && primitive == 1;
  }

  ManualUpdateManager manager;

 private:
  void Open() {
    map_ = std::make_unique<MapManager>();
    MapManagerInstance = map_.get();
    opened_ = map_->Init(kS57Name) == 1;
  }

  ChartFolder folder_;
  std::unique_ptr<MapManager> map_;
  std::unique_ptr<vcl::TComboBox> box_;
  MapManager* previous_ = nullptr;
  bool opened_ = false;
  bool readOnly_ = false;
};

}  // namespace kovren::test
