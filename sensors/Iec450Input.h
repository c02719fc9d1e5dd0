// What the sentence input reads of the IEC 61162-450 network input: the
// receiver's per-source queues of checked sentences, drained as input
// channel 18, and the queue index of each sensor entry.
//
// The network input (its receiver, capture thread and window) implements
// T450Receiver and publishes the running receiver in Iec450Receiver; the
// sentence input only reads through this interface.
//
// Threads: the sentence input calls these on the main thread.
#pragma once

#include <cstdint>

#include "shell/Settings.h"

namespace kovren {

class T450Receiver {
 public:
  virtual ~T450Receiver() = default;
  // True while the receiver runs.
  virtual bool IsRunning() const = 0;
  // Number of receiver queues (one per configured source).
  virtual int QueueCount() const = 0;
  // True when queue `index` exists and holds a sentence.
  virtual bool QueueHasData(int index) = 0;
  // Copies pending sentences of queue `index`, joined (each with its
  // CR LF), into `buffer` up to `size` bytes, whole sentences only; `size`
  // becomes the number of bytes copied. True when it read.
  virtual bool ReadQueue(int index, char* buffer, int& size) = 0;
};

// The receiver of the network input window, null while that window or its
// receiver does not exist.
extern T450Receiver* Iec450Receiver;

// Per sensor entry n = 1..30: the index of the receiver queue that carries
// it, -1 when the entry is not an IEC 61162-450 sensor. All start at -1; the
// network input's queue set-up assigns them from "sensor_iec_port_%d" and
// "sensor_iec_sfi_%d".
extern int32_t SensorQueueIndex[kSensorEntryCount + 1];

}  // namespace kovren
