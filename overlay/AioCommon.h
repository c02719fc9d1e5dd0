// Types and helpers shared by the overlay's SDK components: the feature
// layer interface, the rendered-feature table, scope guards over render
// targets and paths, and the small attribute readers every renderer uses.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/navtor/Gdb.h"
#include "platform/navtor/Graphics.h"
#include "platform/util/CritSection.h"
#include "platform/zeza/IGeoDraw.h"

namespace navtor {

// Overlay feature classes and attribute codes.
constexpr uint32_t kClassNoInformation = 21384;  // N.I. features
constexpr uint32_t kClassTemporary = 21385;      // T notices
constexpr uint32_t kClassPreliminary = 21386;    // P notices (EP: "(EP)" in the name)
constexpr uint32_t kClassCoverage = 302;         // M_COVR
constexpr uint32_t kAttrObjectName = 116;        // OBJNAM
constexpr uint32_t kAttrEncAffected = 22284;     // ENCAFF

// A layer the chart view draws: the feature layer and the text layer.
class IAIOLayerRenderer : public sdk::ISDKComponent {
 public:
  static constexpr const char* kName = "IAIOLayerRenderer";
  virtual sdk::SDKResult Render(const kovren::zeza::GeoCanvas* canvas, HDC dc) = 0;
};

// Orders object ids by the first word, then the second, both unsigned.
struct OIDLessCompare {
  bool operator()(const sdk::gdb::ObjectID& a, const sdk::gdb::ObjectID& b) const {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  }
};

// One drawn feature: its class, the feature and its clipped screen path.
struct RenderedFeature {
  uint32_t classCode = 0;
  sdk::SDKRefPtr<sdk::gdb::IFeature> feature;
  sdk::SDKRefPtr<sdk::geometry::I2DGeometryPath> path;
};
using RenderedFeatureMap = std::map<sdk::gdb::ObjectID, RenderedFeature, OIDLessCompare>;

constexpr sdk::gdb::ObjectID kNoFeature{0xFFFFFFFFu, 0};

// Begins drawing on a target when made and ends it when destroyed, only
// when the begin succeeded.
class StartFinishDraw {
 public:
  explicit StartFinishDraw(sdk::gfx::I2DRenderTarget* target)
      : target_(target), began_(target ? target->BeginDraw() : sdk::SDK_E_CANNOT) {}
  ~StartFinishDraw() {
    if (target_ && sdk::SDKSucceeded(began_)) target_->EndDraw();
  }
  StartFinishDraw(const StartFinishDraw&) = delete;
  StartFinishDraw& operator=(const StartFinishDraw&) = delete;
  sdk::SDKResult began() const { return began_; }

 private:
  sdk::SDKRefPtr<sdk::gfx::I2DRenderTarget> target_;
  sdk::SDKResult began_;
};

// Opens a geometry path's editor when made and ends the edit when
// destroyed (when both exist).
class BeginFinishGeometryPathEdit {
 public:
  explicit BeginFinishGeometryPathEdit(sdk::geometry::I2DGeometryPath* path) : path_(path) {
    if (path_) path_->BeginEdit(editor_.Put());
  }
  ~BeginFinishGeometryPathEdit() {
    if (path_ && editor_) {
      editor_.Reset();
      path_->EndEdit();
    }
  }
  BeginFinishGeometryPathEdit(const BeginFinishGeometryPathEdit&) = delete;
  BeginFinishGeometryPathEdit& operator=(const BeginFinishGeometryPathEdit&) = delete;
  sdk::geometry::I2DGeometryPathEditor* editor() const { return editor_.Get(); }

 private:
  sdk::SDKRefPtr<sdk::geometry::I2DGeometryPath> path_;
  sdk::SDKRefPtr<sdk::geometry::I2DGeometryPathEditor> editor_;
};

// The same over a graphics path of a render target.
class BeginFinishGraphicPathEdit {
 public:
  explicit BeginFinishGraphicPathEdit(sdk::gfx::I2DGraphicsPath* path) : path_(path) {
    if (path_) path_->Open(editor_.Put());
  }
  ~BeginFinishGraphicPathEdit() {
    if (path_ && editor_) {
      editor_.Reset();
      path_->Close();
    }
  }
  BeginFinishGraphicPathEdit(const BeginFinishGraphicPathEdit&) = delete;
  BeginFinishGraphicPathEdit& operator=(const BeginFinishGraphicPathEdit&) = delete;
  sdk::gfx::I2DGraphicsPathEditor* editor() const { return editor_.Get(); }

