#include "tools/forms/TAPForm.h"

#include "chartview/SkinArchive.h"
#include "platform/util/DebugOutput.h"
#include "platform/vcl/TImage.h"
#include "tools/SkinWindow.h"

namespace kovren {

using namespace vcl;

TAPForm* APForm = nullptr;

TAPForm::TAPForm(TComponent* Owner) : TForm(Owner) {
  Name = "APForm";
  BorderStyle = bsNone;
  imgAP = new TImage(this);
  imgAP->Name = "imgAP";
  imgAP->Parent = this;
  imgAP->Align = alClient;
  OnShow = Bind(this, &TAPForm::FormShow);
  OnPaint = Bind(this, &TAPForm::FormPaint);
  LoadSkinShape(this, kSkinArchiveName, "skin3CM.bmp");
}

// As the docking conning window's: a paint loads the face only when the
// mode's face changed.
void TAPForm::ApplySkin(bool force) {
  const std::string face = SkinFaceEntry(SkinColourMode(), "skin3C1.bmp", "skin3C3.bmp");
  if (!force && face == ShownFace) return;
  try {
    if (LoadSkinPicture(imgAP, kSkinArchiveName, face) == kSkinOk) ShownFace = face;
  } catch (const std::exception& e) {
    // An entry that is no bitmap leaves the face as it was.
    util::OutputDebugString("Exception occurred in TAPForm::ApplySkin. " + std::string(e.what()));
  }
}

void TAPForm::FormShow(TObject*) { ApplySkin(true); }

void TAPForm::FormPaint(TObject*) { ApplySkin(false); }

}  // namespace kovren
