#pragma once

#include <functional>
#include <string>

#include "Gui/VeskDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class VeskTimer;

// The script's INPUT prompt: a text, an edit with the default answer, OK, Cancel, a stop button and
// a time-out after which the prompt ends unanswered.
class TFormInput : public VeskDialog {
    Q_OBJECT
public:
    explicit TFormInput(QWidget* owner = nullptr);
    ~TFormInput() override;

    void setCaption(const std::string& caption);
    void setPrompt(const std::string& text);
    void setInputText(const std::string& text);
    std::string inputText() const;
    // Milliseconds; 0 (or less) leaves the prompt waiting for the user.
    void setTimeoutMs(int ms);
    void setOnStopScript(std::function<void()> stop) { m_onStopScript = std::move(stop); }

    void FormShow();
    void ButtonOKClick();
    void ButtonCancelClick();
    void SpdBtnStopScriptClick();
    void TickTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* LabelPrompt = nullptr;
    QLineEdit* EditInput = nullptr;
    QToolButton* SpdBtnStopScript = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
    VeskTimer* Tick = nullptr;
    std::function<void()> m_onStopScript;
};
