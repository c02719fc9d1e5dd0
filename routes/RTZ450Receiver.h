// The receiving end of the IEC 61162-450 route file transfer. It takes the
// UDP datagrams the route transfer window drains from its capture and
// splits them by destination port:
// - the file channel: "RaUdP" datagrams (RtzTransfer.h) are checked,
//   collected per block, ordered and de-duplicated; a complete block is
//   written as "<receiveFolder>ReceivedRoute<block id>" with ".rtz" or
//   ".rtzp", its name queued, and WM_APP + 397 posted to notifyWindow;
// - the report channel: "UdPbC" datagrams on the RRT port go to the
//   embedded sentence receiver, whose one queue holds the peer's sentences.
//
// Outside datagrams are hostile input: every length and offset is checked
// against the bytes received, a block may announce at most
// kMaxSequenceNumber datagrams and hold at most twice as many (repeats
// included); a block that stays incomplete waits until a datagram of
// another block or a flush gives it up. Memory grows with the
// datagrams that arrive, never with the count a datagram announces.
// Stored files are capped in count and total size (max_received_files,
// max_received_size_mb); a completed block past either cap is refused
// whole and reported, never cut short.
//
// Failures leave a text ("Error MCER-...") that the owner takes; refused
// datagrams only count in the four public counters. Main thread; the
// stored file and its queued name are written under a lock.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "platform/util/CritSection.h"
#include "platform/win/WinMessages.h"
#include "routes/RtzTransfer.h"
#include "sensors/T450Receiver.h"

class RTZ450Receiver {
 public:
  // The largest file a block may carry: 65536 datagrams (64 MiB), far
  // above any route file.
  static constexpr uint32_t kMaxSequenceNumber = 65536;
  // Defaults of the caps on the received files in receiveFolder
  // ("ReceivedRoute*", also those of earlier runs the owner has not
  // removed): how many, and how many MiB together.
  static constexpr int32_t kMaxReceivedFilesDefault = 100;
  static constexpr int32_t kMaxReceivedSizeMbDefault = 64;

  RTZ450Receiver();

  // Set by the owner after construction.
  kovren::win::HWND notifyWindow = 0;
  std::string receiveFolder;  // with a trailing separator

  // Counters the owner shows and resets; each stops at INT32_MAX.
  int32_t udpDroppedPackets = 0;
  int32_t udpHeaderErrors = 0;
  int32_t imageBlockErrors = 0;
  int32_t udpChecksumErrors = 0;

  // Reads the settings of Network.ini and configures the report channel
  // (one queue for rrt_multicast_port and destination_sfi). [RTZ]
  // max_received_files (1-10000) and max_received_size_mb (1-4096) cap
  // the stored received files.
  bool LoadConfig(const std::string& iniPath);
  void TakeLastError(std::string& text);

  bool GetMulticastPort(int32_t& port);
  bool GetMulticastGroup(std::string& group);
  bool GetRrtMulticastPort(int32_t& port);
  bool GetRrtMulticastGroup(std::string& group);
  void GetIecIp(std::string& ip) const { ip = iecIp_; }
  void GetBackupIecIp(std::string& ip) const { ip = backupIecIp_; }

  // One captured datagram (`port` its destination port, `dropped` the
  // capture's overflow since the previous one, `checksumError` a UDP
  // checksum fault). True when it was taken: every datagram of the report
  // channel, and a file datagram added to a block.
  bool ProcessDatagram(int32_t port, std::span<const uint8_t> payload, bool checksumError, int32_t dropped);
  // Stores the pending block when it is complete, else gives it up.
  void FlushPending();
  // The oldest stored file's name; false when none.
  bool TakeReceivedFile(std::string& name);
  // The oldest queued sentence of the peer (formatter 41 HBT, 115 RRT).
  bool ReadSentence(int32_t& formatter, char* buffer, int32_t& size);

  kovren::iec450::T450Receiver& sentenceReceiver() { return sentenceReceiver_; }
  const std::string& systemFunctionId() const { return systemFunctionId_; }
  const std::string& destinationSfi() const { return destinationSfi_; }
  size_t PendingCount() const { return pending_.size(); }
  // The bytes the receiver holds for blocks being assembled or stored.
  size_t HeldBytes() const { return (pending_.capacity() + finished_.capacity()) * sizeof(Record); }
  int32_t maxReceivedFiles() const { return maxReceivedFiles_; }
  uint64_t maxReceivedBytes() const { return maxReceivedBytes_; }

 private:
  // A received datagram with its header fields in host order.
  struct Record {
    udp_packet packet;
    uint32_t blockId = 0;
    uint32_t sequence = 0;
    uint32_t maxSequence = 0;
  };
  bool LoadStoreLimits(const std::string& path);
  bool ProcessFileDatagram(std::span<const uint8_t> payload);
  void GiveUp(uint32_t maxSequence);
  static void SortUnique(std::vector<Record>& records);
  bool IsPendingComplete();
  void Complete();
  bool StoreFile();
  bool WithinStoreLimits(const std::string& name, uint64_t size);

  int32_t multicastPort_ = 60021;
  int32_t rrtMulticastPort_ = 60004;
  std::string iecIp_;
  std::string backupIecIp_;
  std::string systemFunctionId_ = "EI9999";
  std::string destinationSfi_ = "XXXXXX";
  int32_t imageDevice_ = 1;
  int32_t imageChannel_ = 1;
  int32_t maxLogLines_ = 1000;
  double logTruncTime_ = 0;
  int32_t maxReceivedFiles_ = kMaxReceivedFilesDefault;
  uint64_t maxReceivedBytes_ = static_cast<uint64_t>(kMaxReceivedSizeMbDefault) << 20;

  std::vector<Record> pending_;
  std::vector<Record> finished_;
  std::deque<std::string> receivedFiles_;
  kovren::util::CritSection fileLock_;
  std::string lastError_;
  kovren::iec450::T450Receiver sentenceReceiver_;
};
