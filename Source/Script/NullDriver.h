#pragma once

#include "Script/ScriptCommsDriver.h"

// The driver of a script that works no link (MODE OFF and every mode without a driver of its
// own): it only lets the processor step through the statements. It never reports busy, so an
// armed frame check does not hold the script, and it discards every scheduled action.
class NullDriver : public ScriptCommsDriver {
public:
    using ScriptCommsDriver::ScriptCommsDriver;
    ~NullDriver() override;

    bool isBusy() override { return false; }
    void handleFrame(const SDLCFrame&) override {}
    void closeAllStations() override {}
    void runScheduledActions() override { m_actionQueue.clear(); }
    void poll() override {}
};
