#include "routes/RTZ450Receiver.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <system_error>

#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/win/MessageBus.h"
#include "routes/RtzTransferConfig_p.h"

using kovren::util::Format;
using namespace rtzxfer;

namespace {

// The name of an exception's type, as the receiver's texts carry it.
std::string TypeName(const std::exception& e) {
  if (dynamic_cast<const kovren::util::EConvertError*>(&e)) return "EConvertError";
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "EOutOfMemory";
  return "Exception";
}

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t GetU32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Adds to a counter the owner shows; it stops at the largest value instead
// of wrapping (a flood of blocks each announcing 65536 datagrams and given
// up passes 2^31 lost datagrams after 32769 datagrams).
void Count(int32_t& counter, int64_t n = 1) {
  if (n <= 0) return;
  counter = static_cast<int32_t>(std::min<int64_t>(int64_t{counter} + n, INT32_MAX));
}

// Two letters A-Z and four digits.
bool IsSfi(const uint8_t* p) {
  for (int i = 0; i < 2; ++i)
    if (p[i] < 'A' || p[i] > 'Z') return false;
  for (int i = 2; i < 6; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

// The descriptor of a first datagram, checked against the bytes held.
struct Descriptor {
  uint32_t length = 0;  // from offset 34 to the status text's zero byte
  int device = 0;
  int channel = 0;
  std::string dataType;
  std::string statusText;
  bool endsInNul = false;  // within the datagram and a zero byte
  bool textFits = false;   // the status text lies inside the descriptor, at most 255 bytes
};

Descriptor ReadDescriptor(const udp_packet& p) {
  Descriptor d;
  const size_t len = static_cast<size_t>(p.length);
  d.length = GetU32(p.data + kDescriptorOffset);
  d.device = p.data[44];
  d.channel = p.data[45];
  const size_t n = p.data[46];
  if (n >= 1 && n <= 254 && n + kTypeOffset < len)
    d.dataType.assign(reinterpret_cast<const char*>(p.data + kTypeOffset), strnlen(reinterpret_cast<const char*>(p.data + kTypeOffset), n));
  // The descriptor's last byte is at 33 + length; it must lie within the
  // bytes received (lengths are compared in 64 bits, so nothing wraps).
  const uint64_t last = 33 + static_cast<uint64_t>(d.length);
  d.endsInNul = d.length >= 14 && last < len && p.data[last] == 0;
  const size_t textAt = kTypeOffset + n;
  if (d.endsInNul && textAt <= last) {
    const size_t textLen = strnlen(reinterpret_cast<const char*>(p.data + textAt), static_cast<size_t>(last) - textAt + 1);
    if (textLen <= 255) {
      d.statusText.assign(reinterpret_cast<const char*>(p.data + textAt), textLen);
      d.textFits = true;
    }
  }
  return d;
}

// "RTZ/1." or "RTZP/1.", a digit, CR LF.
bool IsRouteMarker(const std::string& text) {
  size_t at;
  if (text.rfind("RTZ/1.", 0) == 0)
    at = 6;
  else if (text.rfind("RTZP/1.", 0) == 0)
    at = 7;
  else
    return false;
  return text.size() >= at + 3 && text[at] >= '0' && text[at] <= '9' && text[at + 1] == '\r' && text[at + 2] == '\n';
}

}  // namespace

RTZ450Receiver::RTZ450Receiver() {
  receiveFolder = kovren::util::ProgramFolder() + "/";
  logTruncTime_ = kovren::util::EncodeTime(16, 30, 0, 0);
  sentenceReceiver_.allowUngroupedMultiSentence = true;
  sentenceReceiver_.acceptOtherDestinations = false;
}

void RTZ450Receiver::TakeLastError(std::string& text) {
  text = std::move(lastError_);
  lastError_.clear();
}

bool RTZ450Receiver::LoadConfig(const std::string& path) {
  auto fail = [this](std::string text) {
    lastError_ = std::move(text);
    return false;
  };
  try {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return fail(Format("Error MCER-203: File '%s' missing", path.c_str()));
    std::vector<uint8_t> probe;
    if (!S_ISREG(st.st_mode) || !kovren::util::ReadFileBytes(path, probe).ok())
      return fail(Format("Error MCER-204: Error opening '%s'", path.c_str()));

    const std::string sfi = ReadSetting(path, "Network", "system_function_id", "");
    if (sfi.empty()) return fail("Error MCER-207: Missing system_function_id value");
    if (!IsSfiLike(sfi)) return fail(Format("Error MCER-208: Illegal system_function_id value '%s'", sfi.c_str()));
    systemFunctionId_ = sfi;

    // Absent: "0.0.0.0" lets the capture choose the interface.
    const std::string ip = ReadSetting(path, "Network", "iec_ip", "0.0.0.0");
    if (ip.empty()) return fail("Error MCER-227: Missing local_ip value");
    if (!IsValidIPv4Address(ip)) return fail("Error MCER-227b: Invalid local_ip value");
    iecIp_ = ip;

    const std::string backup = ReadSetting(path, "Network", "backup_iec_ip", "");
    if (!backup.empty() && !IsValidIPv4Address(backup))
      return fail(Format("Error MCER-231: backup_iec_ip '%s' is not a valid IP address", backup.c_str()));
    backupIecIp_ = backup;

    const std::string port = ReadSetting(path, "RTZ", "multicast_port", "");
    if (port.empty()) return fail("Error MCER-205: Missing multicast_port value");
    if (ToInt(port) < 60021 || ToInt(port) > 60025)
      return fail(Format("Error MCER-206: Illegal multicast_port value '%s'", port.c_str()));
    multicastPort_ = ToInt(port);

    const std::string rrt = ReadSetting(path, "RTZ", "rrt_multicast_port", "60004");
    if (rrt.empty()) return fail("Error MCER-205: Missing rrt_multicast_port value");
    if (ToInt(rrt) < 60001 || ToInt(rrt) > 60016)
      return fail(Format("Error MCER-206b: Illegal rrt_multicast_port value '%s'", rrt.c_str()));
    rrtMulticastPort_ = ToInt(rrt);

    // The peer's identifier, or "XXXXXX" (which the sender uses to address
    // every station; as a source it is compared literally).
    const std::string dest = ReadSetting(path, "RTZ", "destination_sfi", "");
    if (dest.empty()) return fail("Error MCER-209: Missing destination_sfi value");
    if (!IsSfiLike(dest) && dest != "XXXXXX")
      return fail(Format("Error MCER-210: Illegal destination_sfi value '%s'", dest.c_str()));
    destinationSfi_ = dest;

    const std::string device = ReadSetting(path, "RTZ", "image_device", "");
    if (device.empty()) return fail("Error MCER-211: Missing image_device value");
    if (ToInt(device) < 1 || ToInt(device) > 255)
      return fail(Format("Error MCER-212: image_device '%s' outside 1-255 range", device.c_str()));
    imageDevice_ = ToInt(device);

    const std::string channel = ReadSetting(path, "RTZ", "image_channel", "");
    if (channel.empty()) return fail("Error MCER-213: Missing image_channel value");
    if (ToInt(channel) < 1 || ToInt(channel) > 255)
      return fail(Format("Error MCER-214: image_channel '%s' outside 1-255 range", channel.c_str()));
    imageChannel_ = ToInt(channel);

    const std::string lines = ReadSetting(path, "RTZ", "max_log_lines", "1000");
    if (lines.empty()) return fail("Error MCER-219: Missing max_log_lines value");
    if (ToInt(lines) < 20 || ToInt(lines) > 10000)
      return fail(Format("Error MCER-220: max_log_lines '%s' outside 20-10000 range", lines.c_str()));
    maxLogLines_ = ToInt(lines);

    const std::string trunc = ReadSetting(path, "RTZ", "log_trunc_time", "16:50");
    if (trunc.empty()) return fail("Error MCER-221: Missing log_trunc_time value");
    if (trunc.size() != 5 || ToInt(trunc.substr(0, 2)) == -1 || ToInt(trunc.substr(3, 2)) == -1)
      return fail(Format("Error MCER-222: Illegal log_trunc_time value '%s' (correct format hh:mm)", trunc.c_str()));
    logTruncTime_ = kovren::util::EncodeTime(ToInt(trunc.substr(0, 2)), ToInt(trunc.substr(3, 2)), 0, 0);

    if (!LoadStoreLimits(path)) return false;

    sentenceReceiver_.ClearQueues();
    sentenceReceiver_.SetOwnSourceId(systemFunctionId_);
    sentenceReceiver_.AddQueue(rrtMulticastPort_, destinationSfi_);
    return true;
  } catch (const std::exception& e) {
    return fail(Format("Error MCER-202: %s", TypeName(e).c_str()));
  }
}

// The caps on the stored received files, both [RTZ] integers with a
// default.
bool RTZ450Receiver::LoadStoreLimits(const std::string& path) {
  int32_t sizeMb = kMaxReceivedSizeMbDefault;
  const struct {
    const char* key;
    int32_t defaultValue, low, high;
    int missingCode, rangeCode;
    int32_t* target;
  } limits[] = {
      {"max_received_files", kMaxReceivedFilesDefault, 1, 10000, 223, 224, &maxReceivedFiles_},
      {"max_received_size_mb", kMaxReceivedSizeMbDefault, 1, 4096, 225, 226, &sizeMb},
  };
  for (const auto& l : limits) {
    const std::string value = ReadSetting(path, "RTZ", l.key, std::to_string(l.defaultValue));
    if (value.empty()) {
      lastError_ = Format("Error MCER-%d: Missing %s value", l.missingCode, l.key);
      return false;
    }
    if (ToInt(value) < l.low || ToInt(value) > l.high) {
      lastError_ = Format("Error MCER-%d: %s '%s' outside %d-%d range", l.rangeCode, l.key, value.c_str(), l.low, l.high);
      return false;
    }
    *l.target = ToInt(value);
  }
  maxReceivedBytes_ = static_cast<uint64_t>(sizeMb) << 20;
  return true;
}

bool RTZ450Receiver::GetMulticastPort(int32_t& port) {
  port = multicastPort_;
  if (port >= 60021 && port <= 60025) return true;
  lastError_ = Format("Error MCER-105: Illegal port number '%d'", port);
  return false;
}

bool RTZ450Receiver::GetRrtMulticastPort(int32_t& port) {
  port = rrtMulticastPort_;
  if (port >= 60001 && port <= 60016) return true;
  lastError_ = Format("Error MCER-105: Illegal port number '%d'", port);
  return false;
}

bool RTZ450Receiver::GetMulticastGroup(std::string& group) {
  group.clear();
  if (multicastPort_ >= 60021 && multicastPort_ <= 60030) group = Format("239.192.0.%d", multicastPort_ - 60000);
  if (!group.empty()) return true;
  lastError_ = Format("Error MCER-107: Illegal port number '%d'", multicastPort_);
  return false;
}

bool RTZ450Receiver::GetRrtMulticastGroup(std::string& group) {
  group.clear();
  if (rrtMulticastPort_ >= 60001 && rrtMulticastPort_ <= 60016) group = Format("239.192.0.%d", rrtMulticastPort_ - 60000);
  if (!group.empty()) return true;
  lastError_ = Format("Error MCER-107: Illegal port number '%d'", rrtMulticastPort_);
  return false;
}

bool RTZ450Receiver::ReadSentence(int32_t& formatter, char* buffer, int32_t& size) {
  try {
    return sentenceReceiver_.ReadQueueSentence(0, formatter, buffer, size);
  } catch (const std::exception& e) {
    lastError_ = Format("Error MCER-904: %s", TypeName(e).c_str());
    return false;
  }
}

bool RTZ450Receiver::ProcessDatagram(int32_t port, std::span<const uint8_t> payload, bool checksumError,
                                     int32_t dropped) {
  if (port == rrtMulticastPort_) {
    try {
      sentenceReceiver_.ParseDatagram(port, payload, dropped, checksumError);
      return true;
    } catch (const std::exception& e) {
      lastError_ = Format("Error MCER-902: %s", TypeName(e).c_str());
      return false;
    }
  }
  try {
    Count(udpDroppedPackets, dropped);
    if (checksumError) {
      Count(udpChecksumErrors);
      return false;
    }
    if (payload.empty()) return false;
    return ProcessFileDatagram(payload);
  } catch (const std::exception& e) {
    lastError_ = Format("Error MCER-901: %s", TypeName(e).c_str());
    return false;
  }
}

bool RTZ450Receiver::ProcessFileDatagram(std::span<const uint8_t> payload) {
  if (payload.size() < kHeaderLength || payload.size() > static_cast<size_t>(udp_packet::kMaxLength)) {
    Count(imageBlockErrors);
    return false;
  }
  if (payload[5] != 0 || std::memcmp(payload.data(), "RaUdP", 5) != 0) {
    Count(udpHeaderErrors);
    return false;
  }
  Record rec;
  std::memcpy(rec.packet.data, payload.data(), payload.size());
  rec.packet.length = static_cast<int32_t>(payload.size());
  const uint8_t* d = rec.packet.data;
  if (GetU16(d + 6) != kVersion) Count(udpHeaderErrors);  // counted, and the datagram is still used
  // "XXXXXX" addresses every station, so it passes as a destination.
  if (!IsSfi(d + 8) || !(IsSfi(d + 14) || std::memcmp(d + 14, "XXXXXX", 6) == 0)) {
    Count(udpHeaderErrors);
    return false;
  }
  const std::string source(reinterpret_cast<const char*>(d + 8), 6);
  const std::string destination(reinterpret_cast<const char*>(d + 14), 6);
  if (destination != "XXXXXX" && destination != systemFunctionId_) return false;  // for another station
  if (source != destinationSfi_) return false;                                    // from another station
  if (GetU16(d + 20) != kTypeBinaryFile) {
    Count(udpHeaderErrors);
    return false;
  }
  rec.blockId = GetU32(d + 22);
  rec.sequence = GetU32(d + 26);
  rec.maxSequence = GetU32(d + 30);
  // The announced size is bounded before anything is reserved for it.
  if (rec.maxSequence == 0 || rec.maxSequence > kMaxSequenceNumber || rec.sequence == 0 ||
      rec.sequence > rec.maxSequence) {
    Count(imageBlockErrors);
    return false;
  }
  std::string statusText;
  if (rec.sequence == 1) {
    const Descriptor desc = ReadDescriptor(rec.packet);
    if (desc.device != imageDevice_ || desc.channel != imageChannel_) return false;
    if (!desc.endsInNul || !desc.textFits) {
      Count(imageBlockErrors);
      return false;
    }
    statusText = desc.statusText;
  }

  if (!pending_.empty() && rec.blockId == pending_.front().blockId) {
    // Repeats are kept until the block completes; a block flooded with
    // them beyond twice its size is refused datagram by datagram.
    if (pending_.size() >= 2 * static_cast<size_t>(pending_.front().maxSequence) + 2) {
      Count(imageBlockErrors);
      return false;
    }
    pending_.push_back(rec);
  } else {
    if (rec.sequence == 1) {
      bool marker = false;
      try {
        marker = IsRouteMarker(statusText);
      } catch (const std::exception& e) {
        lastError_ = Format("Error MCER-906: %s", TypeName(e).c_str());
      }
      if (!marker) {
        Count(imageBlockErrors);
        return false;
      }
    }
    if (!pending_.empty()) GiveUp(pending_.front().maxSequence);
    // Nothing is reserved for the announced count: the block grows with
    // the datagrams that actually arrive.
    pending_.push_back(rec);
  }

  if (rec.sequence != rec.maxSequence) return true;
  if (pending_.size() == 1) {
    if (pending_.front().sequence == 1) Complete();
    return true;
  }
  SortUnique(pending_);
  bool complete = pending_.front().sequence == 1 && pending_.size() == rec.maxSequence;
  for (size_t i = 1; complete && i < pending_.size(); ++i)
    complete = pending_[i].sequence == pending_[i - 1].sequence + 1;
  if (complete)
    Complete();
  else
    GiveUp(rec.maxSequence);
  return true;
}

void RTZ450Receiver::GiveUp(uint32_t maxSequence) {
  const int64_t missing = static_cast<int64_t>(maxSequence) - static_cast<int64_t>(pending_.size());
  Count(udpDroppedPackets, missing);
  pending_.clear();
  pending_.shrink_to_fit();
}

void RTZ450Receiver::SortUnique(std::vector<Record>& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const Record& a, const Record& b) { return a.sequence < b.sequence; });
  records.erase(std::unique(records.begin(), records.end(),
                            [](const Record& a, const Record& b) { return a.sequence == b.sequence; }),
                records.end());
}

