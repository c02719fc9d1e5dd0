// The one place where the spellings of RTZ element and attribute names that
// differ between the program and the RTZ 1.0 schema (IEC 61174) are kept.
//
// The program writes the schedule item as "sheduleElement" and its fuel
// saving as "absFuelSace", as the RTZ 1.0 schema spells them, and stations
// running it expect those names. The schemas from 1.1 on spell them
// "scheduleElement" and "absFuelSave", and so do many files that call
// themselves 1.0; the reader accepts both spellings.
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

// A document is saved in the namespace of its own schema version, and from
// 1.1 on with that schema's spellings, so that a route read from a 1.1 or
// 1.2 file stays valid for its version. Any other version is written with
// the 1.0 namespace and spellings.
struct SchemaVersion {
  const char* version;
  const char* xmlns;
  bool schemaSpellings;
};
inline constexpr SchemaVersion kSchemaVersions[] = {
    {"1.0", kXmlnsRtz, false},
    {"1.1", "http://www.cirm.org/RTZ/1/1", true},
    {"1.2", "http://www.cirm.org/RTZ/1/2", true},
};
}  // namespace RTZ::Spelling
