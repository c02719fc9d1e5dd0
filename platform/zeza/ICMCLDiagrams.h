// The default interfaces of the chart kernel's tide and stream diagram
// controls (platform/zeza/controls/TCMCLTideDiagrams.h) and the colour
// interface both diagrams answer.
//
// A diagram shows one day (midnight to midnight in its output time base)
// of one station: the tidal diagram the height curve, the stream diagram
// the stream speed. It computes its curve with the calculator it was given
// (Init), for the station it was given (SetGeoObject), when it is redrawn
// (RedrawDiagram); a vertical mark shows the current time. Each call
// answers a COM result: E_POINTER for a null argument, E_INVALIDARG for a
// value outside its range, E_UNEXPECTED once the control is gone.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/zeza/ICMCLTides.h"

namespace kovren::zeza {

class IGeoObject;

class ICMCLTidalDiagram : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{5B0C7E21-0D33-4A57-9E61-3C2B8D4F7A10}");

  // 1: the day and the current time are UTC; 0: the station's time.
  virtual HRESULT TidalDiagram_SetInputTimeGMTStatus(uint8_t gmt) = 0;
  // 1: the hours of the axis and of OnMouseAction are UTC; 0: station time.
  virtual HRESULT TidalDiagram_SetOutputTimeGMTStatus(uint8_t gmt) = 0;
  // The day shown and the current-time mark (0 <= hours < 24).
  virtual HRESULT TidalDiagram_InitCurrentDateTime(int32_t year, int32_t month, int32_t day, double hours) = 0;
  virtual HRESULT TidalDiagram_Init(ICMCLTidalHLW* calculator) = 0;
  // Forgets the station and the curve; the diagram shows its empty frame.
  virtual HRESULT TidalDiagram_ResetDiagram() = 0;
  // A tide station (TIDE_CLASS_STATION), else E_INVALIDARG.
  virtual HRESULT TidalDiagram_SetGeoObject(IGeoObject* station) = 0;
  // Computes the curve of the day and repaints. E_UNEXPECTED without a
  // calculator, a station or a day; the calculator's error when it gives
  // no height. The calculator is set back to the current date and time.
  virtual HRESULT TidalDiagram_RedrawDiagram() = 0;

 protected:
  ~ICMCLTidalDiagram() = default;
};

// The stream diagram's graph modes.
enum StreamGraphMode : int32_t {
  // The speed drawn along the flood direction: flood above the zero line,
  // ebb below it (in the ebb colour).
  STREAM_GRAPH_SPEED = 0,
  // The speed as it is, flood in the curve colour, ebb in the ebb colour,
  // slack water on the zero line.
  STREAM_GRAPH_FLOOD_EBB = 1,
};

class ICMCLStreamDiagram : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{9D1A4F63-7C28-4E0B-B5A2-61E7C09D3B45}");

  virtual HRESULT StreamDiagram_SetInputTimeGMTStatus(uint8_t gmt) = 0;
  virtual HRESULT StreamDiagram_SetOutputTimeGMTStatus(uint8_t gmt) = 0;
  // StreamGraphMode; E_INVALIDARG for another value.
  virtual HRESULT StreamDiagram_SetGraphRepresentationMode(int32_t mode) = 0;
  virtual HRESULT StreamDiagram_InitCurrentDateTime(int32_t year, int32_t month, int32_t day, double hours) = 0;
  virtual HRESULT StreamDiagram_Init(ICMCLStreamCalculator* calculator) = 0;
  virtual HRESULT StreamDiagram_ResetDiagram() = 0;
  // A stream station (TIDE_CLASS_STREAM_*), else E_INVALIDARG.
  virtual HRESULT StreamDiagram_SetGeoObject(IGeoObject* station) = 0;
  virtual HRESULT StreamDiagram_RedrawDiagram() = 0;

 protected:
  ~ICMCLStreamDiagram() = default;
};

// Indices of a diagram's colour array (COLORREFs, red in the low byte).
enum DiagramColour : int32_t {
  DIAGRAM_BACKGROUND = 0,
  DIAGRAM_EBB = 4,        // the stream diagram's ebb part
  DIAGRAM_CURVE = 7,      // the height or speed curve (flood)
  DIAGRAM_GRID = 9,       // hour and value grid lines
  DIAGRAM_TEXT = 10,      // axis labels
  DIAGRAM_TIME_MARK = 15, // the current-time mark
  DIAGRAM_FRAME = 17,     // the plot's frame and zero line
  DIAGRAM_COLOUR_COUNT = 20,
};

// What ApplyColours redraws (a bit set).
enum DiagramColourParts : int32_t {
  DIAGRAM_PARTS_BACKGROUND = 1,
  DIAGRAM_PARTS_CURVES = 2,
  DIAGRAM_PARTS_TEXTS = 4,
};

// The diagrams' form of the chart kernel's appearance interface (the same
// interface id as IAppearanceAX, which the diagrams do not answer): the
// colours come as one array, and take effect with ApplyColours.
class IDiagramColours : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{859EB5E1-14F9-11D3-A37D-008048C36A02}");

  // A VARIANT of VT_ARRAY | VT_I4, one dimension, lower bound 0, with
  // DIAGRAM_COLOUR_COUNT elements (more are ignored; fewer, another type or
  // another bound: E_INVALIDARG). The elements of the DiagramColour indices
  // are taken as they are (0 is black), the others are ignored. Nothing is
  // redrawn yet.
  virtual HRESULT SetColourArray(const com::Variant& colours) = 0;
  // Takes the colours set into the parts (DiagramColourParts; 7 all of
  // them) and redraws; `hold` non-zero leaves the repaint for later.
  virtual HRESULT ApplyColours(int32_t parts, int32_t hold) = 0;

 protected:
  ~IDiagramColours() = default;
};

}  // namespace kovren::zeza
