// Conversions between the VCL's and Qt's types, and the widget runtime.
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/FontTable.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/GraphicsRuntime.h"
#include "platform/util/MainThread.h"
#include "platform/util/Text.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/KeyboardLayout.h"
#include "platform/vcl/Legibility.h"

namespace kovren::vcl {

QString QStr(const std::string& ansi) {
  std::u16string u = util::AnsiToUtf16(ansi);
  return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

std::string AnsiStr(const QString& s) {
  return util::Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()),
                                               static_cast<size_t>(s.size())));
}

QColor QCol(TColor c) {
  COLORREF r = ColorToRGB(c);
  return QColor(GetRValue(r), GetGValue(r), GetBValue(r));
}

QColor QColOf(COLORREF r) { return QColor(GetRValue(r), GetGValue(r), GetBValue(r)); }

COLORREF ShadedButtonFace(COLORREF face, bool lighter) {
  const COLORREF light = ColorToRGB(clBtnHighlight);
  auto mix = [](int a, int b) { return a + (b - a) * 3 / 10; };
  if (!lighter)
    return RGB(GetRValue(face) * 7 / 10, GetGValue(face) * 7 / 10, GetBValue(face) * 7 / 10);
  const COLORREF shaded = RGB(mix(GetRValue(face), GetRValue(light)), mix(GetGValue(face), GetGValue(light)),
                              mix(GetBValue(face), GetBValue(light)));
  return RelativeLuminance(shaded) > RelativeLuminance(face) ? shaded : face;
}

QColor ButtonTextColour(TColor color, COLORREF face, bool enabledText) {
  // Readable on the lightest and on the darkest part of the shaded face.
  const COLORREF light = ShadedButtonFace(face, true), dark = ShadedButtonFace(face, false);
  if (!enabledText) {
    const COLORREF grey = DisabledTextRGB(color, light);
    return QColOf(ContrastRatio(grey, dark) >= CurrentLegibilityRule().disabledContrast
                      ? grey
                      : DisabledTextRGB(static_cast<TColor>(grey), dark));
  }
  const COLORREF onLight = TextRGB(color, light, true);
  return QColOf(TextRGB(static_cast<TColor>(onLight), dark, true));
}

QFont QtFontOf(const TFont& f) {
  const int cell = f.Height;
  gdi::FontFace face = gdi::ResolveFontFace(f.Name.get(), cell < 0 ? -cell : cell == 0 ? 11 : (cell * 5 + 3) / 6);
  QFont q(QString::fromLatin1(face.family.data(), static_cast<int>(face.family.size())));
  int weight = f.Style->Contains(fsBold) ? 700 : 400;
  q.setWeight(static_cast<QFont::Weight>(std::max(weight, face.minWeight)));
  q.setItalic(f.Style->Contains(fsItalic));
  q.setUnderline(f.Style->Contains(fsUnderline));
  q.setStrikeOut(f.Style->Contains(fsStrikeOut));
  q.setKerning(false);
  // No ligatures ("TTM" is three letters, not a "T" and a trade mark sign).
  q.setStyleStrategy(QFont::StyleStrategy(q.styleStrategy() | QFont::PreferNoShaping));
  int h = f.Height;
  int em;
  if (h < 0) {
    em = -h;
  } else if (h == 0) {
    em = 11;
  } else {
    // A positive height is the cell height, as in GDI.
    QFont probe = q;
    probe.setPixelSize(100);
    QFontMetricsF pm(probe);
    double cell = pm.ascent() + pm.descent();
    em = std::max(1, static_cast<int>(std::lround(h * 100.0 / (cell > 0 ? cell : 100.0))));
  }
  q.setPixelSize(std::max(1, em));
  if (face.stretch != 100) q.setStretch(face.stretch);
  return q;
}

QString QCaption(const std::string& ansi) { return QStr(ansi); }

