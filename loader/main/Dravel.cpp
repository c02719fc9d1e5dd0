// Dravel: the chart loader program, the chart loader window run on its own
// in a locked-down session.
#include "loader/DravelStartup.h"
#include "platform/vcl/TApplication.h"

int main() {
  const int result = kovren::loader::DravelWinMain();
  kovren::vcl::Application->Finalize();
  return result;
}
