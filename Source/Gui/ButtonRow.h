#pragma once

#include <functional>

class QHBoxLayout;
class QPushButton;
class QWidget;
class VeskDialog;

// One push button of a form's closing row: its object name, caption and click handler.
struct RowButton {
    const char* name;
    const char* caption;
    std::function<void()> onClick;
};

// The OK and Cancel buttons that close a form, OK the default, right-aligned in a row. A control
// given as leading stands at the row's left; further buttons may be added to the row's right.
struct OkCancelRow {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QHBoxLayout* row = nullptr;
};

OkCancelRow okCancelRow(QWidget* form, const RowButton& ok, const RowButton& cancel,
                        QWidget* leading = nullptr);

// A form's body with the usual row beneath it: Cancel closes the form with kResultCancel, OK runs
// onOk or, without one, closes the form with kResultOk.
OkCancelRow okCancelBelow(VeskDialog* form, QWidget* body, std::function<void()> onOk = {});