QString QCaption(const std::string& ansi, const TFont& font) {
  const gdi::FontFace face = gdi::ResolveFontFace(font.Name.get());
  std::u16string u;
  if (!(face.symbol && gdi::SymbolText(font.Name.get(), ansi, &u))) return QStr(ansi);
  return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

std::string StripAccel(const std::string& ansi) {
  std::string out;
  for (size_t i = 0; i < ansi.size(); ++i) {
    if (ansi[i] == '&') {
      if (i + 1 < ansi.size() && ansi[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += ansi[i];
  }
  return out;
}

TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  TShiftState s;
  if (m & Qt::ShiftModifier) s << ssShift;
  if (m & Qt::ControlModifier) s << ssCtrl;
  if (m & Qt::AltModifier) s << ssAlt;
  if (b & Qt::LeftButton) s << ssLeft;
  if (b & Qt::RightButton) s << ssRight;
  if (b & Qt::MiddleButton) s << ssMiddle;
  return s;
}

namespace {

struct KeyPair {
  int qt;
  WORD vk;
};

// Keys with the same meaning on every layout.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},   {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Print, VK_SNAPSHOT},  {Qt::Key_Home, VK_HOME},       {Qt::Key_End, VK_END},
    {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},       {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_Shift, VK_SHIFT},     {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_Menu, VK_APPS},       {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Help, VK_HELP},
};

// Keys of the US layout's punctuation (the program's keyboards are US and
// UK style).
constexpr KeyPair kOem[] = {
    {Qt::Key_Semicolon, VK_OEM_1},  {Qt::Key_Colon, VK_OEM_1},       {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},    {Qt::Key_Comma, VK_OEM_COMMA},   {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},  {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},      {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},  {Qt::Key_AsciiTilde, VK_OEM_3},  {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},  {Qt::Key_Backslash, VK_OEM_5},   {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},   {Qt::Key_Exclam, '1'},           {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},      {Qt::Key_Dollar, '4'},           {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},     {Qt::Key_Ampersand, '7'},        {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},       {Qt::Key_ParenRight, '0'},
};

std::atomic<ulong> g_syntheticTime{1};

}  // namespace

ulong NextSyntheticTime() { return g_syntheticTime.fetch_add(1); }

WORD VkOf(const QKeyEvent* e) {
  int k = e->key();
  bool keypad = e->modifiers() & Qt::KeypadModifier;
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<WORD>(k);
  if (k >= Qt::Key_0 && k <= Qt::Key_9)
    return static_cast<WORD>(keypad ? VK_NUMPAD0 + (k - Qt::Key_0) : k);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<WORD>(VK_F1 + (k - Qt::Key_F1));
  if (keypad) {
    switch (k) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period:
      case Qt::Key_Comma: return VK_DECIMAL;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  }
  for (const auto& p : kKeys)
    if (p.qt == k) return p.vk;
  for (const auto& p : kOem)
    if (p.qt == k) return p.vk;
  // Letters of the Latin-1 range (typed on national layouts): their upper
  // case as the key code, as Windows reports them on such layouts.
  QString t = e->text();
  if (t.size() == 1 && t[0].unicode() >= 0xC0 && t[0].unicode() <= 0xFF)
    return static_cast<WORD>(util::AnsiUpperChar(static_cast<char>(t[0].unicode())) & 0xFF);
  return 0;
}

char CharOfVk(WORD vk, TShiftState shift) {
  bool sh = shift.Contains(ssShift);
  if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return 0;
  if (vk >= 'A' && vk <= 'Z') return static_cast<char>(sh ? vk : vk + 32);
  if (vk >= '0' && vk <= '9') return LayoutCharOfVk(vk, sh);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: break;
  }
  // Punctuation and national letters: the active keyboard layout's.
  return LayoutCharOfVk(vk, sh);
}

std::unique_ptr<QKeyEvent> KeyEventOf(bool press, WORD vk, TShiftState shift, bool withText) {
  int key = 0;
  Qt::KeyboardModifiers mods;
  if (shift.Contains(ssShift)) mods |= Qt::ShiftModifier;
  if (shift.Contains(ssCtrl)) mods |= Qt::ControlModifier;
  if (shift.Contains(ssAlt)) mods |= Qt::AltModifier;
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
    key = vk;
  } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    key = Qt::Key_0 + (vk - VK_NUMPAD0);
    mods |= Qt::KeypadModifier;
  } else if (vk >= VK_F1 && vk <= VK_F1 + 23) {
    key = Qt::Key_F1 + (vk - VK_F1);
  } else {
    switch (vk) {
      case VK_MULTIPLY: key = Qt::Key_Asterisk; mods |= Qt::KeypadModifier; break;
      case VK_ADD: key = Qt::Key_Plus; mods |= Qt::KeypadModifier; break;
      case VK_SUBTRACT: key = Qt::Key_Minus; mods |= Qt::KeypadModifier; break;
      case VK_DECIMAL: key = Qt::Key_Period; mods |= Qt::KeypadModifier; break;
      case VK_DIVIDE: key = Qt::Key_Slash; mods |= Qt::KeypadModifier; break;
      default:
        for (const auto& p : kKeys)
          if (p.vk == vk) {
            key = p.qt;
            break;
          }
        if (!key)
          for (const auto& p : kOem)
            if (p.vk == vk && !(p.vk >= '0' && p.vk <= '9')) {
              key = p.qt;
              break;
            }
    }
  }
  if (vk == VK_TAB && shift.Contains(ssShift)) key = Qt::Key_Backtab;
  const char c = CharOfVk(vk, shift);
  // A key of a national layout without a Qt key of its own (VK_OEM_8,
  // VK_OEM_102) still types its character.
  if (!key && !c) return nullptr;
  QString text;
  if (withText && c) text = QStr(std::string(1, c));
  auto e = std::make_unique<QKeyEvent>(press ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, text);
  // Distinct times keep repeated synthetic keys apart from one event
  // propagating to parent widgets.
  e->setTimestamp(g_syntheticTime.fetch_add(1));
  return e;
}

