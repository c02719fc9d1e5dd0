#include <cstdio>
#include <string>

#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "profileconv/DisplayProfile.h"

namespace kovren::profileconv {

int32_t ConvertProfileMain() {
  const std::string profile = util::ProgramPath(std::string("\\Color\\") + kProfileName);
  std::string detail;
  const int32_t result = ConvertDisplayProfile(profile, true, &detail);
  // The console gets the result with what the box's fixed text leaves out.
  const char* message = ConversionMessage(result);
  std::fprintf(stderr, "Huemold: %d %s%s%s\n", static_cast<int>(result),
               *message ? message : result == kConverted ? "Calibration converted." : "No calibration profile.",
               detail.empty() ? "" : " ", detail.c_str());
  if (*message) {
    // The program has no window of its own: the application (and with it
    // the screen) is set up only for the box of a failure.
    vcl::Application->Initialize();
    ::MessageBox(0, message, "Calibration Error", MB_OK);
    vcl::Application->Finalize();
  }
  return result;
}

}  // namespace kovren::profileconv
