// Setup: the station's configuration program.
#include "platform/vcl/TApplication.h"
#include "setup/SetupEntry.h"

int main() {
  const int result = kovren::setup::SetupWinMain();
  kovren::vcl::Application->Finalize();
  return result;
}
