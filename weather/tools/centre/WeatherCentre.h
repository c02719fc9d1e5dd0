// The weather centre: the project's stand-in for the chart vendor's data
// centre, used by tests and the demo. It answers request documents from
// its product catalogue: a subscription request with "Subscription.xml",
// a data request with "<stamp>_<model>.prognosis.grb" per product (made by
// the GRIB writer over the ordered area, period, time step and parameters,
// with the catalogue's values) and "Subscription.xml" before kernel 405
// or, for kernel 500 and later, the files of the request's database folder
// ("weather.grb" and "Subscription.xml").
// Replies go out as reply files of the data-centre control (request files
// by hand), progressing in steps.
//
// Catalogue (text, '#' starts a comment; the lines after "model" belong to
// that model):
//   model ID NAME DESCRIPTION...
//   area WEST SOUTH EAST NORTH SQUARE_DEGREES
//   steps HOURS...            periods DAYS...          history DAYS
//   param ID WEIGHT HEADER_WEIGHT ELEMENT NAME DESCRIPTION...
//   value ELEMENT EXPRESSION   (as the GRIB writer reads it)
//   cyclone NAME CATEGORY LAT LON COURSE SPEED_MS MAX_WIND_MS
// A parameter whose element is "cyclones" orders the model's cyclone file
// "<stamp><model>.cyclones.xml" (each storm observed at the first forecast
// time and forecast along its course 24 h later) instead of a GRIB field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zeza/DataCentreControl.h"
#include "platform/zeza/tools/GribForecastWriter.h"

namespace kovren::weathercentre {

struct CatalogueParam {
  int32_t id = 0;
  double weight = 0, headerWeight = 0;
  std::string element, name, description;
};

struct CatalogueCyclone {
  std::string name;
  int category = 0;
  double lat = 0, lon = 0, course = 0, speed = 0, maxWind = 0;
};

inline constexpr const char* kCycloneElement = "cyclones";

struct CatalogueModel {
  int32_t id = 0;
  std::string name, description;
  double west = -180, south = -80, east = 180, north = 80, area = 0;
  std::vector<int32_t> steps, periods;
  int32_t historyDays = 0;
  std::vector<CatalogueParam> params;
  std::vector<zeza::weather::ForecastFieldSpec> values;
  std::vector<CatalogueCyclone> cyclones;
};

struct Catalogue {
  std::vector<CatalogueModel> models;
  const CatalogueModel* Model(int32_t id) const;
};

// False with "line N: reason".
bool ParseCatalogue(const std::string& text, Catalogue& out, std::string& error);

// The subscription document of the catalogue (valid until `validUntil`, an
// OLE date).
std::string SubscriptionDocument(const Catalogue& catalogue, double validUntil);

struct ReplyOptions {
  int32_t kernelVersion = 450;
  int steps = 2;             // replies: steps - 1 progress replies, then the delivery
  double gridStep = 1.0;     // degrees between grid points
  int64_t firstTimeUnix = 0; // first forecast time (0: now, to the hour)
  bool startingReply = false; // a reply at 0 % before the steps
};

// The reply files for one request document (the text of a request file).
// False with the reason for a document that is neither request, or that
// orders what the catalogue does not offer.
bool AnswerRequest(const Catalogue& catalogue, const std::string& requestText, const ReplyOptions& options,
                   std::vector<zeza::DataCentreReply>& replies, std::string& error);

}  // namespace kovren::weathercentre
