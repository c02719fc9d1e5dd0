#include "platform/win/SocketErrors.h"

#include <cerrno>

namespace kovren::win {

namespace {
struct Entry {
  int posix;
  int wsa;
  const char* text;
};
// One table for both directions; the first row of a Winsock code holds its
// text.
constexpr Entry kTable[] = {
    {EINTR, WSAEINTR, "Interrupted system call"},
    {EBADF, WSAEBADF, "Bad file number"},
    {EACCES, WSAEACCES, "Permission denied"},
    {EPERM, WSAEACCES, "Permission denied"},
    {EFAULT, WSAEFAULT, "Bad address"},
    {EINVAL, WSAEINVAL, "Invalid argument"},
    {EMFILE, WSAEMFILE, "Too many open files"},
    {ENFILE, WSAEMFILE, "Too many open files"},
    {EWOULDBLOCK, WSAEWOULDBLOCK, "Operation would block"},
    {EINPROGRESS, WSAEINPROGRESS, "Operation now in progress"},
    {EALREADY, WSAEALREADY, "Operation already in progress"},
    {ENOTSOCK, WSAENOTSOCK, "Socket operation on non-socket"},
    {EDESTADDRREQ, WSAEDESTADDRREQ, "Destination address required"},
    {EMSGSIZE, WSAEMSGSIZE, "Message too long"},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT, "Protocol not supported"},
    {EOPNOTSUPP, WSAEOPNOTSUPP, "Operation not supported on socket"},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT, "Address family not supported by protocol family"},
    {EADDRINUSE, WSAEADDRINUSE, "Address already in use"},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL, "Cannot assign requested address"},
    {ENETDOWN, WSAENETDOWN, "Network is down"},
    {ENETUNREACH, WSAENETUNREACH, "Network is unreachable"},
    {ENETRESET, WSAENETRESET, "Net dropped connection or reset"},
    {ECONNABORTED, WSAECONNABORTED, "Software caused connection abort"},
    {EPIPE, WSAECONNABORTED, "Software caused connection abort"},
    {ECONNRESET, WSAECONNRESET, "Connection reset by peer"},
    {ENOBUFS, WSAENOBUFS, "No buffer space available"},
    {ENOMEM, WSAENOBUFS, "No buffer space available"},
    {EISCONN, WSAEISCONN, "Socket is already connected"},
    {ENOTCONN, WSAENOTCONN, "Socket is not connected"},
    {ESHUTDOWN, WSAESHUTDOWN, "Can't send after socket shutdown"},
    {ETIMEDOUT, WSAETIMEDOUT, "Connection timed out"},
    {ECONNREFUSED, WSAECONNREFUSED, "Connection refused"},
    {EHOSTDOWN, WSAEHOSTDOWN, "Host is down"},
    {EHOSTUNREACH, WSAEHOSTUNREACH, "No route to host"},
};
}  // namespace

int WSocketErrorFromErrno(int posixErrno) {
  if (posixErrno == 0) return 0;
  for (const Entry& e : kTable)
    if (e.posix == posixErrno) return e.wsa;
  return WSASYSCALLFAILURE;
}

std::string WSocketErrorDesc(int code) {
  if (code == 0) return "No Error";
  for (const Entry& e : kTable)
    if (e.wsa == code) return e.text;
  if (code == WSASYSCALLFAILURE) return "System call failure";
  if (code == WSAHOST_NOT_FOUND) return "Host not found";
  return "Error #" + std::to_string(code);
}

}  // namespace kovren::win
