#include "platform/gdi/Text.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/gdi/Draw_p.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/FontTable.h"
#include "platform/gdi/GraphicsRuntime.h"
#include "platform/util/Text.h"

namespace kovren::gdi {

namespace {

constexpr double kTextPi = 3.14159265358979323846;
constexpr int kDefaultEmPixels = 13;
constexpr size_t kTextCacheEntries = 8192;

// The covered part of a rendered text (Alpha8 mask): per row the columns
// from the first to the last covered pixel, and their coverage bytes.
// Labels' masks are mostly margin, which the runs leave out; the gaps
// between glyphs stay in (coverage 0 leaves a pixel as it is), so that a
// row is one run.
struct GlyphMask {
  struct Run {
    int row, x0, x1;  // columns [x0, x1) of the mask's row
    size_t at;        // coverage of column x0 in `coverage`
  };
  std::vector<Run> runs;
  std::vector<uint8_t> coverage;
  explicit GlyphMask(const QImage& mask) {
    for (int j = 0; j < mask.height(); ++j) {
      const uchar* line = mask.constScanLine(j);
      int first = 0, last = mask.width();
      while (first < last && line[first] == 0) ++first;
      while (last > first && line[last - 1] == 0) --last;
      if (first == last) continue;
      runs.push_back(Run{j, first, last, coverage.size()});
      coverage.insert(coverage.end(), line + first, line + last);
    }
  }
};

// A font realised at one device size, for one thread.
struct QtFont {
  QFont font;
  int ascent = 0;
  int descent = 0;
  int emPixels = 0;
  int avgWidth = 0;
  int maxWidth = 0;
  int leading = 0;
  bool fixedPitch = false;
  bool symbol = false;
  std::string face;  // requested face
  std::unique_ptr<QFontMetrics> metrics;
  // Advance of each single-byte character, measured on first use (-1 not
  // yet): labels measure the same few characters over and over.
  std::array<int, 256> charAdvance;
  // Widths of whole strings already measured (cleared when it grows): the
  // overlay measures the same labels on every pass.
  std::unordered_map<std::string, int> textWidth;
  // Glyph coverage masks already rendered, keyed by the text and everything
  // that places it in the mask (angle, origin inside the mask, mask size):
  // the overlay draws the same labels at the same sub-pixel phase each pass.
  std::unordered_map<std::string, GlyphMask> masks;
  QtFont() { charAdvance.fill(-1); }
};

// A realised font depends on the logical font's fields at the device size,
// not on which font object carries them: the key is the record with the
// device height and width in place of the logical ones (escapement and
// orientation are applied when drawing). Canvases create a new font object
// whenever a property changes, so keying by object would miss every time.
struct CacheKey {
  LOGFONTA lf;
  friend bool operator==(const CacheKey& a, const CacheKey& b) {
    return std::memcmp(&a.lf, &b.lf, sizeof(LOGFONTA)) == 0;
  }
};
struct CacheKeyHash {
  size_t operator()(const CacheKey& k) const {
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(&k.lf), sizeof(LOGFONTA)));
  }
};

// Fonts are realised per thread (QFont and QFontMetrics objects are not
// shared between threads); the cache is small and cleared when it grows.
thread_local std::unordered_map<CacheKey, std::unique_ptr<QtFont>, CacheKeyHash> t_fonts;

