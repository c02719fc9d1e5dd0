// The sending end of the IEC 61162-450 binary file transfer of route files
// (RTZ files and RTZP packages) to another station: the transfer's network
// settings, the multicast group and a local port, the datagrams of one file
// ("RaUdP", see RtzTransfer.h) and the tag blocks of the report sentences.
//
// The sender owns no socket: the route transfer window opens a UDP socket
// with the addresses the sender gives, prepares a file and sends the
// prepared datagrams one per tick of a timer of GetBlockInterval ms.
//
// Failures leave their text ("Error MCET-...") in the last error, which the
// window takes with TakeLastError. Main thread; the prepared datagrams are
// also guarded by a lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/CritSection.h"
#include "platform/util/Text.h"
#include "routes/RtzTransfer.h"

class RTZ450Sender {
 public:
  RTZ450Sender();

  // Reads [Network] system_function_id, iec_ip, backup_iec_ip and [RTZ]
  // multicast_port, destination_sfi, image_device, image_channel,
  // block_interval_ms, max_log_lines, log_trunc_time. True when every value
  // is present and valid; each value is stored once it passed.
  bool LoadConfig(const std::string& iniPath);
  // The last error, emptied.
  std::string TakeLastError();

  bool GetMulticastPort(int32_t& port);       // 60021..60025
  bool GetMulticastGroup(std::string& group);  // "239.192.0.21".."239.192.0.30"
  // A local UDP port in 49152..60000 or 60065..65535.
  bool PickLocalPort(int32_t& port);
  const std::string& GetIecIp() const { return iecIp_; }
  const std::string& GetBackupIecIp() const { return backupIecIp_; }
  // Milliseconds between datagrams; 10 when not above 0.
  int32_t GetBlockInterval() const { return blockIntervalMs_ > 0 ? blockIntervalMs_ : 10; }
  int32_t GetMaxLogLines() const { return maxLogLines_; }
  // True while the local time of day, in whole minutes, is log_trunc_time.
  bool IsLogTruncTime() const;

  // Prepares the datagrams of the file (block id: the next one). True when
  // they are ready with status 0; false otherwise, when a status datagram
  // (file missing, empty, no buffer) may be ready instead.
  bool PrepareFile(const std::string& path);
  // Copies the next prepared datagram. After the last one: `completed` set,
  // the datagrams dropped, false. Nothing prepared: false, flag clear.
  bool NextDatagram(udp_packet& out, bool& completed);
  bool IsSending();
  int32_t DatagramCount();
  void Reset();

  // "\s:<sfi>[,d:<dest>],n:<line>*hh\" + sentence [+ "*hh"] + CR LF; the
  // line number is one program-wide counter 1..999. Empty for a sentence of
  // fewer than 2 characters.
  std::string WrapSentence(std::string_view sentence, bool withDestination, bool withChecksum);

  const std::string& systemFunctionId() const { return systemFunctionId_; }
  const std::string& destinationSfi() const { return destinationSfi_; }
  uint32_t nextBlockId() const { return nextBlockId_; }
  int32_t imageDevice() const { return imageDevice_; }
  int32_t imageChannel() const { return imageChannel_; }

 private:
  void BuildDatagrams(const std::vector<uint8_t>& file, uint16_t status, const std::string& statusText,
                      bool package);

  int32_t multicastPort_ = 60021;
  std::string iecIp_;
  std::string backupIecIp_;
  std::string systemFunctionId_ = "EI9999";
  std::string destinationSfi_ = "XXXXXX";
  int32_t imageDevice_ = 1;
  int32_t imageChannel_ = 1;
  int32_t blockIntervalMs_ = 10;
  int32_t maxLogLines_ = 1000;
  int logTruncHour_ = 16, logTruncMinute_ = 45;

  kovren::util::CritSection lock_;
  std::vector<udp_packet> datagrams_;  // under lock_
  int32_t nextIndex_ = -1;             // under lock_
  uint32_t nextBlockId_ = 0;
  std::string lastError_;
  // The 15-bit generator of the original run time, seeded with the time, so
  // ports and block ids keep their ranges on every platform.
  kovren::util::MsvcRandom random_;
};
