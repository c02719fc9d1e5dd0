// The RTZ element tree: parsing with the exact error texts, the printed
// layout, copies, the root operations of the acceptor.
#include <gtest/gtest.h>

#include <string>

#include "routes/RTZAcceptor_.h"

namespace {

using RTZ::RTZAcceptor_;

const RTZAcceptor_& A() { return RTZAcceptor_::Instance(); }

std::string Print(const xmlBBase& e) {
  xmlBStringBuffer b;
  e.Print(b, nullptr, nullptr, 0);
  return b.Text();
}

struct Parsed {
  std::unique_ptr<RTZ::route> root;
  std::string error;
};
Parsed ParseRoute(std::string_view text) {
  xmlBStringContext c;
  c.AppendInput(text);
  Parsed p;
  p.root = A().AcceptRoute(c);
  p.error = c.message;
  return p;
}

bool StartsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

const std::string kWaypoints =
    "<waypoints><waypoint id='1'><position lat='1' lon='2'/></waypoint>"
    "<waypoint id='2'><position lat='3' lon='4'/></waypoint></waypoints>";

std::string Doc(std::string_view rootAttrs, std::string_view content) {
  return "<?xml version=\"1.0\"?>\n<route " + std::string(rootAttrs) + ">" + std::string(content) + "</route>";
}

TEST(RtzBindingTest, RoundTripPrintsTheLinesLayout) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- c -->\n"
      "<route version='1.0' xmlns='urn:x' xmlns:xsd='xsd' xmlns:xsi='xsi' xsi:schemaLocation='dropped'>"
      "<routeInfo routeName='R &amp; S' vesselMMSI='abc' validityPeriodStart='no date'/>"
      "<waypoints><defaultWaypoint radius=''/>"
      "<waypoint id='1' extra='dropped'><!-- c --><position lon='2' lat='1'></position>"
      "<leg geometryType='Orthodrome' speedMax='8.0'/></waypoint>"
      "<waypoint id='2'><position lat='3' lon='4'/><leg geometryType=''/>"
      "<extensions>\n  <x a='1'/>\n</extensions></waypoint></waypoints>"
      "<schedules><schedule id='1'><manual><sheduleElement waypointId='2' speed='8.0'/></manual>"
      "<calculated/></schedule></schedules></route>";
  Parsed p = ParseRoute(text);
  ASSERT_TRUE(p.root) << p.error;
  const std::string printed = Print(*p.root);
  EXPECT_EQ(printed,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- c -->\n<route\n xmlns:xsi=\"xsi\"\n xmlns:xsd=\"xsd\"\n"
            " version=\"1.0\"\n xmlns=\"urn:x\"\n>\n"
            "<routeInfo\n routeName=\"R &amp; S\"\n validityPeriodStart=\"no date\"\n vesselMMSI=\"abc\"\n>\n</routeInfo>\n"
            "<waypoints>\n<defaultWaypoint\n radius=\"\"\n>\n</defaultWaypoint>\n"
            "<waypoint\n id=\"1\"\n>\n<position\n lat=\"1\"\n lon=\"2\"\n/>\n<leg\n geometryType=\"Orthodrome\"\n"
            " speedMax=\"8.0\"\n/>\n</waypoint>\n"
            "<waypoint\n id=\"2\"\n>\n<position\n lat=\"3\"\n lon=\"4\"\n/>\n<leg\n/>\n"
            "<extensions><x a='1'/>\n</extensions>\n</waypoint>\n</waypoints>\n"
            "<schedules>\n<schedule\n id=\"1\"\n>\n<manual>\n<sheduleElement\n waypointId=\"2\"\n speed=\"8.0\"\n>\n"
            "</sheduleElement>\n</manual>\n<calculated>\n</calculated>\n</schedule>\n</schedules>\n</route>");
  Parsed again = ParseRoute(printed);
  ASSERT_TRUE(again.root) << again.error;
  EXPECT_EQ(Print(*again.root), printed);
  auto copy = CloneElement(*p.root);
  EXPECT_EQ(Print(*copy), printed);
  EXPECT_EQ(p.root->waypoints->GetWaypoint(0)->leg->geometryType, RTZ::kOrthodrome);
}