bool RTZ450Receiver::IsPendingComplete() {
  if (pending_.empty()) return false;
  SortUnique(pending_);
  if (pending_.front().sequence != 1 || pending_.size() != pending_.front().maxSequence) return false;
  for (size_t i = 1; i < pending_.size(); ++i)
    if (pending_[i].sequence != pending_[i - 1].sequence + 1) return false;
  return true;
}

void RTZ450Receiver::FlushPending() {
  lastError_.clear();
  try {
    bool complete = false;
    try {
      complete = IsPendingComplete();
    } catch (const std::exception& e) {
      lastError_ = Format("Error MCER-903: %s", TypeName(e).c_str());
    }
    if (complete) {
      Complete();
    } else if (!pending_.empty()) {
      GiveUp(pending_.front().maxSequence);
    }
  } catch (const std::exception& e) {
    lastError_ = Format("Error MCER-905: %s", TypeName(e).c_str());
  }
}

void RTZ450Receiver::Complete() {
  finished_ = std::move(pending_);
  pending_.clear();
  StoreFile();
  finished_.clear();
  finished_.shrink_to_fit();
  if (notifyWindow) kovren::win::PostMessage(notifyWindow, kovren::win::WM_APP + kFileReceivedMessageOffset, 0, 0);
}

bool RTZ450Receiver::StoreFile() {
  try {
    if (finished_.empty()) return false;
    const udp_packet& first = finished_.front().packet;
    const Descriptor desc = ReadDescriptor(first);
    if (desc.device != imageDevice_ || desc.channel != imageChannel_ || !desc.endsInNul) return false;
    const size_t dataAt = kDescriptorOffset + desc.length;
    const size_t firstBytes = dataAt < static_cast<size_t>(first.length) ? static_cast<size_t>(first.length) - dataAt : 0;
    uint64_t size = firstBytes;
    for (size_t i = 1; i < finished_.size(); ++i) size += static_cast<size_t>(finished_[i].packet.length) - kHeaderLength;
    if (size == 0) return false;
    std::string name = Format("%sReceivedRoute%u", receiveFolder.c_str(), finished_.front().blockId);
    if (desc.dataType == "application/xml" && desc.statusText == "RTZ/1.0\r\n")
      name += ".rtz";
    else if (desc.dataType == "application/zip" && desc.statusText == "RTZP/1.0\r\n")
      name += ".rtzp";
    kovren::util::AutoLockCritSection guard(fileLock_);
    if (!WithinStoreLimits(name, size)) return false;
    std::string content;
    content.reserve(size);
    if (firstBytes > 0) content.append(reinterpret_cast<const char*>(first.data + dataAt), firstBytes);
    for (size_t i = 1; i < finished_.size(); ++i) {
      const udp_packet& p = finished_[i].packet;
      content.append(reinterpret_cast<const char*>(p.data + kHeaderLength), static_cast<size_t>(p.length) - kHeaderLength);
    }
    // A file that cannot be written is reported: the route would otherwise
    // be lost without a word.
    const auto written = kovren::util::WriteFileAtomic(name, content);
    if (!written.ok()) {
      lastError_ = Format("Error MCER-951: %s", written.message.c_str());
      return false;
    }
    receivedFiles_.push_back(name);
    return true;
  } catch (const std::exception& e) {
    lastError_ = Format("Error MCER-951: %s", TypeName(e).c_str());
    return false;
  }
}

