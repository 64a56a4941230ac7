// The status lines of the LCC and of a transponder: one family for both, read under the
// device's lock. The transponder alone flags a failed configuration check in NORMAL mode.

#include "Configuration/LCC.h"
#include "Configuration/StationTexts.h"
#include "Configuration/Transponder.h"
#include "MultiThread/Lock.h"

// clang-format off
#define VESK_STATION_STATE(isTransponder)                                                         \
    stationtexts::StationState{m_faultDataReceived, &m_faultFlags, m_stationStatusReceived,     \
                               &m_stationStatus, m_clockSet, m_clock.base(), isTransponder}

// Defines one const member Device::name(text) that takes the device lock and calls
// stationtexts::helper with a StationState built from the device's fields. The state holds
// pointers into m_faultFlags and m_stationStatus, which stay valid because the helper runs and
// finishes before the lock is released. The device class must declare each generated member and
// have every field that VESK_STATION_STATE names.
#define VESK_STATION_LINE(Device, isTransponder, name, helper)                                     \
    InfoLineState Device::name(std::string& text) const                                           \
    {                                                                                             \
        Lock lock(m_lock);                                                                        \
        return stationtexts::helper(VESK_STATION_STATE(isTransponder), text);                     \
    }

// The same shape for the per-link lines: the link number passes straight to the helper, which uses
// it both in its text and in its StationStatus look-up.
#define VESK_STATION_LINK_LINE(Device, isTransponder, name, helper)                                \
    InfoLineState Device::name(std::int32_t link, std::string& text) const                        \
    {                                                                                             \
        Lock lock(m_lock);                                                                        \
        return stationtexts::helper(VESK_STATION_STATE(isTransponder), link, text);               \
    }

// Expands to the whole family for one device class: fifteen lines built from a StationState, plus
// the timestamp line. The timestamp line skips StationState and hands over only m_clockSet and a
// copy of the clock's base, still read under the device lock.
#define VESK_STATION_STATUS_TEXTS(Device, isTransponder)                                           \
    VESK_STATION_LINE(Device, isTransponder, getMainsText, mainsText)                             \
    VESK_STATION_LINE(Device, isTransponder, getBatteryChargerText, batteryChargerText)           \
    VESK_STATION_LINE(Device, isTransponder, getLineHoggingText, lineHoggingText)                 \
    VESK_STATION_LINE(Device, isTransponder, getBatteryText, batteryText)                         \
    VESK_STATION_LINE(Device, isTransponder, getExceptionText, exceptionText)                     \
    VESK_STATION_LINE(Device, isTransponder, getModeText, modeText)                               \
    VESK_STATION_LINE(Device, isTransponder, getConfigurationCheckText, configurationCheckText)   \
    VESK_STATION_LINE(Device, isTransponder, getMasterLinkText, masterLinkText)                   \
    VESK_STATION_LINE(Device, isTransponder, getSlaveCommsStatusText, slaveCommsStatusText)       \
    VESK_STATION_LINE(Device, isTransponder, getFaultsText, faultsText)                           \
    VESK_STATION_LINK_LINE(Device, isTransponder, getLinkRetriesThresholdText,                    \
                           linkRetriesThresholdText)                                              \
    VESK_STATION_LINK_LINE(Device, isTransponder, getPollTxCounterText, pollTxCounterText)        \
    VESK_STATION_LINK_LINE(Device, isTransponder, getRetriesCounterText, retriesCounterText)      \
    VESK_STATION_LINE(Device, isTransponder, getSoftwareModificationText,                         \
                      softwareModificationText)                                                   \
    VESK_STATION_LINE(Device, isTransponder, getStoresTypeNumberText, storesTypeNumberText)       \
    InfoLineState Device::getTimestampText(std::string& text) const                               \
    {                                                                                             \
        Lock lock(m_lock);                                                                        \
        return stationtexts::timestampText(m_clockSet, m_clock.base(), text);                     \
    }

// The second argument becomes StationState::isTransponder, false for the LCC and true for the
// transponder; configurationCheckText reads it, so only the transponder's configuration check line
// can turn Attention.
VESK_STATION_STATUS_TEXTS(LCC, false)
VESK_STATION_STATUS_TEXTS(Transponder, true)
// clang-format on
