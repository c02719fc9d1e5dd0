#include "tools/forms/TDockingForm.h"

#include "chartview/SkinArchive.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TImage.h"
#include "tools/SkinWindow.h"

namespace kovren {

using namespace vcl;

TDockingForm* DockingForm = nullptr;

TDockingForm::TDockingForm(TComponent* Owner) : TForm(Owner) {
  Name = "DockingForm";
  BorderStyle = bsNone;
  imgCentre = new TImage(this);
  imgCentre->Name = "imgCentre";
  imgCentre->Parent = this;
  imgCentre->Align = alClient;
  OnShow = Bind(this, &TDockingForm::FormShow);
  OnPaint = Bind(this, &TDockingForm::FormPaint);
  LoadSkinShape(this, kSkinArchiveName, "skin3BM.bmp");
}

// The face of the palette mode; a paint loads it only when the mode's face
// is another than the one shown, so that loading (which repaints) does not
// paint again and again.
void TDockingForm::ApplySkin(bool force) {
  const std::string face = SkinFaceEntry(SkinColourMode(), "skin3B1.bmp", "skin3B3.bmp");
  if (!force && face == ShownFace) return;
  try {
    if (LoadSkinPicture(imgCentre, kSkinArchiveName, face) == kSkinOk) ShownFace = face;
  } catch (const std::exception& e) {
    // An entry that is no bitmap leaves the face as it was.
    util::OutputDebugString("Exception occurred in TDockingForm::ApplySkin. " + std::string(e.what()));
  }
}

void TDockingForm::FormShow(TObject*) { ApplySkin(true); }

void TDockingForm::FormPaint(TObject*) { ApplySkin(false); }

}  // namespace kovren
