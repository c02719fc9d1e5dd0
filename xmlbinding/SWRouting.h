// The element classes of the optimizer documents (namespace SWRouting):
// requests to the SeaWare weather routing optimizer ("Request") and its
// answers ("Response"), with every element type of the optimizer's schema.
//
// Each class lists its members as public fields (reals, integers, keyword
// numbers and booleans are read and written directly; texts, children and
// lists have setters and adders); its table in SWRouting.cpp tells the
// engine (SWRoutingElement.h) how to read, print and copy it. Class ids are
// 7801 + the class's position (ClassIndex); ids are unique within this
// binding only.
//
// Elements are used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "xmlbinding/SWRoutingAcceptor_.h"
#include "xmlbinding/SWRoutingElement.h"

namespace SWRouting {

// The class order of the binding: position = class id - 7801.
enum ClassIndex : int {
  kRoute, kWaypoint, kNillable_Value, kBasicLoadingCondition, kTicket, kTicketStatus,
  kOptimizerSettings, kOptimizerExplicitCosts, kExtendedLoadingCondition, kLngTankFill,
  kSectionWeight, kVesselPosition, kDynStabCriteria, kEvaluatedRoute, kPerformanceWaypoint,
  kDynamics, kAcceleration, kDoubleMetric, kArrayOfDoubleType, kDynamicStability, kBoolMetric,
  kArrayOfBooleanType, kEffectiveHeelAngle, kGirderBendingMoment, kBendingMoment,
  kLngTankSloshing, kRelativeMotion, kBodyMotion, kPerformance, kWeather, kRequest, kResponse,
  kLegTypeEnum, kWaypointTypeEnum, kCalculationStatusEnum, kOptimizerAccuracyEnum,
  kOptimizerGeographicSpreadEnum, kOptimizerPriorityEnum, kRequestTypeEnum, kboolean_element,
  ksw_double, kClassCount
};

// The table of a class (null outside 0..40).
const engine::ClassSpec* SpecOf(int classIndex);

#define SWR_CLASS(Name)                 \
  class Name final : public Element {   \
   public:                              \
    Name();

SWR_CLASS(Nillable_Value)
  XMLB_TEXT(Value, SetValue)
  int32_t Nil = 0;
};

SWR_CLASS(Waypoint)
  int32_t WaypointType = 0;
  double Lat = 0, LegCourse = 0, LegDistance = 0;
  int32_t LegIsSpeedOptimizable = 0, LegIsTrackOptimizable = 0;  // "false" 1, "true" 2
  double LegSpeedSetting = 0;
  int32_t LegType = 0;
  double Lon = 0;
  XMLB_TEXT(Name, SetName)
  double StoppageDuration = 0;
  XMLB_CHILD(Nillable_Value, Time, SetTime)
};

SWR_CLASS(Route)
  XMLB_LIST(Waypoint, Waypoints, AddWaypoint, WaypointCount, GetWaypoint)
  XMLB_TEXT(ETD, SetETD)
  XMLB_TEXT(RouteId, SetRouteId)
  double RouteSpeedSetting = 0;
};

SWR_CLASS(BasicLoadingCondition)
  double Displacement = 0, Lcg = 0, MeanDraught = 0, NoOfContainersInStack = 0, TPI = 0, Trim = 0;
  int32_t HasNoOfContainersInStack = 0;
};

SWR_CLASS(TicketStatus)
  int32_t EstimatedSecsRemaining = 0;
  int32_t Status = 0;
};

SWR_CLASS(Ticket)
  XMLB_CHILD(TicketStatus, Status, SetStatus)
  XMLB_TEXT(Id, SetId)
};

SWR_CLASS(OptimizerExplicitCosts)
  double DayCost = 0, EarlyArrivalCost = 0, GasCost = 0, HSDOCost = 0, HSFOCost = 0, LSDOCost = 0,
         LSFOCost = 0, LateArrivalCost = 0;
};

