/*
 * Maps each activity or connection report to one fixed message id and posts it through the shared
 * UI event queue, passing any byte argument on as the first parameter.
 */
#include "Utility/Signaller.h"

#include "Platform/UiEventQueue.h"

bool Signaller::post(std::uint32_t id, std::uintptr_t wParam)
{
    // The test short-circuits, so without a queue nothing is posted and every report returns
    // false.
    return m_queue != nullptr && m_queue->post(id, wParam, 0);
}

bool Signaller::signalReceive(std::uint8_t value)
{
    return post(WM_VESK_RX_FLASH, value);
}

bool Signaller::signalTransmit(std::uint8_t value)
{
    return post(WM_VESK_TX_FLASH, value);
}

bool Signaller::signalConnected(std::uint8_t address)
{
    return post(WM_VESK_IP_SIM_CONNECTED, address);
}

bool Signaller::signalDisconnected(std::uint8_t address)
{
    return post(WM_VESK_IP_SIM_DISCONNECTED, address);
}

bool Signaller::signalIdleClosed()
{
    return post(WM_VESK_IP_IDLE_CLOSED, 0);
}

bool Signaller::signalListening(std::uint8_t address)
{
    return post(WM_VESK_IP_SIM_CONNECTING, address);
}