TEST(RtzBindingTest, ErrorTexts) {
  const std::string info = "<routeInfo routeName='r'/>";
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"<?xml version=\"1.0\"?><routes version='1'>", "White space expected after TAG"},
      {"<Route version='1'>", "String expected: <route\n"},
      {Doc("", info + kWaypoints), "Mandatory attribute missing: version in route"},
      {Doc("version='1' version='2'", info + kWaypoints), "Duplicate attribute: version"},
      {"<route version='1'/>", "Char expected: >\n"},
      {Doc("version='1'", kWaypoints), "String expected: <routeInfo\n"},
      {Doc("version='1'", info + kWaypoints + "<extensions/><schedules/>"), "String expected: </route>\n"},
      {Doc("version='1'", info + "<waypoints></waypoints>"), "At least one element expected in repetition"},
      {Doc("version='1'", info + "<waypoints/>"), "Char expected: >\n"},
      {Doc("version='1'", info + "<waypoints><waypoint id='1'/>"), "Char expected: >\n"},
      {Doc("version='1'", info + "<waypoints><waypoint id='1'></waypoint>"), "String expected: <position\n"},
      {Doc("version='1'", info + "<waypoints><waypoint id ='1'>"), "String expected: <position\n"},
      {Doc("version='1'", info + "<waypoints><waypoint id='1'><position/>"), "Mandatory attribute missing: lat in GM_PointType"},
      {Doc("version='1'", info + "<waypoints><waypoint id='1'><position lat='1' lon='2'/><leg speedMax='1' speedMax='2'/>"),
       "Duplicate attribute: speedMax"},
      {Doc("version='1'", info + "<waypoints><waypoint id='1'><position lat='1' lon='2'/><leg geometryType='orthodrome'/>"),
       "Char expected: '\n"},
      {Doc("version='1'", info + "<waypoints><waypoint id='1'><position lat='1' lon='2'/><leg><x/></leg>"),
       "String expected: </leg>\n"},
      {Doc("version='1'", info + "<waypoints><waypoint id='1'><position lat='1' lon='2'/></waypoint><defaultWaypoint/>"),
       "String expected: </waypoints>\n"},
      {Doc("version='1'", info + kWaypoints + "<schedules><schedule id='1'><manual/>"), "Char expected: >\n"},
      {Doc("version='1'", info + kWaypoints + "<schedules><schedule id='1'><manual></manual>"),
       "At least one element expected in repetition"},
      {Doc("version='1'", info + kWaypoints + "<schedules><schedule id='1'><manual><sheduleElements waypointId='1'/>"),
       "At least one element expected in repetition"},
      {Doc("version='1'", info + kWaypoints + "<schedules><schedule id='1'><calculated><item waypointId='1'/>"),
       "String expected: </calculated>\n"},
      {Doc("version='1'", info + kWaypoints + "<schedules><schedule name='x'/>"), "Mandatory attribute missing: id in ScheduleType"},
      {Doc("version='1'", info + kWaypoints + "<schedules><schedule id='1'><calculated/><manual>"),
       "String expected: </schedule>\n"},
      {Doc("version='1'", info + kWaypoints + "<schedules><schedule id='1'><calculated><sheduleElement speed='1'/>"),
       "Mandatory attribute missing: waypointId in ScheduleElementType"},
      {Doc("version='1'", info + kWaypoints + "<extensions><x/>"), "Unexpected end of file"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    Parsed p = ParseRoute(k.text);
    EXPECT_FALSE(p.root);
    EXPECT_TRUE(StartsWith(p.error, k.error)) << p.error;
  }
}

