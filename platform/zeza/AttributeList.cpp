#include "platform/zeza/AttributeList.h"

#include <cstring>
#include <string>

namespace kovren::zeza {

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutBytes(std::vector<uint8_t>& out, const void* p, size_t n) {
  auto b = static_cast<const uint8_t*>(p);
  out.insert(out.end(), b, b + n);
}

// Element types an array value may have.
bool IsArrayElementType(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_R4:
    case VT_R8:
      return true;
    default:
      return false;
  }
}

std::string TypeName(VARTYPE vt) {
  std::string s = (vt & VT_ARRAY) ? "VT_ARRAY|" : "";
  return s + std::to_string(vt & VT_TYPEMASK);
}

void WriteOne(const GeoAttributeValue& a, std::vector<uint8_t>& out) {
  PutU32(out, static_cast<uint32_t>(a.code));
  const com::Variant& v = a.value;
  VARTYPE vt = v.vt();
  if (vt == VT_BSTR && !v.bstr()->empty()) {
    const std::u16string& s = *v.bstr();
    PutU16(out, VT_BSTR);
    PutU32(out, static_cast<uint32_t>(s.size()));
    for (char16_t c : s) PutU16(out, static_cast<uint16_t>(c));
    return;
  }
  if ((vt & VT_ARRAY) && v.array() && IsArrayElementType(v.array()->vt())) {
    const com::SafeArray& arr = *v.array();
    uint32_t size = com::ScalarSize(arr.vt());
    // The first dimension's elements, as the block has room for one.
    uint32_t count = arr.GetDim() > 0 ? arr.bounds()[0].elements : 0;
    if (count > 0 && arr.GetElemsize() == size && arr.data()) {
      PutU16(out, static_cast<uint16_t>(VT_ARRAY | arr.vt()));
      PutU32(out, count);
      PutBytes(out, arr.data(), static_cast<size_t>(count) * size);
      return;
    }
  }
  uint32_t size = (vt & (VT_ARRAY | VT_BYREF)) ? 0 : com::ScalarSize(vt);
  if (size == 0 || vt == VT_UINT || vt == VT_I8 || vt == VT_UI8 || vt == VT_ERROR) {
    PutU16(out, VT_EMPTY);
    return;
  }
  PutU16(out, vt);
  // Scalars: the low `size` bytes of the value as its C++ type holds them.
  uint8_t raw[8] = {};
  switch (vt) {
    case VT_I1: {
      auto x = *v.Get<VT_I1>();
      std::memcpy(raw, &x, 1);
      break;
    }
    case VT_UI1: {
      auto x = *v.Get<VT_UI1>();
      std::memcpy(raw, &x, 1);
      break;
    }
    case VT_I2: {
      auto x = *v.Get<VT_I2>();
      std::memcpy(raw, &x, 2);
      break;
    }
    case VT_UI2: {
      auto x = *v.Get<VT_UI2>();
      std::memcpy(raw, &x, 2);
      break;
    }
    case VT_BOOL: {
      auto x = *v.Get<VT_BOOL>();
      std::memcpy(raw, &x, 2);
      break;
    }
    case VT_I4: {
      auto x = *v.Get<VT_I4>();
      std::memcpy(raw, &x, 4);
      break;
    }
    case VT_UI4: {
      auto x = *v.Get<VT_UI4>();
      std::memcpy(raw, &x, 4);
      break;
    }
    case VT_INT: {
      auto x = *v.Get<VT_INT>();
      std::memcpy(raw, &x, 4);
      break;
    }
    case VT_R4: {
      auto x = *v.Get<VT_R4>();
      std::memcpy(raw, &x, 4);
      break;
    }
    case VT_R8: {
      auto x = *v.Get<VT_R8>();
      std::memcpy(raw, &x, 8);
      break;
    }
    case VT_DATE: {
      auto x = *v.Get<VT_DATE>();
      std::memcpy(raw, &x, 8);
      break;
    }
    default:
      break;
  }
  PutBytes(out, raw, size);
}

template <VARTYPE VT>
com::Variant ScalarFrom(const uint8_t* p) {
  com::VtType<VT> x;
  std::memcpy(&x, p, sizeof x);
  return com::Variant::Of<VT>(x);
}

}  // namespace

