#include "platform/win/PanelDriverLibrary.h"

#include "platform/util/DynamicLibrary.h"

namespace kovren::win {

PanelDriverLibrary PanelDriverLibrary::Load(std::string_view name) {
  PanelDriverLibrary d;
  const util::DynamicLibrary* lib = d.Open(name);
  if (!lib) return d;
  KOVREN_TAKE_ENTRY(lib, d, TFKBGetStat);
  KOVREN_TAKE_ENTRY(lib, d, TFKBGetCmd);
  KOVREN_TAKE_ENTRY(lib, d, TFKBPutString);
  KOVREN_TAKE_ENTRY(lib, d, TFKBPutSPort);
  KOVREN_TAKE_ENTRY(lib, d, TKKBGetStat);
  KOVREN_TAKE_ENTRY(lib, d, TKKBGetKB);
  KOVREN_TAKE_ENTRY(lib, d, TKKBPutLedCmd);
  KOVREN_TAKE_ENTRY(lib, d, TKKBGetLED);
  KOVREN_TAKE_ENTRY(lib, d, TKKB2GetStat);
  KOVREN_TAKE_ENTRY(lib, d, TKKB2GetKB);
  KOVREN_TAKE_ENTRY(lib, d, TKKB2PutLedCmd);
  KOVREN_TAKE_ENTRY(lib, d, TKKB2GetLED);
  KOVREN_TAKE_ENTRY(lib, d, TNN3GetStat);
  KOVREN_TAKE_ENTRY(lib, d, TNN3GetError);
  KOVREN_TAKE_ENTRY(lib, d, TNN3GetFOVPT);
  KOVREN_TAKE_ENTRY(lib, d, TNN3PutTP);
  KOVREN_TAKE_ENTRY(lib, d, TNN3PutCurOBJ);
  KOVREN_TAKE_ENTRY(lib, d, TNN3SetResetPan);
  KOVREN_TAKE_ENTRY(lib, d, TNN3PutCmd);
  return d;
}

}  // namespace kovren::win
