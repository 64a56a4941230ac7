/*
 * Runs WAITONCONNECT or WAITONDISCONNECT. An address expression, when present, is evaluated and
 * checked as a device. The connect flag then picks which processor wait is armed.
 */
#include "Script/WaitOnConnectStatement.h"

#include "Script/DeviceCheck.h"
#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

WaitOnConnectStatement::~WaitOnConnectStatement() = default;

std::int32_t WaitOnConnectStatement::execute(ProcessorInterface& processor)
{
    // Without an expression, address 0 is passed to the wait together with the all flag.
    std::int32_t address = 0;
    if (m_address) {
        address = m_address->evaluate(processor);
        requireDevice(processor, address);
    }
    if (m_connectFlag != 0)
        processor.waitOnConnect(address, m_allFlag);
    else
        processor.waitOnDisconnect(address, m_allFlag);
    return 0;
}
