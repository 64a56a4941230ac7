/*
 * Shows one progress dialog for several long operations. Each show call sets the title,
 * explanation, status and a 0-100 gauge, and records whether the running operation is a scan. The
 * Abort button posts a scan-abort or import-abort message, chosen by that flag, to the window's
 * event queue, or to the application-wide queue when no window was given. The dialog itself stops
 * nothing.
 */
#include "Gui/TImportForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "Platform/UiEventQueue.h"

namespace {

const char* const kImportCaption = "Importing HDLC Log File";
const char* const kImportText =
    "Please wait while the VESK imports the HDLC log file for replay, this may take a few minutes";

}  // namespace

TImportForm::TImportForm(QWidget* owner, platform::UiEventQueue* window)
    : QDialog(owner),
      m_window(window)
{
    setObjectName("TImportForm");
    setWindowTitle(QString::fromLatin1(kImportCaption));
    // CustomizeWindowHint without a close-button hint leaves only the title bar, so the frame
    // offers no close button; the dialog also stays above other windows.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                   Qt::WindowStaysOnTopHint);
    setFixedSize(337, 175);

    m_pLabelImport = new QLabel(QString::fromLatin1(kImportText), this);
    m_pLabelImport->setObjectName("m_pLabelImport");
    m_pLabelImport->setWordWrap(true);

    m_pLabelStatus = new QLabel(this);
    m_pLabelStatus->setObjectName("m_pLabelStatus");

    m_pBevel = new QFrame(this);
    m_pBevel->setObjectName("Bevel");
    m_pBevel->setFrameShape(QFrame::Panel);
    m_pBevel->setFrameShadow(QFrame::Sunken);
    m_pGauge = new QProgressBar(m_pBevel);
    m_pGauge->setObjectName("m_pGauge");
    m_pGauge->setRange(0, 100);
    m_pGauge->setValue(0);
    auto* bevelLayout = new QHBoxLayout(m_pBevel);
    bevelLayout->setContentsMargins(2, 2, 2, 2);
    bevelLayout->addWidget(m_pGauge);

    m_pButtonAbort = new QPushButton(QStringLiteral("Abort"), this);
    m_pButtonAbort->setObjectName("m_pButtonAbort");
    connect(m_pButtonAbort, &QPushButton::clicked, this, [this] { m_pButtonAbortClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pLabelImport);
    layout->addWidget(m_pLabelStatus);
    layout->addWidget(m_pBevel);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_pButtonAbort);
    buttons->addStretch();
    layout->addLayout(buttons);
}

TImportForm::~TImportForm() = default;

void TImportForm::showTexts(const char* caption, const char* explanation, const char* status,
                            std::int32_t percent)
{
    setWindowTitle(QString::fromLatin1(caption));
    m_pLabelImport->setText(QString::fromLatin1(explanation));
    m_pLabelStatus->setText(QString::fromLatin1(status));
    // Out-of-range percentages are clamped: -5 shows 0 and 130 shows 100.
    m_pGauge->setValue(percent < 0 ? 0 : (percent > 100 ? 100 : percent));
}

void TImportForm::showImportingTrace(std::int32_t, std::int32_t percent)
{
    // Cleared so that Abort during an import posts the import-abort message.
    m_scanUse = false;
    showTexts(kImportCaption, kImportText, "Importing HDLC file...", percent);
}

void TImportForm::showAutoScan(std::int32_t, std::int32_t percent)
{
    // Set so that Abort posts the scan-abort message instead.
    m_scanUse = true;
    showTexts(
        "Auto Scan In Progress",
        "Please wait while the VESK scans for any attached devices, this may take a few minutes",
        "Auto scanning...", percent);
}

void TImportForm::showLoadingConfiguration(std::int32_t percent)
{
    m_scanUse = false;
    showTexts("Loading VESK transponder configuration",
              "Please wait while the VESK loads the transponder configuration, this may take a few "
              "minutes",
              "Loading VESK transponder configuration...", percent);
    m_pButtonAbort->hide();
}

void TImportForm::m_pButtonAbortClick()
{
    // The flag from the most recent show call decides, so the message matches the operation the
    // dialog last reported.
    const std::uint32_t message = m_scanUse ? WM_VESK_SCAN_ABORT : WM_VESK_IMPORT_ABORT;
    if (m_window != nullptr) {
        m_window->post(message, 0, 0);
    } else {
        platform::postUiMessage(message, 0, 0);
    }
}
