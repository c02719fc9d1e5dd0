// The overlay layer renderers a chart view drives (the Admiralty
// Information Overlay): a feature layer and an area-name layer, made by the
// overlay's layer manager. The overlay subsystem implements them and the
// program hands the view a manager at start; a view without a manager, or
// with the overlay SDK level at 0, has no overlay.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chartview/InstalledCellRecord.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/IGeoDraw.h"

namespace kovren {

class MapView;

// An overlay feature's identifier (the SDK object id's two words); (-1, 0)
// is none.
struct AioFeatureId {
  int32_t high = -1;
  int32_t low = 0;
  friend bool operator==(const AioFeatureId&, const AioFeatureId&) = default;
};

struct AioFeature {
  AioFeatureId id;
  std::string name;     // OBJNAM, UTF-8 (empty without one)
  uint32_t classCode = 0;
};

// Cell name to its installed-cell record (the overlay workspace's catalogue).
using AioCellList = InstalledCellMap;

// Both renderers are called on the view's drawing thread (Draw) and the
// main thread (the rest); they guard their own state.
class AioTextRenderer {
 public:
  virtual ~AioTextRenderer() = default;
  // Draws into the scene bitmap selected in dc; canvas is the frame's.
  virtual bool Draw(const zeza::GeoCanvas& canvas, HDC dc) = 0;
};

class AioFeatureRenderer : public AioTextRenderer {
 public:
  virtual bool FillCellList(AioCellList* cells) = 0;
  // The features drawn in the last frame, in object-id order.
  virtual bool RenderedFeatures(std::vector<AioFeature>* features) = 0;
  // The features drawn under a point given in pixels from the view's
  // centre, y up; in object-id order.
  virtual bool HitTest(POINT offset, std::vector<AioFeatureId>* hits) = 0;
  // T, P, EP, N.I., Areas, Area fill, Texts.
  virtual bool SetDisplayFlags(const std::array<bool, 7>& flags) = 0;
  virtual void Select(AioFeatureId id) = 0;
  virtual void ClearSelection() = 0;
  // Moves the view's centre to the middle of the feature's envelope.
  virtual bool CenterOn(AioFeatureId, MapView*) { return false; }
};

class AioLayerManager {
 public:
  enum class Result { kAvailable, kNoOverlayData, kFailed };
  virtual ~AioLayerManager() = default;
  // Makes both renderers; kNoOverlayData when they were made but there is
  // no overlay database to draw.
  virtual Result MakeRenderers(std::shared_ptr<AioFeatureRenderer>* features,
                               std::shared_ptr<AioTextRenderer>* texts) = 0;
};

}  // namespace kovren
