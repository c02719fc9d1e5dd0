// The records the overlay inspector lists: picked features with the
// attributes it shows (in the order of the display table below), and the
// data files (texts, pictures) their attributes name. Plain values, copied
// by value and owned by the container that holds them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/navtor/Gdb.h"
#include "platform/navtor/SdkBase.h"

namespace navtor::aio_info {

// Attribute codes of the overlay as the inspector uses them.
constexpr uint32_t kAttrInformation = 102;    // INFORM
constexpr uint32_t kAttrName = 116;           // OBJNAM
constexpr uint32_t kAttrPicture = 120;        // PICREP: picture file names
constexpr uint32_t kAttrSource = 148;         // SORIND
constexpr uint32_t kAttrText = 158;           // TXTDSC: text file names
constexpr uint32_t kAttrType = 191;           // not read: the "Type" row, the class name
constexpr uint32_t kAttrNationalText = 304;   // NTXTDS (not shown)
constexpr uint32_t kAttrCellsAffected = 22284;  // the ENC cells a notice concerns

// The attributes a feature record gets, in the order shown.
inline constexpr std::array<uint32_t, 7> kDisplayedAttributes = {
    kAttrName, kAttrType, kAttrInformation, kAttrSource, kAttrCellsAffected, kAttrText, kAttrPicture};

struct BaseItem {
  uint32_t code = 0;   // object class (features) or attribute class (attributes)
  std::u16string name;  // the class's name, or the code in decimal
};

struct Attribute : BaseItem {
  sdk::SDKAnyHandler value;  // the raw SDK value
  std::u16string text;       // as shown to the operator
  // For the file-naming attributes 120, 158 and 304: indexes into the
  // loaded files of the files the value names.
  std::vector<uint32_t> fileIndexes;
};

struct Feature : BaseItem {
  sdk::gdb::ObjectID objectId;  // (0xFFFFFFFF, 0): no feature
  std::vector<Attribute> attributes;
  std::vector<uint32_t> pictureFiles;       // fileIndexes of attribute 120
  std::vector<uint32_t> textFiles;          // of attribute 158
  std::vector<uint32_t> nationalTextFiles;  // of attribute 304 (stays empty)
  int32_t nameAttribute = -1;               // index of attribute 116 in attributes
};

// One loaded data file.
enum BlobKind : int32_t { kBlobNone = 0, kBlobPicture = 1, kBlobText = 2, kBlobNationalText = 3 };
struct AttributeBlob {
  int32_t kind = kBlobNone;  // kBlobNone when the file gave no data
  std::vector<uint8_t> data;
  std::u16string name;  // as the attribute value spells it
};

// The blob kind of a file-naming attribute (kBlobNone for others).
int32_t BlobKindOfAttribute(uint32_t attributeCode);

}  // namespace navtor::aio_info
