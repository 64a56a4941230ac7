/*
 * Keeps an LCC's or a transponder's fault flags up to date from fault records. apply sets the flag
 * chosen by the fault type to whether that fault remains, and clear resets every flag while
 * keeping the form.
 */
#include "Configuration/FaultFlags.h"

#include "Protocol/Transponder/FaultReport.h"

void FaultFlags::clear()
{
    // The form is saved and passed to the fresh object, because a default-built replacement would
    // take the Transponder form.
    const Form form = m_form;
    *this = FaultFlags(form);
}

void FaultFlags::apply(std::uint8_t faultType, std::uint8_t faultData, bool remains)
{
    switch (faultType) {
    case kMainsFailed:
        mainsFailed = remains;
        break;
    case kBatteryCharger:
        batteryChargerFault = remains;
        break;
    case kLineHogging:
        if (faultData < kLineHoggingLinks) {
            lineHogging[faultData] = remains;
        }
        break;
    case kBatteryLow:
        batteryLow = remains;
        break;
    case kSoftwareException:
        if (faultData < kExceptionCodes) {
            softwareException[faultData] = remains;
        }
        break;
    case kUnobtainable:
        if (m_form == Form::Transponder) {
            unobtainable = remains;
        }
        break;
    case kNotResponding:
        if (m_form == Form::Transponder) {
            notResponding = remains;
        }
        break;
    default:
        break;
    }
}

void FaultFlags::apply(const FaultReport& record)
{
    apply(record.getFaultType(), record.getFaultData(), record.getStateByte() == 0xFF);
}
