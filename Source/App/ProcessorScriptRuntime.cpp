#include "App/ProcessorScriptRuntime.h"

#include "Script/Processor.h"

std::int32_t ProcessorScriptRuntime::loadScript(FileTokenizer& tokenizer)
{
    return m_processor.loadScript(tokenizer);
}

void ProcessorScriptRuntime::clearScript()
{
    m_processor.clearScript();
}

bool ProcessorScriptRuntime::isScriptLoaded() const
{
    return m_processor.isScriptLoaded();
}

std::string ProcessorScriptRuntime::getScriptFileName() const
{
    return m_processor.getScriptFileName();
}

void ProcessorScriptRuntime::halt()
{
    m_processor.halt();
}

void ProcessorScriptRuntime::setDeviceIpAddresses(const std::vector<std::uint8_t>& addresses,
                                                  const std::vector<std::string>& endpoints)
{
    m_processor.setDeviceIpAddresses(addresses, endpoints);
}
