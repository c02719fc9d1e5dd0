// The chart kernel's route generator (Z-Ovidiz): an object bound to one
// open chart database that computes a route through water deep enough for
// the draught, and the record tables it hands out (ports, passages,
// restrictions).
//
// Made with CreateZezaObject(CLSID_RouteGenerator, IRouteGenerator::iid).
// Initialize binds it to a database of this kernel (GeoDatabase, or a
// manual-update object over one); the generator reads its ports and
// passages from the database's folder (RouteGenerator.h gives the files)
// and keeps its restrictions with the database for as long as the process
// runs.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"

namespace kovren::zeza {

class IGeoDatabase;

inline constexpr com::CLSID CLSID_RouteGenerator =
    com::Guid::Literal("{CB1A3D58-25BD-4741-B134-BCCBA6D90875}");

// Move positions.
inline constexpr int32_t ROUTE_TABLE_FIRST = -1;
inline constexpr int32_t ROUTE_TABLE_NEXT = -2;

// Failures of CalculateRoute besides E_INVALIDARG (a position out of range)
// and OLE_E_BLANK-like E_UNEXPECTED (not initialised).
inline constexpr HRESULT ROUTEGEN_E_NOPATH = static_cast<HRESULT>(0x80040E01u);
inline constexpr HRESULT ROUTEGEN_E_STOPONLAND = static_cast<HRESULT>(0x80040E02u);
inline constexpr HRESULT ROUTEGEN_E_STOPSHALLOW = static_cast<HRESULT>(0x80040E03u);
inline constexpr HRESULT ROUTEGEN_E_NOCHART = static_cast<HRESULT>(0x80040E04u);

// A record table. Fields are addressed by number in a VT_I4 variant.
// Records are visited in the table's order: the order they were added,
// or by a field after Sort; SetFilter limits the visit to matching records
// (text fields: the record's text begins with the value, ignoring case;
// other fields: equal values). The current record is the first one when a
// table is handed out.
class IRouteTable : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{4C010DBB-CC6E-4722-894B-3B998563698B}");

  // ROUTE_TABLE_FIRST, ROUTE_TABLE_NEXT, or a position n >= 0 in the
  // visit order. S_FALSE when there is no such record (the current record
  // is then none); E_INVALIDARG for another negative value.
  virtual HRESULT Move(int32_t position) = 0;
  // Makes the first record (from the start: position -1) whose field
  // equals the text (ignoring case) current: S_OK, or S_FALSE when none.
  virtual HRESULT Find(int32_t start, const com::Variant& field, const com::Variant& value) = 0;
  virtual HRESULT SetFilter(const com::Variant& field, const com::Variant& value) = 0;
  // Sorts the visit order by the field (ascending 1, descending 0); texts
  // compare ignoring case. The current record becomes the first.
  virtual HRESULT Sort(int32_t field, int32_t ascending) = 0;
  // Stores the values set since the last Commit (or the record made by
  // AddNew); E_FAIL when a value does not fit its field.
  virtual HRESULT Commit() = 0;
  virtual HRESULT AddNew() = 0;
  // Removes the current record; the next one (or the last) becomes current.
  virtual HRESULT Delete() = 0;
  virtual HRESULT GetValue(const com::Variant& field, com::Variant* value) = 0;
  virtual HRESULT SetValue(const com::Variant& field, const com::Variant& value) = 0;
  // Records in the visit order (after the filter).
  virtual HRESULT GetCount(int32_t* count) = 0;
  // The current record's position in the visit order: Move with that
  // number makes it current again.
  virtual HRESULT GetRecordNumber(int32_t* number) = 0;

 protected:
  ~IRouteTable() = default;
};

class IRouteGenerator : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{4C010DBA-CC6E-4722-894B-3B998563698B}");

  // The route from one position to another (degrees): VT_ARRAY | VT_UI1,
  // 16 bytes a point: longitude and latitude (normalised, int32), the lane
  // width in metres (int32, the point's clearance from land and water too
  // shallow), two unused bytes and a flag word (bit 0: an end of the
  // route, bit 2: a turn point).
  virtual HRESULT CalculateRoute(double fromLat, double fromLon, double toLat, double toLon,
                                 com::Variant* route) = 0;
  // Parameters: 0 draught (VT_R8, metres; 0 = none), 1 inshore legs
  // allowed, 3 reserved, 4 river legs allowed, 5 deep water preferred
  // (VT_I4, 0 or 1). GetParameter gives the integer parameters as VT_I4 and
  // the draught as VT_R8.
  virtual HRESULT GetParameter(int32_t id, com::Variant* value) = 0;
  virtual HRESULT SetParameter(int32_t id, com::Variant value) = 0;
  // Passages: 0 name (text), 1 closed (VT_I4, 0 = may be used), 2 outline
  // (VT_ARRAY | VT_I4: longitude, latitude pairs, normalised).
  virtual HRESULT GetPassageTable(IRouteTable** table) = 0;
  // Ports: 0 name, 1 country, 2 latitude, 3 longitude (VT_R8, degrees), 4
  // maximum depth (VT_R8, metres), 5 size class, 6 flags (VT_I4), 7 web
  // address, 8 e-mail address.
  virtual HRESULT GetPortTable(IRouteTable** table) = 0;
  // Restrictions (areas the route keeps out of): 0 name (text), 1 kind
  // (VT_I4), 2 ring (VT_ARRAY | VT_I4, longitude, latitude pairs).
  virtual HRESULT GetRestrictionTable(IRouteTable** table) = 0;
  virtual HRESULT Initialize(IGeoDatabase* database) = 0;

 protected:
  ~IRouteGenerator() = default;
};

}  // namespace kovren::zeza
