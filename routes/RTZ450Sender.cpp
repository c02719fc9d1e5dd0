#include "routes/RTZ450Sender.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <exception>
#include <new>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "routes/RtzTransferConfig_p.h"
#include "sensors/NmeaChecksum.h"

using kovren::util::Format;
using namespace rtzxfer;

namespace {

// An exception's text for a message: line breaks become ", ".
std::string ExceptionText(const std::exception& e) {
  std::string s = e.what();
  for (size_t p; (p = s.find("\r\n")) != std::string::npos;) s.replace(p, 2, ", ");
  return s;
}

void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The tag-block line counter of the whole program (main thread).
int g_tagLineNumber = 1;

}  // namespace

RTZ450Sender::RTZ450Sender() : random_(static_cast<uint32_t>(std::time(nullptr))) {
  const uint32_t high = static_cast<uint32_t>(random_.next());
  const uint32_t low = static_cast<uint32_t>(random_.next());
  nextBlockId_ = (high << 16) | low;
}

std::string RTZ450Sender::TakeLastError() {
  std::string e = std::move(lastError_);
  lastError_.clear();
  return e;
}

bool RTZ450Sender::LoadConfig(const std::string& path) {
  auto fail = [this](std::string text) {
    lastError_ = std::move(text);
    return false;
  };
  try {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return fail(Format("Error MCET-203: File '%s' missing", path.c_str()));
    std::vector<uint8_t> probe;
    if (!S_ISREG(st.st_mode) || !kovren::util::ReadFileBytes(path, probe).ok())
      return fail(Format("Error MCET-204: Error opening '%s'", path.c_str()));

    const std::string sfi = ReadSetting(path, "Network", "system_function_id", "");
    if (sfi.empty()) return fail("Error MCET-207: Missing system_function_id value");
    if (!IsSfiLike(sfi)) return fail(Format("Error MCET-208: Illegal system_function_id value '%s'", sfi.c_str()));
    systemFunctionId_ = sfi;

    // Sender and receiver take the same settings: the interface must be
    // configured (an absent key counts as empty).
    const std::string ip = ReadSetting(path, "Network", "iec_ip", "");
    if (ip.empty()) return fail("Error MCET-227: Please configure IEC 61162-450 network settings");
    if (!IsValidIPv4Address(ip)) return fail(Format("Error MCET-230: local_ip '%s' is not a valid IP address", ip.c_str()));
    iecIp_ = ip;

    const std::string backup = ReadSetting(path, "Network", "backup_iec_ip", "");
    if (!backup.empty() && !IsValidIPv4Address(backup))
      return fail(Format("Error MCET-231: backup_iec_ip '%s' is not a valid IP address", backup.c_str()));
    backupIecIp_ = backup;

    const std::string port = ReadSetting(path, "RTZ", "multicast_port", "");
    if (port.empty()) return fail("Error MCET-205: Missing multicast_port value");
    const int portValue = ToInt(port);
    if (portValue < 60021 || portValue > 60025)
      return fail(Format("Error MCET-206: Illegal multicast_port value '%s'", port.c_str()));
    multicastPort_ = portValue;

    const std::string dest = ReadSetting(path, "RTZ", "destination_sfi", "");
    if (dest.empty()) return fail("Error MCET-209: Missing destination_sfi value");
    if (!(IsSfiLike(dest) || dest == "XXXXXX"))
      return fail(Format("Error MCET-210: Illegal destination_sfi value '%s'", dest.c_str()));
    destinationSfi_ = dest;

    const std::string device = ReadSetting(path, "RTZ", "image_device", "");
    if (device.empty()) return fail("Error MCET-211: Missing image_device value");
    if (ToInt(device) < 1 || ToInt(device) > 255)
      return fail(Format("Error MCET-212: image_device '%s' outside 1-255 range", device.c_str()));
    imageDevice_ = ToInt(device);

    const std::string channel = ReadSetting(path, "RTZ", "image_channel", "");
    if (channel.empty()) return fail("Error MCET-213: Missing image_channel value");
    if (ToInt(channel) < 1 || ToInt(channel) > 255)
      return fail(Format("Error MCET-214: image_channel '%s' outside 1-255 range", channel.c_str()));
    imageChannel_ = ToInt(channel);

    const std::string interval = ReadSetting(path, "RTZ", "block_interval_ms", "10");
    if (interval.empty()) return fail("Error MCET-215: Missing block_interval_ms value");
    if (ToInt(interval) < 1 || ToInt(interval) > 1000)
      return fail(Format("Error MCET-216: block_interval_ms '%s' outside 1-1000 range", interval.c_str()));
    blockIntervalMs_ = ToInt(interval);

    const std::string lines = ReadSetting(path, "RTZ", "max_log_lines", "1000");
    if (lines.empty()) return fail("Error MCET-219: Missing max_log_lines value");
    if (ToInt(lines) < 20 || ToInt(lines) > 10000)
      return fail(Format("Error MCET-220: max_log_lines '%s' outside 20-10000 range", lines.c_str()));
    maxLogLines_ = ToInt(lines);

    const std::string trunc = ReadSetting(path, "RTZ", "log_trunc_time", kLogTruncTimeDefault);
    if (trunc.empty()) return fail("Error MCET-221: Missing log_trunc_time value");
    if (trunc.size() != 5 || ToInt(trunc.substr(0, 2)) == -1 || ToInt(trunc.substr(3, 2)) == -1)
      return fail(Format("Error MCET-222: Illegal log_trunc_time value '%s' (correct format hh:mm)", trunc.c_str()));
    const int hour = ToInt(trunc.substr(0, 2)), minute = ToInt(trunc.substr(3, 2));
    kovren::util::EncodeTime(hour, minute, 0, 0);  // throws for an impossible time
    logTruncHour_ = hour;
    logTruncMinute_ = minute;
    return true;
  } catch (const std::exception& e) {
    return fail(Format("Error MCET-202: %s", ExceptionText(e).c_str()));
  }
}

