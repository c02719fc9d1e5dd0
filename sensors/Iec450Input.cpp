#include "sensors/Iec450Input.h"

namespace kovren {

T450Receiver* Iec450Receiver = nullptr;

int32_t SensorQueueIndex[kSensorEntryCount + 1] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

}  // namespace kovren
