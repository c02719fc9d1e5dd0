// TGeoPolygone: the geodesy library's polygon, an ordered list of positions
// in normalised units (a zone outline, a sampled great circle, a leg piece)
// with the rectangle that covers it.
//
// The points are walked from the first; an edge joins each point to the next
// one (a closed outline repeats its first point at the end). Longitudes wrap:
// each edge is taken the short way round, east when the unsigned difference
// of its longitudes is below 2^31, west otherwise, so an edge from 170 E to
// 170 W crosses the 180-degree meridian.
//
// A plain value, copyable; one thread at a time may change it, its const
// members may run on several threads at once.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/util/SharedTypes.h"

struct GeoCover;

class TGeoPolygone {
 public:
  // Empty, with the whole-world cover rectangle.
  TGeoPolygone() = default;

  // Appends a point at the end.
  void add(const GeoPoint& p) { points_.push_back(p); }
  // Removes every point; the cover rectangle is the whole world again.
  void clear();

  std::size_t count() const { return points_.size(); }
  bool empty() const { return points_.empty(); }
  std::span<const GeoPoint> points() const { return points_; }
  const GeoPoint& point(std::size_t i) const { return points_[i]; }

  // The cover rectangle last computed by calcCover(GeoRect*), the whole
  // world (GeoRect::World()) until then.
  const GeoRect& coverRect() const { return cover_; }

  // Computes the polygon's cover: the latitude band from its southernmost to
  // its northernmost point, and the longitudes its edges sweep (a single
  // longitude when all points share one). Writes it to *out, replacing what
  // was there. False for an empty polygon (*out is then emptied).
  bool calcCover(GeoCover* out) const;
  // Computes the bounding rectangle of that cover (GeoCover__calc_GeoRect),
  // stores it as coverRect() and writes it to *out when not null. False for
  // an empty polygon; the stored and the out rectangle are then unchanged.
  bool calcCover(GeoRect* out);

  friend bool operator==(const TGeoPolygone&, const TGeoPolygone&) = default;

 private:
  std::vector<GeoPoint> points_;
  GeoRect cover_ = GeoRect::World();
};

// The library's names for the operations above.
void TGeoPolygone__add_GeoPoint(TGeoPolygone* poly, const GeoPoint* p);
void TGeoPolygone__clear(TGeoPolygone* poly);
bool TGeoPolygone__calcCover_GeoRect(TGeoPolygone* poly, GeoRect* out);
bool TGeoPolygone__calcCover_GeoCover(const TGeoPolygone* poly, GeoCover* out);