std::string FaceOf(const LOGFONTA& lf) {
  return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

// The font selected into the DC at the DC's scale; null without a Qt GUI
// application.
QtFont* Realise(const DeviceContext* dc) {
  if (!EnsureGraphicsRuntime()) return nullptr;
  const FontObject* fo = dc->s.font ? dc->s.font : DefaultFont();
  const LOGFONTA& lf = fo->lf;
  double sy = std::abs(dc->scaleY()), sx = std::abs(dc->scaleX());
  int h = lf.lfHeight == 0 ? -kDefaultEmPixels
                           : static_cast<int>(std::lround(lf.lfHeight * sy));
  if (lf.lfHeight != 0 && h == 0) h = lf.lfHeight < 0 ? -1 : 1;
  int w = static_cast<int>(std::lround(std::abs(lf.lfWidth) * sx));
  CacheKey key{lf};
  key.lf.lfHeight = h;
  key.lf.lfWidth = w;
  key.lf.lfEscapement = key.lf.lfOrientation = 0;
  // Bytes after the face name's end do not name anything.
  const size_t faceLen = strnlen(lf.lfFaceName, LF_FACESIZE);
  std::memset(key.lf.lfFaceName + faceLen, 0, LF_FACESIZE - faceLen);
  auto it = t_fonts.find(key);
  if (it != t_fonts.end()) return it->second.get();
  if (t_fonts.size() > 64) t_fonts.clear();

  auto f = std::make_unique<QtFont>();
  f->face = FaceOf(lf);
  // The em height decides between a bitmap twin and its fallback; a cell
  // height counts as about 1.2 ems.
  FontFace face = ResolveFontFace(f->face, h < 0 ? -h : (h * 5 + 3) / 6);
  f->symbol = face.symbol;
  QFont q(QString::fromLatin1(face.family.data(), int(face.family.size())));
  int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp(int(lf.lfWeight), 1, 1000);
  weight = std::max(weight, face.minWeight);
  q.setWeight(static_cast<QFont::Weight>(weight));
  q.setItalic(lf.lfItalic != 0);
  q.setUnderline(lf.lfUnderline != 0);
  q.setStrikeOut(lf.lfStrikeOut != 0);
  q.setKerning(false);
  q.setHintingPreference(QFont::PreferFullHinting);
  // Without shaping: a font's ligatures would draw "TTM" as "T" and a
  // trade mark sign; GDI draws the letters as they are.
  q.setStyleStrategy(QFont::StyleStrategy(
      (lf.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias : QFont::PreferAntialias) |
      QFont::PreferNoShaping));
  int em;
  if (h < 0) {
    em = -h;
  } else {
    // Cell height: scale the character height so that ascent + descent fit.
    QFont probe = q;
    probe.setPixelSize(100);
    QFontMetricsF pm(probe);
    double cell = pm.ascent() + pm.descent();
    em = std::max(1, static_cast<int>(std::lround(h * 100.0 / (cell > 0 ? cell : 100.0))));
  }
  q.setPixelSize(std::max(1, em));
  if (w > 0) {
    QFontMetrics nm(q);
    int natural = std::max(1, nm.averageCharWidth());
    q.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * w / natural)), 1, 4000));
  } else if (face.stretch != 100) {
    q.setStretch(face.stretch);
  }
  f->font = q;
  f->metrics = std::make_unique<QFontMetrics>(q);
  f->ascent = f->metrics->ascent();
  f->descent = f->metrics->descent();
  f->emPixels = em;
  f->avgWidth = f->metrics->averageCharWidth();
  f->maxWidth = f->metrics->maxWidth();
  f->leading = std::max(0, f->metrics->leading());
  f->fixedPitch = QFontInfo(q).fixedPitch();
  QtFont* raw = f.get();
  t_fonts.emplace(key, std::move(f));
  return raw;
}