bool RTZ450Sender::GetMulticastPort(int32_t& port) {
  port = multicastPort_;
  if (multicastPort_ >= 60021 && multicastPort_ <= 60025) return true;
  lastError_ = Format("Error MCET-105: Illegal port number '%d'", multicastPort_);
  return false;
}

bool RTZ450Sender::GetMulticastGroup(std::string& group) {
  group.clear();
  if (multicastPort_ >= 60021 && multicastPort_ <= 60030) {
    group = Format("239.192.0.%d", multicastPort_ - 60000);
    return true;
  }
  lastError_ = Format("Error MCET-107: Illegal port number '%d'", multicastPort_);
  return false;
}

bool RTZ450Sender::PickLocalPort(int32_t& port) {
  do {
    const int r = random_.next();  // 0..32767
    port = static_cast<int32_t>(r / 32767.0 * 16383) + 49152;
  } while (port >= 60001 && port <= 60064);
  return true;
}

bool RTZ450Sender::IsLogTruncTime() const {
  int h, m, s, ms;
  kovren::util::DecodeTime(kovren::util::Now(), h, m, s, ms);
  return h == logTruncHour_ && m == logTruncMinute_;
}

void RTZ450Sender::BuildDatagrams(const std::vector<uint8_t>& file, uint16_t status,
                                  const std::string& statusText, bool package) {
  const std::string type = package ? "application/zip" : "application/xml";
  const std::string text = status == 0 ? (package ? "RTZP/1.0\r\n" : "RTZ/1.0\r\n") : statusText;
  const uint32_t descriptorLength = static_cast<uint32_t>(15 + type.size() + text.size());
  const size_t size = status == 0 ? file.size() : 0;
  const uint32_t maxSequence = size <= kChunk ? 1 : static_cast<uint32_t>(1 + (size - kChunk + kChunk - 1) / kChunk);
  const uint32_t blockId = nextBlockId_++;

  datagrams_.reserve(maxSequence);
  size_t offset = 0;
  for (uint32_t seq = 1; seq <= maxSequence; ++seq) {
    udp_packet& p = datagrams_.emplace_back();
    uint8_t* d = p.data;
    std::memcpy(d, "RaUdP", 6);
    PutU16(d + 6, kVersion);
    std::memcpy(d + 8, systemFunctionId_.data(), 6);
    std::memcpy(d + 14, destinationSfi_.data(), 6);
    PutU16(d + 20, kTypeBinaryFile);
    PutU32(d + 22, blockId);
    PutU32(d + 26, seq);
    PutU32(d + 30, maxSequence);
    size_t at = kHeaderLength;
    if (seq == 1) {
      PutU32(d + 34, descriptorLength);
      PutU32(d + 38, static_cast<uint32_t>(size));
      PutU16(d + 42, status);
      d[44] = static_cast<uint8_t>(imageDevice_);
      d[45] = static_cast<uint8_t>(imageChannel_);
      d[46] = static_cast<uint8_t>(type.size() + 1);
      std::memcpy(d + kTypeOffset, type.c_str(), type.size() + 1);
      std::memcpy(d + kTypeOffset + type.size() + 1, text.c_str(), text.size() + 1);
      at = kDescriptorOffset + descriptorLength;
    }
    const size_t n = std::min(kChunk, size - offset);
    if (n > 0) std::memcpy(d + at, file.data() + offset, n);
    offset += n;
    p.length = static_cast<int32_t>(at + n);
  }
}

