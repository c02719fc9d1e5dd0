// kovren_synchronizer: the chart synchronizer's stand-in for tests and the
// demo. Its window "Kovren Synchronizer" (class "#32770") answers every
// kind-277 block with 1, registers the program that asks for it, and
// answers with a block of its own whenever its state changed or the
// program asks for a keep-alive.
//
// Standard output: "ready <window>", "block <15 bytes in hex> from
// <window>" for every block received, "sent <result>".
// Standard input:
//   grant on|off     grants the chart tasks asked for (bytes 2 and 4)
//   suspend          asks the program to let go of the databases (byte 3)
//   resume           the update has ended
//   prompt           a chart update has arrived: ask the operator (byte 6)
//   silent           answers nothing any more and sends nothing
//   answer           answers again
//   quit
#include <array>
#include <cstring>

#include "links/peers/PeerLoop.h"

namespace kovren::peers {
namespace {

win::HWND chart = 0;
std::array<uint8_t, 15> lastReceived{};
bool granting = false, suspending = false, silent = false, promptOnce = false;
std::array<uint8_t, 8> lastSent{};
bool sentAny = false;

std::array<uint8_t, 8> OwnBytes() {
  std::array<uint8_t, 8> b{};
  b[0] = lastReceived[8 + 2];  // registered while the program wants it
  b[2] = 1;                    // running
  b[3] = suspending ? 1 : 0;
  b[4] = granting && lastReceived[8 + 4] ? 1 : 0;
  b[6] = promptOnce ? 1 : 0;
  b[7] = lastReceived[8 + 6];  // the keep-alive answered
  return b;
}

void SendBlock(bool force) {
  if (silent || !chart) return;
  const std::array<uint8_t, 8> own = OwnBytes();
  if (!force && sentAny && own == lastSent) return;
  std::array<uint8_t, 15> block{};
  std::memcpy(block.data(), own.data(), 8);
  std::memcpy(block.data() + 8, lastReceived.data() + 8, 7);
  lastSent = own;
  sentAny = true;
  promptOnce = false;
  static const win::HWND self = win::FindWindow("#32770", "Kovren Synchronizer");
  win::COPYDATASTRUCT cds{277, 15, block.data()};
  Report("sent " + std::to_string(win::SendMessage(chart, win::WM_COPYDATA, self, reinterpret_cast<win::LPARAM>(&cds))));
}

void Command(const std::string& line) {
  if (line == "grant on") granting = true;
  else if (line == "grant off") granting = false;
  else if (line == "suspend") suspending = true;
  else if (line == "resume") suspending = false;
  else if (line == "prompt") promptOnce = true;
  else if (line == "silent") silent = true;
  else if (line == "answer") silent = false;
  else return Report("failed unknown command " + line);
  SendBlock(false);
}

}  // namespace
}  // namespace kovren::peers

int main() {
  using namespace kovren;
  return peers::RunPeer(
      "#32770", "Kovren Synchronizer",
      [](win::UINT msg, win::WPARAM w, win::LPARAM l) -> win::LRESULT {
        if (msg != win::WM_COPYDATA || peers::silent) return 0;
        const auto* c = reinterpret_cast<const win::COPYDATASTRUCT*>(l);
        if (c->dwData != 277 || c->cbData < 15) return 0;
        peers::chart = static_cast<win::HWND>(w);
        std::memcpy(peers::lastReceived.data(), c->lpData, 15);
        peers::Report("block " + peers::Hex(c->lpData, 15) + " from " + std::to_string(w));
        const bool keepAlive = peers::lastReceived[8 + 6] != 0;
        // The answer goes after this handler has returned.
        util::MainThread::Post([keepAlive] { peers::SendBlock(keepAlive); });
        return 1;
      },
      &peers::Command);
}