// Counts the received files already in the folder (an earlier file of the
// same name is replaced, so it does not count) and refuses the new one
// whole when it would pass either cap.
bool RTZ450Receiver::WithinStoreLimits(const std::string& name, uint64_t size) {
  namespace fs = std::filesystem;
  const std::string own = fs::path(name).filename().string();
  int64_t count = 0;
  uint64_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(receiveFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.rfind("ReceivedRoute", 0) != 0 || entry == own) continue;
    std::error_code sec;
    if (!fs::is_regular_file(it->symlink_status(sec))) continue;
    const uint64_t bytes = it->file_size(sec);
    ++count;
    total += sec ? 0 : bytes;
  }
  // A folder that cannot be listed is left to the write, which reports it.
  if (count >= maxReceivedFiles_) {
    lastError_ = Format("Error MCER-952: Received route file '%s' (%llu bytes) refused: %lld received files are "
                        "stored already, the cap max_received_files is %d",
                        name.c_str(), static_cast<unsigned long long>(size), static_cast<long long>(count),
                        maxReceivedFiles_);
    return false;
  }
  if (total + size > maxReceivedBytes_) {
    lastError_ = Format("Error MCER-953: Received route file '%s' (%llu bytes) refused: with the %llu bytes of "
                        "received files stored already it passes the cap max_received_size_mb of %llu MiB",
                        name.c_str(), static_cast<unsigned long long>(size), static_cast<unsigned long long>(total),
                        static_cast<unsigned long long>(maxReceivedBytes_ >> 20));
    return false;
  }
  return true;
}

bool RTZ450Receiver::TakeReceivedFile(std::string& name) {
  if (receivedFiles_.empty()) return false;
  name = std::move(receivedFiles_.front());
  receivedFiles_.pop_front();
  return true;
}
