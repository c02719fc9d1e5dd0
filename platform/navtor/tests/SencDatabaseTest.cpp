/*
 * Builds SENC databases from small exchange sets written on the spot, reads them back through the
 * workspace interfaces and validates them, then repeats this with damaged, cancelled, refused and
 * killed builds. The fixture writes a configuration file naming the database root and the
 * converter program before it creates the builder, since both come from that file. Sources are
 * cell descriptions in text form, turned into cell files by the overlay writer. A listener object
 * records progress and messages so that a test can check them after the call returns. The tests of
 * unsuccessful builds compare root.cat before and after to show that the installed database was
 * left alone.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/navtor/Gdb.h"
#include "platform/navtor/SdkConfig.h"
#include "platform/navtor/SencBuilder.h"
#include "platform/navtor/SencConvert.h"
#include "platform/navtor/SencWorkspace.h"
#include "platform/navtor/tools/OverlayCellWriter.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "testsupport/TempFolder.h"

namespace sdk::gdb {
namespace {

using geometry::IEnvelope;
using geometry::IGeometry;
using senc::ISENCBuilder;
using senc::ISENCBuilderEvents;
using senc::ISENCValidationEvents;
using senc::SENCProgress;

// Two overlay cells: notices of every class and shape, an ordinary area
// with listed values, soundings, and the notices' text and picture files.
constexpr const char* kCellA = R"(cell GB800001 scale=90000 agency=540 edition=2 issue=20260301
aiotmp area 10,55 10.2,55 10.2,55.1 10,55.1 OBJNAM="T 12/26 Buoy moved" ENCAFF="GB5X01SW GB5X01NW" SORDAT=20260315 TXTDSC=GB800001.TXT PICREP=GB800001.TIF
aioprl point 10.05,55.05 OBJNAM="P 7/26 (EP) Works" ENCAFF=GB5X01SW
aionin line 10,55.2 10.1,55.25 10.2,55.2
aionin area 10.3,55 10.5,55 10.5,55.2 10.3,55.2 | 10.35,55.05 10.4,55.05 10.4,55.1 OBJNAM="No info"
RESARE area 10.6,55 10.7,55 10.7,55.1 CATREA=1,4 RESTRN=7
SOUNDG soundings 10.1,55.01,12.5 10.11,55.02,3.2
M_COVR area 9.9,54.9 10.8,54.9 10.8,55.3 9.9,55.3 CATCOV=1
)";
// The box runs from 179.5 to -179.5, one degree wide across the 180 meridian, so west is
// numerically greater than east. The cell holds a single notice, which lets later tests tell a
// database built from this cell alone (one feature) from one that also has the first cell. It
// gives no edition, and the catalogue test expects 1 for it.
constexpr const char* kCellB = R"(cell GB800002 scale=45000 agency=540
aiotmp area 179.5,-17 -179.5,-17 -179.5,-16.5 179.5,-16.5 OBJNAM="T 1/26 Across"
)";

// Implements both event interfaces, so the same type serves Build and Validate. Records accumulate
// over calls, which is why the tests take a fresh object where messages of two runs must not mix.
class Listener final : public SDKObject<ISENCBuilderEvents, ISENCValidationEvents> {
 public:
  // The structure is copied because the pointer belongs to the caller. The hook runs after the
  // recording, so a report that triggers a cancel is still in the list. The return value stays
  // SDK_OK; a stop is requested through the cancel flag.
  SDKResult OnProgress(const SENCProgress* p, bool* cancel) override {
    progress.push_back(*p);
    if (onProgress) onProgress(*p, cancel);
    return SDK_OK;
  }
  // The text is converted to UTF-8 here, so the record does not depend on how long the builder
  // keeps its string.
  SDKResult OnMessage(uint32_t kind, SDKResult code, bool error, const SDKString* text) override {
    messages.push_back({kind, code, error, kovren::util::Utf16ToUtf8(SDKStringText(text))});
    return SDK_OK;
  }
  struct Message {
    uint32_t kind;
    SDKResult code;
    bool error;
    std::string text;
  };
  std::vector<SENCProgress> progress;
  std::vector<Message> messages;
  // Optional hook; an empty function is skipped. Tests use it to cancel a build or to hold it at a
  // certain stage.
  std::function<void(const SENCProgress&, bool*)> onProgress;
  // Joins the texts flagged as errors, one a line. An empty result means that no error was
  // reported, and informational messages do not disturb that check.
  std::string Errors() const {
    std::string out;
    for (const Message& m : messages)
      if (m.error) out += m.text + "\n";
    return out;
  }
};

class SencDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    root = (dir / "Geodatabase").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before its path is handed to the SDK below. The converter path is joined from string
    // literals at compile time, so KOVREN_BIN_DIR has to be a literal.
    std::ofstream(dir / "sdk_config.xml")
        << "<navtor_sdk><geodatabase><root_path>" << root
        << "</root_path></geodatabase><tools><s57_senc_converter>" KOVREN_BIN_DIR
           "/s57_senc_converter</s57_senc_converter></tools></navtor_sdk>";
    base::SDKSetConfigFile((dir / "sdk_config.xml").string());
    ASSERT_EQ(SDKCreateInstance(senc::kSencBuilderCID, builder), SDK_OK);
  }
  // The configuration path is set through a free function and not held by the fixture, so it is
  // cleared here; otherwise the next user would inherit a path into this test's temporary folder.
  void TearDown() override { base::SDKSetConfigFile(""); }

  // An exchange set with the given cells and the notices' files.
  std::string ExchangeSet(const std::string& name, std::vector<const char*> cells) {
    std::filesystem::path es = dir / name / "ENC_ROOT";
    for (const char* c : cells) {
      // Relies on the fixed start of the description: "cell " takes five characters and the name
      // the next eight, so "cell GB800001 scale=90000" gives "GB800001". A description with
      // leading blanks or a name of another length would produce a wrong folder name.
      std::string cellName = std::string(c).substr(5, 8);
      std::filesystem::create_directories(es / cellName);
      auto r = tools::WriteOverlayCells(c, (es / cellName).string());
      EXPECT_TRUE(r) << r.error();
    }
    // Both notice files are written into ENC_ROOT itself, beside the cell folders, and for sets
    // without the first cell too.
    std::ofstream(es / "GB800001.TXT") << "Buoy moved 200 m north.\r\n";
    // The length is passed explicitly because the literal contains zero bytes; built from the
    // pointer alone, the string would end after "II*". The read-back test expects these 8 bytes.
    std::ofstream(es / "GB800001.TIF", std::ios::binary) << std::string("II*\0\x08\0\0\0", 8);
    return (dir / name).string();
  }

  // Returns the builder's result unchanged. The name is a database name below the configured root,
  // not a path; events may be null for tests that look at the result alone.
  SDKResult Build(const std::vector<std::string>& sources, const std::string& name,
                  Listener* events) {
    std::vector<SDKString> list(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
      SDKStringInit(&list[i]);
      std::u16string w = kovren::util::Utf8ToUtf16(sources[i]);
      SDKStringCreateW(&list[i], w.data(), static_cast<uint32_t>(w.size()));
    }
    SDKStringHandler n(std::string_view{name});
    SDKResult r = builder->Build(list.data(), static_cast<uint32_t>(list.size()), n.Get(), events);
    // The strings are plain structures without a destructor here, so they are released by hand,
    // after the call that reads them and whatever its result was.
    for (SDKString& s : list) SDKStringDelete(&s);
    return r;
  }

  // Unlike Build, this takes the path of the database folder and not a name below the root.
  SDKResult Validate(const std::string& folder, Listener* events) {
    SDKStringHandler f(kovren::util::Utf8ToUtf16(folder));
    return builder->Validate(f.Get(), events);
  }

  // Declared before the builder, so it is destroyed after it: members go in reverse order, and the
  // builder reference is released while the folder object still exists.
  kovren::testing::TempFolder dir{"navtor-senc"};
  std::string root;
  SDKRefPtr<ISENCBuilder> builder;
};

std::string Text(IDataset* d) {
  SDKStringHandler s;
  d->GetName(s.Get());
  return s.Utf8();
}

// The filter is applied twice, first to choose the datasets and then to choose features within
// them; null takes everything. A failed query gives an empty or shorter list and no error, so
// callers check the size they expect.
std::vector<SDKRefPtr<IFeature>> AllFeatures(IWorkspace* ws, IGeometry* filter) {
  std::vector<SDKRefPtr<IFeature>> out;
  SDKRefPtr<IEnumDataset> sets;
  if (ws->GetDatasets(filter, nullptr, sets.Put()) != SDK_OK) return out;
  SDKRefPtr<IDataset> d;
  while (sets->Next(d.Put()) == SDK_OK) {
    SDKRefPtr<IFeatureDataset> fd;
    // Datasets that do not offer the feature interface are passed over, so they do not end the
    // enumeration.
    if (SDKFailed(SDKQuery(d.Get(), fd))) continue;
    SDKRefPtr<IEnumFeature> features;
    if (fd->GetFeatures(filter, 0, 0, features.Put()) != SDK_OK) continue;
    SDKRefPtr<IFeature> f;
    while (features->Next(f.Put()) == SDK_OK) out.push_back(f);
  }
  return out;
}

// Takes degrees in the order south, west, north, east. A west greater than east describes a box
// across 180 degrees: 179.0 and -179.0 span two degrees there. The geometry is made by the
// workspace's own factory.
SDKRefPtr<IGeometry> Rectangle(IWorkspace* ws, double s, double w, double n, double e) {
  SDKRefPtr<IWorkspaceFactory> factory;
  ws->GetFactory(factory.Put());
  SDKRefPtr<IWorkspaceFactoryUtil> util;
  SDKQuery(factory.Get(), util);
  SDKRefPtr<IGeometry> g;
  util->CreateRectangle(SDKAngleFromDegrees(s), SDKAngleFromDegrees(w), SDKAngleFromDegrees(n),
                        SDKAngleFromDegrees(e), g.Put());
  return g;
}

std::string AttrText(IFeature* f, uint32_t code) {
  SDKRefPtr<IAttributeCollection> attrs;
  SDKRefPtr<IAttribute> a;
  SDKAnyHandler v;
  if (SDKFailed(f->GetAttributes(attrs.Put())) ||
      attrs->GetAttributeByCode(code, a.Put()) != SDK_OK || SDKFailed(a->GetValue(v.Get())))
    return "<none>";
  return kovren::util::Utf16ToUtf8(v.String());
}

// One long read-back of a single database. Later blocks reuse objects from earlier ones, among
// them util, e, features, byKey and t, so blocks cannot be moved freely.
TEST_F(SencDatabaseTest, BuiltDatabaseReadsBack) {
  std::string es = ExchangeSet("ES1", {kCellA, kCellB});
  Listener events;
  ASSERT_EQ(Build({es}, "AIO", &events), SDK_OK) << events.Errors();
  EXPECT_TRUE(events.Errors().empty()) << events.Errors();
  ASSERT_FALSE(events.progress.empty());
  // The last report has to be the finish stage at 100 percent; a report sent after it would fail
  // here too.
  EXPECT_EQ(events.progress.back().stage, senc::kStageFinish);
  EXPECT_EQ(events.progress.back().percent, 100u);

  // Opened through the factory with a Windows-style folder path.
  SDKRefPtr<IWorkspace> ws;
  ASSERT_EQ(OpenSencWorkspace(root + "\\AIO\\", ws), SDK_OK);

  // The dataset catalogue.
  SDKRefPtr<ICatalog> cat;
  ASSERT_EQ(ws->GetCatalog(kCatalogDatasets, cat.Put()), SDK_OK);
  SDKRefPtr<IEnumCatalogEntry> entries;
  ASSERT_EQ(cat->GetEntries(1, entries.Put()), SDK_OK);
  std::vector<std::string> names;
  SDKRefPtr<ICatalogEntry> e;
  while (entries->Next(e.Put()) == SDK_OK) {
    SDKAnyHandler name, edition;
    ASSERT_EQ(e->GetProperty(kPropName, name.Get()), SDK_OK);
    ASSERT_EQ(e->GetProperty(kPropEntryEdition, edition.Get()), SDK_OK);
    names.push_back(kovren::util::Utf16ToUtf8(name.String()) + "/" +
                    std::to_string(edition.Get()->value.u64));
  }
  // The comparison covers the order of the entries as well as their content. The 2 comes from
  // edition=2 in the first description.
  EXPECT_EQ(names, (std::vector<std::string>{"GB800001/2", "GB800002/1"}));

  // Datasets under an envelope, with the overlay's query parameter.
  SDKRefPtr<IWorkspaceFactory> factory;
  ASSERT_EQ(ws->GetFactory(factory.Put()), SDK_OK);
  SDKRefPtr<IWorkspaceFactoryUtil> util;
  ASSERT_EQ(SDKQuery(factory.Get(), util), SDK_OK);
  SDKRefPtr<IQueryParameters> params;
  ASSERT_EQ(util->CreateQueryParameters(params.Put()), SDK_OK);
  SDKAnyHandler p80;
  p80.SetInt64(80);
  ASSERT_EQ(params->SetParameter(0, p80.Get()), SDK_OK);
  SDKRefPtr<IEnumDataset> sets;
  // The box 54.95 to 55.05 north, 10.0 to 10.1 east lies inside the first cell's coverage, while
  // the second cell is near 17 south, so exactly one dataset must come back.
  ASSERT_EQ(ws->GetDatasets(Rectangle(ws.Get(), 54.95, 10.0, 55.05, 10.1).Get(), params.Get(),
                            sets.Put()),
            SDK_OK);
  SDKRefPtr<IDataset> d;
  ASSERT_EQ(sets->Next(d.Put()), SDK_OK);
  EXPECT_EQ(Text(d.Get()), "GB800001");
  // The end of an enumeration is SDK_E_NOT_FOUND, and the pointer that held the last dataset must
  // be cleared as well.
  EXPECT_EQ(sets->Next(d.Put()), SDK_E_NOT_FOUND);
  EXPECT_FALSE(d);
  // Drops the enumerator of the previous query, so the null check below tells whether the failed
  // call stored something. A query without a match reports SDK_E_NOT_FOUND and does not hand out
  // an empty enumerator.
  sets.Reset();
  EXPECT_EQ(ws->GetDatasets(Rectangle(ws.Get(), 0, 0, 1, 1).Get(), params.Get(), sets.Put()),
            SDK_E_NOT_FOUND);
  EXPECT_FALSE(sets);
  // A filter across 180 degrees finds the cell there.
  auto across = AllFeatures(ws.Get(), Rectangle(ws.Get(), -17.5, 179.0, -16.0, -179.0).Get());
  ASSERT_EQ(across.size(), 1u);
  EXPECT_EQ(AttrText(across[0].Get(), 116), "T 1/26 Across");
  SDKRefPtr<IEnvelope> env;
  ASSERT_EQ(across[0]->GetEnvelope(env.Put()), SDK_OK);
  int32_t b[4];
  ASSERT_EQ(env->GetBounds(8, b), SDK_OK);
  EXPECT_GT(b[0], b[2]);  // west above east: the short way across 180
  // Angles are kept as 32-bit integers, so the degrees that come back are rounded and need a
  // tolerance.
  EXPECT_NEAR(SDKAngleToDegrees(b[0]), 179.5, 1e-6);

  // Features of the first cell with their classes, shapes and attributes.
  auto features = AllFeatures(ws.Get(), Rectangle(ws.Get(), 54.8, 9.8, 55.4, 10.9).Get());
  // Keyed by class code and geometry type, because the first cell has two aionin features that
  // share a class: the line gets "21384:3" and the area "21384:4". Of two features with the same
  // key the later one stays.
  std::map<std::string, SDKRefPtr<IFeature>> byKey;
  for (auto& f : features) {
    uint32_t code = 0;
    ASSERT_EQ(f->GetClassCode(&code), SDK_OK);
    SDKRefPtr<IGeometry> g;
    ASSERT_EQ(f->GetGeometry(g.Put()), SDK_OK);
    int32_t type = -1;
    g->GetType(&type);
    byKey[std::to_string(code) + ":" + std::to_string(type)] = f;
  }
  // Expected counts follow from the descriptions. For "21384:4" the outer ring has four corners
  // and the inner ring three, hence 2 parts and 7 points; closing points are not counted.
  struct Shape {
    const char* key;  // class:type
    size_t parts;
    size_t points;
  } shapes[] = {{"21385:4", 1, 4},  {"21386:1", 1, 1}, {"21384:3", 1, 3},
                {"21384:4", 2, 7},  {"129:16", 1, 2}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.key);
    ASSERT_TRUE(byKey.count(s.key));
    SDKRefPtr<IGeometry> g;
    byKey[s.key]->GetGeometry(g.Put());
    geometry::GeometryData data;
    ASSERT_EQ(geometry::ReadGeometry(g.Get(), data), SDK_OK);
    // Points can sit in the geometry itself or in its members, so both are added up. A geometry
    // without members counts as one part, which is what the maximum with 1 below stands for.
    size_t points = data.points.size();
    for (const auto& m : data.members) points += m.points.size();
    EXPECT_EQ(std::max<size_t>(data.members.size(), 1), s.parts);
    EXPECT_EQ(points, s.points);
  }
  // A bare pointer: byKey holds the reference, so the map entry must stay in place for as long as
  // t is used.
  IFeature* t = byKey["21385:4"].Get();
  EXPECT_EQ(AttrText(t, 116), "T 12/26 Buoy moved");
  EXPECT_EQ(AttrText(t, 22284 /* ENCAFF */), "GB5X01SW GB5X01NW");
  EXPECT_EQ(AttrText(byKey["21386:1"].Get(), 116), "P 7/26 (EP) Works");
  EXPECT_EQ(AttrText(byKey["21384:3"].Get(), 116), "<none>");
  // Depths of soundings in millimetres.
  SDKRefPtr<IGeometry> sg;
  byKey["129:16"]->GetGeometry(sg.Put());
  geometry::GeometryData soundings;
  geometry::ReadGeometry(sg.Get(), soundings);
  // The first sounding in the description is 12.5, hence 12500.
  EXPECT_EQ(soundings.points[0].z, 12500);

  // A date with its part mask.
  SDKRefPtr<IAttributeCollection> attrs;
  ASSERT_EQ(t->GetAttributes(attrs.Put()), SDK_OK);
  SDKRefPtr<IAttribute> sordat;
  ASSERT_EQ(attrs->GetAttributeByCode(147, sordat.Put()), SDK_OK);
  SDKAnyHandler date;
  ASSERT_EQ(sordat->GetValue(date.Get()), SDK_OK);
  ASSERT_EQ(date.Type(), SDK_ANY_TIME);
  SDKTimeStruct ts;
  ASSERT_EQ(SDKTimeToSDKTimeStruct(date.Get(), &ts), SDK_OK);
  // Packs the date into one number for a single comparison: 2026 * 10000 + 3 * 100 + 15 =
  // 20260315, the SORDAT value in the description.
  EXPECT_EQ(ts.year * 10000 + ts.month * 100 + ts.day, 20260315);
  uint64_t mask = 0;
  EXPECT_EQ(sordat->GetPartMask(&mask), SDK_OK);
  EXPECT_EQ(mask, 0x07u);

  // Listed values through the class catalogue.
  SDKRefPtr<IFeature> resare = byKey["129:16"];  // placeholder replaced below
  for (auto& f : features) {
    uint32_t code = 0;
    f->GetClassCode(&code);
    if (code == 112) resare = f;  // RESARE
  }
  SDKRefPtr<IAttributeCollection> ra;
  ASSERT_EQ(resare->GetAttributes(ra.Put()), SDK_OK);
  SDKRefPtr<IAttribute> catrea;
  ASSERT_EQ(ra->GetAttributeByCode(56, catrea.Put()), SDK_OK);  // CATREA
  SDKAnyHandler list;
  ASSERT_EQ(catrea->GetValue(list.Get()), SDK_OK);
  ASSERT_EQ(list.Type(), SDK_ANY_ARRAY);
  ASSERT_EQ(list.Get()->value.array->count, 2u);
  // CATREA=1,4 must come back as two 16-bit numbers in the order given, so index 1 holds 4. The
  // cast is valid for this element width.
  EXPECT_EQ(static_cast<uint16_t*>(list.Get()->value.array->data)[1], 4);
  SDKRefPtr<IClassCatalog> classes;
  ASSERT_EQ(ws->GetClassCatalog(1, classes.Put()), SDK_OK);
  SDKRefPtr<IClass> cls;
  // The first argument selects the kind of class: 1 is used for attribute classes such as CATREA,
  // 0 for object classes such as 21385 further down.
  ASSERT_EQ(classes->GetClass(1, 56, cls.Put()), SDK_OK);
  SDKRefPtr<IAttributeClass> attrClass;
  ASSERT_EQ(SDKQuery(cls.Get(), attrClass), SDK_OK);
  uint32_t kind = 0;
  EXPECT_EQ(attrClass->GetValueKind(&kind), SDK_OK);
  EXPECT_EQ(kind, 2u);
  SDKRefPtr<IClassListedValue> lv;
  ASSERT_EQ(attrClass->GetListedValue(4, lv.Put()), SDK_OK);
  SDKAnyHandler lvText;
  ASSERT_EQ(lv->GetProperty(1, lvText.Get()), SDK_OK);
  EXPECT_FALSE(lvText.String().empty());
  ASSERT_EQ(classes->GetClass(0, 21385, cls.Put()), SDK_OK);
  SDKAnyHandler className;
  cls->GetProperty(1, className.Get());
  EXPECT_EQ(className.String(), u"AIO temporary notice");
  EXPECT_EQ(SDKQuery(cls.Get(), attrClass), SDK_E_NOT_IMPLEMENTED);  // object classes
  EXPECT_EQ(classes->GetClass(0, 99999, cls.Put()), SDK_E_NOT_FOUND);

  // The feature by its id, and its dataset with properties.
  ObjectID id;
  // The identifier goes round trip: taken from a feature found by area, it must lead back to the
  // same notice. A value-initialised identifier matches no feature.
  ASSERT_EQ(t->GetObjectID(&id), SDK_OK);
  SDKRefPtr<IFeature> again;
  ASSERT_EQ(ws->GetFeature(id, again.Put()), SDK_OK);
  EXPECT_EQ(AttrText(again.Get(), 116), "T 12/26 Buoy moved");
  EXPECT_EQ(ws->GetFeature(ObjectID{}, again.Put()), SDK_E_NOT_FOUND);
  SDKRefPtr<IFeatureDataset> owner;
  ASSERT_EQ(t->GetDataset(owner.Put()), SDK_OK);
  SDKAnyHandler edition, issue, prsp;
  ASSERT_EQ(owner->GetProperty(kPropDatasetEdition, edition.Get()), SDK_OK);
  EXPECT_EQ(edition.Type(), SDK_ANY_UINT16);
  EXPECT_EQ(edition.Get()->value.u64, 2u);
  ASSERT_EQ(owner->GetProperty(kPropIssueDate, issue.Get()), SDK_OK);
  EXPECT_EQ(issue.Type(), SDK_ANY_TIME);
  SDKRefPtr<IGeometry> coverage;
  ASSERT_EQ(owner->GetGeometry(coverage.Put()), SDK_OK);
  int32_t covType = 0;
  coverage->GetType(&covType);
  // The coverage is reported as a multi-polygon although the description has one M_COVR area with
  // a single ring.
  EXPECT_EQ(covType, geometry::kGeomMultiPolygon);

  // Named raw files, in either case.
  SDKStringHandler txtName(std::string_view("gb800001.txt"));
  SDKRefPtr<IDataset> txt;
  ASSERT_EQ(ws->GetDatasetByName(txtName.Get(), txt.Put()), SDK_OK);
  const uint8_t* bytes = nullptr;
  uint64_t size = 0;
  ASSERT_EQ(txt->GetContent(&bytes, &size), SDK_OK);
  // The content is a pointer and a length, not a terminated string, so the string is built with
  // the size. The comparison includes the line end bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), "Buoy moved 200 m north.\r\n");
  SDKStringHandler tifName(std::string_view("GB800001.TIF"));
  SDKRefPtr<IDataset> tif;
  ASSERT_EQ(ws->GetDatasetByName(tifName.Get(), tif.Put()), SDK_OK);
  ASSERT_EQ(tif->GetContent(&bytes, &size), SDK_OK);
  EXPECT_EQ(size, 8u);
  SDKStringHandler none(std::string_view("NOFILE.TXT"));
  EXPECT_EQ(ws->GetDatasetByName(none.Get(), tif.Put()), SDK_E_NOT_FOUND);

  // The producer codes catalogue knows GB.
  SDKRefPtr<ICatalog> producers;
  ASSERT_EQ(util->OpenCatalog(kCatalogProducerCodes, producers.Put()), SDK_OK);
  SDKRefPtr<IEnumCatalogEntry> pe;
  ASSERT_EQ(producers->GetEntries(1, pe.Put()), SDK_OK);
  bool gb = false;
  while (pe->Next(e.Put()) == SDK_OK) {
    SDKAnyHandler code;
    e->GetProperty(kPropProducerCode, code.Get());
    gb = gb || code.String() == u"GB";
  }
  EXPECT_TRUE(gb);

  // The validation of the new database passes.
  Listener v;
  EXPECT_EQ(Validate(root + "/AIO", &v), SDK_OK) << v.Errors();
}

