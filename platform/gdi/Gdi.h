// The whole drawing layer in one include: device contexts, objects,
// drawing, regions, bitmaps, text, icons.
#pragma once

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Icons.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/WinDefs.h"