// --- the widget runtime ---------------------------------------------------------------

namespace {

// The main thread's queue is drained by one queued call at a time.
std::atomic<bool> g_drainQueued{false};
QObject* g_drainer = nullptr;

void QueueDrain() {
  if (g_drainQueued.exchange(true)) return;
  QObject* d = g_drainer;
  if (!d) {
    g_drainQueued = false;
    return;
  }
  QMetaObject::invokeMethod(
      d,
      [] {
        g_drainQueued = false;
        util::MainThread::Drain();
      },
      Qt::QueuedConnection);
}

// The widget style: Fusion, whose check-box and radio-button frames are
// the window colour a shade darker, which on a dark scheme's surfaces
// nearly vanishes. Under a legibility rule the frame is drawn again in a
// colour that stands 3:1 off both the box's inside and what is around it.
class LegibleStyle : public QProxyStyle {
 public:
  LegibleStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) return;
    const double ratio = CurrentLegibilityRule().disabledContrast;
    if (ratio <= 0 || !option) return;
    const auto rgbOf = [](const QColor& c) { return RGB(c.red(), c.green(), c.blue()); };
    const COLORREF inside = rgbOf(option->palette.base().color());
    const COLORREF around = rgbOf(option->palette.window().color());
    COLORREF frame = WithContrast(rgbOf(option->palette.window().color().darker(140)), inside, ratio + 0.5);
    if (ContrastRatio(frame, around) < ratio + 0.5) frame = WithContrast(frame, around, ratio + 0.5);
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColOf(frame), 1));
    if (element == PE_IndicatorCheckBox) {
      painter->setRenderHint(QPainter::Antialiasing, false);
      painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    } else {
      // Anti-aliased, the ring covers few pixels wholly: a broader pen.
      painter->setRenderHint(QPainter::Antialiasing, true);
      painter->setPen(QPen(QColOf(frame), 1.5));
      painter->drawEllipse(QRectF(option->rect).adjusted(1.25, 1.25, -1.25, -1.25));
    }
    painter->restore();
  }
};

