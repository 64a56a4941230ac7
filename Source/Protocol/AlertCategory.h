#pragma once

#include <cstdint>

// The categories of the alert list. The numbers are stored in the settings file and the alert
// filter, so they never change; 7 (inconsistent message) is raised by no caller.
enum class AlertCategory : std::int32_t {
    None = 0,
    InvalidFrame = 1,
    FrameReject = 2,
    ReceiveFailure = 3,
    TransmitFailure = 4,
    TransmitError = 5,
    BadMessage = 6,
    InconsistentMessage = 7,
    ReceiveTimeout = 8,
};

constexpr int kAlertCategoryCount = 9;

constexpr int toInt(AlertCategory category)
{
    return static_cast<int>(category);
}
constexpr bool isValidAlertCategory(AlertCategory category)
{
    return toInt(category) >= 0 && toInt(category) < kAlertCategoryCount;
}
// Any number; isValidAlertCategory tells whether it names a category.
constexpr AlertCategory toAlertCategory(int value)
{
    return static_cast<AlertCategory>(value);
}
