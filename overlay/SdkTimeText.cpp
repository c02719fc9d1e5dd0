#include "overlay/SdkTimeText.h"

namespace navtor {

namespace {

// The six parts: mask bit and the separators after a present and an
// absent part (the year's absent form has no blank).
struct TimePart {
  uint64_t bit;
  const char16_t* present;
  const char16_t* absent;
};
constexpr TimePart kTimeParts[] = {
    {kTimeDay, u".", u"-."},    {kTimeMonth, u".", u"-."}, {kTimeYear, u"; ", u"-;"},
    {kTimeHour, u":", u"-:"},   {kTimeMinute, u":", u"-:"}, {kTimeSecond, u"", u"-"},
};

std::u16string Decimal(unsigned v) {
  std::u16string s;
  do {
    s.insert(s.begin(), char16_t(u'0' + v % 10));
    v /= 10;
  } while (v);
  return s;
}

}  // namespace

std::u16string FormatSdkTime(sdk::SDKAny value, uint64_t mask) {
  sdk::SDKTimeStruct t;
  std::u16string text;
  if (sdk::SDKTimeToSDKTimeStruct(&value, &t) == 0) {
    const unsigned parts[] = {t.day, t.month, t.year, t.hour, t.minute, t.second};
    for (size_t i = 0; i < std::size(kTimeParts); ++i) {
      if (mask & kTimeParts[i].bit)
        text += Decimal(parts[i]) + kTimeParts[i].present;
      else
        text += kTimeParts[i].absent;
    }
  }
  sdk::SDKAnyClear(&value);
  return text;
}

}  // namespace navtor
