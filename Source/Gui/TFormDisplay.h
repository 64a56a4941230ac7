#pragma once

#include <functional>
#include <string>

#include <QDialog>

class QLabel;

// The window in which a running script shows a text (DISPLAY). Shown without blocking; the main
// window sets the caption and the text each time.
class TFormDisplay : public QDialog {
    Q_OBJECT
public:
    explicit TFormDisplay(QWidget* owner = nullptr);
    ~TFormDisplay() override;

    void setDisplay(const std::string& text, const std::string& caption);
    // Where to centre the window when it shows (the main window's frame).
    void setCentreOn(std::function<QRect()> frame) { m_centreOn = std::move(frame); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* LabelDisplayString = nullptr;
    std::function<QRect()> m_centreOn;
};
