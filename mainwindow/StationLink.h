// The text rules of the main window's network endpoints, apart from the
// sockets themselves: what a sentence input keeps of a read, how radar
// datagrams are sorted by their source, how the remote view server on TCP
// 2006 frames, checks and reads its commands, and who may use it. The
// station exchange settings (FTP port, login, allowed viewers) are read here
// too.
//
// Threads: main thread only (the settings readers are pure file reads).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovren {

// Pending chart-image requests of remote view clients: seconds left during
// which the next finished frame of the server view is sent to them (0 none).
extern int ScreenDumpRequests;
// The colour scheme (0 day, 1 dusk, 2 night) the last remote view command
// asked for.
extern int ScreenDumpPalette;

// Most characters a network input buffer holds; further input of that
// source is dropped until the sentence input has drained it.
inline constexpr size_t kNetInputCap = 0x20000;
// Reads of fewer bytes carry no sentence and are dropped.
inline constexpr int kMinInputRead = 9;
// The network input buffers of the two radars.
inline constexpr int kRadar1Buffer = 4;
inline constexpr int kRadar2Buffer = 5;

// What an input read keeps: the text from the first '$' or '!' up to the
// first zero byte, appended to `buffer` unless it already holds more than
// kNetInputCap characters. False when nothing was kept (a short read, no
// sentence start, a full buffer).
bool KeepInputText(const char* bytes, int count, std::string& buffer);

// The buffer a datagram of a radar goes to: 4 (radar 1: 172.31.3.6 or
// 192.168.31.101) or 5 (radar 2: 172.31.3.7 or 192.168.31.102) when its
// source port, as text, is `radarPort`; -1 for any other datagram.
int RadarBufferForDatagram(const std::string& fromAddr, const std::string& fromPort, int radarPort);

// A station address is set when it is a dotted IPv4 address other than
// 0.0.0.0 or a host name (letters, digits, '-' and '.', labels of 1..63
// characters).
bool StationAddressSet(std::string_view address);

// One remote view client's input: bytes are gathered until a line end
// (LF, an optional CR before it); a line is a command. Input that grows
// past kRemoteCommandCap characters without a line end is dropped whole
// (Overflowed counts it) and the client starts afresh.
inline constexpr size_t kRemoteCommandCap = 4096;
class RemoteCommandBuffer {
 public:
  // Adds received bytes and returns the commands they completed, without
  // their line ends.
  std::vector<std::string> Feed(std::string_view bytes);
  // Viewers may send a view command without a line end, one command a
  // write: what is left after a read, when it is a whole screen dump or
  // view command (Q1, Q2, Z1, Z2, Z3 with all their fields), is taken as a
  // command and the buffer starts afresh. A route confirmation always
  // waits for its line end, so that an id split over two reads is never
  // taken short.
  std::optional<std::string> TakeWholeCommand();
  size_t Pending() const { return text_.size(); }
  int Overflowed() const { return overflowed_; }

 private:
  std::string text_;
  int overflowed_ = 0;
};

// A command of the remote view server: "$PKVR", the letter at 5, the digit
// at 7 ("$PKVRQ,1"). Nothing for a text too short or not of that form.
struct RemoteCommand {
  char letter = 0;
  char digit = 0;
};
std::optional<RemoteCommand> ParseRemoteCommand(std::string_view text);

// Q2: mode, then latitude (2 degree digits, minutes, N/S) and longitude
// (3 degree digits, minutes, E/W). Degrees signed by hemisphere.
struct RemotePosition {
  int mode = 0;
  double lat = 0, lon = 0;
  bool hasPosition = false;  // the position fields were all present and in range
};
std::optional<RemotePosition> ParseRemotePosition(std::string_view command);

// The numbers after the command digit, commas read as blanks: `reals`
// decimals, then `ints` integers. Nothing when a field is missing or not a
// number.
struct RemoteNumbers {
  std::vector<double> reals;
  std::vector<long> ints;
};
std::optional<RemoteNumbers> ParseRemoteNumbers(std::string_view command, int reals, int ints);

// The route ids of every "$PKVRZ,8,<id>" in a text, in order.
std::vector<uint32_t> RouteConfirmationIds(std::string_view text);

// Whether a peer may use the remote view server: the station addresses
// (third and second station) when set, and the allowed viewers.
bool RemoteViewerAllowed(const std::string& peer, const std::string& station5, const std::string& station6,
                         const std::vector<std::string>& allowedViewers);

// The station exchange settings of Platform.ini [StationExchange] in the
// program folder: FtpPort (21 unless set), RemoteViewPort (the remote view
// server's port and the peer's port of route confirmations; 2006 unless
// set: both stations keep the same), RemoteViewers (addresses separated by
// commas or blanks; none unless set); [Radar] RouteAddress, where the
// route sentences for the radar go (255.255.255.255, the broadcast,
// unless set; a demo or test keeps them on the loopback); and [Conning]
// Port, the conning displays' TCP server (2000 unless set; a test gives
// each run a port of its own). The login comes from
// StationLogin.ini [Login] User and Password in the program folder, and is
// taken only while that file is not readable by group or others; there is
// no built-in login, so without it nobody logs in and nothing is sent.
struct StationExchangeSettings {
  std::string ftpPort = "21";
  int remoteViewPort = 2006;
  int conningPort = 2000;
  std::string radarRouteAddress = "255.255.255.255";
  std::vector<std::string> remoteViewers;
  std::string user;
  std::string password;
  bool LoginSet() const { return !user.empty() && !password.empty(); }
};
// Reads both files from `folder`; problems are logged with the file and key.
StationExchangeSettings ReadStationExchangeSettings(const std::string& folder);

}  // namespace kovren
