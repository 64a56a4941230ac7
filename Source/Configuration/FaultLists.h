#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Protocol/Transponder/FaultReport.h"

// The fault records an LCC or a transponder keeps, in several lists read in turn as one. No lock
// of their own: the owner holds its lock around them.
namespace faultlists {

using FaultPointer = std::shared_ptr<FaultReport>;
using Lists = std::initializer_list<const std::vector<FaultPointer>*>;

inline std::uint64_t faultId(std::uint32_t idLow, std::uint32_t idHigh)
{
    return (static_cast<std::uint64_t>(idHigh) << 32) | idLow;
}

// A new record numbered id, with the fields every owner fills.
inline FaultPointer makeFault(std::uint64_t id, std::uint8_t deviceType, std::uint8_t deviceAddress,
                              std::uint8_t faultType, std::uint8_t faultData, std::uint8_t remains)
{
    auto record = std::make_shared<FaultReport>(static_cast<std::uint32_t>(id),
                                                static_cast<std::uint32_t>(id >> 32));
    record->setDeviceType(deviceType);
    record->setDeviceAddress(deviceAddress);
    record->setFaultType(faultType);
    record->setFaultData(faultData);
    record->setRemains(remains);
    return record;
}

inline FaultPointer find(Lists lists, std::uint64_t id)
{
    for (const auto* list : lists) {
        for (const FaultPointer& record : *list) {
            if (record->getId() == id) {
                return record;
            }
        }
    }
    return nullptr;
}

// The record at index counting through the lists in turn; null when out of range.
inline FaultPointer at(Lists lists, std::int32_t index)
{
    if (index < 0) {
        return nullptr;
    }
    std::size_t position = static_cast<std::size_t>(index);
    for (const auto* list : lists) {
        if (position < list->size()) {
            return (*list)[position];
        }
        position -= list->size();
    }
    return nullptr;
}

}  // namespace faultlists
