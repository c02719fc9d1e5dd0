// The overlay layer renderers a chart view drives (the Admiralty
// Information Overlay): a feature layer and an area-name layer, made by the
// overlay's layer manager. The overlay subsystem implements them; a view
// without a manager, or with the overlay SDK level at 0, has no overlay.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/IGeoDraw.h"

namespace kovren {

// An overlay feature's identifier; (-1, 0) is none.
struct AioFeatureId {
  int32_t high = -1;
  int32_t low = 0;
  friend bool operator==(const AioFeatureId&, const AioFeatureId&) = default;
};

struct AioFeature {
  AioFeatureId id;
  std::string name;
};

// Cell name to its two texts (the overlay workspace's catalogue).
using AioCellList = std::map<std::string, std::pair<std::string, std::string>>;

// Both renderers are called on the view's drawing thread (Draw) and the
// main thread (the rest); they guard their own state.
class AioTextRenderer {
 public:
  virtual ~AioTextRenderer() = default;
  virtual bool Draw(const zeza::GeoCanvas& canvas, HDC dc) = 0;
};

class AioFeatureRenderer : public AioTextRenderer {
 public:
  virtual bool FillCellList(AioCellList* cells) = 0;
  // The features drawn in the last frame.
  virtual bool RenderedFeatures(std::vector<AioFeature>* features) = 0;
  // The features at a position, nearest first.
  virtual bool HitTest(GeoPoint position, std::vector<AioFeatureId>* hits) = 0;
  virtual bool SetDisplayFlags(const std::array<bool, 7>& flags) = 0;
  virtual void Select(AioFeatureId id) = 0;
  virtual void ClearSelection() = 0;
};

class AioLayerManager {
 public:
  virtual ~AioLayerManager() = default;
  // Makes both renderers; false when it cannot.
  virtual bool MakeRenderers(std::shared_ptr<AioFeatureRenderer>* features,
                             std::shared_ptr<AioTextRenderer>* texts) = 0;
};

}  // namespace kovren
