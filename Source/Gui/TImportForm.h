#pragma once

#include <cstdint>

#include <QDialog>

#include "Configuration/LoadingProgress.h"
#include "Platform/WindowMessages.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {
class UiEventQueue;
}

// The progress dialog of a trace import, an auto scan, an address scan and the loading of a
// transponder configuration. The Abort button tells the main window through its queue, which
// the running operation drains between steps.
class TImportForm : public QDialog, public LoadingProgress {
    Q_OBJECT
public:
    // The window's queue receives the abort messages; null means the application's queue.
    TImportForm(QWidget* owner, platform::UiEventQueue* window);
    ~TImportForm() override;

    // The frame count is not shown.
    void showImportingTrace(std::int32_t framesRead, std::int32_t percent);
    void showAutoScan(std::int32_t ignored, std::int32_t percent);
    // Hides the Abort button; nothing shows it again.
    void showLoadingConfiguration(std::int32_t percent) override;

    bool isScanUse() const { return m_scanUse; }

private:
    void m_pButtonAbortClick();
    void showTexts(const char* caption, const char* explanation, const char* status,
                   std::int32_t percent);

    QLabel* m_pLabelImport = nullptr;
    QLabel* m_pLabelStatus = nullptr;
    QFrame* m_pBevel = nullptr;
    QProgressBar* m_pGauge = nullptr;
    QPushButton* m_pButtonAbort = nullptr;
    platform::UiEventQueue* m_window;
    bool m_scanUse = false;
};