TEST_F(SencDatabaseTest, SourceCheckAndProducerCode) {
  std::string es = ExchangeSet("ES1", {kCellB});
  struct Case {
    std::string folder;
    bool found;
    uint64_t attributes;
    SDKResult producer;
  } cases[] = {
      {es, true, senc::kSourceExchangeSet, SDK_OK},
      {(dir / "empty").string(), false, senc::kSourceProducerUnknown, SDK_E_NOT_FOUND},
  };
  // The table above only names this folder. It has to exist before the loop, so that the second
  // case tests an existing folder without cells and not a missing path.
  std::filesystem::create_directories(dir / "empty");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    SDKAnyHandler path;
    path.SetString(kovren::util::Utf8ToUtf16(c.folder));
    bool found = false;
    uint64_t attributes = 1;
    // The call itself succeeds in both cases; whether a source was found is told through the
    // output flag.
    ASSERT_EQ(builder->CheckSourceDatabase(path.Get(), &found, &attributes), SDK_OK);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(attributes, c.attributes);
    char code[2] = {0, 0};
    EXPECT_EQ(builder->GetProducerCode(path.Get(), code), c.producer);
    if (c.producer == SDK_OK) {
      // The code is two characters without a terminating zero, so the length is given explicitly.
      EXPECT_EQ(std::string(code, 2), "GB");
    }
  }
}