// Attributes as XML lets them be written: blanks on either side of "=",
// either quote; names that begin alike ("xmlns", "xmlns:xsi") are told
// apart by their whole name.
TEST(RtzBindingTest, BlanksAroundEqualsAreAccepted) {
  Parsed p = ParseRoute(Doc("xmlns = 'a' version\n=\t\"1.2\" xmlns:xsi ='x'",
                            "<routeInfo routeName ='r' routeAuthor= \"me\"/>"
                            "<waypoints><waypoint id ='1'><position lat = '1' lon='2'/>"
                            "<leg speedMax = '8'/></waypoint>"
                            "<waypoint id='2'><position lat='3' lon='4'/></waypoint>"
                            "</waypoints>"));
  ASSERT_TRUE(p.root) << p.error;
  EXPECT_EQ(*p.root->version, "1.2");
  EXPECT_EQ(*p.root->xmlns, "a");
  EXPECT_EQ(*p.root->xmlnsXsi, "x");
  EXPECT_EQ(*p.root->routeInfo->routeName, "r");
  EXPECT_EQ(*p.root->routeInfo->routeAuthor, "me");
  const RTZ::WaypointType* w = p.root->waypoints->GetWaypoint(0);
  EXPECT_EQ(*w->id, "1");
  EXPECT_EQ(*w->position->lat, "1");
  EXPECT_EQ(*w->leg->speedMax, "8");
}

// RTZ 1.2 gives a leg extensions: they are kept as written (extensions
// nested in them included) and printed back inside the leg, which is
// printed in the empty form only while it holds none. Any other child of a
// leg still ends its content. The namespace declarations of an extensions
// tag stay with it.
TEST(RtzBindingTest, LegExtensionsAreKeptAndPrintedBack) {
  Parsed p = ParseRoute(Doc("version='1.2'",
                            "<routeInfo routeName='r'/>"
                            "<waypoints><waypoint id='1'><position lat='1' lon='2'/>"
                            "<leg speedMax='8'><extensions xmlns:v='urn:v'><extension manufacturer='m' name='n'>"
                            "<v:leg x='1'/><any><deeper/></any><extensions><x/></extensions></extension>"
                            "</extensions></leg>"
                            "<extensions><extension manufacturer='m' name='w'><extensions a='1'>"
                            "<extensions/><y/></extensions></extension></extensions></waypoint>"
                            "<waypoint id='2'><position lat='3' lon='4'/><leg><extensions/></leg></waypoint>"
                            "</waypoints>"));
  ASSERT_TRUE(p.root) << p.error;
  const RTZ::WaypointType* w = p.root->waypoints->GetWaypoint(0);
  ASSERT_TRUE(w->leg->extensions);
  EXPECT_EQ(*w->leg->extensions->content,
            "<extension manufacturer='m' name='n'><v:leg x='1'/><any><deeper/></any><extensions><x/></extensions>"
            "</extension>");
  EXPECT_EQ(Print(*w->leg),
            "<leg\n speedMax=\"8\"\n>\n<extensions xmlns:v='urn:v'\n><extension manufacturer='m' name='n'>"
            "<v:leg x='1'/><any><deeper/></any><extensions><x/></extensions></extension></extensions>\n</leg>\n");
  ASSERT_TRUE(w->extensions);
  EXPECT_EQ(*w->extensions->content,
            "<extension manufacturer='m' name='w'><extensions a='1'><extensions/><y/></extensions></extension>");
  // An empty extensions element is kept as one; a leg without extensions
  // is an empty element.
  const RTZ::LegType& second = *p.root->waypoints->GetWaypoint(1)->leg;
  ASSERT_TRUE(second.extensions);
  EXPECT_FALSE(second.extensions->content);
  EXPECT_EQ(Print(second), "<leg\n>\n<extensions></extensions>\n</leg>\n");
  RTZ::LegType bare;
  bare.SetSpeedMin(std::string("5"));
  EXPECT_EQ(Print(bare), "<leg\n speedMin=\"5\"\n/>\n");
  // A copy carries them.
  std::unique_ptr<xmlBBase> copy(w->leg->DeepClone(nullptr));
  EXPECT_EQ(Print(*copy), Print(*w->leg));

  Parsed other = ParseRoute(Doc("version='1.2'", "<routeInfo routeName='r'/><waypoints><waypoint id='1'>"
                                                 "<position lat='1' lon='2'/><leg><note/></leg>"));
  EXPECT_FALSE(other.root);
  EXPECT_TRUE(StartsWith(other.error, "String expected: </leg>\n")) << other.error;
  Parsed position = ParseRoute(Doc("version='1.2'", "<routeInfo routeName='r'/><waypoints><waypoint id='1'>"
                                                    "<position lat='1' lon='2'><extensions/></position>"));
  EXPECT_FALSE(position.root);
  EXPECT_TRUE(StartsWith(position.error, "String expected: </position>\n")) << position.error;
}