QString ToQString(const QtFont& f, std::string_view text) {
  std::u16string u;
  if (!(f.symbol && SymbolText(f.face, text, &u))) u = util::AnsiToUtf16(text);
  return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

// Device advances of each character of text (dx given in logical units, or
// the font's own advances).
std::vector<int> Advances(const DeviceContext* dc, QtFont& f, std::string_view text,
                          const int* dx) {
  std::vector<int> adv(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (dx) {
      adv[i] = dc->lengthToDevice(dx[i]);
    } else {
      int& known = f.charAdvance[static_cast<unsigned char>(text[i])];
      if (known < 0) known = f.metrics->horizontalAdvance(ToQString(f, text.substr(i, 1)));
      adv[i] = known;
    }
  }
  return adv;
}

int TextWidth(QtFont& f, std::string_view text) {
  auto it = f.textWidth.find(std::string(text));
  if (it != f.textWidth.end()) return it->second;
  if (f.textWidth.size() >= kTextCacheEntries) f.textWidth.clear();
  const int w = f.metrics->horizontalAdvance(ToQString(f, text));
  f.textWidth.emplace(std::string(text), w);
  return w;
}

int ToLogicalX(const DeviceContext* dc, int v) {
  double s = std::abs(dc->scaleX());
  return static_cast<int>(std::lround(v / (s > 0 ? s : 1)));
}
int ToLogicalY(const DeviceContext* dc, int v) {
  double s = std::abs(dc->scaleY());
  return static_cast<int>(std::lround(v / (s > 0 ? s : 1)));
}

// Blends a coverage mask into the target at (left, top).
void BlendMask(Target& t, const GlyphMask& mask, int left, int top, uint32_t rgb,
               const RECT* clipRect) {
  bool smooth = t.buf.bpp >= 24;
  uint32_t px = RgbToPixel(t.buf, rgb);
  int tr = (rgb >> 16) & 0xFF, tg = (rgb >> 8) & 0xFF, tb = rgb & 0xFF;
  const bool prefetch = t.buf.bpp == 32;
  for (size_t k = 0; k < mask.runs.size(); ++k) {
    const GlyphMask::Run& run = mask.runs[k];
    if (prefetch && k + 2 < mask.runs.size()) {
      // Rows lie far apart in memory: ask for the row after next while this
      // one is blended.
      const GlyphMask::Run& ahead = mask.runs[k + 2];
      const int ay = top + ahead.row, ax0 = left + ahead.x0, ax1 = left + ahead.x1;
      if (ay >= 0 && ay < t.buf.height && ax0 >= 0 && ax1 <= t.buf.width) {
        const uint8_t* r = t.buf.row(ay);
        for (int x = ax0; x < ax1; x += 16) __builtin_prefetch(r + size_t(x) * 4, 1);
        __builtin_prefetch(r + size_t(ax1 - 1) * 4, 1);
      }
    }
    const int y = top + run.row;
    if (clipRect && (y < clipRect->top || y >= clipRect->bottom)) continue;
    int x0 = left + run.x0, x1 = left + run.x1;
    if (clipRect) {
      x0 = std::max(x0, static_cast<int>(clipRect->left));
      x1 = std::min(x1, static_cast<int>(clipRect->right));
      if (x0 >= x1) continue;
    }
    // Coverage of device column x: cov[x - x00].
    const uint8_t* cov = mask.coverage.data() + run.at;
    const int x00 = left + run.x0;
    t.clip.clipSpan(y, x0, x1, [&](int a, int e) {
      if (t.buf.bpp == 32) {
        // The usual target: the same blend on the row's words.
        uint32_t* row = reinterpret_cast<uint32_t*>(t.buf.row(y));
        for (int x = a; x < e; ++x) {
          const int c = cov[x - x00];
          if (c == 0) continue;
          uint32_t& p = row[x];
          if (c >= 255) {
            p = (p & 0xFF000000u) | (rgb & 0x00FFFFFFu);
            continue;
          }
          const uint32_t d = p;
          int dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
          dr += ((tr - dr) * c + 127) / 255;
          dg += ((tg - dg) * c + 127) / 255;
          db += ((tb - db) * c + 127) / 255;
          p = (d & 0xFF000000u) | (uint32_t(dr) << 16) | (uint32_t(dg) << 8) | uint32_t(db);
        }
        return;
      }
      for (int x = a; x < e; ++x) {
        const int c = cov[x - x00];
        if (c == 0) continue;
        if (!smooth) {
          if (c >= 128) WritePixel(t.buf, x, y, px);
          continue;
        }
        if (c >= 255) {
          WritePixel(t.buf, x, y, rgb);
          continue;
        }
        uint32_t d = ReadPixel(t.buf, x, y);
        int dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
        dr += ((tr - dr) * c + 127) / 255;
        dg += ((tg - dg) * c + 127) / 255;
        db += ((tb - db) * c + 127) / 255;
        WritePixel(t.buf, x, y, (uint32_t(dr) << 16) | (uint32_t(dg) << 8) | uint32_t(db));
      }
    });
  }
}

}  // namespace

}  // namespace kovren::gdi

