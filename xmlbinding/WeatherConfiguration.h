// The data-centre control's configuration document (root
// "Saved_Configuration"): a tree of groups and fields with their captions
// and values. Classes 18 to 21 of the weather binding. Every value is raw
// text: nothing is decoded on reading or escaped on printing.
#pragma once

#include "xmlbinding/xmlBElement.h"

class Weather_Cfg_Field;

// "item" (type name "item"); always printed in the empty form.
class Weather_Cfg_Item : public xmlBElement {
 public:
  Weather_Cfg_Item();
  XMLB_TEXT(ID, SetID)            // required
  XMLB_TEXT(caption, SetCaption)  // required
  XMLB_TEXT(value, SetValue)      // required
};

// "field" (type name "field"); always printed with start and end tag.
class Weather_Cfg_Field : public xmlBElement {
 public:
  Weather_Cfg_Field();
  XMLB_LIST(Weather_Cfg_Item, items, AddItem, ItemCount, GetItem)
  XMLB_TEXT(ID, SetID)            // required
  XMLB_TEXT(caption, SetCaption)  // required
  XMLB_TEXT(type, SetType)
  XMLB_TEXT(mask, SetMask)
  XMLB_TEXT(value, SetValue)
};

// "group" (type name "group"): one or more fields, then nested groups.
class Weather_Cfg_Group : public xmlBElement {
 public:
  Weather_Cfg_Group();
  XMLB_LIST(Weather_Cfg_Field, fields, AddField, FieldCount, GetField)
  XMLB_LIST(Weather_Cfg_Group, groups, AddGroup, GroupCount, GetGroup)
  XMLB_TEXT(ID, SetID)            // required
  XMLB_TEXT(caption, SetCaption)  // required
  XMLB_TEXT(filter, SetFilter)    // required
};

// The root "Saved_Configuration": one or more fields, then one or more
// groups.
class Weather_Cfg_Main : public xmlBElement {
 public:
  Weather_Cfg_Main();
  XMLB_LIST(Weather_Cfg_Field, fields, AddField, FieldCount, GetField)
  XMLB_LIST(Weather_Cfg_Group, groups, AddGroup, GroupCount, GetGroup)
  XMLB_TEXT(xmlnsXsi, SetXmlnsXsi)
  XMLB_TEXT(noNamespaceSchemaLocation, SetNoNamespaceSchemaLocation)
  XMLB_TEXT(header, SetHeader)
};