void WriteAttributeList(std::span<const GeoAttributeValue> attributes, std::vector<uint8_t>& out) {
  PutU32(out, static_cast<uint32_t>(attributes.size()));
  for (const GeoAttributeValue& a : attributes) WriteOne(a, out);
}

util::Result<std::vector<GeoAttributeValue>> ReadAttributeList(util::ByteReader& r,
                                                               uint32_t maxCount) {
  size_t start = r.offset();
  uint32_t count = r.u32le();
  if (!r.ok())
    return util::MakeError("attribute list at byte " + std::to_string(start) +
                           ": no room for its count");
  if (count > maxCount)
    return util::MakeError("attribute list at byte " + std::to_string(start) + ": count " +
                           std::to_string(count) + " exceeds " + std::to_string(maxCount));
  std::vector<GeoAttributeValue> list;
  list.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto where = [&](int32_t code) {
      return "attribute " + std::to_string(i + 1) + " (code " + std::to_string(code) + ")";
    };
    int32_t code = r.i32le();
    VARTYPE vt = r.u16le();
    if (!r.ok()) return util::MakeError(where(code) + ": record header cut off");
    GeoAttributeValue a;
    a.code = code;
    if (vt == VT_BSTR || (vt & VT_ARRAY)) {
      VARTYPE element = vt == VT_BSTR ? VT_UI2 : static_cast<VARTYPE>(vt & VT_TYPEMASK);
      if (vt != VT_BSTR && (vt != (VT_ARRAY | element) || !IsArrayElementType(element)))
        return util::MakeError(where(code) + ": unknown type " + TypeName(vt));
      uint32_t n = r.u32le();
      uint32_t size = com::ScalarSize(element);
      if (!r.ok() || n == 0)
        return util::MakeError(where(code) + ": " + TypeName(vt) + " without a count");
      if (n > r.remaining() / size)
        return util::MakeError(where(code) + ": " + TypeName(vt) + " count " + std::to_string(n) +
                               " needs " + std::to_string(static_cast<uint64_t>(n) * size) +
                               " bytes, " + std::to_string(r.remaining()) + " left");
      auto bytes = r.bytes(static_cast<size_t>(n) * size);
      if (vt == VT_BSTR) {
        std::u16string s(n, u'\0');
        for (uint32_t k = 0; k < n; ++k)
          s[k] = static_cast<char16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
        a.value = com::Variant::Bstr(std::move(s));
      } else {
        com::SafeArray arr(element, n);
        void* data = nullptr;
        arr.AccessData(&data);
        std::memcpy(data, bytes.data(), bytes.size());
        arr.UnaccessData();
        a.value = com::Variant::Array(std::move(arr));
      }
    } else {
      uint32_t size = vt == VT_EMPTY ? 0 : com::ScalarSize(vt);
      if (vt != VT_EMPTY &&
          (size == 0 || vt == VT_UINT || vt == VT_I8 || vt == VT_UI8 || vt == VT_ERROR))
        return util::MakeError(where(code) + ": unknown type " + TypeName(vt));
      auto p = r.bytes(size);
      if (!r.ok()) return util::MakeError(where(code) + ": value cut off");
      switch (vt) {
        case VT_I1:
          a.value = ScalarFrom<VT_I1>(p.data());
          break;
        case VT_UI1:
          a.value = ScalarFrom<VT_UI1>(p.data());
          break;
        case VT_I2:
          a.value = ScalarFrom<VT_I2>(p.data());
          break;
        case VT_UI2:
          a.value = ScalarFrom<VT_UI2>(p.data());
          break;
        case VT_BOOL:
          a.value = ScalarFrom<VT_BOOL>(p.data());
          break;
        case VT_I4:
          a.value = ScalarFrom<VT_I4>(p.data());
          break;
        case VT_UI4:
          a.value = ScalarFrom<VT_UI4>(p.data());
          break;
        case VT_INT:
          a.value = ScalarFrom<VT_INT>(p.data());
          break;
        case VT_R4:
          a.value = ScalarFrom<VT_R4>(p.data());
          break;
        case VT_R8:
          a.value = ScalarFrom<VT_R8>(p.data());
          break;
        case VT_DATE:
          a.value = ScalarFrom<VT_DATE>(p.data());
          break;
        default:
          break;
      }
    }
    list.push_back(std::move(a));
  }
  return list;
}

}  // namespace kovren::zeza