// Damages the database in two ways: first through SQL, which leaves a well-formed SQLite file with
// altered content, then by overwriting raw bytes.
TEST_F(SencDatabaseTest, CorruptedDatabaseFailsValidation) {
  std::string es = ExchangeSet("ES1", {kCellA, kCellB});
  ASSERT_EQ(Build({es}, "AIO", nullptr), SDK_OK);
  std::string folder = root + "/AIO";
  std::string dbFile;
  for (auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".sqlite") dbFile = e.path().string();
  ASSERT_FALSE(dbFile.empty());

  // A changed feature of one cell: that cell is named.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile.c_str(), &db), SQLITE_OK);
    // The pattern matches the first cell's "T 12/26 Buoy moved" but not the other cell's "T 1/26
    // Across"; the change count of 1 below confirms that one row was touched.
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE attribute SET value='T 12/26 Buoy removed' WHERE value LIKE "
                           "'T 12/26%'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_changes(db), 1);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE rawfile SET data=x'00' WHERE name='GB800001.TIF'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Closed before validation, so this connection holds nothing open on the file when the
    // validator reads it.
    sqlite3_close(db);
  }
  Listener v;
  EXPECT_EQ(Validate(folder, &v), SDK_E_FORMAT);
  std::set<std::string> named;
  for (const auto& m : v.messages)
    if (m.error) named.insert(m.text);
  // Both names are expected, so validation has to go on after the first mismatch. The exact set
  // also means that GB800002 and the text file, which were not touched, must not be reported.
  EXPECT_EQ(named, (std::set<std::string>{"GB800001", "GB800001.TIF"}));

  // A damaged file: bytes overwritten in the middle.
  {
    // Opening for both input and output keeps the existing content, so the bytes are replaced in
    // place; output mode alone would empty the file first.
    std::fstream f(dbFile, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(dbFile) / 2));
    f << std::string(4096, '\x5A');
  }
  Listener damaged;
  EXPECT_EQ(Validate(folder, &damaged), SDK_E_FORMAT);
  EXPECT_FALSE(damaged.Errors().empty());
  // No database at all.
  Listener missing;
  EXPECT_EQ(Validate((dir / "nothing").string(), &missing), SDK_E_FORMAT);
}

