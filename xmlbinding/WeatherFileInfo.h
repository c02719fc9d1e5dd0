// The weather file information document (".winfo", root
// "Weather_File_Info"): one received forecast file, when it was ordered,
// its product, period, time step, area and objects. Classes 7 and 8 of the
// weather binding; `Weather_Req_Coverage` is also the coverage of the
// request documents.
#pragma once

#include "xmlbinding/WeatherSubscription.h"
#include "xmlbinding/xmlBElement.h"

// "Coverage" of a request or file (type name "Req_Coverage"); degrees.
class Weather_Req_Coverage : public xmlBElement {
 public:
  Weather_Req_Coverage();
  double East = 0, North = 0, South = 0, West = 0;  // all required
};

// The root "Weather_File_Info".
class Weather_File_Info : public xmlBElement {
 public:
  Weather_File_Info();
  XMLB_CHILD(Weather_Req_Coverage, coverage, SetCoverage)  // required, first
  XMLB_LIST(Weather_Sub_Object, objects, AddObject, ObjectCount, GetObject)
  XMLB_TEXT(xmlnsXsi, SetXmlnsXsi)
  XMLB_TEXT(noNamespaceSchemaLocation, SetNoNamespaceSchemaLocation)
  XMLB_TEXT(header, SetHeader)
  XMLB_TEXT(FileName, SetFileName)        // required
  double SendTime = 0;                    // required; OLE date
  double StartDate = 0;                   // required; OLE date
  XMLB_TEXT(Description, SetDescription)  // required
  XMLB_TEXT(Name, SetName)                // required
  int32_t Period = 0;                     // required
  int32_t TimeStep = 0;                   // required
};
