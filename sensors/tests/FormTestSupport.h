// Tests of the sensor windows as forms: the client image of a form
// rendered offscreen, saved as PNG beside the test (or in
// KOVREN_FORM_PNG_DIR) for a look, with its pixels for the checks; and a
// stand-in for the program's main window.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TPngImage.h"
#include "platform/vcl/TStringGrid.h"

namespace kovren::testing {

// The text expected in column `col`, row `row` of a grid.
struct CellText {
  int col, row;
  const char* text;
};

// Each listed cell of `g` holds its text.
inline void ExpectCells(vcl::TStringGrid* g, std::initializer_list<CellText> cells) {
  for (const CellText& c : cells) EXPECT_EQ(g->Cells[c.col][c.row], c.text) << "column " << c.col << ", row " << c.row;
}

class FormImage {
 public:
  // Renders `form` as it is drawn now and writes `<name>.png`.
  FormImage(vcl::TForm* form, const std::string& name) : form_(form), image_(form->GetFormImage()) {
    const char* dir = std::getenv("KOVREN_FORM_PNG_DIR");
    path_ = (dir ? std::string(dir) + "/" : std::string()) + name + ".png";
    vcl::TPngImage png;
    png.Assign(image_.get());
    png.SaveToFile(path_);
  }
  int Width() const { return image_->Width; }
  int Height() const { return image_->Height; }
  // The colour at a point of the form's client area.
  COLORREF At(int x, int y) const { return vcl::ColorToRGB(image_->Canvas->Pixels[x][y]); }
  // The colour at a point of `control`'s client area.
  COLORREF At(vcl::TControl* control, int x, int y) const {
    const vcl::TPoint c = control->ClientOrigin, f = form_->ClientOrigin;
    return At(c.x - f.x + x, c.y - f.y + y);
  }
  // Whether any pixel of the control's client rectangle has `colour`.
  bool Holds(vcl::TControl* control, const vcl::TRect& r, COLORREF colour) const {
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (At(control, x, y) == colour) return true;
    return false;
  }
  // Whether any pixel of the rectangle is within `tolerance` of `colour` in
  // each channel (anti-aliased text rarely reaches its exact colour).
  bool HoldsNear(vcl::TControl* control, const vcl::TRect& r, COLORREF colour, int tolerance) const {
    auto near = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const COLORREF p = At(control, x, y);
        if (near(GetRValue(p), GetRValue(colour)) && near(GetGValue(p), GetGValue(colour)) &&
            near(GetBValue(p), GetBValue(colour)))
          return true;
      }
    return false;
  }
  const std::string& Path() const { return path_; }

 private:
  vcl::TForm* form_;
  std::unique_ptr<vcl::TBitmap> image_;
  std::string path_;
};

// The program's main window for the placement rules: the first form the
// application made (made here, 1280 x 900 at (40, 30), when there is none).
inline vcl::TForm* MainWindow() {
  static vcl::TForm* main = nullptr;
  if (!vcl::Application->MainForm.get()) {
    vcl::Application->CreateForm(main);
    main->SetBounds(40, 30, 1280, 900);
  }
  return vcl::Application->MainForm;
}

}  // namespace kovren::testing