 private:
  sdk::SDKRefPtr<sdk::gfx::I2DGraphicsPath> path_;
  sdk::SDKRefPtr<sdk::gfx::I2DGraphicsPathEditor> editor_;
};

// Pushes a matrix on a target when made and pops it when destroyed (when
// the push succeeded).
class PushPopTransformationMatrix {
 public:
  PushPopTransformationMatrix(sdk::gfx::I2DRenderTarget* target, const float* matrix)
      : target_(target), pushed_(target ? target->PushTransform(matrix) : sdk::SDK_E_CANNOT) {}
  ~PushPopTransformationMatrix() {
    if (target_ && sdk::SDKSucceeded(pushed_)) target_->PopTransform();
  }
  PushPopTransformationMatrix(const PushPopTransformationMatrix&) = delete;
  PushPopTransformationMatrix& operator=(const PushPopTransformationMatrix&) = delete;
  sdk::SDKResult pushed() const { return pushed_; }

 private:
  sdk::gfx::I2DRenderTarget* target_;
  sdk::SDKResult pushed_;
};

// The identity matrix (m11, m12, m21, m22, dx, dy).
constexpr float kIdentityMatrix[6] = {1, 0, 0, 1, 0, 0};

// The translation that places the view's device points (centre origin, y
// up) on a render target of w x h pixels whose device context has its
// viewport origin at `origin`: (ox - w/2, h/2 - oy), from signed 64-bit
// differences.
inline void RenderTranslation(POINT origin, uint32_t w, uint32_t h, float matrix[6]) {
  matrix[0] = 1;
  matrix[1] = 0;
  matrix[2] = 0;
  matrix[3] = 1;
  matrix[4] = static_cast<float>((2 * int64_t(origin.x) - int64_t(w)) * 0.5);
  matrix[5] = static_cast<float>((int64_t(h) - 2 * int64_t(origin.y)) * 0.5);
}

// The middle of an envelope (west, south, east, north, normalised units):
// the longitude half way along the span from west eastwards, so that an
// envelope across 180 degrees (west > east) is centred the short way round.
GeoPoint AioEnvelopeCentre(const int32_t bounds[4]);

// The names of an overlay list value (ENCAFF cells, TXTDSC and PICREP
// files): cut at each blank, comma or semicolon, empty pieces left out.
std::vector<std::u16string> SplitAioList(std::u16string_view list);

// The text of a feature's attribute: true with the text when the
// collection, the attribute and its value can be read and the value is a
// string (kind 14).
bool ReadFeatureText(sdk::gdb::IFeature* feature, uint32_t code, std::u16string* text);

// The scene bitmap of a device context as the overlay draws on it: its
// size, row stride, pixel bits and whether its rows run bottom-up (a DIB
// section with a positive height). False when the context has no bitmap or
// the header cannot be read (the header is a 32-byte BITMAP here).
struct SceneBitmap {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  uint8_t* bits = nullptr;
  bool bottomUp = false;
};
enum class SceneBitmapResult { kOk, kNoBitmap, kBadHeader };
SceneBitmapResult ReadSceneBitmap(HDC dc, SceneBitmap* out);

// A texture of the scene's pixels with a render target on it (pixel format
// 2, rows from the top: a bottom-up scene is turned over on the way in),
// and the copy back (turned over again).
sdk::SDKResult MakeSceneTexture(sdk::vis::scene::IGraphicContext* context, const SceneBitmap& scene,
                                sdk::SDKRefPtr<sdk::gfx::I2DRenderTarget>* target,
                                sdk::SDKRefPtr<sdk::vis::scene::ITexture>* texture,
                                std::string* failure);
sdk::SDKResult CopySceneBack(sdk::vis::scene::ITexture* texture, const SceneBitmap& scene);

// The graphic context every overlay renderer makes once: "GraphicContextFactoryCID",
// its "IGraphicContextFactory" and empty initial parameters.
sdk::SDKResult CreateOverlayGraphicContext(sdk::SDKRefPtr<sdk::vis::scene::IGraphicContext>* out,
                                           std::string* failure);

// Writes a failure description of an overlay component to the program's
// diagnostic output: "<component> text (0x........)".
void LogAioFailure(const char* component, const std::string& text, sdk::SDKResult code);

// The overlay components' reference counts, kept under the component's
// own lock (which also guards its other state). LockedCountDown gives the
// count left, or nothing when the lock could not be taken.
int32_t LockedCountUp(kovren::util::CritSection& lock, int32_t& count) noexcept;
std::optional<int32_t> LockedCountDown(kovren::util::CritSection& lock, int32_t& count) noexcept;

}  // namespace navtor
