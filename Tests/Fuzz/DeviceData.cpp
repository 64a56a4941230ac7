// DEVICE DATA as received: the whole input is the message, code byte included.

#include "Protocol/Outstation/DeviceData.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ByteSequence bytes = fuzz::bytesOf(data, size);
    DeviceData message(bytes);
    if (message.describe()) {
        message.getName();
        message.getDescription();
    }
    DeviceData::Records records;
    DeviceData::cutRecords(bytes, records);
    return 0;
}
