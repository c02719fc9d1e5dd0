// The older subscription request document (root "Subscription"): the state,
// progress and error of the download's subscription request. Class 17 of
// the weather binding.
#pragma once

#include "xmlbinding/xmlBElement.h"

class Weather_Sub_Req_Main : public xmlBElement {
 public:
  Weather_Sub_Req_Main();
  int32_t DCAM_State = 0;
  int32_t Percentage = 0;
  XMLB_TEXT(Error, SetError)
  XMLB_TEXT(xmlnsXsi, SetXmlnsXsi)
  XMLB_TEXT(noNamespaceSchemaLocation, SetNoNamespaceSchemaLocation)
  XMLB_TEXT(header, SetHeader)
  bool HasDCAM_State = false, HasPercentage = false;
};
