#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "profileconv/DisplayProfile.h"

namespace kovren::profileconv {

int32_t ConvertProfileMain() {
  const std::string profile = util::ProgramPath(std::string("\\Color\\") + kProfileName);
  const int32_t result = ConvertDisplayProfile(profile, true);
  if (const char* message = ConversionMessage(result); *message) {
    // The program has no window of its own: the application (and with it
    // the screen) is set up only for the box of a failure.
    vcl::Application->Initialize();
    ::MessageBox(0, message, "Calibration Error", MB_OK);
    vcl::Application->Finalize();
  }
  return result;
}

}  // namespace kovren::profileconv