SWR_CLASS(OptimizerSettings)
  XMLB_CHILD(OptimizerExplicitCosts, Costs, SetCosts)
  int32_t Accuracy = 0;
  double DynamicsWaveHeightTriggerLevel = 0;
  int32_t GeographicSpread = 0;
  int32_t IsNaturalBoilOffFree = 0;
  double MaxSeaTempConstraint = 0, MaxSpeed = 0, MaxWaveHeightConstraint = 0,
         MinSeaTempConstraint = 0, MinSpeed = 0;
  int32_t Priority = 0;
  XMLB_TEXT(TargetArrivalTime, SetTargetArrivalTime)
};

SWR_CLASS(LngTankFill)
  double LngFillLevel = 0;
  XMLB_TEXT(TankId, SetTankId)
};

SWR_CLASS(SectionWeight)
  double R = 0, RelWeight = 0, VCG = 0, X = 0;
};

SWR_CLASS(ExtendedLoadingCondition)
  XMLB_LIST(LngTankFill, LngTankFillLevels, AddLngTankFill, LngTankFillCount, GetLngTankFill)
  XMLB_LIST(SectionWeight, WeightDistribution, AddSectionWeight, SectionWeightCount, GetSectionWeight)
  double GM = 0, GMFreeSurfaceCorr = 0, List = 0, MeanDraught = 0, NoOfContainersInStack = 0,
         Trim = 0, VCG = 0;
};

SWR_CLASS(VesselPosition)
  double X = 0, Y = 0, Z = 0;
};

SWR_CLASS(DynStabCriteria)
  double WaveHeight = 0, WaveLength = 0;
};

SWR_CLASS(sw_double)
  double value = 0;
};

SWR_CLASS(boolean_element)
  int32_t value = 0;
};

SWR_CLASS(ArrayOfDoubleType)
  XMLB_LIST(sw_double, Items, AddDouble, DoubleCount, GetDouble)
};

SWR_CLASS(DoubleMetric)
  XMLB_LIST(ArrayOfDoubleType, Advice, AddArrayOfDouble, ArrayOfDoubleCount, GetArrayOfDouble)
  double Value = 0;
};

SWR_CLASS(ArrayOfBooleanType)
  XMLB_LIST(boolean_element, Items, AddBoolean, BooleanCount, GetBoolean)
};

SWR_CLASS(BoolMetric)
  XMLB_LIST(ArrayOfBooleanType, Advice, AddArrayOfBoolean, ArrayOfBooleanCount, GetArrayOfBoolean)
  int32_t Value = 0;
};

SWR_CLASS(DynamicStability)
  XMLB_CHILD(DoubleMetric, LossOfStabIndex, SetLossOfStabIndex)
  XMLB_CHILD(DoubleMetric, ParamRollIndex, SetParamRollIndex)
  XMLB_CHILD(BoolMetric, SurfAndBroach, SetSurfAndBroach)
  XMLB_CHILD(BoolMetric, SyncRolling, SetSyncRolling)
};

SWR_CLASS(EffectiveHeelAngle)
  XMLB_CHILD(DoubleMetric, Amplitude, SetAmplitude)
  double Position = 0;
};

SWR_CLASS(BendingMoment)
  XMLB_CHILD(DoubleMetric, Amplitude, SetAmplitude)
  double Coordinate = 0;
};

SWR_CLASS(GirderBendingMoment)
  XMLB_CHILD(BendingMoment, MaxMoment, SetMaxMoment)
  XMLB_LIST(BendingMoment, Moments, AddBendingMoment, BendingMomentCount, GetBendingMoment)
};

SWR_CLASS(LngTankSloshing)
  XMLB_CHILD(DoubleMetric, LongitudinalIndex, SetLongitudinalIndex)
  XMLB_CHILD(DoubleMetric, TransverseIndex, SetTransverseIndex)
  XMLB_TEXT(TankId, SetTankId)
};

SWR_CLASS(RelativeMotion)
  XMLB_CHILD(DoubleMetric, BottomSlamming, SetBottomSlamming)
  XMLB_CHILD(DoubleMetric, GreenWater, SetGreenWater)
  XMLB_CHILD(DoubleMetric, PropEmergence, SetPropEmergence)
};

