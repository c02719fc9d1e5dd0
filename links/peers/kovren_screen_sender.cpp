// kovren_screen_sender: the VDR screen sender's stand-in for tests and the
// demo. Its window "Kovren Screen Sender" (class "TMainWin") logs every
// kind-377 block: "block <size> <9-byte head in hex> <text with CR LF as
// '|'>".
// Standard input: quit.
#include <string>

#include "links/peers/PeerLoop.h"

int main() {
  using namespace kovren;
  return peers::RunPeer(
      "TMainWin", "Kovren Screen Sender",
      [](win::UINT msg, win::WPARAM, win::LPARAM l) -> win::LRESULT {
        if (msg != win::WM_COPYDATA) return 0;
        const auto* c = reinterpret_cast<const win::COPYDATASTRUCT*>(l);
        if (c->dwData != 377 || c->cbData < 10) return 0;
        const char* p = static_cast<const char*>(c->lpData);
        std::string text(p + 9, c->cbData - 10);
        for (char& ch : text)
          if (ch == '\r') ch = '|';
        std::string flat;
        for (char ch : text)
          if (ch != '\n') flat += ch;
        peers::Report("block " + std::to_string(c->cbData) + " " + peers::Hex(p, 9) + " " + flat);
        return 1;
      },
      [](const std::string& line) { peers::Report("failed unknown command " + line); });
}
