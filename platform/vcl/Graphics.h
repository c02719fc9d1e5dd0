// The graphics half of the VCL in one include: colours, fonts, pens,
// brushes, canvases, bitmaps, JPEG and PNG images, icons, pictures and
// image lists.
#pragma once

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Property.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TBrush.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TFont.h"
#include "platform/vcl/TGraphic.h"
#include "platform/vcl/TIcon.h"
#include "platform/vcl/TImageList.h"
#include "platform/vcl/TJPEGImage.h"
#include "platform/vcl/TObject.h"
#include "platform/vcl/TPen.h"
#include "platform/vcl/TPicture.h"
#include "platform/vcl/TPngImage.h"
#include "platform/vcl/TStream.h"
#include "platform/vcl/Types.h"
