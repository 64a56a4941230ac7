#pragma once

#include <cstdint>
#include <string>

#include "Gui/VeskDialog.h"

class QLabel;
class QProgressBar;

// The start-up window: status and version texts and a meter that climbs one per cent per step,
// repainted each step, while start-up runs on the same thread.
class TSplashDialog : public VeskDialog {
    Q_OBJECT
public:
    explicit TSplashDialog(QWidget* owner = nullptr);
    ~TSplashDialog() override;

    void setVersionText(const std::string& text);
    void advance(const std::string& text, int percent, std::uint32_t millisecondsPerStep);
    int percent() const;

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* LabelStatus = nullptr;
    QLabel* VersionLabel = nullptr;
    QLabel* OvcLabel1 = nullptr;
    QProgressBar* OvcMeterPercent = nullptr;
};