SWR_CLASS(BodyMotion)
  XMLB_CHILD(DoubleMetric, Heave, SetHeave)
  XMLB_CHILD(DoubleMetric, Pitch, SetPitch)
  XMLB_CHILD(DoubleMetric, Roll, SetRoll)
  XMLB_CHILD(DoubleMetric, Surge, SetSurge)
  XMLB_CHILD(DoubleMetric, Sway, SetSway)
  XMLB_CHILD(DoubleMetric, Yaw, SetYaw)
};

SWR_CLASS(Acceleration)
  XMLB_CHILD(DoubleMetric, Longitudinal, SetLongitudinal)
  double Position = 0;
  XMLB_CHILD(DoubleMetric, Transverse, SetTransverse)
  XMLB_CHILD(DoubleMetric, Vertical, SetVertical)
};

SWR_CLASS(Dynamics)
  XMLB_LIST(Acceleration, Accelerations, AddAcceleration, AccelerationCount, GetAcceleration)
  XMLB_LIST(sw_double, AdviceCourses, AddAdviceCourse, AdviceCourseCount, GetAdviceCourse)
  XMLB_LIST(sw_double, AdviceSpeeds, AddAdviceSpeed, AdviceSpeedCount, GetAdviceSpeed)
  XMLB_CHILD(DynamicStability, DynamicStabilities, SetDynamicStabilities)
  XMLB_LIST(EffectiveHeelAngle, EffectiveHeelAngles, AddEffectiveHeelAngle, EffectiveHeelAngleCount,
            GetEffectiveHeelAngle)
  XMLB_CHILD(GirderBendingMoment, GirderVerticalBendingMoments, SetGirderVerticalBendingMoments)
  XMLB_LIST(LngTankSloshing, LngTankSloshings, AddLngTankSloshing, LngTankSloshingCount,
            GetLngTankSloshing)
  XMLB_CHILD(RelativeMotion, RelativeMotions, SetRelativeMotions)
  XMLB_CHILD(BodyMotion, RigidBodyMotions, SetRigidBodyMotions)
};

SWR_CLASS(Performance)
  double DORate = 0, EnergyConsumption = 0, FORate = 0, GasRate = 0, NBogRate = 0, PropellerRPM = 0,
         Speed = 0;
};

// "LegWeather": the forecast on one leg.
SWR_CLASS(Weather)
  double AirPressure = 0, OceanCurrentDir = 0, OceanCurrentSpeed = 0, Precipitation = 0,
         SeaSurfaceTemperature = 0, SwellDir = 0, SwellHeight = 0, SwellMeanPeriod = 0,
         TotalSignWaveHeight = 0, WindDir = 0, WindSpeed = 0, WindWaveDir = 0, WindWaveHeight = 0,
         WindWaveMeanPeriod = 0;
  int32_t HasAirPressure = 0, HasOceanCurrentDir = 0, HasOceanCurrentSpeed = 0,
          HasPrecipitation = 0, HasSeaSurfaceTemperature = 0, HasSwellDir = 0, HasSwellHeight = 0,
          HasSwellMeanPeriod = 0, HasTotalSignWaveHeight = 0, HasWindDir = 0, HasWindSpeed = 0,
          HasWindWaveDir = 0, HasWindWaveHeight = 0, HasWindWaveMeanPeriod = 0;
};

SWR_CLASS(PerformanceWaypoint)
  double Lat = 0, LegCourse = 0, LegDistance = 0;
  XMLB_TEXT(LegDuration, SetLegDuration)
  double LegDurationHours = 0;
  XMLB_CHILD(Dynamics, LegDynamics, SetLegDynamics)
  int32_t LegIsSpeedOptimizable = 0, LegIsTrackOptimizable = 0;
  XMLB_CHILD(Performance, LegPerformance, SetLegPerformance)
  double LegSpeedSetting = 0, LegPowerSetting = 0, LegRpmSetting = 0;
  int32_t LegType = 0;
  XMLB_CHILD(Weather, LegWeather, SetLegWeather)
  double Lon = 0;
  XMLB_TEXT(Name, SetName)
  double StoppageDuration = 0, StoppageDurationHours = 0;
  int32_t HasStoppageDuration = 0, HasStoppageDurationHours = 0;
  XMLB_TEXT(Time, SetTime)
  int32_t WaypointType = 0;
};

