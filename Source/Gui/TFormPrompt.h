#pragma once

#include <functional>
#include <string>

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

// The window of PROMPT and WAITUSER: a text and Continue, with an optional time-out after which
// it closes by itself, and a button that halts the script. The main window shows it modally and
// tells the script processor when it has closed.
class TFormPrompt : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrompt(QWidget* owner = nullptr);
    ~TFormPrompt() override;

    void setPrompt(const std::string& text, const std::string& caption);
    // The time-out in seconds; 0 (or less) never starts the timer, so the window waits for the user.
    void setPromptTimeout(int seconds);
    // Called by the stop button before the window closes (the main window halts the script).
    void setOnHaltScript(std::function<void()> halt) { m_onHaltScript = std::move(halt); }
    void setCentreOn(std::function<QRect()> frame) { m_centreOn = std::move(frame); }

    void ButtonOKClick();
    void TickTimer();
    void SpdBtnStopScriptClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* LabelPrompt = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* ButtonOK = nullptr;
    QToolButton* SpdBtnStopScript = nullptr;
    QTimer* Tick = nullptr;
    std::function<void()> m_onHaltScript;
    std::function<QRect()> m_centreOn;
};
