/*
 * Describes the XML elements of the routing requests and responses as constant tables, and ties
 * the C++ classes to them. A member table lists the fields of one class with their element names,
 * and a row of kSpecs joins that table to the element name, the content model and the rule for
 * empty elements. Constructors hand their row to the Element base, and the factory creates objects
 * from the same class index. That index is the position in both kSpecs and the factory's table, so
 * the class constants and the two tables must keep one order.
 */
#include "xmlbinding/SWRouting.h"

#include <new>

using namespace SWRouting::engine;

namespace SWRouting {

namespace {

constexpr bool M = true;   // mandatory
constexpr bool O = false;  // optional
using K = Keywords;

// ---------------------------------------------------------------------------
// Route and waypoints

constexpr Member kNillableMembers[] = {Text<&Nillable_Value::Value>("Value", O)};

// A permutation: members in printing order, which is also the order in
// which missing mandatory members are reported.
constexpr Member kWaypointMembers[] = {
    Real<&Waypoint::Lat>("Lat", M),
    Real<&Waypoint::LegCourse>("LegCourse", M),
    Real<&Waypoint::LegDistance>("LegDistance", M),
    Keyword<&Waypoint::LegIsSpeedOptimizable>("LegIsSpeedOptimizable", K::Boolean, M),
    Keyword<&Waypoint::LegIsTrackOptimizable>("LegIsTrackOptimizable", K::Boolean, M),
    Real<&Waypoint::LegSpeedSetting>("LegSpeedSetting", O),
    Keyword<&Waypoint::LegType>("LegType", K::LegType, M),
    Real<&Waypoint::Lon>("Lon", M),
    Text<&Waypoint::Name>("Name", M),
    Real<&Waypoint::StoppageDuration>("StoppageDuration", M),
    Child<&Waypoint::Time>("Time", kNillable_Value, M),
    Keyword<&Waypoint::WaypointType>("WaypointType", K::WaypointType, M),
};

// Route is a sequence, so the order of this table is the order of the elements in the document,
// and rows must not be sorted or regrouped. The list names the enclosing element first, then the
// element of one item and the class that item is read into: Waypoints holds Waypoint elements.
constexpr Member kRouteMembers[] = {
    Text<&Route::ETD>("ETD", M),
    Text<&Route::RouteId>("RouteId", O),
    Real<&Route::RouteSpeedSetting>("RouteSpeedSetting", M),
    List<&Route::Waypoints>("Waypoints", "Waypoint", kWaypoint),
};

// ---------------------------------------------------------------------------
// Loading conditions, settings, evaluation points, ticket

constexpr Member kBasicLoadingMembers[] = {
    Real<&BasicLoadingCondition::Displacement>("Displacement", M),
    Real<&BasicLoadingCondition::Lcg>("Lcg", M),
    Real<&BasicLoadingCondition::MeanDraught>("MeanDraught", M),
    FlaggedReal<&BasicLoadingCondition::NoOfContainersInStack,
                &BasicLoadingCondition::HasNoOfContainersInStack>("NoOfContainersInStack", true),
    Real<&BasicLoadingCondition::TPI>("TPI", M),
    Real<&BasicLoadingCondition::Trim>("Trim", M),
};

// Both members are mandatory, so the row of this class in kSpecs does not accept an empty element.
// The two have to agree: a class accepted empty cannot have a mandatory member.
constexpr Member kTicketStatusMembers[] = {
    Integer<&TicketStatus::EstimatedSecsRemaining>("EstimatedSecsRemaining", M),
    Keyword<&TicketStatus::Status>("Status", K::CalculationStatus, M),
};

// A ticket may lack its status, but a status that is present must be complete, since its own table
// makes both its members mandatory.
constexpr Member kTicketMembers[] = {
    Text<&Ticket::Id>("Id", O),
    Child<&Ticket::Status>("Status", kTicketStatus, O),
};

// The costs as a whole are optional in the settings, yet once a Costs element appears it must
// carry each price. A document giving only DayCost and HSFOCost lacks six mandatory members.
constexpr Member kCostsMembers[] = {
    Real<&OptimizerExplicitCosts::DayCost>("DayCost", M),
    Real<&OptimizerExplicitCosts::EarlyArrivalCost>("EarlyArrivalCost", M),
    Real<&OptimizerExplicitCosts::GasCost>("GasCost", M),
    Real<&OptimizerExplicitCosts::HSDOCost>("HSDOCost", M),
    Real<&OptimizerExplicitCosts::HSFOCost>("HSFOCost", M),
    Real<&OptimizerExplicitCosts::LSDOCost>("LSDOCost", M),
    Real<&OptimizerExplicitCosts::LSFOCost>("LSFOCost", M),
    Real<&OptimizerExplicitCosts::LateArrivalCost>("LateArrivalCost", M),
};

// Nothing here is mandatory, so an empty optSettings element is accepted. Whether the values
// needed for a priority are present is left to the code that uses them: a target arrival without a
// readable time, for instance, is answered by the optimizer with an error and is not rejected by
// this table.
constexpr Member kSettingsMembers[] = {
    Keyword<&OptimizerSettings::Accuracy>("Accuracy", K::OptimizerAccuracy, O),
    Child<&OptimizerSettings::Costs>("Costs", kOptimizerExplicitCosts, O),
    Real<&OptimizerSettings::DynamicsWaveHeightTriggerLevel>("DynamicsWaveHeightTriggerLevel", O),
    Keyword<&OptimizerSettings::GeographicSpread>("GeographicSpread", K::OptimizerGeographicSpread, O),
    Boolean<&OptimizerSettings::IsNaturalBoilOffFree>("IsNaturalBoilOffFree", O),
    Real<&OptimizerSettings::MaxSeaTempConstraint>("MaxSeaTempConstraint", O),
    Real<&OptimizerSettings::MaxSpeed>("MaxSpeed", O),
    Real<&OptimizerSettings::MaxWaveHeightConstraint>("MaxWaveHeightConstraint", O),
    Real<&OptimizerSettings::MinSeaTempConstraint>("MinSeaTempConstraint", O),
    Real<&OptimizerSettings::MinSpeed>("MinSpeed", O),
    Keyword<&OptimizerSettings::Priority>("Priority", K::OptimizerPriority, O),
    Text<&OptimizerSettings::TargetArrivalTime>("TargetArrivalTime", O),
};

// The fill level is required but the tank's name is not, so a reader of these items must be ready
// for a level without a TankId.
constexpr Member kLngTankFillMembers[] = {
    Real<&LngTankFill::LngFillLevel>("LngFillLevel", M),
    Text<&LngTankFill::TankId>("TankId", O),
};

constexpr Member kSectionWeightMembers[] = {
    Real<&SectionWeight::R>("R", M),
    Real<&SectionWeight::RelWeight>("RelWeight", M),
    Real<&SectionWeight::VCG>("VCG", M),
    Real<&SectionWeight::X>("X", M),
};

// Unlike the basic loading condition, which insists on MeanDraught and Trim, this one leaves its
// values optional, so code must check what is present before using it. NoOfContainersInStack is a
// plain optional number here and has no separate presence flag as it has there.
constexpr Member kExtendedLoadingMembers[] = {
    Real<&ExtendedLoadingCondition::GM>("GM", O),
    Real<&ExtendedLoadingCondition::GMFreeSurfaceCorr>("GMFreeSurfaceCorr", O),
    Real<&ExtendedLoadingCondition::List>("List", O),
    List<&ExtendedLoadingCondition::LngTankFillLevels>("LngTankFillLevels", "LngTankFill", kLngTankFill),
    Real<&ExtendedLoadingCondition::MeanDraught>("MeanDraught", O),
    Real<&ExtendedLoadingCondition::NoOfContainersInStack>("NoOfContainersInStack", O),
    Real<&ExtendedLoadingCondition::Trim>("Trim", O),
    Real<&ExtendedLoadingCondition::VCG>("VCG", O),
    List<&ExtendedLoadingCondition::WeightDistribution>("WeightDistribution", "SectionWeight",
                                                        kSectionWeight),
};

// An evaluation point needs its three coordinates; a request lists such points under evalPoints,
// one VesselPosition element for each.
constexpr Member kVesselPositionMembers[] = {
    Real<&VesselPosition::X>("X", M),
    Real<&VesselPosition::Y>("Y", M),
    Real<&VesselPosition::Z>("Z", M),
};

// One class serves two elements of the request, broachCrit and syncRollCrit. Its row in kSpecs is
// therefore marked as named by the parent, and the element name comes from the member that holds
// it.
constexpr Member kDynStabMembers[] = {
    Real<&DynStabCriteria::WaveHeight>("WaveHeight", O),
    Real<&DynStabCriteria::WaveLength>("WaveLength", O),
};

// ---------------------------------------------------------------------------
// Evaluated route

constexpr Member kEvaluatedRouteMembers[] = {
    Text<&EvaluatedRoute::RouteId>("RouteId", O),
    List<&EvaluatedRoute::Waypoints>("Waypoints", "PerformanceWaypoint", kPerformanceWaypoint),
    FlaggedReal<&EvaluatedRoute::TotalDistance, &EvaluatedRoute::HasTotalDistance>("TotalDistance"),
    FlaggedReal<&EvaluatedRoute::TotalFuelConsumptionFO, &EvaluatedRoute::HasTotalFuelConsumptionFO>(
        "TotalFuelConsumptionFO"),
    FlaggedReal<&EvaluatedRoute::TotalFuelConsumptionDO, &EvaluatedRoute::HasTotalFuelConsumptionDO>(
        "TotalFuelConsumptionDO"),
    FlaggedReal<&EvaluatedRoute::TotalFuelConsumptionGas,
                &EvaluatedRoute::HasTotalFuelConsumptionGas>("TotalFuelConsumptionGas"),
    FlaggedReal<&EvaluatedRoute::AverageResistance, &EvaluatedRoute::HasAverageResistance>(
        "AverageResistance"),
    FlaggedReal<&EvaluatedRoute::AverageShaftPower, &EvaluatedRoute::HasAverageShaftPower>(
        "AverageShaftPower"),
    FlaggedReal<&EvaluatedRoute::AverageSpeed, &EvaluatedRoute::HasAverageSpeed>("AverageSpeed"),
    FlaggedReal<&EvaluatedRoute::TotalEquivalentEnergyConsumption,
                &EvaluatedRoute::HasTotalEquivalentEnergyConsumption>(
        "TotalEquivalentEnergyConsumption"),
};

using PW = PerformanceWaypoint;
// Close to the table of Waypoint but not interchangeable with it. The two optimisable marks are
// plain Booleans here and keywords there, so the same yes is 1 in this class and 2 in that one.
// Name is optional here and mandatory there, while Time is a plain text and not a nillable child.
constexpr Member kPerformanceWaypointMembers[] = {
    Real<&PW::Lat>("Lat", M),
    Real<&PW::LegCourse>("LegCourse", M),
    Real<&PW::LegDistance>("LegDistance", M),
    Text<&PW::LegDuration>("LegDuration", O),
    Real<&PW::LegDurationHours>("LegDurationHours", M),
    Child<&PW::LegDynamics>("LegDynamics", kDynamics, O),
    Boolean<&PW::LegIsSpeedOptimizable>("LegIsSpeedOptimizable", M),
    Boolean<&PW::LegIsTrackOptimizable>("LegIsTrackOptimizable", M),
    Child<&PW::LegPerformance>("LegPerformance", kPerformance, O),
    Real<&PW::LegSpeedSetting>("LegSpeedSetting", M),
    Real<&PW::LegPowerSetting>("LegPowerSetting", O),
    Real<&PW::LegRpmSetting>("LegRpmSetting", O),
    Keyword<&PW::LegType>("LegType", K::LegType, M),
    Child<&PW::LegWeather>("LegWeather", kWeather, O),
    Real<&PW::Lon>("Lon", M),
    Text<&PW::Name>("Name", O),
    FlaggedReal<&PW::StoppageDuration, &PW::HasStoppageDuration>("StoppageDuration", true),
    FlaggedReal<&PW::StoppageDurationHours, &PW::HasStoppageDurationHours>("StoppageDurationHours",
                                                                           true),
    Text<&PW::Time>("Time", M),
    Keyword<&PW::WaypointType>("WaypointType", K::WaypointType, M),
};

// ---------------------------------------------------------------------------
// Leg dynamics, metrics, stability, loads, motions, performance, weather

constexpr Member kDoubleItem[] = {Real<&sw_double::value>("double", O)};
// A value element for list items: the item's own text is the value, as in <boolean>true</boolean>,
// and the field lives in a small class so that a list can hold it like other elements.
constexpr Member kBooleanItem[] = {Boolean<&boolean_element::value>("boolean", O)};

// No enclosing name is given, so the double elements stand directly inside ArrayOfDouble. A name
// here would add a level that the document does not have.
constexpr Member kArrayOfDoubleMembers[] = {List<&ArrayOfDoubleType::Items>(nullptr, "double", ksw_double)};
constexpr Member kArrayOfBooleanMembers[] = {
    List<&ArrayOfBooleanType::Items>(nullptr, "boolean", kboolean_element)};

// Advice is a list of lists. Its items are ArrayOfDouble elements, each holding double elements,
// which gives rows of numbers: Advice, then ArrayOfDouble, then double. Value stays mandatory
// whether or not there is advice.
constexpr Member kDoubleMetricMembers[] = {
    List<&DoubleMetric::Advice>("Advice", "ArrayOfDouble", kArrayOfDoubleType),
    Real<&DoubleMetric::Value>("Value", M),
};
// The same shape as DoubleMetric with Booleans in both the value and the advice rows. It is a
// class of its own because a member table is bound to the type of its fields.
constexpr Member kBoolMetricMembers[] = {
    List<&BoolMetric::Advice>("Advice", "ArrayOfBoolean", kArrayOfBooleanType),
    Boolean<&BoolMetric::Value>("Value", M),
};

// Position is what tells several accelerations in one list apart, so it is mandatory, while a
// direction that was not calculated may be left out.
constexpr Member kAccelerationMembers[] = {
    Child<&Acceleration::Longitudinal>("Longitudinal", kDoubleMetric, O),
    Real<&Acceleration::Position>("Position", M),
    Child<&Acceleration::Transverse>("Transverse", kDoubleMetric, O),
    Child<&Acceleration::Vertical>("Vertical", kDoubleMetric, O),
};

// Children and list items are named by class index and not by the address of their table. That is
// why this table can come before those of the classes it uses, and why a table may be moved within
// the file without harm, unlike a row of kSpecs.
constexpr Member kDynamicsMembers[] = {
    List<&Dynamics::Accelerations>("Accelerations", "Acceleration", kAcceleration),
    List<&Dynamics::AdviceCourses>("AdviceCourses", "double", ksw_double),
    List<&Dynamics::AdviceSpeeds>("AdviceSpeeds", "double", ksw_double),
    Child<&Dynamics::DynamicStabilities>("DynamicStabilities", kDynamicStability, O),
    List<&Dynamics::EffectiveHeelAngles>("EffectiveHeelAngles", "EffectiveHeelAngle",
                                         kEffectiveHeelAngle),
    Child<&Dynamics::GirderVerticalBendingMoments>("GirderVerticalBendingMoments",
                                                   kGirderBendingMoment, O),
    List<&Dynamics::LngTankSloshings>("LngTankSloshings", "LngTankSloshing", kLngTankSloshing),
    Child<&Dynamics::RelativeMotions>("RelativeMotions", kRelativeMotion, O),
    Child<&Dynamics::RigidBodyMotions>("RigidBodyMotions", kBodyMotion, O),
};

// Two of the criteria are numbers and two are yes-or-no results, so the class index has to match
// the type of the field: a DoubleMetric for the indices, a BoolMetric for the others.
constexpr Member kDynamicStabilityMembers[] = {
    Child<&DynamicStability::LossOfStabIndex>("LossOfStabIndex", kDoubleMetric, O),
    Child<&DynamicStability::ParamRollIndex>("ParamRollIndex", kDoubleMetric, O),
    Child<&DynamicStability::SurfAndBroach>("SurfAndBroach", kBoolMetric, O),
    Child<&DynamicStability::SyncRolling>("SyncRolling", kBoolMetric, O),
};

constexpr Member kHeelMembers[] = {
    Child<&EffectiveHeelAngle::Amplitude>("Amplitude", kDoubleMetric, O),
    Real<&EffectiveHeelAngle::Position>("Position", M),
};
// This class appears in two roles: as the MaxMoment child it takes that name, and as an item of
// Moments it is called BendingMoment. Its row in kSpecs is marked as named by the parent for this
// reason.
constexpr Member kBendingMomentMembers[] = {
    Child<&BendingMoment::Amplitude>("Amplitude", kDoubleMetric, O),
    Real<&BendingMoment::Coordinate>("Coordinate", M),
};
constexpr Member kGirderMembers[] = {
    Child<&GirderBendingMoment::MaxMoment>("MaxMoment", kBendingMoment, O),
    List<&GirderBendingMoment::Moments>("Moments", "BendingMoment", kBendingMoment),
};

// A sloshing entry may be wholly empty, as none of its members is mandatory, so neither the tank's
// name nor an index can be taken for granted.
constexpr Member kSloshingMembers[] = {
    Child<&LngTankSloshing::LongitudinalIndex>("LongitudinalIndex", kDoubleMetric, O),
    Text<&LngTankSloshing::TankId>("TankId", O),
    Child<&LngTankSloshing::TransverseIndex>("TransverseIndex", kDoubleMetric, O),
};
constexpr Member kRelativeMotionMembers[] = {
    Child<&RelativeMotion::BottomSlamming>("BottomSlamming", kDoubleMetric, O),
    Child<&RelativeMotion::GreenWater>("GreenWater", kDoubleMetric, O),
    Child<&RelativeMotion::PropEmergence>("PropEmergence", kDoubleMetric, O),
};
// Six elements of one class, told apart only by the names given here; DoubleMetric is marked as
// named by the parent so that they print as Heave, Pitch and so on.
constexpr Member kBodyMotionMembers[] = {
    Child<&BodyMotion::Heave>("Heave", kDoubleMetric, O),
    Child<&BodyMotion::Pitch>("Pitch", kDoubleMetric, O),
    Child<&BodyMotion::Roll>("Roll", kDoubleMetric, O),
    Child<&BodyMotion::Surge>("Surge", kDoubleMetric, O),
    Child<&BodyMotion::Sway>("Sway", kDoubleMetric, O),
    Child<&BodyMotion::Yaw>("Yaw", kDoubleMetric, O),
};

// A leg may come without any performance, but one that is given must be complete: a ship burning
// no gas still needs a GasRate, with the value 0. As a permutation the members may arrive in
// another order; this is the order of printing.
constexpr Member kPerformanceMembers[] = {
    Real<&Performance::DORate>("DORate", M),
    Real<&Performance::EnergyConsumption>("EnergyConsumption", M),
    Real<&Performance::FORate>("FORate", M),
    Real<&Performance::GasRate>("GasRate", M),
    Real<&Performance::NBogRate>("NBogRate", M),
    Real<&Performance::PropellerRPM>("PropellerRPM", M),
    Real<&Performance::Speed>("Speed", M),
};

// Builds one row from a single name, used for the element, the field and the field's flag alike:
// SWR_WEATHER(WindDir) becomes Real<&Weather::WindDir>("WindDir", M,
// &FlagOf<&Weather::HasWindDir>). A new weather value therefore needs a field and a Has field
// whose names match exactly.
#define SWR_WEATHER(name) Real<&Weather::name>(#name, M, &FlagOf<&Weather::Has##name>)
constexpr Member kWeatherMembers[] = {
    SWR_WEATHER(AirPressure),         SWR_WEATHER(OceanCurrentDir),     SWR_WEATHER(OceanCurrentSpeed),
    SWR_WEATHER(Precipitation),       SWR_WEATHER(SeaSurfaceTemperature), SWR_WEATHER(SwellDir),
    SWR_WEATHER(SwellHeight),         SWR_WEATHER(SwellMeanPeriod),     SWR_WEATHER(TotalSignWaveHeight),
    SWR_WEATHER(WindDir),             SWR_WEATHER(WindSpeed),           SWR_WEATHER(WindWaveDir),
    SWR_WEATHER(WindWaveHeight),      SWR_WEATHER(WindWaveMeanPeriod),
};
#undef SWR_WEATHER

// ---------------------------------------------------------------------------
// Roots and value elements

constexpr Member kRequestMembers[] = {
    Text<&Request::requestID>("requestID", M),
    Keyword<&Request::requestType>("requestType", K::RequestType, M),
    Child<&Request::route>("route", kRoute, M),
    Child<&Request::basicLoadingCondition>("basicLoadingCondition", kBasicLoadingCondition, O),
    Child<&Request::extendedLoadingCondition>("extendedLoadingCondition", kExtendedLoadingCondition, O),
    List<&Request::evalPoints>("evalPoints", "VesselPosition", kVesselPosition),
    Child<&Request::broachCrit>("broachCrit", kDynStabCriteria, O),
    Child<&Request::syncRollCrit>("syncRollCrit", kDynStabCriteria, O),
    Child<&Request::optSettings>("optSettings", kOptimizerSettings, O),
};

// Message and route are both optional because an answer normally has one or the other: a
// successful one carries evaluatedRoute, a failed one errorMessage. The status tells them apart,
// so a reader should look at it before using the route. The ticketID is mandatory in either case.
constexpr Member kResponseMembers[] = {
    Text<&Response::responseID>("responseID", M),
    Text<&Response::requestID>("requestID", M),
    Keyword<&Response::requestType>("requestType", K::RequestType, M),
    Keyword<&Response::status>("status", K::CalculationStatus, M),
    Text<&Response::ticketID>("ticketID", M),
    Text<&Response::errorMessage>("errorMessage", O),
    Child<&Response::evaluatedRoute>("evaluatedRoute", kEvaluatedRoute, O),
};

// Makes the one-row table of an enumeration element. SWR_ENUM_MEMBERS(LegTypeEnum, LegType)
// defines kLegTypeEnumMembers, whose value is read through the keywords in K::LegType. The class
// name also serves as the element name.
#define SWR_ENUM_MEMBERS(Class, table) \
  constexpr Member k##Class##Members[] = {Keyword<&Class::value>(#Class, K::table, O)};
SWR_ENUM_MEMBERS(LegTypeEnum, LegType)
SWR_ENUM_MEMBERS(WaypointTypeEnum, WaypointType)
SWR_ENUM_MEMBERS(CalculationStatusEnum, CalculationStatus)
SWR_ENUM_MEMBERS(OptimizerAccuracyEnum, OptimizerAccuracy)
SWR_ENUM_MEMBERS(OptimizerGeographicSpreadEnum, OptimizerGeographicSpread)
SWR_ENUM_MEMBERS(OptimizerPriorityEnum, OptimizerPriority)
SWR_ENUM_MEMBERS(RequestTypeEnum, RequestType)
#undef SWR_ENUM_MEMBERS

constexpr Attr kNilAttr{"xsi:nil", AttrKind::Boolean, &FieldOf<&Nillable_Value::Nil>};
// Nillable values inside a request write an xsi:nil attribute, and XML requires the xsi prefix to
// be declared on that element or one above it. The request root carries the declaration for its
// whole document.
constexpr Attr kXsiAttr{"xmlns:xsi", AttrKind::RawText, &FieldOf<&Request::xsiNamespace>};

// Short names that keep the rows of kSpecs readable. A sequence has a fixed order of elements, and
// a permutation lets them come in any order.
constexpr Model Seq = Model::Sequence;
constexpr Model Perm = Model::Permutation;
// For a class whose content is a single value and not a set of child elements, such as the
// enumeration elements and the items of number lists.
constexpr Model Val = Model::Value;

// Position, element name, class name, content model, members, empty form
// accepted, named by the parent.
const ClassSpec kSpecs[kClassCount] = {
    {kRoute, "route", "Route", Seq, kRouteMembers, false},
    {kWaypoint, "Waypoint", "Waypoint", Perm, kWaypointMembers, false},
    {kNillable_Value, "Nillable_Value", "Nillable_Value", Val, kNillableMembers, true, true, kNilAttr},
    {kBasicLoadingCondition, "basicLoadingCondition", "BasicLoadingCondition", Perm,
     kBasicLoadingMembers, false},
    {kTicket, "Ticket", "Ticket", Seq, kTicketMembers, true},
    {kTicketStatus, "Status", "TicketStatus", Seq, kTicketStatusMembers, false},
    {kOptimizerSettings, "optSettings", "OptimizerSettings", Seq, kSettingsMembers, true},
    {kOptimizerExplicitCosts, "Costs", "OptimizerExplicitCosts", Seq, kCostsMembers, false},
    {kExtendedLoadingCondition, "extendedLoadingCondition", "ExtendedLoadingCondition", Seq,
     kExtendedLoadingMembers, true},
    {kLngTankFill, "LngTankFill", "LngTankFill", Seq, kLngTankFillMembers, false},
    {kSectionWeight, "SectionWeight", "SectionWeight", Seq, kSectionWeightMembers, false},
    {kVesselPosition, "VesselPosition", "VesselPosition", Seq, kVesselPositionMembers, false},
    {kDynStabCriteria, "DynStabCriteria", "DynStabCriteria", Seq, kDynStabMembers, true, true},
    {kEvaluatedRoute, "evaluatedRoute", "EvaluatedRoute", Seq, kEvaluatedRouteMembers, true},
    {kPerformanceWaypoint, "PerformanceWaypoint", "PerformanceWaypoint", Perm,
     kPerformanceWaypointMembers, false},
    {kDynamics, "LegDynamics", "Dynamics", Seq, kDynamicsMembers, true},
    {kAcceleration, "Acceleration", "Acceleration", Seq, kAccelerationMembers, false},
    {kDoubleMetric, "DoubleMetric", "DoubleMetric", Seq, kDoubleMetricMembers, false, true},
    {kArrayOfDoubleType, "ArrayOfDouble", "ArrayOfDoubleType", Seq, kArrayOfDoubleMembers, true},
    {kDynamicStability, "DynamicStabilities", "DynamicStability", Seq, kDynamicStabilityMembers, true},
    {kBoolMetric, "BoolMetric", "BoolMetric", Seq, kBoolMetricMembers, false, true},
    {kArrayOfBooleanType, "ArrayOfBoolean", "ArrayOfBooleanType", Seq, kArrayOfBooleanMembers, true},
    {kEffectiveHeelAngle, "EffectiveHeelAngle", "EffectiveHeelAngle", Seq, kHeelMembers, false},
    {kGirderBendingMoment, "GirderVerticalBendingMoments", "GirderBendingMoment", Seq, kGirderMembers,
     true},
    {kBendingMoment, "BendingMoment", "BendingMoment", Seq, kBendingMomentMembers, false, true},
    {kLngTankSloshing, "LngTankSloshing", "LngTankSloshing", Seq, kSloshingMembers, true},
    {kRelativeMotion, "RelativeMotions", "RelativeMotion", Seq, kRelativeMotionMembers, true},
    {kBodyMotion, "RigidBodyMotions", "BodyMotion", Seq, kBodyMotionMembers, true},
    {kPerformance, "LegPerformance", "Performance", Perm, kPerformanceMembers, false},
    {kWeather, "LegWeather", "Weather", Perm, kWeatherMembers, false},
    {kRequest, "Request", "Request", Seq, kRequestMembers, false, false, kXsiAttr,
     &xmlb::MemberOf<&Request::header>},
    {kResponse, "Response", "Response", Seq, kResponseMembers, false},
    {kLegTypeEnum, "LegTypeEnum", "LegTypeEnum", Val, kLegTypeEnumMembers, true},
    {kWaypointTypeEnum, "WaypointTypeEnum", "WaypointTypeEnum", Val, kWaypointTypeEnumMembers, true},
    {kCalculationStatusEnum, "CalculationStatusEnum", "CalculationStatusEnum", Val,
     kCalculationStatusEnumMembers, true},
    {kOptimizerAccuracyEnum, "OptimizerAccuracyEnum", "OptimizerAccuracyEnum", Val,
     kOptimizerAccuracyEnumMembers, true},
    {kOptimizerGeographicSpreadEnum, "OptimizerGeographicSpreadEnum", "OptimizerGeographicSpreadEnum",
     Val, kOptimizerGeographicSpreadEnumMembers, true},
    {kOptimizerPriorityEnum, "OptimizerPriorityEnum", "OptimizerPriorityEnum", Val,
     kOptimizerPriorityEnumMembers, true},
    {kRequestTypeEnum, "RequestTypeEnum", "RequestTypeEnum", Val, kRequestTypeEnumMembers, true},
    {kboolean_element, "boolean", "boolean_element", Val, kBooleanItem, true},
    {ksw_double, "double", "sw_double", Val, kDoubleItem, true},
};

}  // namespace

// Looks the row up by position and does not search for the index stored in the row, so a row out
// of place would describe the wrong class. An index below 0 or from kClassCount upwards gives
// null, which callers have to test for.
const ClassSpec* SpecOf(int classIndex) {
  return classIndex >= 0 && classIndex < kClassCount ? &kSpecs[classIndex] : nullptr;
}

// True for a class whose element name depends on where it is used: a DoubleMetric is written as
// Roll in one place and as GreenWater in another. An index outside the table counts as not named
// by the parent.
bool engine::NamedByParent(int classIndex) {
  const ClassSpec* s = SpecOf(classIndex);
  return s && s->namedByParent;
}

// SWR_CONSTRUCTOR(Route) gives Route::Route() : Element(kSpecs[kRoute]) {}. The constructors stand
// in this file because kSpecs is local to it.
#define SWR_CONSTRUCTOR(Name) \
  Name::Name() : Element(kSpecs[k##Name]) {}
// Unlike the rows of kSpecs, these lines may come in any order, since each picks its row by
// constant. A new class needs a line here besides its constant, its row and its maker.
SWR_CONSTRUCTOR(Route)
SWR_CONSTRUCTOR(Waypoint)
SWR_CONSTRUCTOR(Nillable_Value)
SWR_CONSTRUCTOR(BasicLoadingCondition)
SWR_CONSTRUCTOR(Ticket)
SWR_CONSTRUCTOR(TicketStatus)
SWR_CONSTRUCTOR(OptimizerSettings)
SWR_CONSTRUCTOR(OptimizerExplicitCosts)
SWR_CONSTRUCTOR(ExtendedLoadingCondition)
SWR_CONSTRUCTOR(LngTankFill)
SWR_CONSTRUCTOR(SectionWeight)
SWR_CONSTRUCTOR(VesselPosition)
SWR_CONSTRUCTOR(DynStabCriteria)
SWR_CONSTRUCTOR(EvaluatedRoute)
SWR_CONSTRUCTOR(PerformanceWaypoint)
SWR_CONSTRUCTOR(Dynamics)
SWR_CONSTRUCTOR(Acceleration)
SWR_CONSTRUCTOR(DoubleMetric)
SWR_CONSTRUCTOR(ArrayOfDoubleType)
SWR_CONSTRUCTOR(DynamicStability)
SWR_CONSTRUCTOR(BoolMetric)
SWR_CONSTRUCTOR(ArrayOfBooleanType)
SWR_CONSTRUCTOR(EffectiveHeelAngle)
SWR_CONSTRUCTOR(GirderBendingMoment)
SWR_CONSTRUCTOR(BendingMoment)
SWR_CONSTRUCTOR(LngTankSloshing)
SWR_CONSTRUCTOR(RelativeMotion)
SWR_CONSTRUCTOR(BodyMotion)
SWR_CONSTRUCTOR(Performance)
SWR_CONSTRUCTOR(Weather)
SWR_CONSTRUCTOR(Request)
SWR_CONSTRUCTOR(Response)
SWR_CONSTRUCTOR(LegTypeEnum)
SWR_CONSTRUCTOR(WaypointTypeEnum)
SWR_CONSTRUCTOR(CalculationStatusEnum)
SWR_CONSTRUCTOR(OptimizerAccuracyEnum)
SWR_CONSTRUCTOR(OptimizerGeographicSpreadEnum)
SWR_CONSTRUCTOR(OptimizerPriorityEnum)
SWR_CONSTRUCTOR(RequestTypeEnum)
SWR_CONSTRUCTOR(boolean_element)
SWR_CONSTRUCTOR(sw_double)
#undef SWR_CONSTRUCTOR

std::unique_ptr<xmlBBase> SWRoutingFactory::NewByIndex(int classIndex) const {
  using Maker = std::unique_ptr<xmlBBase> (*)(const SWRoutingFactory&);
// A lambda without captures converts to a plain function pointer, which is why the factory comes
// in as an argument. The explicit return type turns the pointer to the concrete class into one to
// xmlBBase, so that the makers share one type.
#define SWR_MAKER(Name) [](const SWRoutingFactory& f) -> std::unique_ptr<xmlBBase> { return f.New<Name>(); }
  // The entries follow the class constants, exactly as the rows of kSpecs do. The compiler does
  // not check this: two swapped entries still compile and create the wrong class, and an entry
  // left out shifts those after it and leaves a null pointer at the end. A new class goes in at
  // the same place in both tables.
  static constexpr Maker kMakers[kClassCount] = {
      SWR_MAKER(Route), SWR_MAKER(Waypoint), SWR_MAKER(Nillable_Value),
      SWR_MAKER(BasicLoadingCondition), SWR_MAKER(Ticket), SWR_MAKER(TicketStatus),
      SWR_MAKER(OptimizerSettings), SWR_MAKER(OptimizerExplicitCosts),
      SWR_MAKER(ExtendedLoadingCondition), SWR_MAKER(LngTankFill), SWR_MAKER(SectionWeight),
      SWR_MAKER(VesselPosition), SWR_MAKER(DynStabCriteria), SWR_MAKER(EvaluatedRoute),
      SWR_MAKER(PerformanceWaypoint), SWR_MAKER(Dynamics), SWR_MAKER(Acceleration),
      SWR_MAKER(DoubleMetric), SWR_MAKER(ArrayOfDoubleType), SWR_MAKER(DynamicStability),
      SWR_MAKER(BoolMetric), SWR_MAKER(ArrayOfBooleanType), SWR_MAKER(EffectiveHeelAngle),
      SWR_MAKER(GirderBendingMoment), SWR_MAKER(BendingMoment), SWR_MAKER(LngTankSloshing),
      SWR_MAKER(RelativeMotion), SWR_MAKER(BodyMotion), SWR_MAKER(Performance), SWR_MAKER(Weather),
      SWR_MAKER(Request), SWR_MAKER(Response), SWR_MAKER(LegTypeEnum), SWR_MAKER(WaypointTypeEnum),
      SWR_MAKER(CalculationStatusEnum), SWR_MAKER(OptimizerAccuracyEnum),
      SWR_MAKER(OptimizerGeographicSpreadEnum), SWR_MAKER(OptimizerPriorityEnum),
      SWR_MAKER(RequestTypeEnum), SWR_MAKER(boolean_element), SWR_MAKER(sw_double),
  };
#undef SWR_MAKER
  // An index that belongs to no class gives null and not an object; the test has to come before
  // the table is read.
  if (classIndex < 0 || classIndex >= kClassCount) return nullptr;
  // The new object belongs to the caller. Its maker uses this factory, passed along as the
  // argument.
  return kMakers[classIndex](*this);
}

}  // namespace SWRouting