TEST_F(SencDatabaseTest, FailedOrCancelledBuildsKeepTheOldDatabase) {
  std::string es1 = ExchangeSet("ES1", {kCellB});
  std::string es2 = ExchangeSet("ES2", {kCellA, kCellB});
  ASSERT_EQ(Build({es1}, "AIO", nullptr), SDK_OK);
  std::string before;
  // root.cat names the current database file, so unchanged bytes at the end mean that the first
  // build's database is still the installed one.
  kovren::util::ReadFileString(root + "/AIO/root.cat", before);

  Listener cancelling;
  cancelling.onProgress = [](const SENCProgress&, bool* cancel) { *cancel = true; };
  EXPECT_EQ(Build({es2}, "AIO", &cancelling), SDK_STOPPED);
  Listener empty;
  std::filesystem::create_directories(dir / "ES3");
  EXPECT_EQ(Build({(dir / "ES3").string()}, "AIO", &empty), SDK_E_LOAD);
  // The name would resolve to a folder beside the root, so it is refused as an argument; the later
  // check for "outside" confirms that nothing was created there.
  EXPECT_EQ(Build({es2}, "../outside", nullptr), SDK_E_ARGUMENT);
  {
    // Another job holds the database: this one is refused at once.
    int fd = ::open((root + "/AIO/build.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the open file description, so another open of build.lock conflicts
    // with it even inside this process. Closing the descriptor releases it.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    Listener busy;
    EXPECT_EQ(Build({es2}, "AIO", &busy), SDK_E_CANNOT);
    EXPECT_NE(busy.Errors().find("another job"), std::string::npos);
    ::close(fd);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "outside"));

  std::string after;
  kovren::util::ReadFileString(root + "/AIO/root.cat", after);
  EXPECT_EQ(after, before);
  std::set<std::string> files;
  for (auto& e : std::filesystem::directory_iterator(root + "/AIO"))
    files.insert(e.path().extension().string());
  // root.cat, the lock and the one database file: no leftovers.
  EXPECT_EQ(files, (std::set<std::string>{".cat", ".lock", ".sqlite"}));
  SDKRefPtr<IWorkspace> ws;
  ASSERT_EQ(OpenSencWorkspace(root + "/AIO", ws), SDK_OK);
  // One feature is the second cell's notice from the first build; the larger set would have
  // brought several.
  EXPECT_EQ(AllFeatures(ws.Get(), nullptr).size(), 1u);

  // Without the converter program nothing can be built.
  std::ofstream(dir / "sdk_config.xml")
      << "<navtor_sdk><geodatabase><root_path>" << root
      << "</root_path></geodatabase><tools><s57_senc_converter>/nonexistent/conv"
         "</s57_senc_converter></tools></navtor_sdk>";
  // The builder is still the one from SetUp and the configuration path is the same, so the new
  // converter path has to take effect from the rewritten file.
  EXPECT_EQ(Build({es2}, "AIO", nullptr), SDK_E_NOT_EXIST);
}

TEST_F(SencDatabaseTest, BuildKilledMidwayLeavesTheOldDatabase) {
  std::string es1 = ExchangeSet("ES1", {kCellB});
  std::string es2 = ExchangeSet("ES2", {kCellA, kCellB});
  ASSERT_EQ(Build({es1}, "AIO", nullptr), SDK_OK);
  std::string before;
  kovren::util::ReadFileString(root + "/AIO/root.cat", before);

  // The pipe tells the parent when the child has reached the stage to be interrupted, which avoids
  // guessing with a delay.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The build stops in its listener once the converter is reading cells
    // and is killed there.
    ::close(ready[0]);
    Listener events;
    // Runs inside the child's build. It writes one byte and then sleeps, which holds the build at
    // this stage until the parent kills it.
    events.onProgress = [&](const SENCProgress& p, bool*) {
      if (p.stage == senc::kStageReadCells) {
        char c = 'x';
        (void)!::write(ready[1], &c, 1);
        ::sleep(60);
      }
    };
    // If the build returns before being killed, the child leaves by _exit, so neither the
    // fixture's cleanup nor the rest of the test runs twice on the shared temporary folder.
    Build({es2}, "AIO", &events);
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  // Blocks until the byte arrives. The parent has closed its own write end, so if the child ends
  // without writing and no other copy of that end is open, read returns 0 and the assertion fails.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  // Waiting first makes sure the child is gone before the files are examined. This then confirms
  // that the signal ended it and not a normal exit, which would mean the build had not been
  // interrupted.
  EXPECT_TRUE(WIFSIGNALED(status));

  std::string after;
  kovren::util::ReadFileString(root + "/AIO/root.cat", after);
  EXPECT_EQ(after, before);
  SDKRefPtr<IWorkspace> ws;
  ASSERT_EQ(OpenSencWorkspace(root + "/AIO", ws), SDK_OK);
  auto features = AllFeatures(ws.Get(), nullptr);
  ASSERT_EQ(features.size(), 1u);
  EXPECT_EQ(AttrText(features[0].Get(), 116), "T 1/26 Across");
  Listener v;
  EXPECT_EQ(Validate(root + "/AIO", &v), SDK_OK) << v.Errors();
  // A later build replaces it and removes the killed build's file.
  ASSERT_EQ(Build({es2}, "AIO", nullptr), SDK_OK);
  ASSERT_EQ(OpenSencWorkspace(root + "/AIO", ws), SDK_OK);
  // More than one feature shows that the larger set replaced the single notice, and that the
  // killed build's lock does not block a later one.
  EXPECT_GT(AllFeatures(ws.Get(), nullptr).size(), 1u);
  for (auto& e : std::filesystem::directory_iterator(root + "/AIO"))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

}  // namespace
}  // namespace sdk::gdb
