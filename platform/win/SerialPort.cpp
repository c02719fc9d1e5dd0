#include "platform/win/SerialPort.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/util/Ticks.h"

namespace kovren::win {

namespace {

struct Rate {
  uint32_t bps;
  speed_t code;
};
constexpr Rate kRates[] = {
    {110, B110},     {300, B300},     {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},   {9600, B9600},   {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200},
};

std::optional<speed_t> SpeedCode(uint32_t bps) {
  for (const Rate& r : kRates)
    if (r.bps == bps) return r.code;
  return std::nullopt;
}

uint32_t SpeedBps(speed_t code) {
  for (const Rate& r : kRates)
    if (r.code == code) return r.bps;
  return 0;
}

using util::AnsiLowerCase;
using util::Trim;

std::optional<uint32_t> Number(std::string_view s) { return util::ParseUInt32(Trim(s)); }

// Field setters shared by both definition forms; false for a bad value.
bool SetBaud(std::string_view v, DCB& d) {
  auto n = Number(v);
  if (!n || !SpeedCode(*n)) return false;
  d.BaudRate = *n;
  return true;
}
bool SetParity(std::string_view v, DCB& d) {
  std::string p = AnsiLowerCase(Trim(v));
  if (p == "n") d.Parity = NOPARITY;
  else if (p == "e") d.Parity = EVENPARITY;
  else if (p == "o") d.Parity = ODDPARITY;
  else return false;
  return true;
}
bool SetData(std::string_view v, DCB& d) {
  auto n = Number(v);
  if (!n || *n < 5 || *n > 8) return false;
  d.ByteSize = static_cast<uint8_t>(*n);
  return true;
}
bool SetStop(std::string_view v, DCB& d) {
  auto n = Number(v);
  if (!n || (*n != 1 && *n != 2)) return false;
  d.StopBits = *n == 1 ? ONESTOPBIT : TWOSTOPBITS;
  return true;
}

}  // namespace

int SerialPort::ComNumberOf(std::string_view name) {
  std::string n = AnsiLowerCase(Trim(name));
  if (n.rfind("\\\\.\\", 0) == 0) n.erase(0, 4);
  if (!n.empty() && n.back() == ':') n.pop_back();
  if (n.size() < 4 || n.compare(0, 3, "com") != 0) return 0;
  auto v = Number(std::string_view(n).substr(3));
  if (!v || *v < 1 || *v > 255) return 0;
  return static_cast<int>(*v);
}

bool BuildCommDCB(std::string_view definition, DCB& dcb) {
  DCB d = dcb;
  std::string def = Trim(definition);
  // An optional leading port name: "COM1:" or "COM1 ".
  if (def.size() >= 3 && AnsiLowerCase(def.substr(0, 3)) == "com") {
    size_t end = def.find_first_of(": ");
    if (end == std::string::npos) return false;
    if (SerialPort::ComNumberOf(def.substr(0, end)) == 0) return false;
    def = Trim(std::string_view(def).substr(end + 1));
  }
  if (def.empty()) return false;
  if (def.find('=') != std::string_view::npos) {
    // Key form: "baud=9600 parity=N data=8 stop=1".
    size_t pos = 0;
    while (pos < def.size()) {
      while (pos < def.size() && std::isspace(static_cast<unsigned char>(def[pos]))) ++pos;
      if (pos >= def.size()) break;
      size_t end = pos;
      while (end < def.size() && !std::isspace(static_cast<unsigned char>(def[end]))) ++end;
      std::string_view item = std::string_view(def).substr(pos, end - pos);
      pos = end;
      size_t eq = item.find('=');
      if (eq == std::string_view::npos) return false;
      std::string key = AnsiLowerCase(item.substr(0, eq));
      std::string_view value = item.substr(eq + 1);
      bool ok = key == "baud"     ? SetBaud(value, d)
                : key == "parity" ? SetParity(value, d)
                : key == "data"   ? SetData(value, d)
                : key == "stop"   ? SetStop(value, d)
                                  : false;
      if (!ok) return false;
    }
  } else {
    // Mode form: "9600,N,8,1"; trailing fields may be left off.
    std::vector<std::string> f = util::Split(def, ',');
    if (f.size() > 4) return false;
    if (!SetBaud(f[0], d)) return false;
    if (f.size() > 1 && !Trim(f[1]).empty() && !SetParity(f[1], d)) return false;
    if (f.size() > 2 && !Trim(f[2]).empty() && !SetData(f[2], d)) return false;
    if (f.size() > 3 && !Trim(f[3]).empty() && !SetStop(f[3], d)) return false;
  }
  dcb = d;
  return true;
}

// Line error counts of the kernel (TIOCGICOUNT), when the driver keeps them.
struct SerialPort::Counters {
  bool supported = false;
  serial_icounter_struct last{};
};

SerialPort::SerialPort() : counters_(std::make_unique<Counters>()) {}

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Fail(uint32_t code) const {
  lastError_ = code;
  return false;
}

namespace {
// The system error a failed device call gives, as the Windows port's
// callers know it; any other is a general failure.
struct ErrnoError {
  int posix;
  uint32_t error;
};
constexpr ErrnoError kErrnoErrors[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},   {ENODEV, ERROR_FILE_NOT_FOUND},     {ENXIO, ERROR_FILE_NOT_FOUND},
    {EACCES, ERROR_ACCESS_DENIED},    {EPERM, ERROR_ACCESS_DENIED},       {EBUSY, ERROR_SHARING_VIOLATION},
    {EWOULDBLOCK, ERROR_SHARING_VIOLATION}, {ENOTTY, ERROR_NOT_SUPPORTED}, {EINVAL, ERROR_NOT_SUPPORTED},
    {EBADF, ERROR_INVALID_HANDLE},
};
}  // namespace