// The context records where its first error stood: the line, the element
// being read, the attribute whose value was being read and, for a keyword
// attribute, the keywords it takes.
TEST(RtzBindingTest, TheFirstErrorNamesItsPlace) {
  struct Case {
    std::string text;
    int line;
    const char* element;
    const char* attribute;
    const char* rule;
  } cases[] = {
      {Doc("version='1.0'", "\n<routeInfo routeName='r'/>\n<waypoints>\n<waypoint id='1'>"
                            "<position lat='1' lon='2'/>\n<leg geometryType=\"GreatCircle\"/>"),
       6, "leg", "geometryType", "Loxodrome or Orthodrome"},
      {Doc("version='1.0'", "\n<routeInfo routeName='r'/>\n<waypoints><waypoint>"), 4, "waypoint", "", ""},
      {Doc("version='1.0'", "<routeInfo routeName='r' routeName='s'/>"), 2, "routeInfo", "", ""},
      {Doc("version='1.0'", "<routeInfo routeName=r/>"), 2, "routeInfo", "routeName", ""},
      {"<?xml version=\"1.0\"?>\n\n<routes version='1'/>", 3, "", "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    xmlBStringContext c;
    c.AppendInput(k.text);
    EXPECT_FALSE(A().AcceptRoute(c));
    EXPECT_EQ(c.errorLine, k.line) << c.message;
    EXPECT_EQ(c.errorElement, k.element);
    EXPECT_EQ(c.errorAttribute, k.attribute);
    EXPECT_EQ(c.errorRule, k.rule);
  }
}

TEST(RtzBindingTest, ValuesStayRawAndFormsAreAccepted) {
  Parsed p = ParseRoute(Doc("version='7.3'", "<routeInfo routeName='a&amp;b &#13;'/>" + kWaypoints +
                                                 "<schedules/>"));
  ASSERT_TRUE(p.root) << p.error;
  EXPECT_EQ(*p.root->routeInfo->routeName, "a&amp;b &#13;");
  EXPECT_EQ(p.root->schedules->ScheduleCount(), 0u);
  EXPECT_EQ(Print(*p.root->schedules), "<schedules>\n</schedules>\n");
  EXPECT_EQ(Print(*p.root->routeInfo), "<routeInfo\n routeName=\"a&amp;b &#13;\"\n>\n</routeInfo>\n");
}

TEST(RtzBindingTest, ExtensionsKeepTheirRawContent) {
  auto parse = [](std::string_view text) {
    xmlBStringContext c;
    c.AppendInput(text);
    c.SetPos(11);  // after "<extensions"
    auto e = A().CreateAndParseExtensionsType(c);
    EXPECT_TRUE(e) << c.message;
    return e;
  };
  auto empty = parse("<extensions/>");
  EXPECT_FALSE(empty->content);
  EXPECT_EQ(Print(*empty), "<extensions></extensions>\n");
  EXPECT_FALSE(parse("<extensions>   \n </extensions>")->content);
  auto one = parse("<extensions> <!-- c --> <a x='1'><b/></a>\n</extensions>");
  EXPECT_EQ(*one->content, "<a x='1'><b/></a>\n");
  EXPECT_EQ(Print(*one), "<extensions><a x='1'><b/></a>\n</extensions>\n");
}

// Files that follow the RTZ 1.0 schema spell the schedule item and its fuel
// saving differently from the program; both spellings are read, the
// program's is written.
TEST(RtzBindingTest, SchemaSpellingsAreRead) {
  Parsed p = ParseRoute(Doc("version='1.0'", "<routeInfo routeName='r'/>" + kWaypoints +
                                                 "<schedules><schedule id='1'><manual>"
                                                 "<scheduleElement waypointId='1' absFuelSave='2.5'/>"
                                                 "<sheduleElement waypointId='2' absFuelSace='3'/>"
                                                 "</manual></schedule></schedules>"));
  ASSERT_TRUE(p.root) << p.error;
  const auto& manual = *p.root->schedules->GetSchedule(0)->manual;
  ASSERT_EQ(manual.ScheduleElementCount(), 2u);
  EXPECT_EQ(*manual.GetScheduleElement(0)->absFuelSace, "2.5");
  EXPECT_EQ(*manual.GetScheduleElement(1)->absFuelSace, "3");
  EXPECT_NE(Print(manual).find("<sheduleElement\n waypointId=\"1\"\n absFuelSace=\"2.5\"\n>"), std::string::npos);

  Parsed twice = ParseRoute(Doc("version='1.0'", "<routeInfo routeName='r'/>" + kWaypoints +
                                                     "<schedules><schedule id='1'><manual>"
                                                     "<sheduleElement waypointId='1' absFuelSace='1' absFuelSave='2'/>"));
  EXPECT_TRUE(StartsWith(twice.error, "Duplicate attribute: absFuelSace"));
}

TEST(RtzBindingTest, AcceptAnyAndRouteByType) {
  struct Case {
    const char* text;
    int classId;
    const char* error;
  } cases[] = {
      {"x", 0, "Other character expected (156)"},
      {"<waypoints>", 0, "Other character expected (155)"},
  };
  for (const auto& k : cases) {
    xmlBStringContext c;
    c.AppendInput(k.text);
    EXPECT_FALSE(A().AcceptAny(c));
    EXPECT_TRUE(StartsWith(c.message, k.error)) << c.message;
  }
  const std::string body = "<routeInfo routeName='r'/>" + kWaypoints;
  {
    xmlBStringContext c;
    c.AppendInput("<?xml version='1.0'?><Route version='1'>" + body + "</Route>");
    auto r = A().AcceptAny(c);
    ASSERT_TRUE(r) << c.message;
    EXPECT_EQ(r->classId, 7814);
    EXPECT_FALSE(r->header);
    EXPECT_EQ(Print(*r).substr(0, 7), "<Route\n");
  }
  {
    xmlBStringContext c;
    c.AppendInput(" xsi:type=\"Route\" version='1'>" + body + "</Route>");
    auto r = A().CreateAndParseRouteByType(c);
    ASSERT_TRUE(r) << c.message;
    EXPECT_EQ(r->classId, 7814);
  }
  {
    xmlBStringContext c;
    c.AppendInput(" xsi:type='Other' version='1'>");
    EXPECT_FALSE(A().CreateAndParseRouteByType(c));
    EXPECT_EQ(c.errorFlag, 0);
  }
  for (auto [text, code, pos] : {std::tuple{"Orthodrome'", 2, 10}, {"Loxodrome'", 1, 9}, {"orthodrome'", 0, 0}}) {
    xmlBStringContext c;
    c.AppendInput(text);
    EXPECT_EQ(RTZAcceptor_::ReadGeometryType(c), code) << text;
    EXPECT_EQ(c.GetPos(), pos) << text;
  }
}

TEST(RtzBindingTest, PrintWithTagArguments) {
  Parsed p = ParseRoute(Doc("version='1'", "<routeInfo routeName='r'/>" + kWaypoints));
  ASSERT_TRUE(p.root);
  p.root->SetHeader(std::nullopt);
  xmlBStringBuffer b;
  p.root->Print(b, "<myRoute", "</myRoute>", 1);
  const std::string s = b.Text();
  EXPECT_EQ(s.substr(0, 30), "<myRoute xsi:type=\"route\"\n ver");
  EXPECT_EQ(s.substr(s.size() - 10), "</myRoute>");
  // The end text given to Parse replaces "</route>".
  xmlBStringContext c;
  c.AppendInput(" version='1'>" + std::string("<routeInfo routeName='r'/>") + kWaypoints + "</myRoute>");
  EXPECT_TRUE(A().CreateAndParseRoute(c, "</myRoute>")) << c.message;
}

TEST(RtzBindingTest, AccessorsOfAFreshTree) {
  RTZ::WaypointsType w;
  EXPECT_EQ(w.WaypointCount(), 0u);
  EXPECT_EQ(w.GetWaypoint(0), nullptr);
  w.AddWaypoint(nullptr);
  EXPECT_EQ(w.WaypointCount(), 0u);
  w.AddWaypoint(std::make_unique<RTZ::WaypointType>());
  EXPECT_EQ(w.GetWaypoint(0)->parent, &w);
}

}  // namespace
