// MapView: centre, scale, rotation, the fit of the view state, screen
// metrics and the conversions between window pixels and positions.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "chartview/MapView.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"

namespace kovren {

namespace {
constexpr double kMaxScaleD = 500000000.0;
double ClampScale(double x) { return x < 1.0 ? 1.0 : (x > kMaxScaleD ? kMaxScaleD : x); }
}  // namespace

int ScreenPixelsPerMetre(double diagonal, double aspectWidth, double aspectHeight, int resolutionX,
                         int) {
  double g = std::sqrt(diagonal * diagonal / (aspectWidth * aspectWidth + aspectHeight * aspectHeight));
  return static_cast<int>(std::floor(resolutionX / (aspectWidth * g * 0.0254)));
}

RECT CentreRect(const RECT& client) {
  int w = client.right - client.left;
  int h = client.bottom - client.top;
  int dx = (w + 1) >> 1;
  int dy = h / 2;
  RECT r;
  r.left = -dx;
  r.right = w - dx;
  r.top = dy - h;  // lower edge (y up)
  r.bottom = dy;
  return r;
}

RECT MapView::ClientRect() const {
  RECT r{0, 0, 0, 0};
  if (window_) GetClientRect(window_, &r);
  return r;
}

int MapView::SetOwnShip(GeoPoint position, double heading, double speed, bool autoFlag,
                        double turnAngle) {
  // A view whose drawing thread is being stopped is left alone.
  if (!initialised_ || !projection_ || stopping_.load()) return 1;
  std::unique_lock values(agValuesLock_);
  ownShip_ = position;
  ownShipDeg_[0] = nrm2deg(position.y);
  ownShipDeg_[1] = nrm2deg(position.x);
  // A ship nearly stopped keeps its last heading.
  if (speed > minimumSpeed_) heading_ = heading;
  speed_ = speed;
  autoFlag_ = autoFlag ? 1 : 0;
  turnAngle_ = turnAngle;
  if (!ownShipSet_) {
    ownShipSet_ = true;
    values.unlock();
    BeginUpdate();
    EndUpdate();
  }
  return 0;
}

void MapView::ClearOwnShip() {
  bool was;
  {
    std::lock_guard values(agValuesLock_);
    was = ownShipSet_;
    ownShipSet_ = false;
  }
  ownShipDistance_ = 99999.0;
  if (was) {
    BeginUpdate();
    EndUpdate();
  }
}

int MapView::StartAntiGrounding(int32_t periodMs) {
  if (!initialised_) return 1;
  {
    std::lock_guard values(agValuesLock_);
    corridorHalfWidth_ = 0.0;
  }
  HRESULT hr = SetState(9, periodMs);
  if (hr == S_OK) hr = SetState(7, 1);
  return hr;
}

int MapView::StopAntiGrounding() {
  if (!initialised_) return 1;
  return SetState(9, -1);
}

HRESULT MapView::SetAntiGroundingParams(int32_t safetyHeight, int32_t lookAhead, double width,
                                        int32_t hold, double minimumSpeed, bool excludeOverview) {
  if (!initialised_) return 1;
  std::unique_lock values(agValuesLock_);
  resultHold_ = std::clamp(hold, 0, 60);
  minimumSpeed_ = minimumSpeed;
  excludeOverview_ = excludeOverview;
  safetyHeight_ = safetyHeight;
  if (width >= 0.0 && width < 10.0) corridorHalfWidth_ = width;
  if (dangerWorker_ && lookAhead != 0) dangerWorker_->parameter = static_cast<double>(lookAhead);
  values.unlock();
  ResetZoneResults();
  return S_OK;
}

void MapView::SetHighlightMode(int32_t windowCategories, int32_t mode) {
  windowCategories_ = windowCategories;
  const int32_t old = dangerHighlightMode_.exchange(mode);
  if (initialised_ && old != mode) {
    BeginUpdate();
    EndUpdate();
  }
}

void MapView::SetDisplayCategoryFlag(bool on) {
  if (displayCategoryFlag_.exchange(on) == on || !initialised_) return;
  BeginUpdate();
  EndUpdate();
}

void MapView::SetPresentationTimes(double time, double secondTime) {
  // VARIANT times keep whole milliseconds.
  auto whole = [](double t) { return std::round(t * 86400000.0) / 86400000.0; };
  presentationTimes_[0] = whole(time);
  presentationTimes_[1] = whole(secondTime);
  SetDisplayParam(13, com::Variant::Of<VT_R8>(presentationTimes_[0]));
  SetDisplayParam(63, com::Variant::Of<VT_R8>(presentationTimes_[1]));
  BeginUpdate();
  EndUpdate();
}

// --- view state -------------------------------------------------------------------

int MapView::PutView(double s, GeoPoint c, double r, uint32_t o) {
  double x = s;
  if (s == 0.0)
    x = GetBestScale(&centre);
  else if (s == DBL_MAX)
    x = GetTopChartScale(&centre, false);
  x = ClampScale(x);
  uint32_t e = static_cast<uint32_t>(std::floor(x));
  if (r < 0) r += 360.0;
  if (o != 0 && o > kLargestScale) o = kLargestScale;
  const uint32_t cap = wideScaleLimit_ ? 7200002u : 20000000u;
  if (s > static_cast<double>(cap)) o = cap;
  if (o > cap) o = cap;
  if (o == queryScaleOverride_ && r == rotation_ && c == centre && e == scale) return 0;
  BeginUpdate();
  if (e != scale) centreAtScaleChange_ = c;
  scaleD_ = x;
  scale = e;
  rotation_ = r;
  queryScaleOverride_ = o;
  centre = c;
  if (viewId_ == 27 && ownShipSet_) {
    double distance = 0, azimuth = 0;
    InvPosComputation(centre, ownShip_, &distance, &azimuth);
    ownShipDistance_ = distance;
    ownShipBearing_ = rad2deg(azimuth);
  } else {
    ownShipDistance_ = 99999.0;
  }
  ApplyViewState();
  EndUpdate();
  return 0;
}

int MapView::GetView(double* s, int32_t* longitude, int32_t* latitude, double* r,
                     uint32_t* o) const {
  if (s) *s = scaleD_;
  if (longitude) *longitude = centre.x;
  if (latitude) *latitude = centre.y;
  if (r) *r = rotation_;
  if (o) *o = queryScaleOverride_;
  return 0;
}

int MapView::CenterAt(const GeoPoint* c) {
  if (!Ready() || !c || *c == centre) return 0;
  PutView(scaleD_, *c, rotation_, queryScaleOverride_);
  return 1;
}

int MapView::CenterAtPoint(POINT p) {
  if (!Ready()) return 0;
  GeoPoint g;
  if (!kovren::ScreenToGeo(this, p, &g) || g == centre) return 0;
  PutView(scaleD_, g, rotation_, queryScaleOverride_);
  return 1;
}

int MapView::SetScale(double s, uint32_t o) {
  if (!Ready()) return 0;
  PutView(s, centre, rotation_, o);
  return 1;
}

double MapView::GetScale() const { return Ready() ? scaleD_ : 0.0; }

int MapView::SetRotation(double degrees) {
  if (!Ready() || !(degrees >= -360.0 && degrees < 360.0)) return 0;
  PutView(scaleD_, centre, degrees, queryScaleOverride_);
  return 1;
}

void MapView::ApplyViewState() {
  FitViewState(this);
  scaleD_ = scale;
  // The conversions of the main thread follow the state at once (the
  // drawing takes it again for each frame).
  if (canvasProjection_ && pixelsPerMetreX > 0 && pixelsPerMetreY > 0) canvasProjection_->SetInit(this);
  if (canvasViewport_) canvasViewport_->SetRotation(rotation_);
}

void MapView::FitViewState(zeza::TGeoProjectionInit* v) {
  if (!v) return;
  if (latitudeLimit_ != 0) v->centre.y = std::clamp(v->centre.y, -latitudeLimit_, latitudeLimit_);
  v->scale = std::clamp(v->scale, smallestScale_, largestScale_);
  RECT client = ClientRect();
  if (keepInside85_ && projection2_ && window_) {
    zeza::TGeoProjectionInit w = *v;
    projection2_->SetInit(v);
    projection2_->GetInit(&w);
    RECT device = CentreRect(client);
    // Moves the centre until the window's top (bottom) edge is no further
    // north (south) than 85 degrees.
    for (int guard = 0; guard < 64 && std::abs(w.centre.y) <= kMaxVisibleLatitude; ++guard) {
      projection2_->SetInit(&w);
      projection2_->GetInit(&w);
      GeoRect shown = GeoRect::World();
      projection2_->MapToGeoRects(1, &device, &shown);
      bool accept = true;
      if (w.centre.y >= 0 && shown.north > kMaxVisibleLatitude) {
        w.centre.y -= shown.north - kMaxVisibleLatitude;
        accept = w.centre.y <= 0;
      } else if (shown.south < -kMaxVisibleLatitude) {
        w.centre.y += -kMaxVisibleLatitude - shown.south;
        accept = w.centre.y >= 0;
      }
      if (accept) break;
    }
    v->centre = w.centre;
  }
  if (scale > 10000000 && v->pixelsPerMetreX > 0) {
    // The metres the smaller side shows at the projection's density.
    int w = client.right - client.left;
    int h = client.bottom - client.top;
    double m = std::min(w, h) / static_cast<double>(v->pixelsPerMetreX);
    double lat = nrm2deg(v->centre.y) * M_PI / 180.0;
    if (m > 0 && v->scale * m > std::cos(lat) * kEarthCircumferenceM) {
      v->scale = std::min<uint32_t>(static_cast<uint32_t>(kEarthCircumferenceM / m), largestScale_);
      v->centre.y = 0;
    }
  }
}

void MapView::ApplyInitialView(const TMapViewInitialValues* values) {
  if (!canvasProjection_ || !values) return;
  centre = values->centre;
  scaleD_ = ClampScale(values->scale);
  scale = static_cast<uint32_t>(std::floor(scaleD_));
  queryScaleOverride_ = values->queryScaleOverride;
  width = values->width;
  height = values->height;
  rotation_ = values->rotation;
  SetScreenMetrics(values->diagonal, values->aspectWidth, values->aspectHeight,
                   values->resolutionX, values->resolutionY);
  ApplyViewState();
  if (pixelsPerMetreX > 0 && pixelsPerMetreY > 0) canvasProjection_->SetInit(this);
  if (canvasViewport_) canvasViewport_->SetRotation(rotation_);
}

int MapView::SetScreenMetrics(double d, double aw, double ah, int rx, int ry) {
  if (!Ready()) return 0;
  // A diagonal, aspect or resolution that is not a size (a monitor file or
  // settings block without the screen's size gives a diagonal of -0.2)
  // would make a density of hundreds of thousands of pixels a metre, and
  // every text and symbol sized from it would cover the chart: the view
  // keeps the density it has.
  if (!(d > 0) || !(aw > 0) || !(ah > 0) || rx <= 0 || ry <= 0) return 0;
  int result = 0;
  BeginUpdate();
  double g = std::sqrt(d * d / (aw * aw + ah * ah));
  ppmX_ = rx / (aw * g * 0.0254);
  ppmY_ = ry / (ah * g * 0.0254);
  if (projection_) {
    int density = static_cast<int>(std::floor(ppmX_));
    SetPixelDensity(density, density);
    result = 1;
  }
  EndUpdate();
  return result;
}

int MapView::SetPixelDensity(int horizontal, int vertical) {
  BeginUpdate();
  pixelsPerMetreX = horizontal;
  pixelsPerMetreY = vertical;
  ApplyViewState();
  EndUpdate();
  return 0;
}

// --- conversion ----------------------------------------------------------------------

bool MapView::DeviceToGeo(POINT device, GeoPoint* out) const {
  POINT logical = device;
  if (canvasViewport_) canvasViewport_->WinToMapPoints(1, &device, &logical);
  return SUCCEEDED(canvasProjection_->MapToGeo(1, &logical, out));
}

HRESULT MapView::ScreenToGeo(int x, int y, int32_t* latitude, int32_t* longitude) const {
  if (!latitude || !longitude) return E_POINTER;
  if (!canvasProjection_) return E_NOINTERFACE;
  if (!window_) return 1;
  RECT client = ClientRect();
  int w = client.right - client.left;
  int h = client.bottom - client.top;
  POINT device{x - (w >> 1), (h >> 1) - y};
  GeoPoint g;
  if (!DeviceToGeo(device, &g)) return E_FAIL;
  *latitude = g.y;
  *longitude = g.x;
  return S_OK;
}

POINT MapView::ScreenToDevice(int x, int y) const {
  const RECT client = ClientRect();
  const int w = client.right - client.left, h = client.bottom - client.top;
  return POINT{x - (w >> 1), (h >> 1) - y};
}

HRESULT MapView::GeoToScreen(int32_t latitude, int32_t longitude, int* x, int* y) const {
  if (x) *x = 0;
  if (y) *y = 0;
  if (!x || !y) return E_POINTER;
  if (!canvasProjection_) return E_NOINTERFACE;
  if (!window_) return 1;
  GeoPoint g{longitude, latitude};
  POINT logical, device;
  HRESULT hr = canvasProjection_->GeoToMap(1, &g, &logical);
  if (FAILED(hr)) return hr;
  device = logical;
  if (canvasViewport_) canvasViewport_->MapToWinPoints(1, &logical, &device);
  RECT client = ClientRect();
  int w = client.right - client.left;
  int h = client.bottom - client.top;
  *x = device.x + (w >> 1);
  *y = (h >> 1) - device.y;
  return S_OK;
}

HRESULT MapView::GeoToScreenDeg(double latitude, double longitude, int* x, int* y) const {
  return GeoToScreen(deg2nrm(latitude), deg2nrm(longitude), x, y);
}

int MapView::ScreenRectToGeo(const RECT* r, GeoRect* out) const {
  if (!r || !out || !canvasProjection_) return 0;
  if (!window_) return 1;
  if (!canvasViewport_) return 0;
  RECT client = ClientRect();
  int hw = (client.right - client.left) >> 1;
  int hh = (client.bottom - client.top) >> 1;
  RECT device{r->left - hw, hh - r->bottom, r->right - hw, hh - r->top};
  RECT logical;
  canvasViewport_->WinToMapRects(1, &device, &logical);
  *out = GeoRect::World();
  canvasProjection_->MapToGeoRects(1, &logical, out);
  return 1;
}

bool ScreenToGeo(const MapView* view, POINT p, GeoPoint* out) {
  if (!view || !out) return false;
  return view->ScreenToGeo(p.x, p.y, &out->y, &out->x) == S_OK;
}

bool GeoToScreen(const MapView* view, GeoPoint g, POINT* out) {
  if (!view || !out) return false;
  int x = 0, y = 0;
  if (view->GeoToScreen(g.y, g.x, &x, &y) != S_OK) return false;
  out->x = x;
  out->y = y;
  return true;
}

// --- window insets --------------------------------------------------------------------

namespace {
bool OnTop(HWND window, POINT screen) { return WindowFromPoint(screen) == window; }

// Last pixel from `from` towards `to` (same row or column) where the window
// is on top, by bisection.
int Bisect(HWND window, POINT from, int to, bool horizontal) {
  int good = horizontal ? from.x : from.y;
  int bad = to;
  while (std::abs(bad - good) > 1) {
    int mid = good + (bad - good) / 2;
    POINT p = from;
    (horizontal ? p.x : p.y) = mid;
    if (OnTop(window, p))
      good = mid;
    else
      bad = mid;
  }
  POINT last = from;
  (horizontal ? last.x : last.y) = bad;
  return OnTop(window, last) ? bad : good;
}
}  // namespace

ViewInsets GetViewInsets(const MapView* view) {
  ViewInsets insets;
  if (!view || !view->window()) return insets;
  HWND window = view->window();
  RECT client;
  if (!GetClientRect(window, &client)) return insets;
  int w = client.right - client.left, h = client.bottom - client.top;
  if (w <= 0 || h <= 0) return insets;
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  POINT centre{origin.x + w / 2, origin.y + h / 2};
  // A visible point: the centre, else steps towards each corner.
  POINT start = centre;
  bool found = OnTop(window, start);
  const int dirs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int d = 0; d < 4 && !found; ++d) {
    POINT p = centre;
    for (int i = 1; !found; ++i) {
      p.x = centre.x + dirs[d][0] * 10 * i;
      p.y = centre.y + dirs[d][1] * 10 * i * h / w;
      if (p.x < origin.x || p.x >= origin.x + w || p.y < origin.y || p.y >= origin.y + h) break;
      if (OnTop(window, p)) {
        start = p;
        found = true;
      }
    }
  }
  if (!found) return insets;
  int left = Bisect(window, start, origin.x - 1, true);
  int right = Bisect(window, start, origin.x + w, true);
  POINT column{right, start.y};
  int top = Bisect(window, column, origin.y - 1, false);
  int bottom = Bisect(window, column, origin.y + h, false);
  insets.left = left - origin.x;
  insets.right = origin.x + w - 1 - right;
  insets.top = top - origin.y;
  insets.bottom = origin.y + h - 1 - bottom;
  return insets;
}

GeoPoint MapView::CentreForInsets(GeoPoint target) {
  ViewInsets in = GetViewInsets(this);
  if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return target;
  if (!projection_ || !viewport_) return target;
  RECT d = CentreRect(ClientRect());
  d.left += in.left;
  d.right -= in.right;
  d.bottom -= in.top;  // upper edge (y up) comes down by the top inset
  d.top += in.bottom;  // lower edge goes up by the bottom inset
  // The mirror of the uncovered area's centre through the window centre:
  // moving the view centre there from the target puts the target in the
  // middle of the uncovered area.
  POINT q{-(d.left + d.right) / 2, -(d.top + d.bottom) / 2};
  projection_->SetInit(this);
  viewport_->SetRotation(rotation_);
  POINT logical;
  viewport_->WinToMapPoints(1, &q, &logical);
  GeoPoint shown;
  if (FAILED(projection_->MapToGeo(1, &logical, &shown))) return target;
  double distance = 0, azimuth = 0;
  InvPosComputation(centre, shown, &distance, &azimuth);
  return DirPosComputation(target, azimuth, distance);
}

}  // namespace kovren