using namespace kovren::gdi;

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) return nullptr;
  auto* f = new FontObject();
  f->lf = *lf;
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return ToHandle<HFONT>(f);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                  const char* face) {
  LOGFONTA lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic ? 1 : 0);
  lf.lfUnderline = static_cast<BYTE>(underline ? 1 : 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut ? 1 : 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

BOOL ExtTextOutA(HDC h, int x, int y, UINT options, const RECT* rect, const char* text,
                 UINT count, const int* dx) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || (count > 0 && !text)) return FALSE;
  std::string_view s(text ? text : "", count);
  Target t(dc);
  bool updateCp = (dc->s.textAlign & TA_UPDATECP) != 0;
  if (updateCp) {
    x = dc->s.curPos.x;
    y = dc->s.curPos.y;
  }
  RECT devRect{};
  if (rect) devRect = dc->rectToDevice(*rect);
  if (t.ok() && rect && (options & ETO_OPAQUE)) {
    Paint bk;
    bk.pixel = dc->devicePixel(t.buf, dc->s.bkColor);
    FillDeviceRect(t, devRect, bk);
  }
  if (s.empty()) return TRUE;
  QtFont* f = Realise(dc);
  if (!f) return FALSE;
  std::vector<int> adv = Advances(dc, *f, s, dx);
  int width = 0;
  for (int a : adv) width += a;
  if (updateCp) dc->s.curPos.x += ToLogicalX(dc, width) * (dc->scaleX() < 0 ? -1 : 1);
  if (!t.ok()) return TRUE;

  POINT ref = dc->toDevice(x, y);
  double angle = dc->s.font ? dc->s.font->lf.lfEscapement / 10.0 * kTextPi / 180.0 : 0.0;
  double ux = std::cos(angle), uy = -std::sin(angle);  // along the text
  double vx = -uy, vy = ux;                              // down the text
  UINT ha = dc->s.textAlign & (TA_CENTER | TA_RIGHT);
  UINT va = dc->s.textAlign & TA_BASELINE;
  double hoff = ha == TA_CENTER ? -width / 2.0 : ha == TA_RIGHT ? -double(width) : 0.0;
  double voff = va == TA_BASELINE ? 0.0 : va == TA_BOTTOM ? -double(f->descent) : double(f->ascent);
  double ox = ref.x + hoff * ux + voff * vx;
  double oy = ref.y + hoff * uy + voff * vy;

  // The text cell (baseline origin, width, ascent above, descent below).
  auto corner = [&](double along, double down) {
    return std::pair<double, double>{ox + along * ux + down * vx, oy + along * uy + down * vy};
  };
  std::pair<double, double> cell[4] = {corner(0, -f->ascent), corner(width, -f->ascent),
                                       corner(width, f->descent), corner(0, f->descent)};
  const RECT* clipRect = (rect && (options & ETO_CLIPPED)) ? &devRect : nullptr;
  if (dc->s.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE))) {
    Paint bk;
    bk.pixel = dc->devicePixel(t.buf, dc->s.bkColor);
    if (angle == 0.0) {
      RECT r{static_cast<LONG>(std::lround(ox)), static_cast<LONG>(std::lround(oy)) - f->ascent,
             static_cast<LONG>(std::lround(ox)) + width, static_cast<LONG>(std::lround(oy)) + f->descent};
      if (clipRect) IntersectRect(&r, &r, clipRect);
      FillDeviceRect(t, r, bk);
    } else {
      PolygonScanner sc;
      FixPt pts[4];
      for (int i = 0; i < 4; ++i) pts[i] = ToFix(cell[i].first, cell[i].second);
      sc.addPolygon(pts, 4);
      FillScanned(t, sc, ALTERNATE, bk);
    }
  }

  // Glyph coverage rendered by Qt into a mask around the cell, with room
  // for overhangs (italics, accents above the ascent).
  int margin = std::max(4, f->emPixels / 2);
  double minX = cell[0].first, maxX = minX, minY = cell[0].second, maxY = minY;
  for (auto& c : cell) {
    minX = std::min(minX, c.first);
    maxX = std::max(maxX, c.first);
    minY = std::min(minY, c.second);
    maxY = std::max(maxY, c.second);
  }
  int left = static_cast<int>(std::floor(minX)) - margin;
  int top = static_cast<int>(std::floor(minY)) - margin;
  int w = static_cast<int>(std::ceil(maxX)) + margin - left;
  int hh = static_cast<int>(std::ceil(maxY)) + margin - top;
  // Nothing to draw when the mask misses the drawable area.
  const RECT& cb = t.clip.bounds();
  if (left >= cb.right || top >= cb.bottom || left + w <= cb.left || top + hh <= cb.top) return TRUE;
  if (w <= 0 || hh <= 0 || int64_t(w) * hh > (int64_t(1) << 26)) return TRUE;
  auto render = [&] {
    QImage mask(w, hh, QImage::Format_Alpha8);
    mask.fill(0);
    QPainter p(&mask);
    p.setFont(f->font);
    p.setPen(QColor(0, 0, 0, 255));
    p.translate(ox - left, oy - top);
    if (angle != 0.0) p.rotate(-angle * 180.0 / kTextPi);
    if (!dx) {
      p.drawText(QPointF(0, 0), ToQString(*f, s));
    } else {
      double pos = 0;
      for (size_t i = 0; i < s.size(); ++i) {
        p.drawText(QPointF(pos, 0), ToQString(*f, s.substr(i, 1)));
        pos += adv[i];
      }
    }
    p.end();
    return mask;
  };
  if (dx) {
    BlendMask(t, GlyphMask(render()), left, top, dc->rgb(dc->s.textColor), clipRect);
    return TRUE;
  }
  const double place[5] = {angle, ox - left, oy - top, double(w), double(hh)};
  std::string key(s);
  key.append(reinterpret_cast<const char*>(place), sizeof(place));
  auto found = f->masks.find(key);
  if (found == f->masks.end()) {
    if (f->masks.size() >= kTextCacheEntries) f->masks.clear();
    found = f->masks.emplace(std::move(key), GlyphMask(render())).first;
  }
  const GlyphMask& mask = found->second;
  BlendMask(t, mask, left, top, dc->rgb(dc->s.textColor), clipRect);
  return TRUE;
}

