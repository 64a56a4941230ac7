#pragma once

#include <cstdint>

// Where the station model shows how far the preparation of simulated outstations has gone; the
// window layer implements it with its progress dialog.
class LoadingProgress {
public:
    virtual ~LoadingProgress() = default;
    // Shows the loading texts and the gauge at position (0 to 30), and repaints.
    virtual void showLoadingConfiguration(std::int32_t position) = 0;
};
