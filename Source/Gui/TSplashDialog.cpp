/*
 * Builds the start-up splash: a frameless, non-modal, stay-on-top window of fixed 360 by 170
 * pixels with a title, version and status labels, and a 0 to 100 meter. Start-up code calls
 * setVersionText, then advance one or more times on its own thread. advance climbs the meter one
 * per cent at a time, repainting and sleeping between steps, so the caller waits for the whole
 * climb. showEvent centres the window on its screen, not on the owner.
 */
#include "Gui/TSplashDialog.h"

#include <algorithm>

#include <QFont>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Platform/Clock.h"

TSplashDialog::TSplashDialog(QWidget* owner) : VeskDialog(owner)
{
    setObjectName("TSplashDialog");
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    // Centring on the owner is off because showEvent centres the window on the screen's available
    // area instead.
    setCentreOnOwner(false);
    setFixedSize(360, 170);

    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    border->setLineWidth(1);
    auto* panel = new QFrame(border);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);

    OvcLabel1 = new QLabel(QStringLiteral("VESK"), panel);
    OvcLabel1->setObjectName("OvcLabel1");
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(28);
    title.setBold(true);
    OvcLabel1->setFont(title);
    OvcLabel1->setAlignment(Qt::AlignCenter);
    OvcLabel1->setStyleSheet(QStringLiteral("color: rgb(0, 0, 160)"));
    auto* shadow = new QGraphicsDropShadowEffect(OvcLabel1);
    shadow->setColor(Qt::gray);
    shadow->setOffset(2, 2);
    // A blur of 0 gives a hard-edged grey copy of the title, 2 pixels right and down.
    shadow->setBlurRadius(0);
    OvcLabel1->setGraphicsEffect(shadow);

    VersionLabel = new QLabel(panel);
    VersionLabel->setObjectName("VersionLabel");
    VersionLabel->setAlignment(Qt::AlignCenter);
    LabelStatus = new QLabel(panel);
    LabelStatus->setObjectName("LabelStatus");

    OvcMeterPercent = new QProgressBar(panel);
    OvcMeterPercent->setObjectName("OvcMeterPercent");
    OvcMeterPercent->setOrientation(Qt::Horizontal);
    OvcMeterPercent->setRange(0, 100);
    OvcMeterPercent->setValue(0);
    OvcMeterPercent->setTextVisible(false);
    QPalette meter = OvcMeterPercent->palette();
    meter.setColor(QPalette::Highlight, QColor(0, 0, 160));
    // The unfilled part of the meter takes the button colour instead of the base colour.
    meter.setColor(QPalette::Base, meter.color(QPalette::Button));
    OvcMeterPercent->setPalette(meter);
    OvcMeterPercent->setFixedHeight(12);

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(OvcLabel1);
    panelLayout->addWidget(VersionLabel);
    panelLayout->addWidget(LabelStatus);
    panelLayout->addWidget(OvcMeterPercent);
    auto* borderLayout = new QVBoxLayout(border);
    borderLayout->setContentsMargins(1, 1, 1, 1);
    borderLayout->addWidget(panel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(border);
}

TSplashDialog::~TSplashDialog() = default;

void TSplashDialog::setVersionText(const std::string& text)
{
    VersionLabel->setText(QString::fromLatin1(text));
    // The meter goes back to 0, so the next advance climbs from the start.
    OvcMeterPercent->setValue(0);
    // repaint paints at once. A deferred update would wait for the event loop, which start-up
    // keeps busy.
    repaint();
}

void TSplashDialog::advance(const std::string& text, int percent, std::uint32_t millisecondsPerStep)
{
    LabelStatus->setText(QString::fromLatin1(text));
    // The loop only climbs, so a target below the current value leaves the meter as it is.
    // Example: value 40, percent 55 and 20 ms per step give 15 steps and about 300 ms; a percent
    // of 150 stops at 100.
    const int target = std::clamp(percent, 0, 100);
    while (OvcMeterPercent->value() < target) {
        OvcMeterPercent->setValue(OvcMeterPercent->value() + 1);
        repaint();
        // The sleep follows every step, the last one included.
        platform::sleepMs(millisecondsPerStep);
    }
    // The status label is repainted here so its new text shows even when no step ran.
    LabelStatus->repaint();
}

int TSplashDialog::percent() const
{
    return OvcMeterPercent->value();
}

void TSplashDialog::FormShow()
{
    repaint();
}

void TSplashDialog::showEvent(QShowEvent* event)
{
    // When screen() gives null the window is not moved. The frame size is used, so the title-less
    // frame is centred as a whole.
    if (QScreen* desktop = screen())
        move(centredPosition(desktop->availableGeometry(), frameGeometry().size()));
    VeskDialog::showEvent(event);
    FormShow();
}
