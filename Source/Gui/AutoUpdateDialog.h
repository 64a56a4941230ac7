#pragma once

#include <string>

#include "Gui/VeskDialog.h"

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;
class VeskTimer;

// A read-only text rebuilt when shown and once a second while automatic update is on; a click on
// the status bar turns automatic update off and on.
class AutoUpdateDialog : public VeskDialog {
    Q_OBJECT
public:
    ~AutoUpdateDialog() override;

    void FormShow();
    void TickTimer();
    void StatusBarClick();

protected:
    explicit AutoUpdateDialog(QWidget* owner);

    // Adds the text, named memoName, and the status bar below it to the layout and starts the
    // timer; called after the form's own controls so that they keep their place in the tab order.
    void addTextAndStatusBar(QVBoxLayout* layout, const char* memoName);
    // The text to show, lines joined by CR LF.
    virtual std::string currentText() const = 0;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* m_memo = nullptr;
    QLabel* StatusBar = nullptr;
    VeskTimer* Tick = nullptr;
};
