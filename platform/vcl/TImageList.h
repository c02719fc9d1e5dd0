// A list of images of one size, each with a mask of its transparent
// pixels (tool-bar glyphs, tree and list icons).
//
// Add cuts a bitmap wider than Width into several images. A mask bitmap
// marks transparent pixels white (1); AddMasked makes the mask from a
// colour (clDefault: the image's bottom-left pixel). As in Windows, the
// stored image is black where it is transparent. Draw paints the opaque
// pixels (on BkColor when that is not clNone); a disabled image is drawn
// etched: its dark pixels in the button highlight colour one pixel down
// and right, then in the button shadow colour.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/Property.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TComponent.h"
#include "platform/vcl/TObject.h"

namespace kovren::vcl {

class TBitmap;
class TCanvas;
class TIcon;
class TImageList;

// Recolours image `sourceIndex` of `source` into image `targetIndex` of
// `target` (nullptr: the source list; a negative index: the source index):
// every pixel, for each k in list order, that equals replace[k] becomes
// replacement[k] (a pixel changed by one pair can be changed again by a
// later one). The transparent pixels are taken as white, and white is the
// transparent colour of the result. Colours are COLORREFs (0x00BBGGRR).
// Does nothing without a source, with an index outside either list, or
// with colour lists empty or of different lengths.
void RecolourImageList(TImageList* source, int sourceIndex, const std::vector<TColor>& replace, int targetIndex,
                       TImageList* target, const std::vector<TColor>& replacement);

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType { itImage, itMask };

class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* AOwner = nullptr);
  TImageList(int AWidth, int AHeight, TComponent* AOwner = nullptr);
  ~TImageList() override;

  // Changing the size deletes all images.
  ComputedProperty<int> Width;
  ComputedProperty<int> Height;
  ComputedProperty<int> Count;  // read-only
  Property<TColor> BkColor;
  Property<TColor> BlendColor;
  Property<TDrawingStyle> DrawingStyle;
  Property<TImageType> ImageType;
  Property<bool> Masked;
  TNotifyEvent OnChange;

  // Returns the index of the (first) image added, -1 for an empty image.
  int Add(TBitmap* Image, TBitmap* Mask);
  int AddMasked(TBitmap* Image, TColor MaskColor);
  int AddIcon(TIcon* Image);
  // Indexes out of range raise EListError "List index out of bounds (n)".
  void Insert(int Index, TBitmap* Image, TBitmap* Mask);
  void InsertMasked(int Index, TBitmap* Image, TColor MaskColor);
  void Replace(int Index, TBitmap* Image, TBitmap* Mask);
  void ReplaceMasked(int Index, TBitmap* NewImage, TColor MaskColor);
  void Delete(int Index);
  void Move(int CurIndex, int NewIndex);
  void Clear();

  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
  // Sizes Image to the list's size and draws the image on it.
  void GetBitmap(int Index, TBitmap* Image);
  void GetIcon(int Index, TIcon* Image);
  void Assign(TPersistent* Source) override;
  // The image's pixels as 0xAARRGGBB, top row first, transparent pixels
  // with alpha 0 (for controls that show the image); empty for an index
  // out of range.
  std::vector<uint32_t> ImageArgb(int Index) const;

 private:
  friend void RecolourImageList(TImageList*, int, const std::vector<TColor>&, int, TImageList*,
                                const std::vector<TColor>&);
  struct Image {
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, black where transparent
    std::vector<uint8_t> mask;     // 1 transparent
  };
  std::vector<Image> split(TBitmap* image, TBitmap* mask, bool byColour, TColor colour) const;
  void checkIndex(int index, bool allowEnd = false) const;
  void changed();
  int width_ = 16;
  int height_ = 16;
  std::vector<Image> images_;
};

}  // namespace kovren::vcl
