// The optimizer document binding: keyword and value readers, the element
// engine's sequences and permutations, every class read and printed back
// byte for byte, the error texts, deep copies, the roots.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "xmlbinding/SWRouting.h"

using namespace SWRouting;

namespace {

struct Ctx : xmlBStringContext {
  explicit Ctx(std::string_view text) { AppendInput(text); }
};

const SWRoutingAcceptor_& A() { return SWRoutingAcceptor_::Instance(); }

std::string Printed(const xmlBBase& e, const char* start = nullptr, const char* end = nullptr) {
  xmlBStringBuffer b;
  e.Print(b, start, end, 0);
  return b.Text();
}

// Reads one element of the class from `text`, which begins with "<" and
// the name `name` (the parent's name for the classes that take it).
std::unique_ptr<xmlBBase> ParseAs(int classIndex, const std::string& name, const std::string& text,
                                  std::string* error = nullptr) {
  Ctx c(text);
  const std::string tag = "<" + name;
  EXPECT_TRUE(c.MatchString(tag)) << text;
  const std::string end = "</" + name + ">";
  auto e = A().CreateAndParse(classIndex, c, end.c_str());
  if (error) *error = c.errorFlag ? c.message : "";
  return e;
}

// True when the recorded message begins with the expected text.
::testing::AssertionResult Says(const std::string& message, const std::string& expected) {
  if (message.compare(0, expected.size(), expected) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "message \"" << message << "\" expected \"" << expected << "\"";
}

// ---------------------------------------------------------------------------
// Keywords

TEST(SWRoutingKeywords, ReadersFollowTheirTables) {
  struct Case {
    Keywords table;
    const char* text;
    int32_t number;
    const char* error;  // first line of the message, "" for none
    int consumed;       // characters consumed, -1 not checked
  };
  const Case cases[] = {
      {Keywords::LegType, "RL<", 1, "", 2},
      {Keywords::LegType, "GC<", 2, "", 2},
      {Keywords::LegType, "Transit<", 3, "", 7},
      {Keywords::LegType, "GX<", 0, "", 1},
      {Keywords::LegType, "RLX<", 1, "", 2},
      {Keywords::LegType, "<", 0, "", 0},
      {Keywords::WaypointType, "User<", 1, "", -1},
      {Keywords::WaypointType, "Opt<", 2, "", -1},
      {Keywords::WaypointType, "Perf<", 3, "", -1},
      {Keywords::WaypointType, "Stop<", 4, "", -1},
      {Keywords::CalculationStatus, "Idle<", 1, "", -1},
      {Keywords::CalculationStatus, "Running<", 2, "", -1},
      {Keywords::CalculationStatus, "CompletedWithSuccess<", 3, "", -1},
      {Keywords::CalculationStatus, "CompletedWithError<", 4, "", -1},
      {Keywords::CalculationStatus, "CompletedWithFailure<", 0, "Other character expected (113)", -1},
      {Keywords::CalculationStatus, "CompletedWithSucces<", 3, "String expected: uccess", -1},
      {Keywords::OptimizerAccuracy, "High<", 1, "", -1},
      {Keywords::OptimizerAccuracy, "Normal<", 2, "", -1},
      {Keywords::OptimizerAccuracy, "Low<", 3, "", -1},
      {Keywords::OptimizerGeographicSpread, "Wide<", 1, "", -1},
      {Keywords::OptimizerGeographicSpread, "Normal<", 2, "", -1},
      {Keywords::OptimizerGeographicSpread, "Narrow<", 3, "", -1},
      {Keywords::OptimizerGeographicSpread, "Nice<", 0, "Other character expected (121)", -1},
      {Keywords::OptimizerPriority, "FixedTargetArrivalTime<", 1, "", -1},
      {Keywords::OptimizerPriority, "ShortestSailingTime<", 2, "", -1},
      {Keywords::OptimizerPriority, "LowestFuelConsumption<", 3, "", -1},
      {Keywords::OptimizerPriority, "LowestTotalCost<", 4, "", -1},
      {Keywords::OptimizerPriority, "LowestX<", 0, "Other character expected (126)", -1},
      {Keywords::RequestType, "EvaluateRoute<", 1, "", 13},
      {Keywords::RequestType, "EvaluateRouteWithDynamics<", 2, "", 25},
      {Keywords::RequestType, "OptimizeRoute<", 3, "", -1},
      {Keywords::RequestType, "OptimizeRouteWithDynamics<", 4, "", -1},
      {Keywords::RequestType, "EvaluateRouteW</x>", 1, "", 14},
      {Keywords::Boolean, "false<", 1, "", -1},
      {Keywords::Boolean, "true<", 2, "", -1},
      {Keywords::Boolean, "TRUE<", 0, "", 0},
  };
  for (const Case& k : cases) {
    Ctx c(k.text);
    EXPECT_EQ(SWRoutingAcceptor_::ReadKeyword(k.table, c), k.number) << k.text;
    if (*k.error) EXPECT_TRUE(Says(c.message, k.error)) << k.text;
    else EXPECT_EQ(c.errorFlag, 0) << k.text << c.message;
    if (k.consumed >= 0) EXPECT_EQ(c.GetPos(), k.consumed) << k.text;
  }
}

TEST(SWRoutingKeywords, WritersGiveTheKeywordOrNothing) {
  EXPECT_STREQ(SWRoutingAcceptor_::LegTypeKeyword(2), "GC");
  EXPECT_STREQ(SWRoutingAcceptor_::RequestTypeKeyword(4), "OptimizeRouteWithDynamics");
  EXPECT_STREQ(SWRoutingAcceptor_::CalculationStatusKeyword(4), "CompletedWithError");
  EXPECT_STREQ(SWRoutingAcceptor_::BooleanKeyword(1), "false");
  for (Keywords k : {Keywords::LegType, Keywords::WaypointType, Keywords::CalculationStatus,
                     Keywords::OptimizerAccuracy, Keywords::OptimizerGeographicSpread,
                     Keywords::OptimizerPriority, Keywords::RequestType, Keywords::Boolean}) {
    EXPECT_STREQ(SWRoutingAcceptor_::KeywordText(k, 0), "");
    EXPECT_STREQ(SWRoutingAcceptor_::KeywordText(k, 5), "");
    EXPECT_STREQ(SWRoutingAcceptor_::KeywordText(k, -1), "");
  }
}

TEST(SWRoutingKeywords, BooleanReaderTakesTheSchemaSpellings) {
  for (const char* t : {"true", "TRUE", "True", "1", "yes", "YES", "y", "on", "On", "ON"}) {
    Ctx c(std::string(t) + "<");
    EXPECT_EQ(SWRoutingAcceptor_::ReadBoolean(c), 1) << t;
    EXPECT_EQ(c.errorFlag, 0) << t;
    EXPECT_EQ(c.Current(), '<') << t;
  }
  for (const char* t : {"false", "FALSE", "False", "0", "no", "NO", "off", "Off", "OFF"}) {
    Ctx c(std::string(t) + "<");
    EXPECT_EQ(SWRoutingAcceptor_::ReadBoolean(c), 0) << t;
    EXPECT_EQ(c.errorFlag, 0) << t;
    EXPECT_EQ(c.Current(), '<') << t;
  }
  {
    Ctx c("Yes<");
    EXPECT_EQ(SWRoutingAcceptor_::ReadBoolean(c), 1);
    EXPECT_EQ(c.Current(), 'e');  // "es" left for the end tag test to refuse
  }
  const std::pair<const char*, const char*> errors[] = {
      {"maybe", "Other character expected (170)"}, {"Tx", "Other character expected (155)"},
      {"Fx", "Other character expected (167)"},    {"ox", "Other character expected (146)"},
      {"Ox", "Other character expected (161)"},    {"of<", "Char expected: f"},
      {"trux", "String expected: rue"},            {"fals<", "String expected: alse"},
  };
  for (const auto& [text, message] : errors) {
    Ctx c(text);
    SWRoutingAcceptor_::ReadBoolean(c);
    EXPECT_TRUE(Says(c.message, message)) << text;
  }
}

TEST(SWRoutingKeywords, TextEntitiesAndEscaping) {
  {
    Ctx c(" a &amp; b&nbsp;<");
    EXPECT_EQ(A().ReadText(c, -1, 0, 0), std::optional<std::string>(" a & b "));
  }
  {
    Ctx c("<![CDATA[x<y]]><");
    EXPECT_EQ(A().ReadText(c, -1, 0, 0), std::optional<std::string>("x<y"));
  }
  {
    Ctx c("&#65;<");
    EXPECT_FALSE(A().ReadText(c, -1, 0, 0));
    EXPECT_EQ(c.message.substr(0, 30), "Other character expected (179)");
  }
  {
    Ctx c("&ax;<");
    A().ReadText(c, -1, 0, 0);
    EXPECT_EQ(c.message.substr(0, 30), "Other character expected (178)");
  }
  xmlBStringBuffer b;
  SWRoutingAcceptor_::PutEscaped(b, "a<b&c''d\"e>");
  EXPECT_EQ(b.Text(), "a&lt;b&amp;c&apos;&apos;d&quot;e&gt;");
}

// ---------------------------------------------------------------------------
// Every class read and printed back

struct RoundTrip {
  int classIndex;
  const char* name;
  const char* text;     // read
  const char* printed;  // printed back; null: the same text
};

const char* const kWaypointText =
    "<Waypoint><Lat>54.5</Lat><LegCourse>45.0</LegCourse><LegDistance>12.25</LegDistance>"
    "<LegIsSpeedOptimizable>true</LegIsSpeedOptimizable><LegIsTrackOptimizable>false"
    "</LegIsTrackOptimizable><LegSpeedSetting>12.5</LegSpeedSetting><LegType>GC</LegType>"
    "<Lon>-3.5</Lon><Name>A &amp; B</Name><StoppageDuration>1.5</StoppageDuration>"
    "<Time xsi:nil=\"true\"></Time><WaypointType>Stop</WaypointType></Waypoint>";

const char* const kPerformanceWaypointText =
    "<PerformanceWaypoint><Lat>1.0</Lat><LegCourse>90.0</LegCourse><LegDistance>60.0</LegDistance>"
    "<LegDuration>PT5H</LegDuration><LegDurationHours>5.0</LegDurationHours>"
    "<LegDynamics><Accelerations><Acceleration><Longitudinal><Advice><ArrayOfDouble><double>1.0"
    "</double><double>2.0</double></ArrayOfDouble></Advice><Value>0.5</Value></Longitudinal>"
    "<Position>3.0</Position></Acceleration></Accelerations><AdviceCourses><double>90.0</double>"
    "</AdviceCourses><DynamicStabilities><SurfAndBroach><Advice><ArrayOfBoolean><boolean>TRUE"
    "</boolean><boolean>FALSE</boolean></ArrayOfBoolean></Advice><Value>TRUE</Value>"
    "</SurfAndBroach></DynamicStabilities><EffectiveHeelAngles><EffectiveHeelAngle><Position>2.0"
    "</Position></EffectiveHeelAngle></EffectiveHeelAngles><GirderVerticalBendingMoments>"
    "<MaxMoment><Coordinate>0.0</Coordinate></MaxMoment><Moments><BendingMoment><Amplitude><Value>"
    "1.0</Value></Amplitude><Coordinate>4.0</Coordinate></BendingMoment></Moments>"
    "</GirderVerticalBendingMoments><LngTankSloshings><LngTankSloshing><TankId>T1</TankId>"
    "</LngTankSloshing></LngTankSloshings><RelativeMotions><GreenWater><Value>0.0</Value>"
    "</GreenWater></RelativeMotions><RigidBodyMotions><Roll><Value>7.0</Value></Roll>"
    "</RigidBodyMotions></LegDynamics>"
    "<LegIsSpeedOptimizable>TRUE</LegIsSpeedOptimizable><LegIsTrackOptimizable>FALSE"
    "</LegIsTrackOptimizable><LegPerformance><DORate>0.0</DORate>"
    "<EnergyConsumption>1.0</EnergyConsumption><FORate>30.5</FORate><GasRate>0.0</GasRate>"
    "<NBogRate>0.0</NBogRate><PropellerRPM>80.0</PropellerRPM><Speed>12.0</Speed></LegPerformance>"
    "<LegSpeedSetting>12.0</LegSpeedSetting><LegType>RL</LegType><LegWeather><AirPressure>1013.25"
    "</AirPressure><OceanCurrentDir>0.0</OceanCurrentDir><OceanCurrentSpeed>0.0</OceanCurrentSpeed>"
    "<Precipitation>0.0</Precipitation><SeaSurfaceTemperature>15.0</SeaSurfaceTemperature>"
    "<SwellDir>180.0</SwellDir><SwellHeight>1.5</SwellHeight><SwellMeanPeriod>8.0</SwellMeanPeriod>"
    "<TotalSignWaveHeight>2.0</TotalSignWaveHeight><WindDir>270.0</WindDir><WindSpeed>20.0"
    "</WindSpeed><WindWaveDir>270.0</WindWaveDir><WindWaveHeight>1.0</WindWaveHeight>"
    "<WindWaveMeanPeriod>5.0</WindWaveMeanPeriod></LegWeather><Lon>2.0</Lon>"
    "<StoppageDuration>2.0</StoppageDuration><Time>2026-12-17T10:00:00</Time>"
    "<WaypointType>User</WaypointType></PerformanceWaypoint>";

const RoundTrip kRoundTrips[] = {
    {kRoute, "route",
     "<route><ETD>2026-12-17T08:00:00</ETD><RouteId>R1</RouteId><RouteSpeedSetting>12.5"
     "</RouteSpeedSetting><Waypoints></Waypoints></route>",
     "<route><ETD>2026-12-17T08:00:00</ETD><RouteId>R1</RouteId><RouteSpeedSetting>12.5"
     "</RouteSpeedSetting></route>"},
    {kRoute, "route", "<route><ETD/><RouteId></RouteId><RouteSpeedSetting>0</RouteSpeedSetting></route>",
     "<route><ETD></ETD><RouteSpeedSetting>0.0</RouteSpeedSetting></route>"},
    {kWaypoint, "Waypoint", kWaypointText, nullptr},
    // Any order in, table order out; a latitude and a course of 0 are written.
    {kWaypoint, "Waypoint",
     "<Waypoint> <WaypointType>User</WaypointType><Time/><StoppageDuration>0</StoppageDuration>"
     "<Name>n</Name><Lon>0</Lon><LegType>RL</LegType><LegIsTrackOptimizable>true"
     "</LegIsTrackOptimizable><LegIsSpeedOptimizable>false</LegIsSpeedOptimizable><LegDistance>3"
     "</LegDistance><LegCourse>0</LegCourse><Lat>0</Lat></Waypoint>",
     "<Waypoint><Lat>0.0</Lat><LegCourse>0.0</LegCourse><LegDistance>3.0</LegDistance>"
     "<LegIsSpeedOptimizable>false</LegIsSpeedOptimizable><LegIsTrackOptimizable>true"
     "</LegIsTrackOptimizable><LegType>RL</LegType><Lon>0.0</Lon><Name>n</Name><StoppageDuration>"
     "0.0</StoppageDuration><Time></Time><WaypointType>User</WaypointType></Waypoint>"},
    {kNillable_Value, "Time", "<Time xsi:nil='true'/>", "<Time xsi:nil=\"true\"></Time>"},
    {kNillable_Value, "Time", "<Time xsi:nil=\"false\">12:00</Time>", "<Time>12:00</Time>"},
    {kNillable_Value, "Time", "<Time xsi:nil =\"true\">x</Time>", "<Time>x</Time>"},
    {kBasicLoadingCondition, "basicLoadingCondition",
     "<basicLoadingCondition><Trim>0</Trim><TPI>1</TPI><NoOfContainersInStack>0"
     "</NoOfContainersInStack><MeanDraught>9</MeanDraught><Lcg>2</Lcg><Displacement>50000"
     "</Displacement></basicLoadingCondition>",
     "<basicLoadingCondition><Displacement>50000.0</Displacement><Lcg>2.0</Lcg><MeanDraught>9.0"
     "</MeanDraught><TPI>1.0</TPI><Trim>0.0</Trim></basicLoadingCondition>"},
    {kTicket, "Ticket", "<Ticket/>", "<Ticket></Ticket>"},
    {kTicket, "Ticket",
     "<Ticket><Id>7</Id><Status><EstimatedSecsRemaining>30</EstimatedSecsRemaining><Status>Running"
     "</Status></Status></Ticket>",
     nullptr},
    {kOptimizerSettings, "optSettings", "<optSettings/>", "<optSettings></optSettings>"},
    {kOptimizerSettings, "optSettings",
     "<optSettings><Accuracy>High</Accuracy><Costs><DayCost>1.0</DayCost><EarlyArrivalCost>0.0"
     "</EarlyArrivalCost><GasCost>0.0</GasCost><HSDOCost>0.0</HSDOCost><HSFOCost>500.0</HSFOCost>"
     "<LSDOCost>0.0</LSDOCost><LSFOCost>0.0</LSFOCost><LateArrivalCost>9.0</LateArrivalCost></Costs>"
     "<GeographicSpread>Narrow</GeographicSpread><IsNaturalBoilOffFree>TRUE</IsNaturalBoilOffFree>"
     "<MaxSpeed>15.0</MaxSpeed><MaxWaveHeightConstraint>4.0</MaxWaveHeightConstraint><MinSpeed>8.0"
     "</MinSpeed><Priority>LowestTotalCost</Priority><TargetArrivalTime>2026-12-20T00:00:00"
     "</TargetArrivalTime></optSettings>",
     nullptr},
    {kExtendedLoadingCondition, "extendedLoadingCondition", "<extendedLoadingCondition/>",
     "<extendedLoadingCondition></extendedLoadingCondition>"},
    {kExtendedLoadingCondition, "extendedLoadingCondition",
     "<extendedLoadingCondition><GM>1.5</GM><LngTankFillLevels><LngTankFill><LngFillLevel>0.0"
     "</LngFillLevel><TankId>1</TankId></LngTankFill></LngTankFillLevels><Trim>0.5</Trim>"
     "<WeightDistribution><SectionWeight><R>0.0</R><RelWeight>1.0</RelWeight><VCG>2.0</VCG><X>3.0"
     "</X></SectionWeight></WeightDistribution></extendedLoadingCondition>",
     nullptr},
    {kVesselPosition, "VesselPosition",
     "<VesselPosition><X>0.0</X><Y>1.0</Y><Z>-2.0</Z></VesselPosition>", nullptr},
    {kDynStabCriteria, "syncRollCrit", "<syncRollCrit/>", "<syncRollCrit></syncRollCrit>"},
    {kDynStabCriteria, "broachCrit",
     "<broachCrit><WaveHeight>3.0</WaveHeight><WaveLength>0</WaveLength></broachCrit>",
     "<broachCrit><WaveHeight>3.0</WaveHeight></broachCrit>"},
    {kEvaluatedRoute, "evaluatedRoute", "<evaluatedRoute/>", "<evaluatedRoute></evaluatedRoute>"},
    {kEvaluatedRoute, "evaluatedRoute",
     "<evaluatedRoute><RouteId>x</RouteId><TotalDistance>0</TotalDistance><AverageSpeed/>"
     "</evaluatedRoute>",
     "<evaluatedRoute><RouteId>x</RouteId><TotalDistance>0.0</TotalDistance></evaluatedRoute>"},
    {kPerformanceWaypoint, "PerformanceWaypoint", kPerformanceWaypointText, nullptr},
    {kArrayOfDoubleType, "ArrayOfDouble", "<ArrayOfDouble/>", "<ArrayOfDouble></ArrayOfDouble>"},
    {kDynamics, "LegDynamics", "<LegDynamics/>", "<LegDynamics></LegDynamics>"},
    {kDoubleMetric, "Longitudinal", "<Longitudinal><Advice/><Value>0</Value></Longitudinal>",
     "<Longitudinal><Value>0.0</Value></Longitudinal>"},
    {kLegTypeEnum, "LegTypeEnum", "<LegTypeEnum> GC </LegTypeEnum>", "<LegTypeEnum>GC</LegTypeEnum>"},
    {kRequestTypeEnum, "RequestTypeEnum", "<RequestTypeEnum/>", "<RequestTypeEnum></RequestTypeEnum>"},
    {kboolean_element, "boolean", "<boolean>yes</boolean>", "<boolean>TRUE</boolean>"},
    {ksw_double, "double", "<double/>", "<double>0.0</double>"},
};

TEST(SWRoutingElements, ReadAndPrintBack) {
  for (const RoundTrip& r : kRoundTrips) {
    std::string error;
    auto e = ParseAs(r.classIndex, r.name, r.text, &error);
    ASSERT_TRUE(e) << r.text << "\n" << error;
    const std::string start = std::string("<") + r.name, end = std::string("</") + r.name + ">";
    const std::string printed = Printed(*e, start.c_str(), end.c_str());
    EXPECT_EQ(printed, r.printed ? r.printed : r.text);
    // What is printed reads back to the same print, and a deep copy prints alike.
    auto again = ParseAs(r.classIndex, r.name, printed, &error);
    ASSERT_TRUE(again) << printed << "\n" << error;
    EXPECT_EQ(Printed(*again, start.c_str(), end.c_str()), printed);
    std::unique_ptr<xmlBBase> copy(e->DeepClone(nullptr));
    ASSERT_TRUE(copy);
    EXPECT_EQ(Printed(*copy, start.c_str(), end.c_str()), printed);
    EXPECT_EQ(copy->classId, 7801 + r.classIndex);
  }
}

struct Refusal {
  int classIndex;
  const char* name;
  const char* text;
  const char* error;  // first line
};

const Refusal kRefusals[] = {
    {kRoute, "route", "<route/>", "Char expected: >"},
    {kWaypoint, "Waypoint", "<Waypoint/>", "Char expected: >"},
    {kRoute, "route", "<route><RouteSpeedSetting>1</RouteSpeedSetting></route>", "String expected: <ETD\n"},
    {kRoute, "route", "<route><ETD>x</ETD><Foo/><RouteSpeedSetting>1</RouteSpeedSetting></route>",
     "String expected: <RouteSpeedSetting\n"},
    {kRoute, "route", "<route><ETD>x</ETD><RouteSpeedSetting>1</RouteSpeedSetting><Foo/></route>",
     "String expected: </route>"},
    {kWaypoint, "Waypoint", "<Waypoint><LegType>RL</LegType><LegType>GC</LegType></Waypoint>",
     "Duplicate element in permutation: <LegType"},
    {kWaypoint, "Waypoint", "<Waypoint><LatX>1</LatX></Waypoint>", "White space expected after TAG"},
    {kWaypoint, "Waypoint", "<Waypoint><Lon>1</Lon></Waypoint>",
     "Missing mandatory element in permutation: <Lat [0]"},
    {kWaypoint, "Waypoint", "<Waypoint><LegIsSpeedOptimizable>TRUE</LegIsSpeedOptimizable></Waypoint>",
     "String expected: </LegIsSpeedOptimizable>"},
    {kNillable_Value, "Time", "<Time xsi:nil=\"true\" xsi:nil=\"true\"/>",
     "Duplicate attribute: xsi:nil"},
    {kNillable_Value, "Time", "<Time a=b/>", "Quote expected"},
    {kBasicLoadingCondition, "basicLoadingCondition",
     "<basicLoadingCondition><Lcg>1</Lcg></basicLoadingCondition>",
     "Missing mandatory element in permutation: <Displacement [0]"},
    {kSectionWeight, "SectionWeight", "<SectionWeight><X>1</X></SectionWeight>",
     "String expected: <R\n"},
    {kSectionWeight, "SectionWeight", "<SectionWeight><RelWeight>1</RelWeight></SectionWeight>",
     "White space expected after TAG"},
    {kOptimizerExplicitCosts, "Costs", "<Costs/>", "Char expected: >"},
    {kOptimizerSettings, "optSettings", "<optSettings><Priority>LowestX</Priority></optSettings>",
     "Other character expected (126)"},
    {kDoubleMetric, "Longitudinal", "<Longitudinal/>", "Char expected: >"},
    {kPerformance, "LegPerformance", "<LegPerformance></LegPerformance>",
     "Missing mandatory element in permutation: <DORate [0]"},
    {kWeather, "LegWeather", "<LegWeather><AirPressure>1</AirPressure><AirPressure>1</AirPressure>",
     "Duplicate element in permutation: <AirPressure"},
    {kWeather, "LegWeather", "<LegWeather/>", "Char expected: >"},
    {kCalculationStatusEnum, "CalculationStatusEnum",
     "<CalculationStatusEnum>CompletedWithFailure</CalculationStatusEnum>",
     "Other character expected (113)"},
    {kLegTypeEnum, "LegTypeEnum", "<LegTypeEnum>GX</LegTypeEnum>", "String expected: </LegTypeEnum>"},
    {kRoute, "route", "<route><ETD a=\"x", "Unexpected end of file"},
    {kRoute, "route", "<route><!-- x", "Unexpected end of file"},
};

TEST(SWRoutingElements, RefusedWithTheFirstError) {
  for (const Refusal& r : kRefusals) {
    std::string error;
    EXPECT_FALSE(ParseAs(r.classIndex, r.name, r.text, &error)) << r.text;
    EXPECT_TRUE(Says(error, r.error)) << r.text;
  }
}

TEST(SWRoutingElements, FactoryGivesEveryClassItsId) {
  for (int i = 0; i < kClassCount; ++i) {
    auto e = A().Factory().NewByIndex(i);
    ASSERT_TRUE(e) << i;
    EXPECT_EQ(e->classId, 7801 + i);
    EXPECT_FALSE(e->parent || e->firstChild || e->nextSibling || e->chain);
  }
  EXPECT_FALSE(A().Factory().NewByIndex(kClassCount));
  EXPECT_EQ(A().Factory().NewWeather()->classId, 7830);
  EXPECT_EQ(A().Factory().Newsw_double()->classId, 7841);
}

TEST(SWRoutingElements, PresentFlagsAndDeepCopyIntoATarget) {
  std::string error;
  auto w = ParseAs(kPerformanceWaypoint, "PerformanceWaypoint", kPerformanceWaypointText, &error);
  ASSERT_TRUE(w) << error;
  auto& pw = static_cast<PerformanceWaypoint&>(*w);
  ASSERT_TRUE(pw.LegWeather);
  EXPECT_EQ(pw.LegWeather->HasAirPressure, 1);
  EXPECT_DOUBLE_EQ(pw.LegWeather->AirPressure, 1013.25);
  EXPECT_EQ(pw.HasStoppageDuration, 1);
  EXPECT_EQ(pw.HasStoppageDurationHours, 0);
  EXPECT_EQ(pw.LegIsSpeedOptimizable, 1);
  EXPECT_EQ(pw.LegWeather->parent, w.get());

  // A target that holds waypoints keeps them and gets the copies appended.
  auto route = A().Factory().NewRoute();
  route->AddWaypoint(A().Factory().NewWaypoint());
  route->AddWaypoint(A().Factory().NewWaypoint());
  auto target = A().Factory().NewRoute();
  target->AddWaypoint(A().Factory().NewWaypoint());
  ASSERT_EQ(route->DeepClone(target.get()), target.get());
  EXPECT_EQ(target->WaypointCount(), 3u);
  EXPECT_NE(target->GetWaypoint(1), route->GetWaypoint(0));
}

TEST(SWRoutingElements, MandatoryValuesAreWrittenSoTheyReadBack) {
  // As the client fills a waypoint: no name, latitude and course 0, the
  // track flag "false"; and a performance waypoint whose flags are false.
  auto w = A().Factory().NewWaypoint();
  w->LegIsSpeedOptimizable = 2;
  w->LegIsTrackOptimizable = 1;
  w->LegType = 1;
  w->WaypointType = 1;
  w->Lon = 4;
  w->SetTime(A().Factory().NewNillable_Value());
  EXPECT_EQ(Printed(*w),
            "<Waypoint><Lat>0.0</Lat><LegCourse>0.0</LegCourse><LegDistance>0.0</LegDistance>"
            "<LegIsSpeedOptimizable>true</LegIsSpeedOptimizable><LegIsTrackOptimizable>false"
            "</LegIsTrackOptimizable><LegType>RL</LegType><Lon>4.0</Lon><Name></Name>"
            "<StoppageDuration>0.0</StoppageDuration><Time></Time><WaypointType>User</WaypointType>"
            "</Waypoint>");
  std::string error;
  auto back = ParseAs(kWaypoint, "Waypoint", Printed(*w), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_FALSE(static_cast<Waypoint&>(*back).Name);

  auto pw = A().Factory().NewPerformanceWaypoint();
  auto pwBack = ParseAs(kPerformanceWaypoint, "PerformanceWaypoint", Printed(*pw), &error);
  ASSERT_TRUE(pwBack) << error;
  EXPECT_EQ(Printed(*pwBack), Printed(*pw));
  auto weather = ParseAs(kWeather, "LegWeather", Printed(*A().Factory().NewWeather()), &error);
  ASSERT_TRUE(weather) << error;
  EXPECT_EQ(static_cast<Weather&>(*weather).HasWindSpeed, 1);
}

// ---------------------------------------------------------------------------
// Roots

TEST(SWRoutingRoots, RequestBuiltPrintedAndReadBack) {
  const auto& f = A().Factory();
  auto request = f.NewRequest();
  request->SetHeaderText("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n");
  request->SetXsiNamespace("http://www.w3.org/2001/XMLSchema-instance");
  request->SetRequestID("1B4E28BA-2FA1-11D2-883F-0016D3CCA427");
  request->requestType = 3;
  auto route = f.NewRoute();
  route->SetETD("2026-12-17T08:00:00");
  route->SetRouteId("Route <A> & 'B'");
  route->RouteSpeedSetting = 12.5;
  for (int i = 0; i < 3; ++i) {
    auto w = f.NewWaypoint();
    w->Lat = i == 0 ? 0.0 : 10.0 + i;  // latitude 0 must come back
    w->Lon = -5.25 * i;
    w->LegCourse = 0;
    w->LegDistance = 1.5 * i;
    w->LegIsSpeedOptimizable = 2;
    w->LegIsTrackOptimizable = 1;
    w->LegType = 2;
    w->WaypointType = i == 1 ? 4 : 1;
    w->StoppageDuration = i == 1 ? 0.5 : 0;
    w->SetName("WP" + std::to_string(i));
    auto t = f.NewNillable_Value();
    t->Nil = 1;
    w->SetTime(std::move(t));
    route->AddWaypoint(std::move(w));
  }
  request->SetRoute(std::move(route));
  auto settings = f.NewOptimizerSettings();
  settings->Priority = 1;
  settings->MinSpeed = 8;
  settings->MaxSpeed = 14;
  settings->SetTargetArrivalTime("2026-12-19T12:00:00");
  request->SetOptSettings(std::move(settings));
  auto blc = f.NewBasicLoadingCondition();
  blc->Displacement = 40000;
  blc->MeanDraught = 10;
  request->SetBasicLoadingCondition(std::move(blc));

  const std::string text = Printed(*request);
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Request xmlns:xsi=\"http", 0), 0u);
  Ctx c(text);
  auto back = A().AcceptRequest(c);
  ASSERT_TRUE(back) << c.message;
  EXPECT_EQ(back->header, request->header);
  EXPECT_EQ(back->xsiNamespace, request->xsiNamespace);
  EXPECT_EQ(back->requestID, request->requestID);
  EXPECT_EQ(back->requestType, 3);
  ASSERT_TRUE(back->route);
  EXPECT_EQ(back->route->RouteId, request->route->RouteId);
  EXPECT_EQ(back->route->ETD, request->route->ETD);
  EXPECT_EQ(back->route->RouteSpeedSetting, 12.5);
  ASSERT_EQ(back->route->WaypointCount(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const Waypoint& a = *request->route->GetWaypoint(i);
    const Waypoint& b = *back->route->GetWaypoint(i);
    EXPECT_EQ(a.Lat, b.Lat);
    EXPECT_EQ(a.Lon, b.Lon);
    EXPECT_EQ(a.LegCourse, b.LegCourse);
    EXPECT_EQ(a.LegDistance, b.LegDistance);
    EXPECT_EQ(a.LegIsSpeedOptimizable, b.LegIsSpeedOptimizable);
    EXPECT_EQ(a.LegIsTrackOptimizable, b.LegIsTrackOptimizable);
    EXPECT_EQ(a.LegType, b.LegType);
    EXPECT_EQ(a.WaypointType, b.WaypointType);
    EXPECT_EQ(a.StoppageDuration, b.StoppageDuration);
    EXPECT_EQ(a.Name, b.Name);
    ASSERT_TRUE(b.Time);
    EXPECT_EQ(b.Time->Nil, 1);
    EXPECT_FALSE(b.Time->Value);
  }
  ASSERT_TRUE(back->optSettings);
  EXPECT_EQ(back->optSettings->Priority, 1);
  EXPECT_EQ(back->optSettings->MinSpeed, 8);
  EXPECT_EQ(back->optSettings->TargetArrivalTime, request->optSettings->TargetArrivalTime);
  ASSERT_TRUE(back->basicLoadingCondition);
  EXPECT_EQ(back->basicLoadingCondition->Displacement, 40000);
  EXPECT_EQ(Printed(*back), text);
  std::unique_ptr<xmlBBase> copy(back->DeepClone(nullptr));
  EXPECT_EQ(Printed(*copy), text);
}

TEST(SWRoutingRoots, ResponseWithEvaluatedRoute) {
  const std::string text =
      std::string("<Response><responseID>r</responseID><requestID>q</requestID><requestType>"
                  "EvaluateRoute</requestType><status>CompletedWithSuccess</status><ticketID>"
                  "</ticketID><evaluatedRoute><RouteId>x</RouteId><Waypoints>") +
      kPerformanceWaypointText + kPerformanceWaypointText +
      "</Waypoints><TotalDistance>120.0</TotalDistance></evaluatedRoute></Response>";
  Ctx c("<?xml version=\"1.0\"?>\n" + text);
  auto r = A().AcceptResponse(c);
  ASSERT_TRUE(r) << c.message;
  EXPECT_EQ(r->status, 3);
  EXPECT_EQ(r->requestType, 1);
  EXPECT_FALSE(r->ticketID);
  ASSERT_TRUE(r->evaluatedRoute);
  EXPECT_EQ(r->evaluatedRoute->PerformanceWaypointCount(), 2u);
  EXPECT_EQ(r->evaluatedRoute->HasTotalDistance, 1);
  EXPECT_EQ(Printed(*r), text);  // no header kept
}

TEST(SWRoutingRoots, RootErrorsAndAcceptAny) {
  {
    Ctx c("<Request><requestID/>");
    EXPECT_FALSE(A().AcceptResponse(c));
    EXPECT_TRUE(Says(c.message, "String expected: <Response\n"));
  }
  {
    Ctx c("<Responses>");
    EXPECT_FALSE(A().AcceptResponse(c));
    EXPECT_TRUE(Says(c.message, "White space expected after TAG"));
  }
  {
    // A failure deep inside gives nothing back.
    Ctx c("<Response><responseID/><requestID/><requestType/><status/><ticketID/><evaluatedRoute>"
          "<Waypoints><PerformanceWaypoint><Lat>1</Lat></Waypoints></evaluatedRoute></Response>");
    EXPECT_FALSE(A().AcceptResponse(c));
    EXPECT_TRUE(c.errorFlag);
  }
  {
    Ctx c(" <RequestTypeEnum>OptimizeRoute</RequestTypeEnum>");
    auto e = A().AcceptAny(c);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->classId, 7839);
    EXPECT_EQ(static_cast<RequestTypeEnum&>(*e).value, 3);
  }
  {
    Ctx c("<!-- c -->\n<Request><requestID>a</requestID><requestType>EvaluateRoute</requestType>"
          "<route><ETD/><RouteSpeedSetting>1</RouteSpeedSetting></route></Request>");
    auto e = A().AcceptAny(c);
    ASSERT_TRUE(e) << c.message;
    EXPECT_EQ(static_cast<Request&>(*e).header, std::optional<std::string>("<!-- c -->\n"));
  }
  const std::pair<const char*, const char*> errors[] = {
      {"<X/>", "Other character expected (196)"},
      {"x", "Other character expected (197)"},
      {"<Rx", "Char expected: e"},
      {"<Rex", "Other character expected (188)"},
      {"<OptimizerX", "Other character expected (193)"},
      {"<Tickets/>", "Unexpected end of file"},  // "s" starts an attribute without "="
  };
  for (const auto& [text, message] : errors) {
    Ctx c(text);
    EXPECT_FALSE(A().AcceptAny(c)) << text;
    EXPECT_TRUE(Says(c.message, message)) << text;
  }
  const std::pair<const char*, int> roots[] = {
      {"<LegTypeEnum>RL</LegTypeEnum>", 7833},
      {"<WaypointTypeEnum>Opt</WaypointTypeEnum>", 7834},
      {"<CalculationStatusEnum>Idle</CalculationStatusEnum>", 7835},
      {"<OptimizerAccuracyEnum>Low</OptimizerAccuracyEnum>", 7836},
      {"<OptimizerGeographicSpreadEnum>Wide</OptimizerGeographicSpreadEnum>", 7837},
      {"<OptimizerPriorityEnum>ShortestSailingTime</OptimizerPriorityEnum>", 7838},
      {"<Ticket/>", 7805},
  };
  for (const auto& [text, id] : roots) {
    Ctx c(text);
    auto e = A().AcceptAny(c);
    ASSERT_TRUE(e) << text << c.message;
    EXPECT_EQ(e->classId, id);
  }
}


// The root documents as an optimizer or another program may write them: what
// is kept, what is dropped, and where reading stops.
TEST(SWRoutingRoots, EdgesOfTheRequestAndResponseDocuments) {
  const std::string route = "<route><ETD/><RouteSpeedSetting>1</RouteSpeedSetting></route>";
  const std::string head = "<requestID>a</requestID><requestType>EvaluateRoute</requestType>" + route;
  const struct {
    const char* what;
    std::string text;
    const char* error;           // the start of the refusal, or null when read
    const char* printedHas;      // a piece of the print of what was read
    const char* printedLacks;    // a piece it must not hold
  } requests[] = {
      {"declaration, line break and comment kept as header",
       "<?xml version=\"1.0\"?>\n<!-- c -->\n<Request>" + head + "</Request>", nullptr,
       "<?xml version=\"1.0\"?>\n<!-- c -->\n<Request><requestID>", nullptr},
      {"xsi with blanks round the equals sign is dropped",
       "<Request xmlns:xsi = \"u\">" + head + "</Request>", nullptr, "<Request><requestID>", "xmlns"},
      {"a second xsi", "<Request xmlns:xsi=\"u\" xmlns:xsi=\"v\">" + head + "</Request>",
       "Duplicate attribute: xmlns:xsi", nullptr, nullptr},
      {"another attribute is dropped", "<Request xmlns:xsd=\"d\" xmlns:xsi=\"v\">" + head + "</Request>",
       nullptr, "<Request xmlns:xsi=\"v\"><requestID>", "xsd"},
      {"empty requestID",
       "<Request><requestID/><requestType>EvaluateRoute</requestType>" + route + "</Request>", nullptr,
       "<requestID></requestID>", nullptr},
      {"escaped requestID",
       "<Request><requestID>a&lt;b&amp;c</requestID><requestType>EvaluateRoute</requestType>" + route +
           "</Request>",
       nullptr, "<requestID>a&lt;b&amp;c</requestID>", nullptr},
      {"empty requestType", "<Request><requestID>a</requestID><requestType/>" + route + "</Request>",
       nullptr, "<requestType></requestType>", nullptr},
      // A word that starts like no keyword reads as 0 and consumes nothing,
      // so the end tag is not where it is due.
      {"no RequestType keyword",
       "<Request><requestID>a</requestID><requestType>Bogus</requestType>" + route + "</Request>",
       "String expected: </requestType>", nullptr, nullptr},
      {"out of order",
       "<Request><requestType>EvaluateRoute</requestType><requestID>a</requestID>" + route + "</Request>",
       "String expected: <requestID", nullptr, nullptr},
      {"empty evalPoints", "<Request>" + head + "<evalPoints/></Request>", nullptr, "</route></Request>",
       "evalPoints"},
      {"evalPoints without items", "<Request>" + head + "<evalPoints></evalPoints></Request>", nullptr,
       "</route></Request>", "evalPoints"},
      {"two positions in their order",
       "<Request>" + head +
           "<evalPoints><VesselPosition><X>1</X><Y>0</Y><Z>0</Z></VesselPosition><VesselPosition>"
           "<X>2</X><Y>0</Y><Z>0</Z></VesselPosition></evalPoints></Request>",
       nullptr,
       "<evalPoints><VesselPosition><X>1.0</X><Y>0.0</Y><Z>0.0</Z></VesselPosition><VesselPosition>"
       "<X>2.0</X><Y>0.0</Y><Z>0.0</Z></VesselPosition></evalPoints></Request>",
       "DynStab"},
      {"criteria under their own names",
       "<Request>" + head + "<broachCrit/><syncRollCrit/></Request>", nullptr,
       "<broachCrit></broachCrit><syncRollCrit></syncRollCrit></Request>", "DynStabCriteria"},
      {"empty-element root", "<Request/>", "Char expected: >", nullptr, nullptr},
      {"an element after optSettings", "<Request>" + head + "<optSettings/><extra/></Request>",
       "String expected: </Request>", nullptr, nullptr},
  };
  for (const auto& r : requests) {
    SCOPED_TRACE(r.what);
    Ctx c(r.text);
    auto request = A().AcceptRequest(c);
    if (r.error) {
      EXPECT_FALSE(request);
      EXPECT_TRUE(Says(c.message, r.error));
      continue;
    }
    ASSERT_TRUE(request) << c.message;
    const std::string printed = Printed(*request);
    EXPECT_NE(printed.find(r.printedHas), std::string::npos) << printed;
    if (r.printedLacks) EXPECT_EQ(printed.find(r.printedLacks), std::string::npos) << printed;
    // What was printed reads back as the same document.
    Ctx again(printed);
    auto back = A().AcceptRequest(again);
    ASSERT_TRUE(back) << again.message;
    EXPECT_EQ(Printed(*back), printed);
  }
  {
    Ctx c("<Request>" + head + "</Request>");
    auto request = A().AcceptRequest(c);
    ASSERT_TRUE(request) << c.message;
    EXPECT_FALSE(request->header);
    EXPECT_EQ(request->VesselPositionCount(), 0u);
  }
  {
    Ctx c("<Request><requestID>a&lt;b&amp;c</requestID><requestType/>" + route + "</Request>");
    auto request = A().AcceptRequest(c);
    ASSERT_TRUE(request) << c.message;
    EXPECT_EQ(request->requestID, std::optional<std::string>("a<b&c"));
    EXPECT_EQ(request->requestType, 0);
  }
  // A response keeps no attribute and no error message it was not given.
  const std::string response =
      "<responseID>r</responseID><requestID>q</requestID><requestType>EvaluateRoute</requestType>"
      "<status>Idle</status><ticketID>t</ticketID>";
  for (const std::string& text :
       {"<Response xmlns:xsi=\"u\">" + response + "</Response>",
        "<Response>" + response + "<errorMessage></errorMessage></Response>"}) {
    SCOPED_TRACE(text);
    Ctx c(text);
    auto r = A().AcceptResponse(c);
    ASSERT_TRUE(r) << c.message;
    EXPECT_FALSE(r->errorMessage);
    EXPECT_EQ(Printed(*r), "<Response>" + response + "</Response>");
  }
}

// ---------------------------------------------------------------------------
// The result and request elements' edge cases: what an optimizer may send
// and what we send it, read and printed back.

const RoundTrip kEdgeRoundTrips[] = {
    // Evaluation points, stability criteria, ticket.
    {kVesselPosition, "VesselPosition", "<VesselPosition><X>0</X><Y>0</Y><Z>0</Z></VesselPosition>",
     "<VesselPosition><X>0.0</X><Y>0.0</Y><Z>0.0</Z></VesselPosition>"},
    {kDynStabCriteria, "syncRollCrit", "<syncRollCrit />", "<syncRollCrit></syncRollCrit>"},
    {kTicket, "Ticket", "<Ticket></Ticket>", nullptr},
    {kTicketStatus, "Status",
     "<Status><EstimatedSecsRemaining>-5</EstimatedSecsRemaining><Status>Idle</Status></Status>",
     nullptr},
    {kTicketStatus, "Status",
     "<Status><EstimatedSecsRemaining>+7</EstimatedSecsRemaining><Status>Running</Status></Status>",
     "<Status><EstimatedSecsRemaining>7</EstimatedSecsRemaining><Status>Running</Status></Status>"},
    {kTicketStatus, "Status",
     "<Status><EstimatedSecsRemaining>0</EstimatedSecsRemaining><Status></Status></Status>", nullptr},
    {kTicket, "Ticket", "<Ticket><Id> a &amp; b </Id></Ticket>", nullptr},
    // Evaluated route: totals of 0 are kept by their flags, empty ones are not.
    {kEvaluatedRoute, "evaluatedRoute",
     "<evaluatedRoute><RouteId>A&amp;B</RouteId><Waypoints></Waypoints><TotalDistance>0"
     "</TotalDistance><AverageSpeed/></evaluatedRoute>",
     "<evaluatedRoute><RouteId>A&amp;B</RouteId><TotalDistance>0.0</TotalDistance></evaluatedRoute>"},
    // Leg dynamics: empty forms, a wrapper of plain doubles, an empty wrapper.
    {kDynamics, "LegDynamics",
     "<LegDynamics><Accelerations></Accelerations><AdviceCourses><double>90</double><double>180"
     "</double><double>270</double></AdviceCourses></LegDynamics>",
     "<LegDynamics><AdviceCourses><double>90.0</double><double>180.0</double><double>270.0</double>"
     "</AdviceCourses></LegDynamics>"},
    {kAcceleration, "Acceleration", "<Acceleration><Position>0</Position></Acceleration>",
     "<Acceleration><Position>0.0</Position></Acceleration>"},
    // Metrics: an advice grid of two rows, an empty advice wrapper, an empty row.
    {kDoubleMetric, "Longitudinal",
     "<Longitudinal><Advice><ArrayOfDouble><double>1</double><double>2</double><double/>"
     "</ArrayOfDouble><ArrayOfDouble><double>4</double><double>5</double></ArrayOfDouble></Advice>"
     "<Value>0</Value></Longitudinal>",
     "<Longitudinal><Advice><ArrayOfDouble><double>1.0</double><double>2.0</double><double>0.0"
     "</double></ArrayOfDouble><ArrayOfDouble><double>4.0</double><double>5.0</double>"
     "</ArrayOfDouble></Advice><Value>0.0</Value></Longitudinal>"},
    {kDoubleMetric, "Heave", "<Heave><Advice></Advice><Value>1</Value></Heave>",
     "<Heave><Value>1.0</Value></Heave>"},
    {kDoubleMetric, "Heave", "<Heave><Advice/><Value>1</Value></Heave>", "<Heave><Value>1.0</Value></Heave>"},
    {kArrayOfDoubleType, "ArrayOfDouble", "<ArrayOfDouble></ArrayOfDouble>", nullptr},
    // Stability, heel, hull loads.
    {kDynamicStability, "DynamicStabilities", "<DynamicStabilities/>",
     "<DynamicStabilities></DynamicStabilities>"},
    {kBoolMetric, "SyncRolling", "<SyncRolling><Value>true</Value></SyncRolling>",
     "<SyncRolling><Value>TRUE</Value></SyncRolling>"},
    {kBoolMetric, "SyncRolling",
     "<SyncRolling><Advice><ArrayOfBoolean><boolean>1</boolean><boolean>false</boolean><boolean>"
     "TRUE</boolean></ArrayOfBoolean><ArrayOfBoolean><boolean>0</boolean><boolean>true</boolean>"
     "</ArrayOfBoolean></Advice><Value>false</Value></SyncRolling>",
     "<SyncRolling><Advice><ArrayOfBoolean><boolean>TRUE</boolean><boolean>FALSE</boolean><boolean>"
     "TRUE</boolean></ArrayOfBoolean><ArrayOfBoolean><boolean>FALSE</boolean><boolean>TRUE</boolean>"
     "</ArrayOfBoolean></Advice><Value>FALSE</Value></SyncRolling>"},
    {kBoolMetric, "SurfAndBroach", "<SurfAndBroach><Advice/><Value>1</Value></SurfAndBroach>",
     "<SurfAndBroach><Value>TRUE</Value></SurfAndBroach>"},
    {kArrayOfBooleanType, "ArrayOfBoolean", "<ArrayOfBoolean/>", "<ArrayOfBoolean></ArrayOfBoolean>"},
    {kEffectiveHeelAngle, "EffectiveHeelAngle",
     "<EffectiveHeelAngle><Position>2</Position></EffectiveHeelAngle>",
     "<EffectiveHeelAngle><Position>2.0</Position></EffectiveHeelAngle>"},
    // Sloshing and performance.
    {kLngTankSloshing, "LngTankSloshing", "<LngTankSloshing><TankId></TankId></LngTankSloshing>",
     "<LngTankSloshing></LngTankSloshing>"},
    {kLngTankSloshing, "LngTankSloshing", "<LngTankSloshing><TankId/></LngTankSloshing>",
     "<LngTankSloshing></LngTankSloshing>"},
    {kLngTankSloshing, "LngTankSloshing", "<LngTankSloshing><TankId>T&amp;1</TankId></LngTankSloshing>",
     nullptr},
    {kPerformance, "LegPerformance",
     "<LegPerformance><Speed>12</Speed><PropellerRPM>80</PropellerRPM><NBogRate>0</NBogRate>"
     "<GasRate/><FORate>30</FORate><EnergyConsumption>1</EnergyConsumption><DORate>0</DORate>"
     "</LegPerformance>",
     "<LegPerformance><DORate>0.0</DORate><EnergyConsumption>1.0</EnergyConsumption><FORate>30.0"
     "</FORate><GasRate>0.0</GasRate><NBogRate>0.0</NBogRate><PropellerRPM>80.0</PropellerRPM>"
     "<Speed>12.0</Speed></LegPerformance>"},
};

TEST(SWRoutingEdges, ReadAndPrintBack) {
  for (const RoundTrip& r : kEdgeRoundTrips) {
    std::string error;
    auto e = ParseAs(r.classIndex, r.name, r.text, &error);
    ASSERT_TRUE(e) << r.text << "\n" << error;
    const std::string start = std::string("<") + r.name, end = std::string("</") + r.name + ">";
    const std::string printed = Printed(*e, start.c_str(), end.c_str());
    EXPECT_EQ(printed, r.printed ? r.printed : r.text);
    auto again = ParseAs(r.classIndex, r.name, printed, &error);
    ASSERT_TRUE(again) << printed << "\n" << error;
    EXPECT_EQ(Printed(*again, start.c_str(), end.c_str()), printed);
  }
}

const Refusal kEdgeRefusals[] = {
    {kVesselPosition, "VesselPosition", "<VesselPosition><Y>1</Y><X>1</X><Z>1</Z></VesselPosition>",
     "String expected: <X\n"},
    {kVesselPosition, "VesselPosition", "<VesselPosition/>", "Char expected: >"},
    {kDynStabCriteria, "broachCrit", "<broachCrit><WaveHeight>1</WaveHeight></syncRollCrit>",
     "String expected: </broachCrit>"},
    {kTicket, "Ticket",
     "<Ticket><Status><EstimatedSecsRemaining>1</EstimatedSecsRemaining><Status>Idle</Status>"
     "</Status><Id>1</Id></Ticket>",
     "String expected: </Ticket>"},
    {kTicket, "Ticket", "<Ticket><Status/></Ticket>", "Char expected: >"},
    {kTicketStatus, "Status",
     "<Status><EstimatedSecsRemaining>1</EstimatedSecsRemaining><Status>CompletedWithFailure</Status>"
     "</Status>",
     "Other character expected (113)"},
    {kTicketStatus, "Status", "<Status><Status>Idle</Status></Status>",
     "String expected: <EstimatedSecsRemaining\n"},
    {kPerformanceWaypoint, "PerformanceWaypoint",
     "<PerformanceWaypoint><LegCourse>1</LegCourse><LegCourse>1</LegCourse></PerformanceWaypoint>",
     "Duplicate element in permutation: <LegCourse"},
    {kPerformanceWaypoint, "PerformanceWaypoint",
     "<PerformanceWaypoint><LegDurationX>1</LegDurationX></PerformanceWaypoint>",
     "Duplicate element in permutation: <LegDuration"},
    {kPerformanceWaypoint, "PerformanceWaypoint",
     "<PerformanceWaypoint><Latitude>1</Latitude></PerformanceWaypoint>",
     "White space expected after TAG"},
    {kPerformanceWaypoint, "PerformanceWaypoint",
     "<PerformanceWaypoint><Lon>1</Lon></PerformanceWaypoint>",
     "Missing mandatory element in permutation: <Lat [0]"},
    {kPerformanceWaypoint, "PerformanceWaypoint", "<PerformanceWaypoint/>", "Char expected: >"},
    {kEvaluatedRoute, "evaluatedRoute",
     "<evaluatedRoute><TotalDistance>1</TotalDistance><RouteId>x</RouteId></evaluatedRoute>",
     "String expected: </evaluatedRoute>"},
    {kEvaluatedRoute, "evaluatedRoute", "<evaluatedRoute><Waypoints></Waypoint></evaluatedRoute>",
     "String expected: </Waypoints>"},
    {kDynamics, "LegDynamics",
     "<LegDynamics><RigidBodyMotions/><Accelerations></Accelerations></LegDynamics>",
     "String expected: </LegDynamics>"},
    {kAcceleration, "Acceleration", "<Acceleration><Vertical><Value>1</Value></Vertical></Acceleration>",
     "String expected: <Position\n"},
    {kDoubleMetric, "Longitudinal", "<Longitudinal><Value>1</Value></Transverse>",
     "String expected: </Longitudinal>"},
    {kDoubleMetric, "Longitudinal", "<Longitudinal><ValueX>1</ValueX></Longitudinal>",
     "White space expected after TAG"},
    {kDoubleMetric, "Longitudinal", "<Longitudinal><Value>x</Value></Longitudinal>",
     "String expected: </Value>"},
    {kBoolMetric, "SurfAndBroach", "<SurfAndBroach/>", "Char expected: >"},
    {kGirderBendingMoment, "GirderVerticalBendingMoments",
     "<GirderVerticalBendingMoments><MaxMoment><Coordinate>1</Coordinate></BendingMoment>",
     "String expected: </MaxMoment>"},
    {kDynamicStability, "DynamicStabilities",
     "<DynamicStabilities><SyncRolling><Value>1</Value></SyncRolling><LossOfStabIndex><Value>1"
     "</Value></LossOfStabIndex></DynamicStabilities>",
     "String expected: </DynamicStabilities>"},
    {kPerformance, "LegPerformance", "<LegPerformance><Speed>1</Speed><Speed>1</Speed></LegPerformance>",
     "Duplicate element in permutation: <Speed"},
    {kPerformance, "LegPerformance",
     "<LegPerformance><DORate>0</DORate><EnergyConsumption>0</EnergyConsumption><GasRate>0</GasRate>"
     "<NBogRate>0</NBogRate><PropellerRPM>0</PropellerRPM></LegPerformance>",
     "Missing mandatory element in permutation: <FORate [0]"},
    {kPerformance, "LegPerformance", "<LegPerformance/>", "Char expected: >"},
    {kPerformance, "LegPerformance", "<LegPerformance><SpeedMax>1</SpeedMax></LegPerformance>",
     "White space expected after TAG"},
    {kBodyMotion, "RigidBodyMotions",
     "<RigidBodyMotions><Yaw><Value>1</Value></Yaw><Heave><Value>1</Value></Heave></RigidBodyMotions>",
     "String expected: </RigidBodyMotions>"},
    // Cut off inside a text, a CDATA section or a value: never read past the end.
    {kTicket, "Ticket", "<Ticket><Id>abc", "Unexpected end of file"},
    {kTicket, "Ticket", "<Ticket><Id><![CDATA[abc", "Unexpected end of file"},
    {kEvaluatedRoute, "evaluatedRoute", "<evaluatedRoute><RouteId>a&amp", "String expected: p;"},
    {kEvaluatedRoute, "evaluatedRoute", "<evaluatedRoute><TotalDistance>12", "Unexpected end of file"},
    {kPerformanceWaypoint, "PerformanceWaypoint", "<PerformanceWaypoint><Lat", "Unexpected end of file"},
};

TEST(SWRoutingEdges, RefusedWithTheFirstError) {
  for (const Refusal& r : kEdgeRefusals) {
    std::string error;
    EXPECT_FALSE(ParseAs(r.classIndex, r.name, r.text, &error)) << r.text;
    EXPECT_TRUE(Says(error, r.error)) << r.text;
  }
}

TEST(SWRoutingEdges, ValuesAndFlagsAsRead) {
  std::string error;
  {
    auto t = ParseAs(kTicketStatus, "Status",
                     "<Status><EstimatedSecsRemaining>-5</EstimatedSecsRemaining><Status>Running"
                     "</Status></Status>",
                     &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(static_cast<TicketStatus&>(*t).EstimatedSecsRemaining, -5);
    EXPECT_EQ(static_cast<TicketStatus&>(*t).Status, 2);
    EXPECT_EQ(Printed(*A().Factory().NewTicketStatus()),
              "<Status><EstimatedSecsRemaining>0</EstimatedSecsRemaining><Status></Status></Status>");
  }
  {
    // A ticket's copy owns its own status and id.
    auto t = ParseAs(kTicket, "Ticket",
                     "<Ticket><Id>7</Id><Status><EstimatedSecsRemaining>3</EstimatedSecsRemaining>"
                     "<Status>Idle</Status></Status></Ticket>",
                     &error);
    ASSERT_TRUE(t) << error;
    std::unique_ptr<xmlBBase> copy(t->DeepClone(nullptr));
    auto& c = static_cast<Ticket&>(*copy);
    ASSERT_TRUE(c.Status);
    EXPECT_NE(c.Status.get(), static_cast<Ticket&>(*t).Status.get());
    const std::string printed = Printed(*t);
    t.reset();
    EXPECT_EQ(Printed(c), printed);
  }
  {
    // Empty forms: a mandatory Time present but absent, a stoppage flag unset.
    auto w = ParseAs(kPerformanceWaypoint, "PerformanceWaypoint",
                     "<PerformanceWaypoint><WaypointType>User</WaypointType><Time/><StoppageDuration/>"
                     "<StoppageDurationHours>0</StoppageDurationHours><Lon>1</Lon><LegType>GC</LegType>"
                     "<LegSpeedSetting>1</LegSpeedSetting><LegPowerSetting>0</LegPowerSetting>"
                     "<LegIsTrackOptimizable>0</LegIsTrackOptimizable><LegIsSpeedOptimizable>1"
                     "</LegIsSpeedOptimizable><LegDurationHours>1</LegDurationHours><LegDistance>1"
                     "</LegDistance><LegCourse>1</LegCourse><Lat>0</Lat></PerformanceWaypoint>",
                     &error);
    ASSERT_TRUE(w) << error;
    auto& pw = static_cast<PerformanceWaypoint&>(*w);
    EXPECT_FALSE(pw.Time);
    EXPECT_EQ(pw.HasStoppageDuration, 0);
    EXPECT_EQ(pw.HasStoppageDurationHours, 1);
    EXPECT_EQ(pw.LegIsSpeedOptimizable, 1);
    EXPECT_EQ(pw.LegIsTrackOptimizable, 0);
    EXPECT_EQ(pw.LegType, 2);
    const std::string printed = Printed(pw);
    EXPECT_EQ(printed.find("LegPowerSetting"), std::string::npos);
    EXPECT_EQ(printed.find("StoppageDuration"), std::string::npos);
    EXPECT_NE(printed.find("<LegIsSpeedOptimizable>TRUE</LegIsSpeedOptimizable>"), std::string::npos);
    EXPECT_TRUE(ParseAs(kPerformanceWaypoint, "PerformanceWaypoint", printed, &error)) << error;
  }
  {
    auto r = ParseAs(kEvaluatedRoute, "evaluatedRoute", "<evaluatedRoute/>", &error);
    ASSERT_TRUE(r) << error;
    auto& er = static_cast<EvaluatedRoute&>(*r);
    EXPECT_EQ(er.PerformanceWaypointCount(), 0u);
    EXPECT_EQ(er.GetPerformanceWaypoint(0), nullptr);
    EXPECT_FALSE(er.RouteId);
  }
}


// What the request side sends: loading conditions, settings and costs.
const RoundTrip kRequestEdgeRoundTrips[] = {
    {kBasicLoadingCondition, "basicLoadingCondition",
     "<basicLoadingCondition><Trim>1</Trim><TPI>2</TPI><NoOfContainersInStack/><MeanDraught>3"
     "</MeanDraught><Lcg>4</Lcg><Displacement>5</Displacement></basicLoadingCondition>",
     "<basicLoadingCondition><Displacement>5.0</Displacement><Lcg>4.0</Lcg><MeanDraught>3.0"
     "</MeanDraught><TPI>2.0</TPI><Trim>1.0</Trim></basicLoadingCondition>"},
    {kExtendedLoadingCondition, "extendedLoadingCondition",
     "<extendedLoadingCondition><LngTankFillLevels/><WeightDistribution></WeightDistribution>"
     "</extendedLoadingCondition>",
     "<extendedLoadingCondition></extendedLoadingCondition>"},
    {kLngTankFill, "LngTankFill", "<LngTankFill><LngFillLevel>0</LngFillLevel><TankId>A&amp;B</TankId>"
     "</LngTankFill>",
     "<LngTankFill><LngFillLevel>0.0</LngFillLevel><TankId>A&amp;B</TankId></LngTankFill>"},
    {kSectionWeight, "SectionWeight", "<SectionWeight><R>0</R><RelWeight>0</RelWeight><VCG>0</VCG>"
     "<X>0</X></SectionWeight>",
     "<SectionWeight><R>0.0</R><RelWeight>0.0</RelWeight><VCG>0.0</VCG><X>0.0</X></SectionWeight>"},
    {kOptimizerSettings, "optSettings",
     "<optSettings><Accuracy>Low</Accuracy><IsNaturalBoilOffFree>false</IsNaturalBoilOffFree>"
     "<MaxSpeed>14.5</MaxSpeed><MinSpeed>0</MinSpeed><TargetArrivalTime> 2026-12-20T00:00:00"
     "</TargetArrivalTime></optSettings>",
     "<optSettings><Accuracy>Low</Accuracy><MaxSpeed>14.5</MaxSpeed><TargetArrivalTime>"
     " 2026-12-20T00:00:00</TargetArrivalTime></optSettings>"},
    {kOptimizerSettings, "optSettings",
     "<optSettings><IsNaturalBoilOffFree>1</IsNaturalBoilOffFree><TargetArrivalTime>"
     "</TargetArrivalTime></optSettings>",
     "<optSettings><IsNaturalBoilOffFree>TRUE</IsNaturalBoilOffFree></optSettings>"},
    {kOptimizerExplicitCosts, "Costs",
     "<Costs><DayCost>0</DayCost><EarlyArrivalCost>0</EarlyArrivalCost><GasCost>0</GasCost><HSDOCost>"
     "0</HSDOCost><HSFOCost>0</HSFOCost><LSDOCost>0</LSDOCost><LSFOCost>0</LSFOCost><LateArrivalCost>"
     "0</LateArrivalCost></Costs>",
     "<Costs><DayCost>0.0</DayCost><EarlyArrivalCost>0.0</EarlyArrivalCost><GasCost>0.0</GasCost>"
     "<HSDOCost>0.0</HSDOCost><HSFOCost>0.0</HSFOCost><LSDOCost>0.0</LSDOCost><LSFOCost>0.0</LSFOCost>"
     "<LateArrivalCost>0.0</LateArrivalCost></Costs>"},
    {kRoute, "route", "<route><ETD></ETD><RouteId/><RouteSpeedSetting>12.5</RouteSpeedSetting>"
     "<Waypoints/></route>",
     "<route><ETD></ETD><RouteSpeedSetting>12.5</RouteSpeedSetting></route>"},
    {kNillable_Value, "Time", "<Time xsi:nil='true'/>", "<Time xsi:nil=\"true\"></Time>"},
};

TEST(SWRoutingEdges, RequestPartsReadAndPrintBack) {
  for (const RoundTrip& r : kRequestEdgeRoundTrips) {
    std::string error;
    auto e = ParseAs(r.classIndex, r.name, r.text, &error);
    ASSERT_TRUE(e) << r.text << "\n" << error;
    const std::string start = std::string("<") + r.name, end = std::string("</") + r.name + ">";
    const std::string printed = Printed(*e, start.c_str(), end.c_str());
    EXPECT_EQ(printed, r.printed ? r.printed : r.text);
    auto again = ParseAs(r.classIndex, r.name, printed, &error);
    ASSERT_TRUE(again) << printed << "\n" << error;
    EXPECT_EQ(Printed(*again, start.c_str(), end.c_str()), printed);
  }
  auto settings = A().Factory().NewOptimizerSettings();
  settings->Accuracy = 4;
  EXPECT_EQ(Printed(*settings), "<optSettings><Accuracy></Accuracy></optSettings>");
}

const Refusal kRequestEdgeRefusals[] = {
    {kBasicLoadingCondition, "basicLoadingCondition",
     "<basicLoadingCondition><Displacement>1</Displacement><MeanDraught>1</MeanDraught><Trim>1</Trim>"
     "</basicLoadingCondition>",
     "Missing mandatory element in permutation: <Lcg [0]"},
    {kBasicLoadingCondition, "basicLoadingCondition",
     "<basicLoadingCondition><NoOfContainersInStack/><NoOfContainersInStack>1</NoOfContainersInStack>",
     "Duplicate element in permutation: <NoOfContainersInStack"},
    {kBasicLoadingCondition, "basicLoadingCondition",
     "<basicLoadingCondition><NoOfContainersInStacks>1</NoOfContainersInStacks>",
     "Duplicate element in permutation: <NoOfContainersInStack"},
    {kBasicLoadingCondition, "basicLoadingCondition",
     "<basicLoadingCondition><Displacements>1</Displacements>", "White space expected after TAG"},
    {kBasicLoadingCondition, "basicLoadingCondition", "<basicLoadingCondition/>", "Char expected: >"},
    {kExtendedLoadingCondition, "extendedLoadingCondition",
     "<extendedLoadingCondition><WeightDistribution><LngTankFill><LngFillLevel>1</LngFillLevel>"
     "</LngTankFill></WeightDistribution></extendedLoadingCondition>",
     "String expected: </WeightDistribution>"},
    {kSectionWeight, "SectionWeight", "<SectionWeight><VCG>1</VCG></SectionWeight>", "String expected: <R\n"},
    {kOptimizerSettings, "optSettings",
     "<optSettings><Priority>LowestTotalCost</Priority><Accuracy>Low</Accuracy></optSettings>",
     "String expected: </optSettings>"},
    {kOptimizerExplicitCosts, "Costs",
     "<Costs><DayCost>0</DayCost><EarlyArrivalCost>0</EarlyArrivalCost><GasCost>0</GasCost><HSDOCost>"
     "0</HSDOCost><HSFOCost>0</HSFOCost><LSDOCost>0</LSDOCost><LateArrivalCost>0</LateArrivalCost>"
     "<LSFOCost>0</LSFOCost></Costs>",
     "String expected: <LSFOCost\n"},
    {kWaypoint, "Waypoint", "<Waypoint><LegIsSpeedOptimizable>TRUE</LegIsSpeedOptimizable>",
     "String expected: </LegIsSpeedOptimizable>"},
    {kNillable_Value, "Time", "<Time xsi:nil='true' xsi:nil='true'/>", "Duplicate attribute: xsi:nil"},
};

TEST(SWRoutingEdges, RequestPartsRefusedWithTheFirstError) {
  for (const Refusal& r : kRequestEdgeRefusals) {
    std::string error;
    EXPECT_FALSE(ParseAs(r.classIndex, r.name, r.text, &error)) << r.text;
    EXPECT_TRUE(Says(error, r.error)) << r.text << "\n" << error;
  }
}


// Copies of result trees share nothing with what they were copied from:
// the source is destroyed before the copy is printed.
TEST(SWRoutingEdges, DeepCopiesOwnTheirTrees) {
  std::string error;
  {
    const std::string text = std::string("<evaluatedRoute><RouteId>R</RouteId><Waypoints>") +
                             kPerformanceWaypointText + kPerformanceWaypointText +
                             kPerformanceWaypointText +
                             "</Waypoints><TotalDistance>0</TotalDistance><AverageSpeed>11.5"
                             "</AverageSpeed></evaluatedRoute>";
    auto r = ParseAs(kEvaluatedRoute, "evaluatedRoute", text, &error);
    ASSERT_TRUE(r) << error;
    std::unique_ptr<xmlBBase> copy(r->DeepClone(nullptr));
    auto& from = static_cast<EvaluatedRoute&>(*r);
    auto& to = static_cast<EvaluatedRoute&>(*copy);
    ASSERT_EQ(to.PerformanceWaypointCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      const PerformanceWaypoint* a = from.GetPerformanceWaypoint(i);
      const PerformanceWaypoint* b = to.GetPerformanceWaypoint(i);
      EXPECT_NE(a, b);
      ASSERT_TRUE(b->LegPerformance && b->LegWeather);
      EXPECT_NE(a->LegPerformance.get(), b->LegPerformance.get());
      EXPECT_NE(a->LegWeather.get(), b->LegWeather.get());
      EXPECT_EQ(b->parent, copy.get());
    }
    EXPECT_EQ(to.HasTotalDistance, 1);
    EXPECT_EQ(to.HasAverageSpeed, 1);
    EXPECT_EQ(to.HasTotalFuelConsumptionFO, 0);
    r.reset();
    EXPECT_EQ(Printed(to), text.substr(0, text.find("<TotalDistance>")) +
                               "<TotalDistance>0.0</TotalDistance><AverageSpeed>11.5</AverageSpeed>"
                               "</evaluatedRoute>");
  }
  {
    const std::string text =
        "<Roll><Advice><ArrayOfDouble><double>1.0</double><double>2.0</double><double>3.0</double>"
        "</ArrayOfDouble><ArrayOfDouble><double>4.0</double><double>5.0</double></ArrayOfDouble>"
        "</Advice><Value>6.0</Value></Roll>";
    auto m = ParseAs(kDoubleMetric, "Roll", text, &error);
    ASSERT_TRUE(m) << error;
    std::unique_ptr<xmlBBase> copy(m->DeepClone(nullptr));
    auto& to = static_cast<DoubleMetric&>(*copy);
    ASSERT_EQ(to.ArrayOfDoubleCount(), 2u);
    EXPECT_EQ(to.GetArrayOfDouble(0)->DoubleCount(), 3u);
    EXPECT_EQ(to.GetArrayOfDouble(1)->DoubleCount(), 2u);
    EXPECT_NE(to.GetArrayOfDouble(0), static_cast<DoubleMetric&>(*m).GetArrayOfDouble(0));
    m.reset();
    EXPECT_EQ(Printed(to, "<Roll", "</Roll>"), text);
    EXPECT_EQ(Printed(to), "<DoubleMetric" + text.substr(5, text.size() - 12) + "</DoubleMetric>");
  }
  {
    auto s = ParseAs(kLngTankSloshing, "LngTankSloshing",
                     "<LngTankSloshing><LongitudinalIndex><Value>1</Value></LongitudinalIndex><TankId>"
                     "T1</TankId></LngTankSloshing>",
                     &error);
    ASSERT_TRUE(s) << error;
    std::unique_ptr<xmlBBase> copy(s->DeepClone(nullptr));
    s.reset();
    EXPECT_EQ(static_cast<LngTankSloshing&>(*copy).TankId, std::optional<std::string>("T1"));
    EXPECT_EQ(Printed(*copy), "<LngTankSloshing><LongitudinalIndex><Value>1.0</Value></LongitudinalIndex>"
                              "<TankId>T1</TankId></LngTankSloshing>");
  }
}

}  // namespace
