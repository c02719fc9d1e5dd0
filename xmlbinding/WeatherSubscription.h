// The saved weather subscription document (root
// "Saved_Weather_Download_Subscription"): for each subscribed weather
// product its coverage area, objects (forecast parameters), time steps and
// periods. Delivered by the data-centre control; read by the weather
// download. Classes 0 to 6 of the weather binding.
#pragma once

#include "xmlbinding/xmlBElement.h"

// "Coverage" of a subscribed product (type name "Sub_Coverage").
class Weather_Sub_Coverage : public xmlBElement {
 public:
  Weather_Sub_Coverage();
  double Area = 0;                    // required
  XMLB_TEXT(Name, SetName)            // required
  XMLB_TEXT(GUID, SetGUID)
  // Bounds of the area in degrees; 0 = absent.
  double East = 0, North = 0, South = 0, West = 0;
  double width = 0, height = 0;
};

// "Object", a forecast parameter (type name "Sub_Object"); also the object
// of the weather file information document.
class Weather_Sub_Object : public xmlBElement {
 public:
  Weather_Sub_Object();
  XMLB_TEXT(Description, SetDescription)  // required
  double HeaderWeight = 0;                // required
  XMLB_TEXT(Name, SetName)                // required
  double Weight = 0;                      // required
  int32_t id = 0;                         // required
};

// "Period" (type name "Period").
class Weather_Sub_Period : public xmlBElement {
 public:
  Weather_Sub_Period();
  int32_t Value = 0;  // required
};

// "TimeStep" (type name "TimeStep").
class Weather_Sub_TimeStep : public xmlBElement {
 public:
  Weather_Sub_TimeStep();
  int32_t Value = 0;  // required
};

// "Product" (type name "Product"). Its attribute Scheduled is fixed: it
// must read "1" and is always written as "1".
class Weather_Sub_Product : public xmlBElement {
 public:
  Weather_Sub_Product();
  XMLB_LIST(Weather_Sub_Object, objects, AddObject, ObjectCount, GetObject)
  XMLB_LIST(Weather_Sub_TimeStep, timeSteps, AddTimeStep, TimeStepCount, GetTimeStep)
  XMLB_LIST(Weather_Sub_Period, periods, AddPeriod, PeriodCount, GetPeriod)
  XMLB_TEXT(Description, SetDescription)  // required
  XMLB_TEXT(Name, SetName)                // required
  // An OLE date: days since 1899-12-30, the time of day as the fraction.
  double Valid = 0;  // required
  int32_t id = 0;    // required
  XMLB_CHILD(Weather_Sub_Coverage, coverage, SetCoverage)  // required
  int32_t history_days = 0;  // 0 = absent
};

// "Weather_Subscription".
class Weather_Sub : public xmlBElement {
 public:
  Weather_Sub();
  XMLB_LIST(Weather_Sub_Product, products, AddProduct, ProductCount, GetProduct)
};

// The root "Saved_Weather_Download_Subscription".
class Weather_Sub_Main : public xmlBElement {
 public:
  Weather_Sub_Main();
  XMLB_CHILD(Weather_Sub, weatherSubscription, SetWeatherSubscription)  // required
  XMLB_TEXT(xmlnsXsi, SetXmlnsXsi)
  XMLB_TEXT(noNamespaceSchemaLocation, SetNoNamespaceSchemaLocation)
  // The text before the root element in the parsed document.
  XMLB_TEXT(header, SetHeader)
};