BOOL TextOutA(HDC h, int x, int y, const char* text, int count) {
  if (count < 0) return FALSE;
  return ExtTextOutA(h, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32A(HDC h, const char* text, int count, SIZE* size) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
  QtFont* f = Realise(dc);
  if (!f) return FALSE;
  int w = count ? TextWidth(*f, std::string_view(text, size_t(count))) : 0;
  size->cx = ToLogicalX(dc, w);
  size->cy = ToLogicalY(dc, f->ascent + f->descent);
  return TRUE;
}

BOOL GetTextExtentExPointA(HDC h, const char* text, int count, int maxExtent, int* fit, int* dx,
                           SIZE* size) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || count < 0 || (count > 0 && !text)) return FALSE;
  QtFont* f = Realise(dc);
  if (!f) return FALSE;
  std::string_view s(text ? text : "", size_t(count));
  std::vector<int> adv = Advances(dc, *f, s, nullptr);
  int total = 0, n = 0;
  bool stillFits = true;
  for (int i = 0; i < count; ++i) {
    total += adv[size_t(i)];
    int logical = ToLogicalX(dc, total);
    if (dx) dx[i] = logical;
    if (stillFits && logical <= maxExtent)
      n = i + 1;
    else
      stillFits = false;
  }
  if (fit) *fit = n;
  if (size) {
    size->cx = ToLogicalX(dc, total);
    size->cy = ToLogicalY(dc, f->ascent + f->descent);
  }
  return TRUE;
}

