// The appearance of the chart kernel's controls (object inspector, updates
// panel, folder list): their colours and their three fonts.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/IUnknown.h"

namespace kovren::zeza {

// A font as the chart manager hands it to the controls.
struct AxFont {
  std::string name;  // "Haettenschweiler"
  int32_t points = 10;
  int32_t weight = 400;  // 700 bold
  int32_t charset = 1;   // DEFAULT_CHARSET
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  friend bool operator==(const AxFont&, const AxFont&) = default;
};

// The colour table of the controls: COLORREFs by these indices. The
// places are those of the window colours a host hands over with the chart
// kernel's calibrated system colours: 0 and 16 the window text, 7 and 18
// the button face, 8 and 17 the button shadow, 15 (and 19) the window, the
// other entries the window text. A host that fills the table so reads its
// rows as text on the window colour.
enum AxColour : int32_t {
  AXC_TEXT = 0,
  AXC_SELECTED_TEXT = 1,
  AXC_HEADER_BACKGROUND = 7,
  AXC_LINES = 8,
  AXC_BACKGROUND = 15,
  AXC_HEADER_TEXT = 16,
  AXC_DIMMED_TEXT = 17,  // value descriptions, folders that cannot be opened
  AXC_SELECTED_BACKGROUND = 18,
  // The others are kept for later use; the table always has 20 entries.
  AXC_COUNT = 20,
};

class IAppearanceAX : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{859EB5E1-14F9-11D3-A37D-008048C36A02}");

  // Takes the first AXC_COUNT colours (E_INVALIDARG for fewer) and redraws.
  virtual HRESULT SetColours(const uint32_t* colours, int32_t count) = 0;
  // The current table, AXC_COUNT entries.
  virtual HRESULT GetColours(uint32_t* colours, int32_t count) = 0;
  // Headings take the large font, rows the medium one, notes the small one.
  virtual HRESULT SetFonts(const AxFont& large, const AxFont& medium, const AxFont& small) = 0;

 protected:
  ~IAppearanceAX() = default;
};

}  // namespace kovren::zeza
