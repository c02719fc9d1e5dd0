// The object classes and attributes a chart database knows: codes, acronyms,
// names, value types and the names of enumerated values.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/com/VarType.h"

namespace kovren::zeza {

// Texts are 8-bit Windows-1252. A text comes out the way the callers ask
// for it: first its length (bufferSize 0, buffer may be null), then the text
// into a buffer of length + 1. *length (may be null) always receives the
// whole text's length in bytes, without the terminating zero; the buffer
// receives as much of the text as fits before a terminating zero, S_FALSE
// telling that it was cut. E_INVALIDARG for a code (or value) the
// dictionary does not know, E_POINTER for a null acronym or out pointer.
//
// Value types (GetAttributeType), by S-57 attribute format:
//   enumerated (E)       VT_UI2
//   list (L)             VT_ARRAY | VT_UI2
//   integer (I)          VT_UI4
//   float (F)            VT_R8
//   date (the S-57 date attributes CPDATE, DATEND, DATSTA, NMDATE, PEREND,
//        PERSTA, RECDAT, SORDAT, SUREND, SURSTA)
//                        VT_DATE, the flags of a partial date in its
//                        milliseconds: 0x20 periodic (--MMDD, year 2000),
//                        0x10 no month, 0x08 no day
//   text (A, S)          VT_BSTR
//
// The dictionary is the same for every database; any thread may call it,
// several at once.
class IGeoDatabaseDictionary : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{253F1303-4BA6-11D1-D0D3-D1C82DCCDDCF}");

  virtual HRESULT GetClassCount(int32_t* count) = 0;
  // Up to `capacity` class codes in ascending order into codes[]; *fetched
  // (may be null) receives the number written. S_FALSE when capacity was
  // smaller than the count.
  virtual HRESULT GetClassCodes(uint32_t capacity, int32_t* codes, uint32_t* fetched) = 0;
  // The code of a class acronym (exact spelling, "LIGHTS").
  virtual HRESULT GetClassCode(const char* acronym, int32_t* code) = 0;
  virtual HRESULT GetClassAcronym(int32_t code, uint32_t bufferSize, char* buffer,
                                  uint32_t* length) = 0;
  virtual HRESULT GetClassName(int32_t code, uint32_t bufferSize, char* buffer,
                               uint32_t* length) = 0;

  virtual HRESULT GetAttributeCount(int32_t* count) = 0;
  virtual HRESULT GetAttributeCodes(uint32_t capacity, int32_t* codes, uint32_t* fetched) = 0;
  virtual HRESULT GetAttributeCode(const char* acronym, int32_t* code) = 0;
  virtual HRESULT GetAttributeAcronym(int32_t code, uint32_t bufferSize, char* buffer,
                                      uint32_t* length) = 0;
  virtual HRESULT GetAttributeName(int32_t code, uint32_t bufferSize, char* buffer,
                                   uint32_t* length) = 0;
  // The VARTYPE of the attribute's values (table above).
  virtual HRESULT GetAttributeType(int32_t code, VARTYPE* type) = 0;
  // The name of value `value` of an enumerated or list attribute ("red" for
  // COLOUR 3).
  virtual HRESULT GetValueName(int32_t attributeCode, int32_t value, uint32_t bufferSize,
                               char* buffer, uint32_t* length) = 0;

 protected:
  ~IGeoDatabaseDictionary() = default;
};

}  // namespace kovren::zeza