BOOL GetTextMetricsA(HDC h, TEXTMETRICA* tm) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !tm) return FALSE;
  QtFont* f = Realise(dc);
  if (!f) return FALSE;
  const LOGFONTA& lf = (dc->s.font ? dc->s.font : DefaultFont())->lf;
  *tm = TEXTMETRICA{};
  tm->tmHeight = ToLogicalY(dc, f->ascent + f->descent);
  tm->tmAscent = ToLogicalY(dc, f->ascent);
  tm->tmDescent = ToLogicalY(dc, f->descent);
  tm->tmInternalLeading = ToLogicalY(dc, std::max(0, f->ascent + f->descent - f->emPixels));
  tm->tmExternalLeading = ToLogicalY(dc, f->leading);
  tm->tmAveCharWidth = ToLogicalX(dc, f->avgWidth);
  tm->tmMaxCharWidth = ToLogicalX(dc, f->maxWidth);
  tm->tmWeight = std::max<LONG>(lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight,
                                ResolveFontFace(f->face).minWeight);
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = lf.lfItalic;
  tm->tmUnderlined = lf.lfUnderline;
  tm->tmStruckOut = lf.lfStrikeOut;
  // TMPF_FIXED_PITCH set means variable pitch.
  tm->tmPitchAndFamily = static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR |
                                           (f->fixedPitch ? 0 : TMPF_FIXED_PITCH) |
                                           (f->fixedPitch ? FF_MODERN : FF_SWISS));
  tm->tmCharSet = f->symbol ? SYMBOL_CHARSET : lf.lfCharSet;
  return TRUE;
}

int GetTextFaceA(HDC h, int size, char* out) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc) return 0;
  std::string face = FaceOf((dc->s.font ? dc->s.font : DefaultFont())->lf);
  if (!out) return static_cast<int>(face.size()) + 1;
  if (size <= 0) return 0;
  size_t n = std::min(face.size(), size_t(size - 1));
  std::memcpy(out, face.data(), n);
  out[n] = 0;
  return static_cast<int>(n);
}

// --- formatted text ----------------------------------------------------------

namespace {

struct Line {
  std::string text;  // prefix markers removed
  int underline = -1;  // index of the mnemonic character
};

// Removes '&' prefixes: "&&" is a literal '&', "&x" underlines x.
Line StripPrefix(std::string_view s, bool prefix) {
  Line l;
  if (!prefix) {
    l.text = s;
    return l;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&') l.underline = static_cast<int>(l.text.size());
    }
    l.text.push_back(s[i]);
  }
  return l;
}

int TextWidthOf(HDC h, const std::string& s) {
  SIZE sz{};
  GetTextExtentPoint32A(h, s.data(), static_cast<int>(s.size()), &sz);
  return static_cast<int>(sz.cx);
}

std::string ExpandTextTabs(std::string s, UINT format) {
  if (!(format & DT_EXPANDTABS)) return s;
  std::string out;
  for (char c : s) {
    if (c == '\t')
      out.append(8 - out.size() % 8, ' ');
    else
      out.push_back(c);
  }
  return out;
}

