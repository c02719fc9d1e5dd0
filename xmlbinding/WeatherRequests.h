// The weather request documents, two generations: the older "DCAM_Requests"
// (one "SentRequest" of "SentProduct" elements) and the newer
// "DataCenter_Requests" (an optional "Admin" block and "SentRequest"
// elements of "Product" elements). Classes 9 to 16 of the weather binding.
// Outside the program the newer root is also named "DCAM_Requests": its
// table names that as the root's second name, so the acceptor
// (AcceptDataCenterRequests) takes either, and printing with the tag texts
// "<DCAM_Requests" and "</DCAM_Requests>" writes the other.
#pragma once

#include "xmlbinding/WeatherFileInfo.h"
#include "xmlbinding/xmlBElement.h"

// "Object" of a requested product (type name "Req_Object").
class Weather_Req_Object : public xmlBElement {
 public:
  Weather_Req_Object();
  int32_t id = 0;  // required
};

// "SentProduct" of the older generation (type name "SentProduct").
class Weather_Req_SentProduct : public xmlBElement {
 public:
  Weather_Req_SentProduct();
  XMLB_LIST(Weather_Req_Object, objects, AddObject, ObjectCount, GetObject)
  int32_t Period = 0;    // required
  int32_t TimeStep = 0;  // required
  int32_t id = 0;        // required
  XMLB_CHILD(Weather_Req_Coverage, coverage, SetCoverage)  // required, first
};

// "SentRequest" of "DCAM_Requests" (type name "SentRequest"). Times are OLE
// dates.
class Weather_Req_SentRequest : public xmlBElement {
 public:
  Weather_Req_SentRequest();
  XMLB_LIST(Weather_Req_SentProduct, sentProducts, AddSentProduct, SentProductCount,
            GetSentProduct)
  int32_t Percentage = 0;
  int32_t RequestID = 0;
  XMLB_TEXT(Error, SetError)
  int32_t DCAM_State = 0;
  double SendTime = 0;  // required
  double StartDate = 0;
  double ScheduledTime = 0;
  XMLB_TEXT(id, SetId)  // required
  bool HasPercentage = false, HasRequestID = false, HasDCAM_State = false, HasStartDate = false,
       HasScheduledTime = false;
};

// The root "DCAM_Requests".
class Weather_Req_Main : public xmlBElement {
 public:
  Weather_Req_Main();
  XMLB_CHILD(Weather_Req_SentRequest, sentRequest, SetSentRequest)  // required
  XMLB_TEXT(xmlnsXsi, SetXmlnsXsi)
  XMLB_TEXT(noNamespaceSchemaLocation, SetNoNamespaceSchemaLocation)
  XMLB_TEXT(header, SetHeader)
};

// "Product" of the newer generation (type name "Weather_Req_Product").
class Weather_Req_Product : public xmlBElement {
 public:
  Weather_Req_Product();
  XMLB_LIST(Weather_Req_Object, objects, AddObject, ObjectCount, GetObject)
  int32_t Period = 0;    // required
  int32_t TimeStep = 0;  // required
  int32_t id = 0;        // required
  XMLB_CHILD(Weather_Req_Coverage, coverage, SetCoverage)  // required, first
};

// "SentRequest" of "DataCenter_Requests" (type name "SentRequest_New"). Times
// are texts "yyyy-mm-ddThh:nn:ssZ".
class Weather_Req_SentRequest_New : public xmlBElement {
 public:
  Weather_Req_SentRequest_New();
  XMLB_LIST(Weather_Req_Product, products, AddProduct, ProductCount, GetProduct)
  XMLB_TEXT(Type, SetType)          // required
  XMLB_TEXT(id, SetId)              // required
  XMLB_TEXT(SendTime, SetSendTime)  // required
  int32_t Percentage = 0;
  XMLB_TEXT(Error, SetError)
  int32_t State = 0;
  XMLB_TEXT(ScheduledTime, SetScheduledTime)
  XMLB_TEXT(StartDate, SetStartDate)
  int32_t RequestID = 0;
  XMLB_TEXT(HistoricalDate, SetHistoricalDate)
  XMLB_TEXT(Format, SetFormat)
  // No setter changes a flag: a writer that sets an optional value also
  // sets its flag.
  bool HasPercentage = false, HasState = false, HasStartDate = false, HasScheduledTime = false,
       HasRequestID = false, HasHistoricalDate = false, HasFormat = false;
};

// "Admin": its members are child elements holding text.
class Weather_Req_Admin : public xmlBElement {
 public:
  Weather_Req_Admin();
  XMLB_TEXT(SystemId, SetSystemId)    // required
  XMLB_TEXT(OSName, SetOSName)        // required
  XMLB_TEXT(OSVersion, SetOSVersion)  // required
  XMLB_TEXT(SWName, SetSWName)        // required
  XMLB_TEXT(SWVersion, SetSWVersion)  // required
  XMLB_TEXT(Protocol, SetProtocol)    // required
  int32_t AttachmentMaxSize = 0;      // 0 = absent
  XMLB_TEXT(CreatedDate, SetCreatedDate)
};

// The root "DataCenter_Requests".
class Weather_Req_Main_New : public xmlBElement {
 public:
  Weather_Req_Main_New();
  XMLB_CHILD(Weather_Req_Admin, admin, SetAdmin)  // optional, first; printed when HasAdmin
  XMLB_LIST(Weather_Req_SentRequest_New, sentRequests, AddSentRequest, SentRequestCount,
            GetSentRequest)
  XMLB_TEXT(xmlnsXsi, SetXmlnsXsi)
  XMLB_TEXT(noNamespaceSchemaLocation, SetNoNamespaceSchemaLocation)
  XMLB_TEXT(header, SetHeader)
  bool HasAdmin = false;
};
