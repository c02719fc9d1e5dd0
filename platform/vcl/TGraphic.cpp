#include "platform/vcl/TGraphic.h"

#include "platform/vcl/TStream.h"

namespace kovren::vcl {

TGraphic::TGraphic()
    : Width([this] { return GetWidth(); }, [this](const int& v) { SetWidth(v); }),
      Height([this] { return GetHeight(); }, [this](const int& v) { SetHeight(v); }),
      Transparent([this] { return GetTransparent(); }, [this](const bool& v) { SetTransparent(v); }) {}

void TGraphic::LoadFromFile(const std::string& FileName) {
  TMemoryStream s;
  s.LoadFromFile(FileName);
  LoadFromStream(&s);
}

void TGraphic::SaveToFile(const std::string& FileName) {
  TMemoryStream s;
  SaveToStream(&s);
  s.SaveToFile(FileName);
}

void TGraphic::SetTransparent(bool Value) {
  if (Value == transparent_) return;
  transparent_ = Value;
  Changed();
}

void TGraphic::Changed() {
  Modified = true;
  if (OnChange) OnChange(this);
}

}  // namespace kovren::vcl