// The text's paragraphs: one line for a single-line box (line ends as
// spaces), else split at CR, LF and CR LF, without an empty last one.
std::vector<std::string> TextParagraphs(std::string_view all, bool single) {
  std::vector<std::string> paras;
  if (single) {
    std::string s(all);
    for (char& c : s)
      if (c == '\r' || c == '\n') c = ' ';
    paras.push_back(s);
    return paras;
  }
  size_t start = 0;
  for (size_t i = 0; i <= all.size(); ++i) {
    if (i == all.size() || all[i] == '\n' || all[i] == '\r') {
      paras.emplace_back(all.substr(start, i - start));
      if (i + 1 < all.size() && all[i] == '\r' && all[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (!all.empty() && (all.back() == '\n' || all.back() == '\r')) paras.pop_back();
  return paras;
}

// The lines of the box: paragraphs broken at spaces where they do not fit
// (with word breaks), then cut with "..." (with an end ellipsis).
std::vector<Line> TextBoxLines(HDC h, const std::vector<std::string>& paras, UINT format, int boxW) {
  const bool prefix = !(format & DT_NOPREFIX);
  const bool single = (format & DT_SINGLELINE) != 0;
  std::vector<Line> lines;
  for (const std::string& p : paras) {
    std::string para = ExpandTextTabs(p, format);
    if (!(format & DT_WORDBREAK) || single) {
      lines.push_back(StripPrefix(para, prefix));
      continue;
    }
    std::string cur;
    size_t i = 0;
    if (para.empty()) lines.push_back(Line{});
    while (i < para.size()) {
      size_t j = para.find(' ', i);
      std::string word = para.substr(i, j == std::string::npos ? std::string::npos : j - i);
      std::string trial = cur.empty() ? word : cur + " " + word;
      if (!cur.empty() && TextWidthOf(h, StripPrefix(trial, prefix).text) > boxW) {
        lines.push_back(StripPrefix(cur, prefix));
        cur = word;
      } else {
        cur = trial;
      }
      if (j == std::string::npos) break;
      i = j + 1;
    }
    if (!cur.empty()) lines.push_back(StripPrefix(cur, prefix));
  }
  if (format & DT_END_ELLIPSIS) {
    for (Line& l : lines) {
      if (TextWidthOf(h, l.text) <= boxW) continue;
      std::string base = l.text;
      while (!base.empty() && TextWidthOf(h, base + "...") > boxW) base.pop_back();
      l.text = base + "...";
      if (l.underline >= static_cast<int>(base.size())) l.underline = -1;
    }
  }
  return lines;
}

// Draws the lines from the box's top (or centred or at the bottom for a
// single line), each aligned, its mnemonic character underlined.
void DrawTextLines(HDC h, const std::vector<Line>& lines, const RECT* rect, UINT format, const TEXTMETRICA& tm) {
  const int lineH = tm.tmHeight;
  const bool single = (format & DT_SINGLELINE) != 0;
  const int boxW = rect->right - rect->left;
  int y = rect->top;
  if (single && (format & DT_VCENTER)) y = rect->top + (rect->bottom - rect->top - lineH) / 2;
  if (single && (format & DT_BOTTOM)) y = rect->bottom - lineH;
  UINT oldAlign = SetTextAlign(h, TA_LEFT | TA_TOP);
  UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
  for (const Line& l : lines) {
    int w = TextWidthOf(h, l.text);
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (boxW - w) / 2;
    if (format & DT_RIGHT) x = rect->right - w;
    ExtTextOutA(h, x, y, options, rect, l.text.data(), static_cast<UINT>(l.text.size()), nullptr);
    if (l.underline >= 0) {
      int ux = x + TextWidthOf(h, l.text.substr(0, size_t(l.underline)));
      int uw = TextWidthOf(h, l.text.substr(size_t(l.underline), 1));
      HPEN pen = CreatePen(PS_SOLID, 0, GetTextColor(h));
      HGDIOBJ old = SelectObject(h, pen);
      int oldRop = SetROP2(h, R2_COPYPEN);
      MoveToEx(h, ux, y + tm.tmAscent + 1, nullptr);
      LineTo(h, ux + uw, y + tm.tmAscent + 1);
      SetROP2(h, oldRop);
      SelectObject(h, old);
      DeleteObject(pen);
    }
    y += lineH;
  }
  SetTextAlign(h, oldAlign);
}

}  // namespace

int DrawTextA(HDC h, const char* text, int count, RECT* rect, UINT format) {
  DeviceContext* dc = DcFromHandle(h);
  if (!dc || !rect || (count != 0 && !text)) return 0;
  std::string_view all = count < 0 ? std::string_view(text) : std::string_view(text, size_t(count));
  TEXTMETRICA tm;
  if (!GetTextMetricsA(h, &tm)) return 0;
  const std::vector<Line> lines =
      TextBoxLines(h, TextParagraphs(all, (format & DT_SINGLELINE) != 0), format, rect->right - rect->left);
  const int height = tm.tmHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int maxW = 0;
    for (const Line& l : lines) maxW = std::max(maxW, TextWidthOf(h, l.text));
    rect->right = rect->left + maxW;
    rect->bottom = rect->top + height;
    return height;
  }
  DrawTextLines(h, lines, rect, format, tm);
  return height;
}
