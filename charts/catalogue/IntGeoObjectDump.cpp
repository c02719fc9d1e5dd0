// The attribute entry's dump and validation, and the error list they
// report to.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "charts/catalogue/IntGeoObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/SequentialStream.h"
#include "platform/util/Text.h"
#include "platform/zeza/IGeoObject.h"

namespace kovren::catalogue {

namespace {

// The comparison is strict, so the longest text kept has 254 characters.
constexpr size_t kMaxEntryText = 255;
constexpr size_t kMaxDumpLine = 253;  // 255 with CR LF

// The element size an array of `elementType` must have to be dumped or
// accepted; 0 for types the kernel takes no arrays of.
uint32_t ExpectedElementSize(VARTYPE elementType) {
  // Arrays of VT_BSTR, VT_DATE or VT_INT get 0. Callers handle a real element size of 0 before
  // comparing, so 0 never matches and these arrays are refused.
  switch (elementType) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_R4: return 4;
    case VT_R8: return 8;
    default: return 0;
  }
}

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats one line without its line end. vsnprintf cuts at 253 characters and always terminates,
// so long text is shortened rather than overrunning the buffer.
std::string Line(const char* format, ...) {
  char buffer[kMaxDumpLine + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// The lines of an array value.
void ArrayLines(int32_t code, const com::Variant& value, std::vector<std::string>& lines) {
  const unsigned type = value.vt();
  const com::SafeArray* array = value.array();
  const uint32_t size = array ? array->GetElemsize() : 0;
  const VARTYPE element = static_cast<VARTYPE>(type & ~VT_ARRAY);
  // Also covers a missing array, whose size was set to 0 above.
  if (size == 0) {
    lines.push_back(Line("  Code: %d  Type: %X Value: empty array", code, type));
    return;
  }
  if (size != ExpectedElementSize(element)) {
    lines.push_back(Line("  Code: %d  Type: %X Value: incorrect array element type", code, type));
    return;
  }
  // The heading precedes the elements and shows the full type in hex: an array of VT_R8 prints
  // 2005, VT_ARRAY (2000) plus 5.
  lines.push_back(Line("  Code: %d  Type: %X Value: ", code, type));
  const auto* data = static_cast<const uint8_t*>(array->data());
  if (!data) return;
  int32_t count = 0;
  if (array->GetDim() >= 1) {
    // These defaults give a count of 0 if neither bound is filled in. Only the first dimension is
    // counted: bounds 3 to 5 give 5 - 3 + 1 = 3 elements.
    int32_t low = 0, high = -1;
    array->GetLBound(1, low);
    array->GetUBound(1, high);
    count = high - low + 1;
  }
  // The labels count from 0 whatever the lower bound, so bounds 3 to 5 print as 0, 1, 2. The
  // second condition keeps the index below the array's own size.
  for (int32_t i = 0; i < count && static_cast<size_t>(i) < array->size(); ++i) {
    const uint8_t* e = data + static_cast<size_t>(i) * size;
    switch (element) {
      case VT_I1:
      case VT_UI1: lines.push_back(Line("    %2d: %c", i, static_cast<char>(e[0]))); break;
      case VT_I2:
      case VT_UI2: {
        int16_t v;
        // Copied rather than cast, so the element needs no particular alignment.
        std::memcpy(&v, e, 2);
        lines.push_back(Line("    %2d: %d", i, v));
        break;
      }
      case VT_R4: {
        float v;
        std::memcpy(&v, e, 4);
        lines.push_back(Line("    %2d: %f", i, static_cast<double>(v)));
        break;
      }
      case VT_R8: {
        double v;
        std::memcpy(&v, e, 8);
        lines.push_back(Line("    %2d: %f", i, v));
        break;
      }
      // Only VT_I4 and VT_UI4 get here, as the size check has turned away every type without a
      // case. Both print as signed.
      default: {
        int32_t v;
        std::memcpy(&v, e, 4);
        lines.push_back(Line("    %2d: %d", i, v));
        break;
      }
    }
  }
}

// Returns no line at all for a date or an empty string, so Dump then writes nothing and still
// succeeds.
std::vector<std::string> DumpLines(int32_t code, const com::Variant& value) {
  std::vector<std::string> lines;
  const unsigned type = value.vt();
  switch (type) {
    case VT_EMPTY: lines.push_back(Line("  Code: %d Value: unknown", code)); break;
    case VT_I2: lines.push_back(Line("  Code: %d  Type: %X  Value: %d", code, type, *value.Get<VT_I2>())); break;
    case VT_UI2:
      // Unsigned values print as signed numbers of the same width: 40000 shows as -25536.
      lines.push_back(Line("  Code: %d  Type: %X  Value: %d", code, type, static_cast<int16_t>(*value.Get<VT_UI2>())));
      break;
    case VT_I4: lines.push_back(Line("  Code: %d  Type: %X Value: %d", code, type, *value.Get<VT_I4>())); break;
    case VT_UI4:
      lines.push_back(Line("  Code: %d  Type: %X Value: %d", code, type, static_cast<int32_t>(*value.Get<VT_UI4>())));
      break;
    case VT_INT:
      lines.push_back(Line("  Code: %d  Type: %X Value: %d", code, type, static_cast<int32_t>(*value.Get<VT_INT>())));
      break;
    case VT_R4: lines.push_back(Line("  Code: %d  Type: %X Value: %f", code, type, static_cast<double>(*value.Get<VT_R4>()))); break;
    case VT_R8: lines.push_back(Line("  Code: %d  Type: %X Value: %f", code, type, *value.Get<VT_R8>())); break;
    case VT_I1: lines.push_back(Line("  Code: %d  Type: %X  Value: %c", code, type, static_cast<char>(*value.Get<VT_I1>()))); break;
    case VT_UI1: lines.push_back(Line("  Code: %d  Type: %X  Value: %c", code, type, static_cast<char>(*value.Get<VT_UI1>()))); break;
    case VT_BSTR: {
      const std::u16string* text = value.bstr();
      if (!text || text->empty()) break;
      // The limit counts UTF-16 units: 127 are still printed, 128 are replaced by the remark.
      if (text->size() >= 128) {
        lines.push_back(Line("  Code: %d  Type: %X Value: long string", code, type));
        break;
      }
      std::string ansi = util::Utf16ToAnsi(*text);
      // Conversion can yield more bytes than there were units, so the length is capped again in
      // bytes.
      if (ansi.size() > 127) ansi.resize(127);
      lines.push_back(Line("  Code: %d  Type: %X Value: %s", code, type, ansi.c_str()));
      break;
    }
    case VT_DATE: break;
    default:
      if (type & VT_ARRAY) ArrayLines(code, value, lines);
      else lines.push_back(Line("  Code: %d Unknown attribute type: %X", code, type));
      break;
  }
  return lines;
}

}  // namespace

// --- error list -----------------------------------------------------------------

ObjectKey InternalOriginKey() {
  ObjectKey key;
  // Copies the eight letters without the terminating null, filling bytes 8 to 15 exactly.
  std::memcpy(key.bytes.data() + 8, "Internal", 8);
  return key;
}

CErrorListEntry::CErrorListEntry(int32_t kind, int32_t level, const char* message, const char* source,
                                 const ObjectKey* objectKey, const ObjectKey* originKey)
    : kind(kind), level(level) {
  // Text that is too long is dropped whole, not shortened. `this->` is needed because the
  // parameters hide the members.
  if (message && *message && std::strlen(message) < kMaxEntryText) this->message = message;
  if (source && *source && std::strlen(source) < kMaxEntryText) this->source = source;
  if (objectKey) this->objectKey = *objectKey;
  if (originKey) this->originKey = *originKey;
}

CErrorList::~CErrorList() { Clear(); }

// Takes ownership of the entry. The tail is set by the first push only: after pushing A then B,
// head is B and tail is A.
void CErrorList::Push(CErrorListEntry* entry) {
  entry->next = head;
  head = entry;
  if (!tail) tail = entry;
  ++count;
}

void CErrorList::Clear() {
  while (CErrorListEntry* e = head) {
    head = e->next;
    delete e;
  }
  tail = nullptr;
  count = 0;
}

// --- dump and validation --------------------------------------------------------

HRESULT CAttributeEntry::Dump(com::ISequentialStream* stream, int32_t, uint32_t* bytes) const {
  // Zeroed before the stream check, so the caller reads 0 on E_POINTER too.
  if (bytes) *bytes = 0;
  if (!stream) return E_POINTER;
  try {
    uint32_t total = 0;
    for (std::string line : DumpLines(code, value)) {
      if (line.empty()) continue;
      line += "\r\n";
      // Starts at 0 for every line, so a write that reports nothing adds nothing to the total.
      uint32_t written = 0;
      stream->Write(line.data(), static_cast<uint32_t>(line.size()), &written);
      total += written;
    }
    if (bytes) *bytes = total;
    return S_OK;
  } catch (...) {
    // Exceptions, such as a failed allocation, become E_FAIL instead of leaving through the
    // HRESULT interface. Lines written before that stay in the stream although the count returns
    // to 0.
    if (bytes) *bytes = 0;
    return E_FAIL;
  }
}

HRESULT CAttributeEntry::Validate(com::IUnknown* object, CErrorList* errors) const {
  // Stays zero when there is no object or it does not offer IGeoObject; validation goes on either
  // way.
  ObjectKey objectKey;
  if (object) {
    com::ComPtr<zeza::IGeoObject> geo;
    void* raw = nullptr;
    if (SUCCEEDED(object->QueryInterface(zeza::IGeoObject::iid, &raw)) && raw) {
      // Attach adopts the reference QueryInterface added, and the ComPtr releases it at the end of
      // the block.
      geo.Attach(static_cast<zeza::IGeoObject*>(raw));
      geo->GetKey(&objectKey);
    }
  }
  // Message and verdict are separate: an empty string sets a problem but keeps S_OK, while a bad
  // array or type sets both.
  const char* problem = nullptr;
  HRESULT result = S_OK;
  const unsigned type = value.vt();
  switch (type) {
    case VT_EMPTY:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_DATE:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_INT: break;
    case VT_BSTR:
      if (!value.bstr() || value.bstr()->empty()) problem = "Empty string attribute";  // still accepted
      break;
    default:
      if (type & VT_ARRAY) {
        const com::SafeArray* array = value.array();
        const uint32_t size = array ? array->GetElemsize() : 0;
        // Uses the same element size table as the dump, so an array is accepted here exactly when
        // the dump does not report it as empty or of the wrong element type.
        if (size == 0 || size != ExpectedElementSize(static_cast<VARTYPE>(type & ~VT_ARRAY))) {
          problem = "Invalid safe array value";
          result = S_FALSE;
        }
      } else {
        problem = "Invalid atrribute type";
        result = S_FALSE;
      }
      break;
  }
  // Without an error list the verdict is still returned. The entry copies both keys, so passing
  // the addresses of locals is fine, and the list then owns the entry.
  if (problem && errors) {
    const ObjectKey origin = InternalOriginKey();
    errors->Push(new CErrorListEntry(1, 5, problem, "IntGeoObject::CAttributeEntry", &objectKey, &origin));
  }
  return result;
}

}  // namespace kovren::catalogue
