// Base of the image classes (TBitmap, TJPEGImage, TPngImage, TIcon):
// size, loading and saving through files and streams, drawing on a canvas.
#pragma once

#include <string>

#include "platform/vcl/Property.h"
#include "platform/vcl/TObject.h"
#include "platform/vcl/Types.h"

namespace kovren::vcl {

class TCanvas;
class TStream;

class TGraphic : public TPersistent {
 public:
  TGraphic();
  std::string ClassName() const override { return "TGraphic"; }

  virtual bool Empty() const = 0;
  ComputedProperty<int> Width;
  ComputedProperty<int> Height;
  // Drawn with one colour left out (TBitmap) or with its alpha (PNG).
  ComputedProperty<bool> Transparent;
  bool Modified = false;
  TNotifyEvent OnChange;

  // A program path (util::ProgramPath). Loading raises EFOpenError when the
  // file cannot be read and EInvalidGraphic when its contents are not an
  // image of the class; saving writes a new file (temporary file and
  // rename) and raises EFCreateError when that fails.
  virtual void LoadFromFile(const std::string& FileName);
  virtual void SaveToFile(const std::string& FileName);
  // Reads from the stream's position to its end.
  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) = 0;

 protected:
  friend class TCanvas;
  // Draws the image stretched to Rect (logical coordinates of ACanvas).
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual void SetWidth(int Value) = 0;
  virtual void SetHeight(int Value) = 0;
  virtual bool GetTransparent() const { return transparent_; }
  virtual void SetTransparent(bool Value);
  // Marks the image modified and tells OnChange.
  void Changed();

 private:
  bool transparent_ = false;
};

}  // namespace kovren::vcl
