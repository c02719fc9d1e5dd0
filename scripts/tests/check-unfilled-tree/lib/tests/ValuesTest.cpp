#include "lib/Values.h"

namespace fx {

int TestMain() {
  State s;
  s.rotated = true;
  s.retries = 5;
  s.testHook = [] {};
  ScreenWidthPx = 800;
  Derived d;
  return OnlyTestsCall() + d.Hooked() + s.rotated;
}

}  // namespace fx
