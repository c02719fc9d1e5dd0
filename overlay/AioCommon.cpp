/*
 * Supplies the plumbing the overlay renderers share: reading attribute text, moving the scene's
 * pixels into a texture and back, centring envelopes, splitting name lists, logging and counting
 * references. ReadSceneBitmap describes the bitmap selected in a device context, MakeSceneTexture
 * copies its pixels into a texture with a render target on it, and CopySceneBack writes the
 * texture over the scene's bits. Both copies need the same description, since size, stride and row
 * order come from it. Nothing is kept between calls; results and counts live with the caller.
 */
#include "overlay/AioCommon.h"

#include <cstdio>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"

namespace navtor {

using sdk::SDKResult;

bool ReadFeatureText(sdk::gdb::IFeature* feature, uint32_t code, std::u16string* text) {
  // Cleared before any check, so a false return leaves an empty text; RenderFeature relies on this
  // and ignores the result.
  if (text) text->clear();
  if (!feature || !text) return false;
  sdk::SDKRefPtr<sdk::gdb::IAttributeCollection> attributes;
  if (feature->GetAttributes(attributes.Put()) != sdk::SDK_OK || !attributes) return false;
  sdk::SDKRefPtr<sdk::gdb::IAttribute> attribute;
  if (attributes->GetAttributeByCode(code, attribute.Put()) != sdk::SDK_OK || !attribute)
    return false;
  sdk::SDKAnyHandler value;
  if (attribute->GetValue(value.Get()) != sdk::SDK_OK || value.Type() != sdk::SDK_ANY_STRING)
    return false;
  *text = value.String();
  return true;
}

SceneBitmapResult ReadSceneBitmap(HDC dc, SceneBitmap* out) {
  *out = SceneBitmap{};
  // The bitmap stays with the device context: out only borrows its pixel pointer, which holds good
  // no longer than the bitmap itself.
  HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
  if (!bitmap) return SceneBitmapResult::kNoBitmap;
  BITMAP header;
  static_assert(sizeof(BITMAP) == 32, "the bitmap header is 32 bytes here");
  if (GetObject(bitmap, sizeof(BITMAP), &header) != sizeof(BITMAP))
    return SceneBitmapResult::kBadHeader;
  out->width = header.bmWidth;
  out->height = header.bmHeight;
  out->stride = header.bmWidthBytes;
  out->bits = static_cast<uint8_t*>(header.bmBits);
  DIBSECTION section;
  // Only a DIB section fills the whole DIBSECTION; for other bitmaps the size returned differs and
  // bottomUp stays false. Their bits may be null although the result is kOk, which is why both
  // copy functions test the pointer.
  if (GetObject(bitmap, sizeof(DIBSECTION), &section) == sizeof(DIBSECTION))
    out->bottomUp = section.dsBmih.biHeight > 0;
  return SceneBitmapResult::kOk;
}

SDKResult MakeSceneTexture(sdk::vis::scene::IGraphicContext* context, const SceneBitmap& scene,
                           sdk::SDKRefPtr<sdk::gfx::I2DRenderTarget>* target,
                           sdk::SDKRefPtr<sdk::vis::scene::ITexture>* texture,
                           std::string* failure) {
  // Both outputs start empty, but a failure after CreateTexture can leave the texture set, so
  // callers must go by the result.
  target->Reset();
  texture->Reset();
  auto fail = [&](const char* text) {
    *failure = text;
    return sdk::SDK_E_INTERNAL;
  };
  if (scene.width <= 0 || scene.height <= 0) return fail("The texture dimension is invalid");
  if (scene.stride <= 0) return fail("The texture stride size is invalid");
  if (!scene.bits) return fail("Pointer to texture source data is NULL");
  if (!context) return fail("Failed to obtain graphic context instance");
  const auto w = static_cast<uint32_t>(scene.width), h = static_cast<uint32_t>(scene.height);
  const auto stride = static_cast<uint32_t>(scene.stride);
  if (sdk::SDKFailed(context->CreateTexture(sdk::vis::scene::kTexture2D, w, h, texture->Put())) ||
      !*texture)
    return fail("Failed to create new 2D texture");
  // Formed in 64 bits because the array length has only 32: a stride of 65536 with 65536 rows
  // would otherwise wrap to 0.
  const uint64_t bytes = uint64_t(stride) * h;
  if (bytes > 0xFFFFFFFFull) return fail("The texture stride size is invalid");
  sdk::SDKArrayHandler pixels;
  const uint32_t count = static_cast<uint32_t>(bytes);
  if (sdk::SDKFailed(sdk::SDKArrayCreate(sdk::SDK_ANY_UINT8, 1, &count, &pixels)) || !pixels.Get())
    return fail("Failed to set-up texture with source image");
  auto* dst = static_cast<uint8_t*>(pixels->data);
  if (!scene.bottomUp) {
    std::memcpy(dst, scene.bits, count);
  } else {
    // With h = 3, texture row 0 comes from scene row 2, row 1 from row 1 and row 2 from row 0.
    // Whole strides are copied, padding included.
    for (uint32_t row = 0; row < h; ++row)
      std::memcpy(dst + size_t(row) * stride, scene.bits + size_t(h - 1 - row) * stride, stride);
  }
  if (sdk::SDKFailed((*texture)->SetUp(pixels.Get(), w, h, sdk::vis::scene::kPixelFormatBgra,
                                       stride, 1)))
    return fail("Failed to set-up texture with source image");
  if (sdk::SDKFailed(context->CreateRenderTarget(texture->Get(), target->Put())) || !*target)
    return fail("Failed to create new render Target on texture");
  const uint32_t unit = 1;
  if (sdk::SDKFailed((*target)->SetUnit(&unit)))
    return fail("Failed to apply measurement units for render target");
  return sdk::SDK_OK;
}

SDKResult CopySceneBack(sdk::vis::scene::ITexture* texture, const SceneBitmap& scene) {
  if (!texture || !scene.bits) return sdk::SDK_E_POINTER;
  const sdk::RectI all{0, 0, scene.width, scene.height};
  const auto stride = static_cast<uint32_t>(scene.stride);
  const uint64_t bytes = uint64_t(stride) * uint32_t(scene.height);
  if (!scene.bottomUp)
    return texture->CopyOut(&all, sdk::vis::scene::kPixelFormatBgra, stride, 1, bytes, scene.bits);
  // Bottom-up rows: each texture row goes straight to its bitmap row.
  const auto h = static_cast<uint32_t>(scene.height);
  for (uint32_t row = 0; row < h; ++row) {
    // One-row slices let each row have its own destination: with h = 3, row 0 covers y from 0 to 1
    // and lands 2 * stride into the bitmap.
    const sdk::RectI line{0, static_cast<int32_t>(row), scene.width, static_cast<int32_t>(row + 1)};
    const SDKResult r = texture->CopyOut(&line, sdk::vis::scene::kPixelFormatBgra, stride, 1, stride,
                                         scene.bits + size_t(h - 1 - row) * stride);
    // Rows copied before a failure stay changed in the scene.
    if (sdk::SDKFailed(r)) return r;
  }
  return sdk::SDK_OK;
}

SDKResult CreateOverlayGraphicContext(sdk::SDKRefPtr<sdk::vis::scene::IGraphicContext>* out,
                                      std::string* failure) {
  out->Reset();
  sdk::SDKRefPtr<sdk::vis::scene::IGraphicContextFactory> factory;
  sdk::SDKCreateInstance(sdk::vis::scene::kGraphicContextFactoryCID, factory);
  if (!factory) {
    *failure = "Failed to create new graphic context factory";
    return sdk::SDK_E_INTERNAL;
  }
  auto params = sdk::SDKMakeRef<sdk::vis::scene::GraphicContextInitParametersHelper>();
  if (!params) {
    *failure = "Failed to create initial parameters for new graphic context";
    return sdk::SDK_E_INTERNAL;
  }
  if (sdk::SDKFailed(factory->CreateGraphicContext(params.Get(), out->Put())) || !*out) {
    *failure = "Failed to create new graphic context instance";
    return sdk::SDK_E_INTERNAL;
  }
  return sdk::SDK_OK;
}

GeoPoint AioEnvelopeCentre(const int32_t b[4]) {
  // Unsigned subtraction wraps, so the span is the eastward one even when west > east. From
  // 0x70000000 to 0x90000000 it is 0x20000000, which puts the centre at 0x80000000; averaging the
  // signed values would give 0.
  const uint32_t span = static_cast<uint32_t>(b[2]) - static_cast<uint32_t>(b[0]);
  const auto lon = static_cast<int32_t>(static_cast<uint32_t>(b[0]) + span / 2);
  const double lat = (::nrm2deg(b[1]) + ::nrm2deg(b[3])) * 0.5;
  return GeoPoint{lon, ::deg2nrm(lat)};
}

std::vector<std::u16string> SplitAioList(std::u16string_view list) {
  std::vector<std::u16string> names;
  while (!list.empty()) {
    // A cut at 0 is an empty piece and is skipped; npos takes the whole rest and ends the loop.
    // "A1, B2" gives A1, an empty piece before the blank, then B2.
    const size_t cut = list.find_first_of(u" ,;");
    if (cut != 0) names.emplace_back(list.substr(0, cut));
    list = cut == std::u16string_view::npos ? std::u16string_view() : list.substr(cut + 1);
  }
  return names;
}

void LogAioFailure(const char* component, const std::string& text, SDKResult code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08X", static_cast<uint32_t>(code));
  kovren::util::OutputDebugString(std::string("<") + component + "> " + text + " (0x" + hex + ")");
}

int32_t LockedCountUp(kovren::util::CritSection& lock, int32_t& count) noexcept {
  try {
    kovren::util::cLock guard(&lock);
    return ++count;
  } catch (...) {
    // The count is unchanged here; 0 tells the caller that the lock was not taken.
    return 0;
  }
}

// A failed lock gives no value rather than 0, because 0 would read as the last reference going
// while the component is still held.
std::optional<int32_t> LockedCountDown(kovren::util::CritSection& lock, int32_t& count) noexcept {
  try {
    kovren::util::cLock guard(&lock);
    return --count;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace navtor