SWR_CLASS(EvaluatedRoute)
  XMLB_TEXT(RouteId, SetRouteId)
  XMLB_LIST(PerformanceWaypoint, Waypoints, AddPerformanceWaypoint, PerformanceWaypointCount,
            GetPerformanceWaypoint)
  double TotalDistance = 0, TotalFuelConsumptionFO = 0, TotalFuelConsumptionDO = 0,
         TotalFuelConsumptionGas = 0, AverageResistance = 0, AverageShaftPower = 0,
         AverageSpeed = 0, TotalEquivalentEnergyConsumption = 0;
  int32_t HasTotalDistance = 0, HasTotalFuelConsumptionFO = 0, HasTotalFuelConsumptionDO = 0,
          HasTotalFuelConsumptionGas = 0, HasAverageResistance = 0, HasAverageShaftPower = 0,
          HasAverageSpeed = 0, HasTotalEquivalentEnergyConsumption = 0;
};

SWR_CLASS(Request)
  XMLB_CHILD(Route, route, SetRoute)
  XMLB_CHILD(BasicLoadingCondition, basicLoadingCondition, SetBasicLoadingCondition)
  XMLB_CHILD(ExtendedLoadingCondition, extendedLoadingCondition, SetExtendedLoadingCondition)
  XMLB_CHILD(DynStabCriteria, broachCrit, SetBroachCrit)
  XMLB_CHILD(DynStabCriteria, syncRollCrit, SetSyncRollCrit)
  XMLB_CHILD(OptimizerSettings, optSettings, SetOptSettings)
  XMLB_LIST(VesselPosition, evalPoints, AddVesselPosition, VesselPositionCount, GetVesselPosition)
  XMLB_TEXT(requestID, SetRequestID)
  int32_t requestType = 0;
  // Written in front of "<Request" (the XML declaration and what else
  // stood before the root when read).
  XMLB_TEXT(header, SetHeaderText)
  void SetHeader(xmlBText text) { SetHeaderText(std::move(text)); }
  XMLB_TEXT(xsiNamespace, SetXsiNamespace)
};

SWR_CLASS(Response)
  XMLB_CHILD(EvaluatedRoute, evaluatedRoute, SetEvaluatedRoute)
  XMLB_TEXT(errorMessage, SetErrorMessage)
  XMLB_TEXT(requestID, SetRequestID)
  int32_t requestType = 0;
  XMLB_TEXT(responseID, SetResponseID)
  int32_t status = 0;
  XMLB_TEXT(ticketID, SetTicketID)
};

// The enumeration documents: one keyword each.
SWR_CLASS(LegTypeEnum) int32_t value = 0; };
SWR_CLASS(WaypointTypeEnum) int32_t value = 0; };
SWR_CLASS(CalculationStatusEnum) int32_t value = 0; };
SWR_CLASS(OptimizerAccuracyEnum) int32_t value = 0; };
SWR_CLASS(OptimizerGeographicSpreadEnum) int32_t value = 0; };
SWR_CLASS(OptimizerPriorityEnum) int32_t value = 0; };
SWR_CLASS(RequestTypeEnum) int32_t value = 0; };

#undef SWR_CLASS

