#include "profileconv/DisplayModels.h"

#include <array>

#include "platform/util/Text.h"

namespace kovren::profileconv {

namespace {

struct DisplayModel {
  const char* code;  // five characters, found anywhere in the type ("DS-24" in "MDS-24 ...")
  int backMin;
};

struct DisplayFamily {
  std::array<const char*, 2> codes;  // four characters; null when unused
  int resFact;
  int resFactMap;  // 0: no ResFactMap line
  const char* screenSize;
  int aspectX, aspectY;
  std::array<DisplayModel, 2> models;  // null code when unused
};

// The station's bridge displays (the same models and backlight floors as
// the monitor file reader's, shell/MonitorFile.cpp). The resolution factors
// are the displays' pixel pitch against the 0.28 mm reference, in percent.
constexpr std::array<DisplayFamily, 4> kDisplayFamilies = {{
    {{"MDS-", "MDX-"}, 96, 90, "24,0", 16, 10, {{{"DS-24", 20}, {"DS-26", 25}}}},
    {{"HB-1", nullptr}, 100, 95, "19,0", 5, 4, {{{"HB-19", 15}, {"HB-17", 15}}}},
    {{"HB-2", nullptr}, 90, 0, "23,1", 16, 9, {{{"HB-23", 15}, {"HB-26", 15}}}},
    {{"WB-3", nullptr}, 80, 0, "32,0", 16, 9, {{{"WB-32", 10}, {nullptr, 0}}}},
}};
// The one model listed under the default (no family matched).
constexpr DisplayModel kDefaultModel = {"WB-27", 10};
constexpr int kDefaultResFact = 84;

bool Contains(std::string_view text, const char* code) {
  return code && util::AnsiFindText(text, code) != std::string::npos;
}

}  // namespace

std::vector<std::string> DisplayModelLines(std::string_view type) {
  std::vector<std::string> lines;
  const std::string_view head = type.substr(0, 4);
  for (const DisplayFamily& f : kDisplayFamilies) {
    if (!Contains(head, f.codes[0]) && !Contains(head, f.codes[1])) continue;
    lines.push_back(util::Format("ResFact=%d", f.resFact));
    if (f.resFactMap) lines.push_back(util::Format("ResFactMap=%d", f.resFactMap));
    lines.push_back(std::string("ScreenSize=") + f.screenSize);
    lines.push_back(util::Format("AspectX=%d", f.aspectX));
    lines.push_back(util::Format("AspectY=%d", f.aspectY));
    for (const DisplayModel& m : f.models)
      if (Contains(type, m.code)) {
        lines.push_back(util::Format("BackMin=%d", m.backMin));
        break;
      }
    return lines;
  }
  lines.push_back(util::Format("ResFact=%d", kDefaultResFact));
  if (Contains(type, kDefaultModel.code)) lines.push_back(util::Format("BackMin=%d", kDefaultModel.backMin));
  return lines;
}

}  // namespace kovren::profileconv
