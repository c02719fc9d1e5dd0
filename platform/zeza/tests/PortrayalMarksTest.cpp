// The marks any charted object may carry: 'i' for information (viewing
// group 31030) and documents (31031), 'd' for date-dependent objects while
// display parameter 119 is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/com/DispParams.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/ChartFeature_p.h"
#include "platform/zeza/DisplayParameters.h"
#include "platform/zeza/Portrayal_p.h"
#include "platform/zeza/Symbols_p.h"

namespace kovren::zeza {
namespace {

using namespace detail;

// Builds a point object in memory, without a database or cell file. Each pair is an attribute
// acronym and its value, stored as text; a test that needs an integer attribute appends it to the
// returned object itself.
std::shared_ptr<ChartFeature> Beacon(std::initializer_list<std::pair<const char*, const char*>> texts) {
  auto feature = std::make_shared<ChartFeature>();
  ChartFeature& f = *feature;
  f.classCode = S57Codes::Get().Class("BCNSPP");
  f.acronym = "BCNSPP";
  f.kind = 1;
  f.point = GeoPoint{100, 100};
  for (auto [acronym, text] : texts) {
    GeoAttributeValue v;
    v.code = S57Codes::Get().Attr(acronym);
    v.value = com::Variant::Text(text);
    f.attributes.push_back(std::move(v));
  }
  return feature;
}

// Symbol and group must both match: information and document marks share SYM_INFORMATION, so only
// the group, 31030 or 31031, tells them apart.
int Count(const std::vector<Instr>& out, uint16_t symbol, int32_t group) {
  return static_cast<int>(std::count_if(out.begin(), out.end(), [&](const Instr& i) {
    return i.prim == Prim::Symbol && i.symbol == symbol && i.group == group;
  }));
}

TEST(PortrayalMarksTest, InformationDocumentAndDateMarks) {
  // A negative code means the catalogue does not know the acronym; stopping here keeps that from
  // showing up as missing marks below.
  ASSERT_GE(S57Codes::Get().Attr("INFORM"), 0);
  DisplaySettings settings;
  PortrayalContext ctx;
  // The context keeps a pointer, so the change to settings.dateHighlight in the loop reaches
  // Portray without setting up the context again.
  ctx.settings = &settings;
  struct Case {
    const char* name;
    std::shared_ptr<ChartFeature> feature;
    bool dateHighlight;
    int info, document, date;
  };
  // The plain beacon runs with the highlight on, so the switch alone must draw no mark; the two
  // seasonal rows differ only in the switch.
  const Case cases[] = {
      {"plain", Beacon({}), true, 0, 0, 0},
      {"information", Beacon({{"INFORM", "Private"}}), false, 1, 0, 0},
      {"national information", Beacon({{"NINFOM", "Privat"}}), false, 1, 0, 0},
      {"document", Beacon({{"TXTDSC", "NO01.TXT"}}), false, 0, 1, 0},
      {"picture", Beacon({{"PICREP", "NO01.TIF"}}), false, 0, 1, 0},
      {"seasonal, highlight off", Beacon({{"PERSTA", "--0501"}}), false, 0, 0, 0},
      {"seasonal, highlight on", Beacon({{"PERSTA", "--0501"}}), true, 0, 0, 1},
  };
  for (const Case& k : cases) {
    settings.dateHighlight = k.dateHighlight;
    std::vector<Instr> out;
    Portray(*k.feature, ctx, out);
    EXPECT_EQ(Count(out, SYM_INFORMATION, 31030), k.info) << k.name;
    EXPECT_EQ(Count(out, SYM_INFORMATION, 31031), k.document) << k.name;
    EXPECT_EQ(Count(out, SYM_DATE_DEPENDENT, 0), k.date) << k.name;
  }
}

TEST(PortrayalMarksTest, QualityMarks) {
  DisplaySettings settings;
  PortrayalContext ctx;
  ctx.settings = &settings;
  // A quality area of zone of confidence B.
  auto area = std::make_shared<ChartFeature>();
  area->classCode = S57Codes::Get().Class("M_QUAL");
  area->acronym = "M_QUAL";
  area->kind = 3;
  FeatureRing ring;
  // The ring is closed: its fifth point repeats the first.
  ring.points = {GeoPoint{0, 0}, GeoPoint{100, 0}, GeoPoint{100, 100}, GeoPoint{0, 100}, GeoPoint{0, 0}};
  area->rings.push_back(ring);
  GeoAttributeValue zoc;
  zoc.code = S57Codes::Get().Attr("CATZOC");
  // CATZOC counts A1 as 1, A2 as 2 and B as 3, so this value must give SYM_ZOC_B.
  zoc.value = com::Variant::Of<VT_I4>(3);
  area->attributes.push_back(zoc);
  std::vector<Instr> out;
  Portray(*area, ctx, out);
  EXPECT_EQ(Count(out, SYM_ZOC_B, 31010), 1);
  // A beacon positioned approximately (QUAPOS 4), and one surveyed (1).
  for (auto [quapos, marks] : {std::pair{4, 1}, {1, 0}}) {
    auto beacon = Beacon({});
    GeoAttributeValue q;
    q.code = S57Codes::Get().Attr("QUAPOS");
    q.value = com::Variant::Of<VT_I4>(quapos);
    beacon->attributes.push_back(q);
    // The list still holds the area's instructions, or those of the previous beacon, which must
    // not enter this count.
    out.clear();
    Portray(*beacon, ctx, out);
    EXPECT_EQ(Count(out, SYM_LOW_ACCURACY, 31011), marks) << quapos;
  }
}

TEST(PortrayalMarksTest, Parameter119SwitchesTheDateMark) {
  // Without parameters the defaults hold, and the date mark is off.
  EXPECT_FALSE(DisplaySettings::From(nullptr).dateHighlight);
  com::Variant value = com::Variant::Of<VT_I4>(1);
  com::DISPID key = GEODP_DATE_HIGHLIGHT;
  // One argument, and it is named: key gives the parameter's number for value. Both are held by
  // pointer and must outlive the call to From.
  com::DISPPARAMS params{&value, &key, 1, 1};
  EXPECT_TRUE(DisplaySettings::From(&params).dateHighlight);
}

}  // namespace
}  // namespace kovren::zeza