// Creates the empty elements: one operation per class in class order, and
// one by position. Each returns a new empty element (links null, fields
// zero or absent), or null when it cannot allocate.
class SWRoutingFactory {
 public:
  std::unique_ptr<xmlBBase> NewByIndex(int classIndex) const;
  template <class T>
  std::unique_ptr<T> New() const {
    return std::unique_ptr<T>(new (std::nothrow) T());
  }
  std::unique_ptr<Route> NewRoute() const { return New<Route>(); }
  std::unique_ptr<Waypoint> NewWaypoint() const { return New<Waypoint>(); }
  std::unique_ptr<Nillable_Value> NewNillable_Value() const { return New<Nillable_Value>(); }
  std::unique_ptr<BasicLoadingCondition> NewBasicLoadingCondition() const {
    return New<BasicLoadingCondition>();
  }
  std::unique_ptr<Ticket> NewTicket() const { return New<Ticket>(); }
  std::unique_ptr<TicketStatus> NewTicketStatus() const { return New<TicketStatus>(); }
  std::unique_ptr<OptimizerSettings> NewOptimizerSettings() const { return New<OptimizerSettings>(); }
  std::unique_ptr<OptimizerExplicitCosts> NewOptimizerExplicitCosts() const {
    return New<OptimizerExplicitCosts>();
  }
  std::unique_ptr<ExtendedLoadingCondition> NewExtendedLoadingCondition() const {
    return New<ExtendedLoadingCondition>();
  }
  std::unique_ptr<LngTankFill> NewLngTankFill() const { return New<LngTankFill>(); }
  std::unique_ptr<SectionWeight> NewSectionWeight() const { return New<SectionWeight>(); }
  std::unique_ptr<VesselPosition> NewVesselPosition() const { return New<VesselPosition>(); }
  std::unique_ptr<DynStabCriteria> NewDynStabCriteria() const { return New<DynStabCriteria>(); }
  std::unique_ptr<EvaluatedRoute> NewEvaluatedRoute() const { return New<EvaluatedRoute>(); }
  std::unique_ptr<PerformanceWaypoint> NewPerformanceWaypoint() const {
    return New<PerformanceWaypoint>();
  }
  std::unique_ptr<Dynamics> NewDynamics() const { return New<Dynamics>(); }
  std::unique_ptr<Acceleration> NewAcceleration() const { return New<Acceleration>(); }
  std::unique_ptr<DoubleMetric> NewDoubleMetric() const { return New<DoubleMetric>(); }
  std::unique_ptr<ArrayOfDoubleType> NewArrayOfDoubleType() const { return New<ArrayOfDoubleType>(); }
  std::unique_ptr<DynamicStability> NewDynamicStability() const { return New<DynamicStability>(); }
  std::unique_ptr<BoolMetric> NewBoolMetric() const { return New<BoolMetric>(); }
  std::unique_ptr<ArrayOfBooleanType> NewArrayOfBooleanType() const {
    return New<ArrayOfBooleanType>();
  }
  std::unique_ptr<EffectiveHeelAngle> NewEffectiveHeelAngle() const {
    return New<EffectiveHeelAngle>();
  }
  std::unique_ptr<GirderBendingMoment> NewGirderBendingMoment() const {
    return New<GirderBendingMoment>();
  }
  std::unique_ptr<BendingMoment> NewBendingMoment() const { return New<BendingMoment>(); }
  std::unique_ptr<LngTankSloshing> NewLngTankSloshing() const { return New<LngTankSloshing>(); }
  std::unique_ptr<RelativeMotion> NewRelativeMotion() const { return New<RelativeMotion>(); }
  std::unique_ptr<BodyMotion> NewBodyMotion() const { return New<BodyMotion>(); }
  std::unique_ptr<Performance> NewPerformance() const { return New<Performance>(); }
  std::unique_ptr<Weather> NewWeather() const { return New<Weather>(); }
  std::unique_ptr<Request> NewRequest() const { return New<Request>(); }
  std::unique_ptr<Response> NewResponse() const { return New<Response>(); }
  std::unique_ptr<LegTypeEnum> NewLegTypeEnum() const { return New<LegTypeEnum>(); }
  std::unique_ptr<WaypointTypeEnum> NewWaypointTypeEnum() const { return New<WaypointTypeEnum>(); }
  std::unique_ptr<CalculationStatusEnum> NewCalculationStatusEnum() const {
    return New<CalculationStatusEnum>();
  }
  std::unique_ptr<OptimizerAccuracyEnum> NewOptimizerAccuracyEnum() const {
    return New<OptimizerAccuracyEnum>();
  }
  std::unique_ptr<OptimizerGeographicSpreadEnum> NewOptimizerGeographicSpreadEnum() const {
    return New<OptimizerGeographicSpreadEnum>();
  }
  std::unique_ptr<OptimizerPriorityEnum> NewOptimizerPriorityEnum() const {
    return New<OptimizerPriorityEnum>();
  }
  std::unique_ptr<RequestTypeEnum> NewRequestTypeEnum() const { return New<RequestTypeEnum>(); }
  std::unique_ptr<boolean_element> Newboolean_element() const { return New<boolean_element>(); }
  std::unique_ptr<sw_double> Newsw_double() const { return New<sw_double>(); }
};

}  // namespace SWRouting
