// CRoutesManager: the program's client of the chart kernel's route
// generator (Z-Ovidiz, platform/zeza/IRouteGenerator.h). It binds the
// generator to one chart database, keeps the options and the draught in
// step with the generator and with CRoutes.ini, reads the port and passage
// tables for the route generator dialog, keeps the drawn restrictions in
// the generator's restriction table, and computes the chart preview of a
// planned route (a leg per pair of stops) and the waypoints of the route
// to create.
//
// CRoutes.ini in the program folder:
//   [Config]   UseInshore, UseRivers, UseDeepwater, UseDeviation,
//              IgnoreDraft: "1" on, "0" off (anything else that is a
//              number: on; not a number or "-1": unchanged);
//              use_database: the chart database to bind (never written;
//              empty: the first of the vendor's families opened)
//   [Passages] <record number> = "1" allowed, "0" closed: kept against the
//              generator's passage table at each GetPassages
//
// Results are HRESULTs: OLE_E_BLANK not started, E_POINTER a missing
// output, E_INVALIDARG bad stops or arguments, E_FAIL nothing found or a
// walk broken; the dialog alone turns them into messages.
//
// Threads: main thread only (dialog handlers, chart clicks, the drawing).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/IRouteGenerator.h"

namespace kovren {

inline constexpr HRESULT OLE_E_BLANK = static_cast<HRESULT>(0x80040007u);

struct TCRoutesWaypoint {
  GeoPoint position;
  int32_t laneWidth = 0;  // metres; 0 for a straight fallback leg
  uint8_t flagA = 0;      // bit 2 of the generator's point flags
  uint8_t flagB = 0;      // bit 0 of the generator's point flags; 1 for a fallback leg
};

struct TCRoutesLeg {
  bool generated = false;  // false: the straight fallback
  std::vector<TCRoutesWaypoint> points;
};

struct TCRoutesRestriction {
  GeoPoint from, corner1, corner2, to, corner3, corner4;
};

struct TCRoutesPort {
  std::string name;
  GeoPoint position;
};

struct TCRoutesPassage {
  std::string name;
  bool allowed = false;
  int32_t recordNumber = 0;
};

struct TCRoutesStop {
  int32_t stopKind = 0;  // 0 present vessel position, 1 position, 2 port
  GeoPoint position;
  std::string shortText;
  std::string listText;
  double maxDepth = -1;  // metres, -1 unknown
};

struct TCRoutesPortDetails {
  std::string name, country;
  GeoPoint position;
  double maxDepth = 0;
  int32_t sizeClass = 0;
  std::string web, email;
  bool fixedCranes = false, mobileCranes = false, floatingCranes = false, pilotageCompulsory = false,
       assistTugs = false, oilTerminal = false;
};

// The thin rectangle (0.002 NM wide) around the line from -> to; all zero
// when the two are equal.
TCRoutesRestriction BuildRestriction(GeoPoint from, GeoPoint to);

// `use_database` of CRoutes.ini [Config].
std::string ReadCRoutesDatabaseSetting();

class CRoutesManager {
 public:
  // Makes the generator (by default the chart kernel's class); tests give
  // one of their own.
  using GeneratorFactory = std::function<HRESULT(zeza::IRouteGenerator** out)>;
  explicit CRoutesManager(GeneratorFactory factory = {});
  ~CRoutesManager();
  CRoutesManager(const CRoutesManager&) = delete;
  CRoutesManager& operator=(const CRoutesManager&) = delete;

  HRESULT Start(const std::string& databaseName, zeza::IGeoDatabase* database);
  void Close();
  HRESULT SetDraught(double metres);
  HRESULT ApplySettings();
  bool SetUseInshore(bool on);
  bool SetUseRivers(bool on);
  bool SetUseDeepwater(bool on);
  bool SetUseDeviation(bool on);
  bool SetIgnoreDraft(bool on);

  HRESULT GetCountries(std::vector<std::string>* out);
  HRESULT GetPorts(std::vector<TCRoutesPort>* out, const std::string& country, const std::string& namePrefix);
  HRESULT GetPortDetails(const std::string& name, TCRoutesPortDetails* out);
  HRESULT GetPassages(std::vector<TCRoutesPassage>* out);
  HRESULT SetPassageAllowed(int32_t recordNumber, bool allowed);
  HRESULT ShowPassage(int32_t recordNumber);
  HRESULT GetPassageGeometry(int32_t recordNumber, std::vector<GeoPoint>* out);

  HRESULT AddRestriction(GeoPoint from, GeoPoint to);
  // `index`: the restriction's position in restrictions().
  bool DeleteRestriction(size_t index);
  HRESULT ClearRestrictions();

  HRESULT GeneratePreview(const std::vector<TCRoutesStop>& stops, GeoPoint vesselPosition);
  HRESULT GenerateWaypoints(const std::vector<TCRoutesStop>& stops, std::vector<TCRoutesWaypoint>* out,
                            GeoPoint vesselPosition);
  HRESULT CalculateLeg(GeoPoint from, GeoPoint to, std::vector<TCRoutesWaypoint>* points);

  void ReadSettings();
  void WriteSettings();
  void WritePassageSetting(int32_t recordNumber, bool allowed);

  // What the chart drawing and the dialog read.
  bool started() const { return started_; }
  const std::string& databaseName() const { return databaseName_; }
  bool useInshore() const { return useInshore_; }
  bool useRivers() const { return useRivers_; }
  bool useDeepwater() const { return useDeepwater_; }
  bool useDeviation() const { return useDeviation_; }
  bool ignoreDraft() const { return ignoreDraft_; }
  double draught() const { return draught_; }
  const std::vector<TCRoutesRestriction>& restrictions() const { return restrictions_; }
  bool passageShown() const { return passageShown_; }
  const std::vector<GeoPoint>& passageOutline() const { return passageOutline_; }
  const std::vector<TCRoutesLeg>& previewLegs() const { return previewLegs_; }
  // The dialog empties these when it hides.
  void ClearPassageOutline() {
    passageOutline_.clear();
    passageShown_ = false;
  }
  void ClearPreview() { previewLegs_.clear(); }

 private:
  // The legs of a stop list (Part of the stop-list rules): S_OK with the
  // from/to pairs, or the checks' failure.
  HRESULT LegsOf(const std::vector<TCRoutesStop>& stops, GeoPoint vessel,
                 std::vector<std::pair<GeoPoint, GeoPoint>>* legs) const;
  bool SetOption(bool& option, bool on, int32_t parameter);
  template <class Walk>
  HRESULT WithTable(HRESULT (zeza::IRouteGenerator::*get)(zeza::IRouteTable**), Walk&& walk);

  GeneratorFactory factory_;
  std::string databaseName_;
  bool started_ = false;
  bool useInshore_ = true, useRivers_ = false, useDeepwater_ = false, useDeviation_ = false, ignoreDraft_ = false;
  double draught_ = 0;
  std::vector<TCRoutesRestriction> restrictions_;
  bool passageShown_ = false;
  std::vector<GeoPoint> passageOutline_;
  std::vector<TCRoutesLeg> previewLegs_;
  com::ComPtr<zeza::IRouteGenerator> generator_;
};

// The one manager, made and freed by the chart manager (through the
// program's hooks); null before and after.
extern CRoutesManager* CRoutesMgr;

}  // namespace kovren