void MakeWidgetApplication() {
  static int argc = 1;
  static char arg0[] = "kovren";
  static char arg1[] = "-platform";
  static char arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  // Without a display (and no platform named) the program runs headless.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    argc = 3;
  auto* app = new QApplication(argc, argv);  // lives until the program ends
  app->setStyle(new LegibleStyle);
  app->setPalette(SystemPalette());
  app->setQuitOnLastWindowClosed(false);
  app->setEffectEnabled(Qt::UI_AnimateCombo, false);
  app->setEffectEnabled(Qt::UI_AnimateMenu, false);
  app->setEffectEnabled(Qt::UI_AnimateTooltip, false);
  app->setEffectEnabled(Qt::UI_FadeTooltip, false);
  g_drainer = new QObject(app);
  util::MainThread::SetWakeHandler(&QueueDrain);
  gdi::SetSysColorsChangedHandler([] {
    if (util::MainThread::IsCurrent())
      TControl::Impl::SystemColoursChanged();
    else
      util::MainThread::Post([] { TControl::Impl::SystemColoursChanged(); });
  });
  InstallGdiProviders();
  // Work posted before the loop existed.
  if (util::MainThread::Pending()) QueueDrain();
}

// Registered before main: text drawn before the first window then makes
// the widget application too.
[[maybe_unused]] const bool kFactory = (gdi::SetApplicationFactory(&MakeWidgetApplication), true);

}  // namespace

bool HeadlessPlatform() {
  return !qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
         QGuiApplication::platformName() == QLatin1String("offscreen");
}

void EnsureWidgets() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (QCoreApplication::instance())
    throw EInvalidOperation(
        "The process holds a Qt application without widgets; windows need the GUI layer's "
        "application, made before anything is drawn");
  if (!util::MainThread::IsCurrent())
    throw EInvalidOperation("Windows are made on the main thread only");
  gdi::EnsureGraphicsRuntime();  // runs the factory above
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) MakeWidgetApplication();
}

QPalette SystemPalette() {
  QPalette p;
  auto set = [&p](QPalette::ColorRole role, TColor c) {
    p.setColor(QPalette::Active, role, QCol(c));
    p.setColor(QPalette::Inactive, role, QCol(c));
    p.setColor(QPalette::Disabled, role, QCol(c));
  };
  // Text roles keep the legibility rule's contrast against the surface
  // they are drawn on, enabled and disabled.
  auto text = [&p](QPalette::ColorRole role, TColor c, TColor surface, bool withDisabled = true) {
    const COLORREF under = ColorToRGB(surface);
    const QColor fg = QColOf(TextRGB(c, under, true));
    p.setColor(QPalette::Active, role, fg);
    p.setColor(QPalette::Inactive, role, fg);
    p.setColor(QPalette::Disabled, role, withDisabled ? QColOf(DisabledTextRGB(c, under)) : fg);
  };
  set(QPalette::Window, clBtnFace);
  set(QPalette::Base, clWindow);
  set(QPalette::AlternateBase, clWindow);
  set(QPalette::Button, clBtnFace);
  set(QPalette::Light, clBtnHighlight);
  set(QPalette::Midlight, cl3DLight);
  set(QPalette::Mid, clBtnShadow);
  set(QPalette::Dark, clBtnShadow);
  set(QPalette::Shadow, cl3DDkShadow);
  set(QPalette::Highlight, clHighlight);
  set(QPalette::ToolTipBase, clInfoBk);
  set(QPalette::Link, clHotLight);
  text(QPalette::WindowText, clWindowText, clBtnFace);
  text(QPalette::Text, clWindowText, clWindow);
  {
    const COLORREF face = ColorToRGB(clBtnFace);
    const QColor fg = ButtonTextColour(clBtnText, face, true);
    p.setColor(QPalette::Active, QPalette::ButtonText, fg);
    p.setColor(QPalette::Inactive, QPalette::ButtonText, fg);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, ButtonTextColour(clBtnText, face, false));
  }
  text(QPalette::HighlightedText, clHighlightText, clHighlight, false);
  text(QPalette::ToolTipText, clInfoText, clInfoBk, false);
  text(QPalette::PlaceholderText, clGrayText, clWindow, false);
  text(QPalette::BrightText, clHighlightText, clHighlight, false);
  return p;
}

}  // namespace kovren::vcl

