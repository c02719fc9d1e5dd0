/*
 * Puts a weather graph into a control: nearly all the work is done by the graph object, and the
 * code here links it to the host, the window and the mouse. Interface calls are forwarded to the
 * graph, which asks for a repaint through its onChanged callback. Mouse moves set the graph's
 * cursor, and the date under it goes to the host through OnMouseAction, with kNoGraphDate standing
 * for no date.
 */
#include "platform/zeza/controls/TZezaWeatherGraph.h"

#include "platform/vcl/Messages.h"
#include "platform/vcl/OleFont.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/ComCalls.h"

namespace kovren::zeza {

namespace wx = weather;

namespace {

class WeatherGraphInterface final : public AxInterface<TZezaWeatherGraph, wx::IWeatherGraph> {
 public:
  using AxInterface::AxInterface;

  // Reads the font's description and hands the graph a plain copy of its values, so the font
  // object is not kept. Something that is no IFontDisp fails with QueryInterface's own result, and
  // the graph keeps its font.
  HRESULT put_Font(com::IUnknown* font) override {
    if (font == nullptr) return E_POINTER;
    if (!Control()) return E_UNEXPECTED;
    void* raw = nullptr;
    if (HRESULT hr = font->QueryInterface(vcl::IFontDisp::iid, &raw); FAILED(hr)) return hr;
    com::ComPtr<vcl::IFontDisp> disp;
    disp.Attach(static_cast<vcl::IFontDisp*>(raw));
    vcl::OleFontDescription d;
    if (HRESULT hr = disp->GetDescription(&d); FAILED(hr)) return hr;
    // The face is kept as asked for; the drawing layer substitutes it
    // when it is not installed.
    return NoThrowCall([&] {
      // Point sizes are rounded to whole ones by adding a half and cutting off: 9.75 becomes 10
      // and 8.25 becomes 8.
      Control()->Graph().SetFont(AxFont{d.name, static_cast<int32_t>(d.points + 0.5), d.weight, d.charset,
                                        d.italic, d.underline, d.strikethrough});
      return S_OK;
    });
  }
  HRESULT set_TimeSeriesEnabled(int32_t cls, int32_t attribute, bool enabled) override {
    return OnControlNoThrow([&](TZezaWeatherGraph& c) { return c.Graph().SetSeriesEnabled(cls, attribute, enabled); });
  }
  HRESULT set_GraphProperty(int32_t property, const com::Variant& value) override {
    return OnControlNoThrow([&](TZezaWeatherGraph& c) { return c.Graph().SetGraphProperty(property, value); });
  }
  HRESULT get_GraphProperty(int32_t property, com::Variant* value) override {
    return OnControlNoThrow([&](TZezaWeatherGraph& c) { return c.Graph().GetGraphProperty(property, value); });
  }
  HRESULT put_CurrentTime(double date) override {
    if (!Control()) return E_UNEXPECTED;
    Control()->Graph().SetCurrentTime(date);
    return S_OK;
  }
  HRESULT get_CurrentTime(double* date) override {
    if (date == nullptr) return E_POINTER;
    if (!Control()) return E_UNEXPECTED;
    *date = Control()->Graph().CurrentTime();
    return S_OK;
  }
  HRESULT set_TimeSeriesProperty(int32_t cls, int32_t attribute, int32_t property,
                                 const com::Variant& value) override {
    return OnControlNoThrow([&](TZezaWeatherGraph& c) { return c.Graph().SetSeriesProperty(cls, attribute, property, value); });
  }
  HRESULT get_TimeSeriesProperty(int32_t cls, int32_t attribute, int32_t property, com::Variant* value) override {
    return OnControlNoThrow([&](TZezaWeatherGraph& c) { return c.Graph().GetSeriesProperty(cls, attribute, property, value); });
  }
  HRESULT get_ValueUnderCursor(int32_t cls, int32_t attribute, double* value) override {
    return OnControlNoThrow([&](TZezaWeatherGraph& c) { return c.Graph().ValueUnderCursor(cls, attribute, value); });
  }
  // The result is set to null first, so the caller never reads a stale pointer after a failure.
  // Detach hands the reference to the caller, who has to release it; a graph without a convertor
  // gives E_FAIL.
  HRESULT get_UnitConvertor(wx::IUnitConvertor** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!Control()) return E_UNEXPECTED;
    *out = Control()->Graph().UnitConvertor().Detach();
    return *out ? S_OK : E_FAIL;
  }
  HRESULT set_UnitConvertor(wx::IUnitConvertor* convertor) override {
    return OnControlNoThrow([&](TZezaWeatherGraph& c) { return c.Graph().SetUnitConvertor(convertor); });
  }
  HRESULT set_DataProvider(com::IUnknown* provider) override {
    return OnControlNoThrow([&](TZezaWeatherGraph& c) { return c.Graph().SetDataProvider(provider); });
  }
  HRESULT DrawLegend(int32_t cls, int32_t attribute, const RECT& rect, HDC dc) override {
    return OnControlNoThrow([&](TZezaWeatherGraph& c) { return c.Graph().DrawLegend(cls, attribute, rect, dc); });
  }
};

}  // namespace

TZezaWeatherGraph::TZezaWeatherGraph(vcl::TComponent* owner) : AxControl(owner) {
  // Setters on the graph need no repaint call of their own here, as its changes come back through
  // this callback.
  graph_.onChanged = [this] { Invalidate(); };
}

com::ComPtr<com::IUnknown> TZezaWeatherGraph::MakeInterface() {
  return MakeLinkedInterface<WeatherGraphInterface>(this);
}

com::ComPtr<wx::IWeatherGraph> TZezaWeatherGraph::GetDefaultInterface() {
  return ControlInterface().As<wx::IWeatherGraph>();
}

// Draws into a device context and rectangle of the caller's choice with the same graph code as
// Paint, without using the control's canvas.
void TZezaWeatherGraph::PaintTo(HDC dc, const RECT& rect) { graph_.Paint(dc, rect); }

void TZezaWeatherGraph::Paint() {
  vcl::TRect client = ClientRect;
  graph_.Paint(Canvas->Handle, RECT{client.Left, client.Top, client.Right, client.Bottom});
}

// Does nothing when the host has set no handler.
void TZezaWeatherGraph::Report(double date) {
  if (OnMouseAction) OnMouseAction(this, date);
}

void TZezaWeatherGraph::DoMouseMove(vcl::TShiftState shift, int x, int y) {
  AxControl::DoMouseMove(shift, x, y);
  // Read before MoveCursor, which may change the cursor time.
  const bool had = graph_.CursorTime().has_value();
  const double date = graph_.MoveCursor(x, y);
  // A move that finds no date is reported only if a cursor time was held before it. The host thus
  // learns that the cursor has left the graph, but is not called for moves outside it that change
  // nothing.
  if (date != wx::kNoGraphDate || had) Report(date);
}

// Once the mouse is outside the control no move arrives to hide the cursor, so the leave message
// does it. The base class handles the message first, and without a cursor time there is nothing to
// hide or report.
void TZezaWeatherGraph::WndProc(vcl::TMessage& message) {
  AxControl::WndProc(message);
  if (message.Msg == vcl::CM_MOUSELEAVE && graph_.CursorTime()) {
    graph_.HideCursor();
    Report(wx::kNoGraphDate);
  }
}

}  // namespace kovren::zeza
