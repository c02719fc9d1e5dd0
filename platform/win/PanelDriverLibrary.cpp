#include "platform/win/PanelDriverLibrary.h"

#include "platform/util/DynamicLibrary.h"

namespace kovren::win {

PanelDriverLibrary PanelDriverLibrary::Load(std::string_view name) {
  PanelDriverLibrary d;
  std::unique_ptr<util::DynamicLibrary> lib = util::DynamicLibrary::Load(name, &d.error_);
  if (!lib) return d;
  d.TFKBGetStat = lib->Get<FKBGetStat>("_TFKBGetStat");
  d.TFKBGetCmd = lib->Get<FKBGetCmd>("_TFKBGetCmd");
  d.TFKBPutString = lib->Get<FKBPutString>("_TFKBPutString");
  d.TFKBPutSPort = lib->Get<FKBPutSPort>("_TFKBPutSPort");
  d.TKKBGetStat = lib->Get<KKBGetStat>("_TKKBGetStat");
  d.TKKBGetKB = lib->Get<KKBGetKB>("_TKKBGetKB");
  d.TKKBPutLedCmd = lib->Get<KKBPutLedCmd>("_TKKBPutLedCmd");
  d.TKKBGetLED = lib->Get<KKBGetLED>("_TKKBGetLED");
  d.TKKB2GetStat = lib->Get<KKBGetStat>("_TKKB2GetStat");
  d.TKKB2GetKB = lib->Get<KKBGetKB>("_TKKB2GetKB");
  d.TKKB2PutLedCmd = lib->Get<KKBPutLedCmd>("_TKKB2PutLedCmd");
  d.TKKB2GetLED = lib->Get<KKBGetLED>("_TKKB2GetLED");
  d.TNN3GetStat = lib->Get<NN3GetStat>("_TNN3GetStat");
  d.TNN3GetError = lib->Get<NN3GetError>("_TNN3GetError");
  d.TNN3GetFOVPT = lib->Get<NN3GetFOVPT>("_TNN3GetFOVPT");
  d.TNN3PutTP = lib->Get<NN3PutTP>("_TNN3PutTP");
  d.TNN3PutCurOBJ = lib->Get<NN3PutCurOBJ>("_TNN3PutCurOBJ");
  d.TNN3SetResetPan = lib->Get<NN3SetResetPan>("_TNN3SetResetPan");
  d.TNN3PutCmd = lib->Get<NN3PutCmd>("_TNN3PutCmd");
  d.lib_ = std::move(lib);
  return d;
}

}  // namespace kovren::win
