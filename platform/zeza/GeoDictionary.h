// The object classes and attributes of the chart databases: the S-57 object
// catalogue as GDAL's tables give it (s57objectclasses.csv,
// s57attributes.csv, s57expectedinput.csv) and the classes and attributes
// the program itself uses.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/com/VarType.h"
#include "platform/util/Result.h"

namespace kovren::zeza {

struct GeoClassInfo {
  int32_t code = 0;
  std::string acronym;  // "LIGHTS"
  std::string name;     // "Light"
};

struct GeoAttributeInfo {
  int32_t code = 0;
  std::string acronym;     // "COLOUR"
  std::string name;        // "Colour"
  char format = 'A';       // S-57 format: E, L, I, F, A, S
  VARTYPE type = VT_BSTR;  // value type, see IGeoDatabaseDictionary.h
};

// Immutable once built: any thread may use it, several at once.
class GeoDictionary {
 public:
  // The dictionary every database uses, loaded on first use from GDAL's data
  // folder (GDAL_DATA, then GDAL's own search path). When the S-57 tables
  // cannot be found or read it holds the program's classes alone and
  // loadError() says why.
  static const GeoDictionary& Shared();

  // Builds a dictionary from the three tables' texts (the files' contents),
  // plus the program's classes and attributes. Rows with a code of 0 or
  // below, without an acronym or with an acronym that is not 1 to 9 letters,
  // digits, '_' or '$' (GDAL's "N/A" rows and comment rows) are passed over,
  // as are lines whose fields cannot be read (the first one is named in
  // loadError()).
  static GeoDictionary FromTables(std::string_view objectClassesCsv, std::string_view attributesCsv,
                                  std::string_view expectedInputCsv);
  // Only the program's classes and attributes.
  static GeoDictionary ProgramOnly();

  const GeoClassInfo* FindClass(int32_t code) const;
  const GeoClassInfo* FindClass(std::string_view acronym) const;
  const GeoAttributeInfo* FindAttribute(int32_t code) const;
  const GeoAttributeInfo* FindAttribute(std::string_view acronym) const;
  // The name of an enumerated value, null when unknown.
  const std::string* FindValueName(int32_t attributeCode, int32_t value) const;

  // Codes in ascending order.
  std::vector<int32_t> ClassCodes() const;
  std::vector<int32_t> AttributeCodes() const;
  size_t classCount() const { return classes_.size(); }
  size_t attributeCount() const { return attributes_.size(); }

  // What went wrong while loading: the S-57 tables not found (the
  // dictionary then holds the program's entries alone), or the first line
  // passed over; empty when everything was read.
  const std::string& loadError() const { return loadError_; }

 private:
  void AddProgramEntries();
  void AddClass(GeoClassInfo c);
  void AddAttribute(GeoAttributeInfo a);

  std::map<int32_t, GeoClassInfo> classes_;
  std::map<int32_t, GeoAttributeInfo> attributes_;
  std::unordered_map<std::string, int32_t> classByAcronym_;
  std::unordered_map<std::string, int32_t> attributeByAcronym_;
  std::unordered_map<int64_t, std::string> valueNames_;  // (attribute << 32) | value
  std::string loadError_;
};

// One line of a comma-separated table: fields split at commas outside double
// quotes, quotes removed, a doubled quote inside quotes read as one. Error
// for an unterminated quote or text after a closing quote. Inside quotes a
// backslash before a quote or a backslash stands for that character, as in
// GDAL's tables.
util::Result<std::vector<std::string>> SplitCsvLine(std::string_view line);

}  // namespace kovren::zeza