bool RTZ450Sender::PrepareFile(const std::string& path) {
  kovren::util::AutoLockCritSection guard(lock_);
  datagrams_.clear();
  nextIndex_ = -1;
  lastError_.clear();
  const bool package = kovren::util::AnsiUpperCase(kovren::util::ExtensionOf(path)) == ".RTZP";
  try {
    uint16_t status = 0;
    std::vector<uint8_t> file;
    try {
      const kovren::util::FileResult r = kovren::util::ReadFileBytes(path, file);
      if (!r.ok()) {  // missing, or not readable as a file
        status = 3;
        lastError_ = "Error MCET-303";
      } else if (file.empty()) {
        status = 1;
        lastError_ = "Error MCET-307";
      }
    } catch (const std::bad_alloc&) {
      status = 2;
      lastError_ = "Error MCET-302";
    }
    try {
      BuildDatagrams(file, status, lastError_.empty() ? std::string("Error MCET-307") : lastError_, package);
    } catch (const std::exception& e) {
      datagrams_.clear();
      lastError_ = Format("Error MCET-309: %s", ExceptionText(e).c_str());
      return false;
    }
    nextIndex_ = 0;
    return status == 0;
  } catch (const std::exception& e) {
    lastError_ = Format("Error MCET-301: %s", ExceptionText(e).c_str());
    return false;
  }
}

bool RTZ450Sender::NextDatagram(udp_packet& out, bool& completed) {
  kovren::util::AutoLockCritSection guard(lock_);
  if (datagrams_.empty() || nextIndex_ == -1) return false;
  if (nextIndex_ < static_cast<int32_t>(datagrams_.size())) {
    out = datagrams_[static_cast<size_t>(nextIndex_++)];
    return true;
  }
  completed = true;
  datagrams_.clear();
  nextIndex_ = -1;
  return false;
}

bool RTZ450Sender::IsSending() {
  kovren::util::AutoLockCritSection guard(lock_);
  return nextIndex_ != -1 && nextIndex_ < static_cast<int32_t>(datagrams_.size());
}

int32_t RTZ450Sender::DatagramCount() {
  kovren::util::AutoLockCritSection guard(lock_);
  return static_cast<int32_t>(datagrams_.size());
}

void RTZ450Sender::Reset() {
  kovren::util::AutoLockCritSection guard(lock_);
  datagrams_.clear();
  nextIndex_ = -1;
}

std::string RTZ450Sender::WrapSentence(std::string_view sentence, bool withDestination, bool withChecksum) {
  try {
    if (sentence.size() < 2) return std::string();
    const std::string tag = withDestination
                                ? Format("s:%s,d:%s,n:%d", systemFunctionId_.c_str(), destinationSfi_.c_str(), g_tagLineNumber)
                                : Format("s:%s,n:%d", systemFunctionId_.c_str(), g_tagLineNumber);
    g_tagLineNumber = g_tagLineNumber >= 999 ? 1 : g_tagLineNumber + 1;
    uint8_t sum = 0;
    for (char c : tag) sum ^= static_cast<uint8_t>(c);
    std::string line = "\\" + tag + Format("*%02X", sum) + "\\" + std::string(sentence);
    if (withChecksum) line += Format("*%02X", kovren::NmeaChecksumOf(sentence));
    return line + "\r\n";
  } catch (const std::exception& e) {
    lastError_ = Format("Error MCET-232: %s", ExceptionText(e).c_str());
    return std::string();
  }
}