bool SerialPort::FailErrno(int e) const {
  for (const ErrnoError& m : kErrnoErrors)
    if (m.posix == e) return Fail(m.error);
  return Fail(ERROR_GEN_FAILURE);
}

std::string SerialPort::DevicePathOf(int comNumber) {
  if (comNumber < 1) return {};
  const std::string key = "COM" + std::to_string(comNumber);
  const std::string mapped = Trim(util::GetPrivateProfileString("Ports", key, "", util::kIniReadBufferLen,
                                                                util::ProgramFolder() + "/Ports.ini"));
  if (!mapped.empty() && mapped[0] == '/') return mapped;
  if (!mapped.empty())
    util::OutputDebugString("<SerialPort> Ports.ini " + key + "=" + mapped + " is not a device path; using the default");
  return "/dev/ttyS" + std::to_string(comNumber - 1);
}

bool SerialPort::Open(std::string_view portName) {
  std::unique_lock<std::shared_mutex> lk(lock_);
  if (fd_ >= 0) return Fail(ERROR_ACCESS_DENIED);
  std::string path;
  if (int n = ComNumberOf(portName); n > 0)
    path = DevicePathOf(n);
  else if (!portName.empty() && portName[0] == '/')
    path = std::string(portName);
  else
    return Fail(ERROR_FILE_NOT_FOUND);

  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FailErrno(errno);
  auto fail = [&](int e) {
    close(fd);
    return FailErrno(e);
  };
  if (!isatty(fd)) return fail(ENOTTY);
  // TIOCEXCL keeps other programs out (except privileged ones); the lock
  // keeps out every opener that asks, this process included.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(errno == EWOULDBLOCK ? EBUSY : errno);
  if (ioctl(fd, TIOCEXCL) != 0) return fail(errno);
  termios t{};
  if (tcgetattr(fd, &t) != 0) return fail(errno);
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~CRTSCTS;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &t) != 0) return fail(errno);
  fd_ = fd;
  path_ = path;
  baud_ = SpeedBps(cfgetospeed(&t));
  {
    std::lock_guard<std::mutex> c(countersLock_);
    counters_->supported = ioctl(fd, TIOCGICOUNT, &counters_->last) == 0;
  }
  lastError_ = 0;
  return true;
}

