// The one place where the spellings of RTZ element and attribute names that
// differ between the program and the RTZ 1.0 schema (IEC 61174) are kept.
//
// The program writes the schedule item as "sheduleElement" and its fuel
// saving as "absFuelSace", and stations running it expect those names. Files
// of other ECDIS and planning tools follow the schema, which spells them
// "scheduleElement" and "absFuelSave"; the reader accepts both spellings, so
// a schema-conforming route with a manual schedule loads.
#pragma once

namespace RTZ::Spelling {
inline constexpr const char* kScheduleElement = "sheduleElement";
inline constexpr const char* kScheduleElementSchema = "scheduleElement";
inline constexpr const char* kAbsFuelSave = "absFuelSace";
inline constexpr const char* kAbsFuelSaveSchema = "absFuelSave";

// Namespace names written into the root of every saved route.
inline constexpr const char* kXmlnsXsi = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kXmlnsXsd = "http://www.w3.org/2001/XMLSchema";
inline constexpr const char* kXmlnsRtz = "http://www.cirm.org/RTZ/1/0";
}  // namespace RTZ::Spelling