#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TImageList.h"

namespace kovren::vcl {

QImage QtImageOf(TGraphic* g, bool keyTransparent) {
  if (!g || g->Empty()) return {};
  TBitmap tmp;
  TBitmap* b = dynamic_cast<TBitmap*>(g);
  if (!b || b->PixelFormat != pf32bit) {
    tmp.PixelFormat = pf32bit;
    tmp.SetSize(g->Width, g->Height);
    tmp.Canvas->Brush->Color = clWhite;
    tmp.Canvas->FillRect(TRect(0, 0, g->Width, g->Height));
    tmp.Canvas->Draw(0, 0, g);
    b = &tmp;
  }
  int w = b->Width, h = b->Height;
  QImage img(w, h, QImage::Format_ARGB32);
  uint32_t key = 0;
  if (keyTransparent) {
    auto* row = static_cast<const uint32_t*>(b->ScanLine[h - 1]);
    key = row[0] & 0x00FFFFFFu;
  }
  for (int y = 0; y < h; ++y) {
    auto* src = static_cast<const uint32_t*>(b->ScanLine[y]);
    auto* dst = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      uint32_t p = src[x] & 0x00FFFFFFu;
      dst[x] = (keyTransparent && p == key) ? 0u : (p | 0xFF000000u);
    }
  }
  return img;
}

QPixmap FirstGlyphOf(TGraphic* glyph, int numGlyphs) {
  QImage img = QtImageOf(glyph, true);
  int w = img.width() / std::max(1, numGlyphs);
  return QPixmap::fromImage(img.copy(0, 0, w, img.height()));
}

QIcon GlyphIconOf(TGraphic* glyph, int numGlyphs) {
  QImage img = QtImageOf(glyph, true);
  const int w = img.width() / std::max(1, numGlyphs);
  QIcon icon(QPixmap::fromImage(img.copy(0, 0, w, img.height())));
  QImage disabled;
  if (numGlyphs > 1) {
    disabled = img.copy(w, 0, w, img.height());
  } else {
    disabled = img.copy(0, 0, w, img.height()).convertToFormat(QImage::Format_ARGB32);
    // The VCL's shadow grey; in a dark scheme the disabled text colour of a
    // button, so a disabled glyph never stands out more than an enabled one.
    const QRgb disabledInk = CurrentLegibilityRule().surfaceCeiling < 1.0
                                 ? QColOf(DisabledTextRGB(clBtnText, ColorToRGB(clBtnFace))).rgb()
                                 : qRgb(128, 128, 128);
    for (int y = 0; y < disabled.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(disabled.scanLine(y));
      for (int x = 0; x < disabled.width(); ++x)
        if (qAlpha(row[x]) != 0) row[x] = (disabledInk & 0x00FFFFFFu) | (static_cast<QRgb>(qAlpha(row[x])) << 24);
    }
  }
  icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
  return icon;
}

QPixmap PixmapOf(TImageList* images, int index) {
  if (!images || index < 0 || index >= images->Count) return {};
  std::vector<uint32_t> px = images->ImageArgb(index);
  int w = images->Width, h = images->Height;
  QImage img(reinterpret_cast<const uchar*>(px.data()), w, h, w * 4, QImage::Format_ARGB32);
  return QPixmap::fromImage(img.copy());  // the copy owns the pixels
}

}  // namespace kovren::vcl
