// Every public header of the layer can be used together (a program includes
// several: the main window uses messages, ports, sockets and the registry).
#include <gtest/gtest.h>

#include "platform/win/DisplayAdapters.h"
#include "platform/win/EventLogLibrary.h"
#include "platform/win/KeyLockLibrary.h"
#include "platform/win/MainLoopTimer.h"
#include "platform/win/MessageBus.h"
#include "platform/win/MixerVolume.h"
#include "platform/win/NameBaseLibrary.h"
#include "platform/win/NetworkAddresses.h"
#include "platform/win/PanelDriverLibrary.h"
#include "platform/win/Process.h"
#include "platform/win/Registry.h"
#include "platform/win/SerialPort.h"
#include "platform/win/ServerSocket.h"
#include "platform/win/SocketErrors.h"
#include "platform/win/Sound.h"
#include "platform/win/SystemClock.h"
#include "platform/win/TimeZone.h"
#include "platform/win/WSocket.h"
#include "platform/win/WSocketServer.h"
#include "platform/win/WaveFile.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinMessages.h"

TEST(WinHeaders, ErrorCodesAreWindows) {
  using namespace kovren::win;
  static_assert(ERROR_SUCCESS == 0 && ERROR_FILE_NOT_FOUND == 2 && ERROR_ACCESS_DENIED == 5);
  static_assert(ERROR_MORE_DATA == 234 && ERROR_NO_MORE_ITEMS == 259 && ERROR_TIMEOUT == 1460);
  static_assert(WM_APP + 366 == 0x816E && WM_USER + 27 == 1051 && WM_COPYDATA == 0x4A);
  SUCCEED();
}
