#include "shell/ErrorTexts.h"

#include <algorithm>
#include <iterator>

#include "platform/util/Text.h"
#include "shell/TextFormats.h"

namespace kovren {

namespace {

struct CodeText {
  int code;
  const char* text;
};

// The system's texts of the codes the platform layer reports (registry,
// serial ports, files), each ending in the system's CR LF.
constexpr CodeText kSystemErrorTexts[] = {
    {0, "The operation completed successfully.\r\n"},
    {2, "The system cannot find the file specified.\r\n"},
    {3, "The system cannot find the path specified.\r\n"},
    {5, "Access is denied.\r\n"},
    {6, "The handle is invalid.\r\n"},
    {29, "The system cannot write to the specified device.\r\n"},
    {31, "A device attached to the system is not functioning.\r\n"},
    {32, "The process cannot access the file because it is being used by another process.\r\n"},
    {39, "The disk is full.\r\n"},
    {50, "The request is not supported.\r\n"},
    {80, "The file exists.\r\n"},
    {87, "The parameter is incorrect.\r\n"},
    {112, "There is not enough space on the disk.\r\n"},
    {183, "Cannot create a file when that file already exists.\r\n"},
    {234, "More data is available.\r\n"},
    {259, "No more data is available.\r\n"},
    {1009, "The configuration registry database is corrupt.\r\n"},
    {1018, "Illegal operation attempted on a registry key that has been marked for deletion.\r\n"},
    {1460, "This operation returned because the timeout period expired.\r\n"},
};

// Socket error texts, exact (three keep a trailing space, one its typo).
constexpr CodeText kWinsockErrorTexts[] = {
    {10004, "Interrupted function call."},
    {10013, "Permissin denied"},
    {10014, "Bad address."},
    {10022, "Invalid argument."},
    {10024, "Too many open files."},
    {10035, "Resource temporarily unavailable."},
    {10036, "Operation now in progress."},
    {10037, "Operation already in progress."},
    {10038, "Socket operation on non-socket."},
    {10039, "Destination address required."},
    {10040, "Message too long."},
    {10041, "Protocol wrong type for socket."},
    {10042, "Bad protocol option."},
    {10043, "Protocol not supported."},
    {10044, "Socket type not supported."},
    {10045, "Operation not supported."},
    {10046, "Protocol family not supported."},
    {10047, "Address family not supported by protocol family."},
    {10048, "Address already in use."},
    {10049, "Cannot assign requested address."},
    {10050, "Network is down."},
    {10051, "Network is unreachable. "},
    {10052, "Network dropped connection on reset."},
    {10053, "Host software caused connection abort."},
    {10054, "Connection reset by peer."},
    {10055, "No buffer space available."},
    {10056, "Socket is already connected."},
    {10057, "Socket is not connected."},
    {10058, "Cannot send after socket shutdown."},
    {10060, "Connection timed out. "},
    {10061, "Connection refused."},
    {10064, "Host is down."},
    {10065, "No route to host."},
    {10067, "Too many processes."},
    {10091, "Network subsystem is unavailable."},
    {10092, "WINSOCK.DLL version out of range."},
    {10093, "Successful WSAStartup not yet performed."},
    {10094, "Graceful shutdown in progress. "},
    {11001, "Host not found."},
    {11002, "Non-authoritative host not found."},
    {11003, "This is a non-recoverable error."},
    {11004, "Valid name, no data record of requested type."},
};

template <size_t N>
const char* TextOfCode(const CodeText (&table)[N], int code) {
  const auto it = std::find_if(std::begin(table), std::end(table), [code](const CodeText& e) { return e.code == code; });
  return it == std::end(table) ? nullptr : it->text;
}

}  // namespace

void SystemErrorText(uint32_t code, std::string& text) {
  const char* found = code <= 0x7FFFFFFFu ? TextOfCode(kSystemErrorTexts, static_cast<int>(code)) : nullptr;
  if (!found) {
    text = "Unknown";
    return;
  }
  text = found;
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
}

const std::string& WinsockErrorText(int code) {
  const char* found = TextOfCode(kWinsockErrorTexts, code);
  SharedTextBuffer = found ? util::Format("#%d ", code) + found : util::Format("Error #: %d", code);
  return SharedTextBuffer;
}

}  // namespace kovren
