// A picture holding one image of any class (TImage shows one): loaded by
// file extension (.bmp, .jpg/.jpeg, .png, .ico).
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/Property.h"
#include "platform/vcl/TObject.h"

namespace kovren::vcl {

class TBitmap;
class TGraphic;

class TPicture : public TPersistent {
 public:
  TPicture();
  ~TPicture() override;
  std::string ClassName() const override { return "TPicture"; }

  // The image (owned; null when empty). Assigning stores a copy.
  ComputedProperty<TGraphic*> Graphic;
  // The image as a bitmap: reading replaces a non-bitmap image by an empty
  // bitmap, as in the VCL.
  ComputedProperty<TBitmap*> Bitmap;
  ComputedProperty<int> Width;
  ComputedProperty<int> Height;
  TNotifyEvent OnChange;

  // EInvalidGraphic "Unknown picture file extension (.xyz)" for other
  // extensions; the errors of the image class otherwise.
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);
  void Assign(TPersistent* Source) override;

 private:
  void setGraphic(std::unique_ptr<TGraphic> g);
  std::unique_ptr<TGraphic> graphic_;
};

}  // namespace kovren::vcl
