// The picture view control: a notice's PICREP picture (a TIFF file)
// drawn from the top left at the zoom, darkened by the shading, over the
// appearance's background. Its default interface answers IXPICREPView.
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/zeza/IXPICREPView.h"
#include "platform/zeza/PicrepPicture.h"
#include "platform/zeza/controls/AxControl.h"

namespace kovren::zeza {

class TXPICREPView : public AxControl {
 public:
  explicit TXPICREPView(vcl::TComponent* owner);

  com::ComPtr<IXPICREPView> GetDefaultInterface();

  // The file shown ("" when none), its picture, zoom and shading.
  const std::string& File() const { return file_; }
  const PicrepPicture& Picture() const { return picture_; }
  int32_t Zoom() const { return zoom_; }
  int32_t Shading() const { return shading_; }
  // The reason the last file was refused ("" after a load or a clear).
  const std::string& LoadError() const { return error_; }

  HRESULT LoadFile(const std::string& path);
  void Clear();
  void SetZoom(int32_t percent);
  void SetShading(int32_t percent);

 protected:
  com::ComPtr<com::IUnknown> MakeInterface() override;
  void Paint() override;

 private:
  // The picture's pixels darkened by the shading, made when either changes
  // (not at every paint).
  void Reshade();
  std::string file_, error_;
  PicrepPicture picture_;
  std::vector<uint32_t> shaded_;
  int32_t zoom_ = 100;
  int32_t shading_ = 0;
};

}  // namespace kovren::zeza