bool SerialPort::IsOpen() const {
  std::shared_lock<std::shared_mutex> lk(lock_);
  return fd_ >= 0;
}

void SerialPort::Close() {
  std::unique_lock<std::shared_mutex> lk(lock_);
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  path_.clear();
}

bool SerialPort::SetupComm(uint32_t, uint32_t) {
  std::shared_lock<std::shared_mutex> lk(lock_);
  return fd_ >= 0 || Fail(ERROR_INVALID_HANDLE);
}

bool SerialPort::GetCommState(DCB& dcb) const {
  std::shared_lock<std::shared_mutex> lk(lock_);
  if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
  termios t{};
  if (tcgetattr(fd_, &t) != 0) return FailErrno(errno);
  DCB d;
  d.BaudRate = SpeedBps(cfgetospeed(&t));
  switch (t.c_cflag & CSIZE) {
    case CS5: d.ByteSize = 5; break;
    case CS6: d.ByteSize = 6; break;
    case CS7: d.ByteSize = 7; break;
    default: d.ByteSize = 8; break;
  }
  d.Parity = !(t.c_cflag & PARENB) ? NOPARITY : (t.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
  d.StopBits = (t.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
  dcb = d;
  return true;
}

bool SerialPort::SetCommState(const DCB& dcb) {
  std::shared_lock<std::shared_mutex> lk(lock_);
  if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
  auto speed = SpeedCode(dcb.BaudRate);
  if (!speed || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > EVENPARITY ||
      (dcb.StopBits != ONESTOPBIT && dcb.StopBits != TWOSTOPBITS))
    return Fail(ERROR_INVALID_PARAMETER);
  termios t{};
  if (tcgetattr(fd_, &t) != 0) return FailErrno(errno);
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD;
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  t.c_cflag |= kSizes[dcb.ByteSize - 5];
  if (dcb.Parity != NOPARITY) t.c_cflag |= PARENB | (dcb.Parity == ODDPARITY ? PARODD : 0);
  if (dcb.StopBits == TWOSTOPBITS) t.c_cflag |= CSTOPB;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, *speed);
  cfsetospeed(&t, *speed);
  if (tcsetattr(fd_, TCSANOW, &t) != 0) return FailErrno(errno);
  baud_ = dcb.BaudRate;
  return true;
}

bool SerialPort::ClearCommError(uint32_t* errors, COMSTAT* stat) {
  std::shared_lock<std::shared_mutex> lk(lock_);
  if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
  uint32_t e = 0;
  {
    std::lock_guard<std::mutex> c(countersLock_);
    serial_icounter_struct now{};
    if (counters_->supported && ioctl(fd_, TIOCGICOUNT, &now) == 0) {
      const serial_icounter_struct& was = counters_->last;
      if (now.buf_overrun != was.buf_overrun) e |= CE_RXOVER;
      if (now.overrun != was.overrun) e |= CE_OVERRUN;
      if (now.parity != was.parity) e |= CE_RXPARITY;
      if (now.frame != was.frame) e |= CE_FRAME;
      if (now.brk != was.brk) e |= CE_BREAK;
      counters_->last = now;
    }
  }
  if (errors) *errors = e;
  if (stat) {
    int in = 0, out = 0;
    ioctl(fd_, TIOCINQ, &in);
    ioctl(fd_, TIOCOUTQ, &out);
    stat->cbInQue = static_cast<uint32_t>(in > 0 ? in : 0);
    stat->cbOutQue = static_cast<uint32_t>(out > 0 ? out : 0);
  }
  return true;
}

bool SerialPort::ReadFile(void* buffer, uint32_t toRead, uint32_t* read) {
  if (read) *read = 0;
  std::shared_lock<std::shared_mutex> lk(lock_);
  if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
  if (toRead == 0) return true;
  if (!buffer) return Fail(ERROR_INVALID_PARAMETER);
  for (;;) {
    ssize_t r = ::read(fd_, buffer, toRead);
    if (r >= 0) {
      if (read) *read = static_cast<uint32_t>(r);
      return true;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    return FailErrno(errno);
  }
}

bool SerialPort::WriteFile(const void* data, uint32_t count, uint32_t* written) {
  if (written) *written = 0;
  std::shared_lock<std::shared_mutex> lk(lock_);
  if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
  if (count == 0) return true;
  if (!data) return Fail(ERROR_INVALID_PARAMETER);
  // Ten bit times per byte (8N1), twice over, plus a second.
  const uint32_t bps = baud_ ? baud_ : 4800;
  const uint64_t budgetMs = 1000 + static_cast<uint64_t>(count) * 10 * 1000 * 2 / bps;
  const uint64_t start = util::GetTickCount64();
  const char* p = static_cast<const char*>(data);
  uint32_t done = 0;
  while (done < count) {
    ssize_t r = ::write(fd_, p + done, count - done);
    if (r > 0) {
      done += static_cast<uint32_t>(r);
      if (written) *written = done;
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return FailErrno(errno);
    const uint64_t spent = util::GetTickCount64() - start;
    if (spent >= budgetMs) return Fail(ERROR_TIMEOUT);
    pollfd pf{fd_, POLLOUT, 0};
    poll(&pf, 1, static_cast<int>(std::min<uint64_t>(budgetMs - spent, 100)));
  }
  return true;
}

bool SerialPort::PurgeComm(uint32_t flags) {
  std::shared_lock<std::shared_mutex> lk(lock_);
  if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
  const bool rx = flags & (PURGE_RXABORT | PURGE_RXCLEAR);
  const bool tx = flags & (PURGE_TXABORT | PURGE_TXCLEAR);
  if (!rx && !tx) return Fail(ERROR_INVALID_PARAMETER);
  if (tcflush(fd_, rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH) != 0) return FailErrno(errno);
  return true;
}

namespace {
// What each escape function does to the device: a modem line raised or
// lowered, the break state set or cleared, the output stopped or restarted.
struct Escape {
  uint32_t function;
  enum { kModemLine, kBreak, kFlow } kind;
  unsigned long request;  // the ioctl of a modem line or of the break
  int arg;                // the modem line's bit, or the flow action
};
constexpr Escape kEscapes[] = {
    {SETDTR, Escape::kModemLine, TIOCMBIS, TIOCM_DTR}, {CLRDTR, Escape::kModemLine, TIOCMBIC, TIOCM_DTR},
    {SETRTS, Escape::kModemLine, TIOCMBIS, TIOCM_RTS}, {CLRRTS, Escape::kModemLine, TIOCMBIC, TIOCM_RTS},
    {SETBREAK, Escape::kBreak, TIOCSBRK, 0},           {CLRBREAK, Escape::kBreak, TIOCCBRK, 0},
    {SETXOFF, Escape::kFlow, 0, TCOOFF},               {SETXON, Escape::kFlow, 0, TCOON},
};
}  // namespace

bool SerialPort::EscapeCommFunction(uint32_t function) {
  std::shared_lock<std::shared_mutex> lk(lock_);
  if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
  for (const Escape& e : kEscapes) {
    if (e.function != function) continue;
    int bits = e.arg;
    const int r = e.kind == Escape::kModemLine ? ioctl(fd_, e.request, &bits)
                  : e.kind == Escape::kBreak   ? ioctl(fd_, e.request)
                                               : tcflow(fd_, e.arg);
    return r == 0 || FailErrno(errno);
  }
  return Fail(ERROR_INVALID_PARAMETER);
}

}  // namespace kovren::win
