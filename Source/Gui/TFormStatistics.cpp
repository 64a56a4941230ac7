#include "Gui/TFormStatistics.h"

#include <cstdio>

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Comms/CommsStatistics.h"
#include "Gui/VeskTimer.h"

TFormStatistics::TFormStatistics(QWidget* owner, const CommsStatistics& statistics)
    : VeskDialog(owner),
      m_statistics(statistics)
{
    setObjectName("TFormStatistics");
    setWindowTitle(QStringLiteral("Communication Statistics"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setModal(false);
    resize(320, 330);

    auto* top = new QWidget(this);
    auto* label = new QLabel(QStringLiteral("Select &Address:"), top);
    ComboBoxAddress = new QComboBox(top);
    ComboBoxAddress->setObjectName("ComboBoxAddress");
    label->setBuddy(ComboBoxAddress);
    for (int address = 1; address <= 255; ++address)
        ComboBoxAddress->addItem(QString::fromLatin1(addressItem(address)));
    ComboBoxAddress->addItem(QStringLiteral("ALL"));
    ComboBoxAddress->setCurrentIndex(0);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->addWidget(label);
    topLayout->addWidget(ComboBoxAddress, 1);

    MemoCommsStats = new QPlainTextEdit(this);
    MemoCommsStats->setObjectName("MemoCommsStats");
    MemoCommsStats->setReadOnly(true);
    StatusBar = new QLabel(QStringLiteral("Auto Update: ON"), this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(MemoCommsStats, 1);
    layout->addWidget(StatusBar);

    Tick = new VeskTimer(this);
    Tick->setObjectName("Tick");
    Tick->setIntervalMs(1000);
    Tick->setEnabled(true);
    connect(Tick, &QTimer::timeout, this, [this] { TickTimer(); });
    connect(ComboBoxAddress, &QComboBox::activated, this, [this] { ComboBoxAddressChange(); });
}

TFormStatistics::~TFormStatistics() = default;

std::string TFormStatistics::addressItem(int address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%03o (%d / %02Xh)", static_cast<unsigned>(address), address,
                  static_cast<unsigned>(address));
    return text;
}

std::string TFormStatistics::statisticsText(const CommsStatistics& statistics, int address)
{
    std::string text;
    for (int position = 0; position <= 12; ++position) {
        const int kind = CommsStatistics::kindFromIndex(position);
        if (!text.empty())
            text += "\r\n";
        text += CommsStatistics::kindName(kind) + ": " +
                std::to_string(statistics.getCount(address, kind));
    }
    return text;
}

void TFormStatistics::FormShow()
{
    TickTimer();
}

void TFormStatistics::ComboBoxAddressChange()
{
    TickTimer();
}

void TFormStatistics::TickTimer()
{
    MemoCommsStats->clear();
    const int address = (ComboBoxAddress->currentIndex() + 1) & 0xFF;
    QString text = QString::fromLatin1(statisticsText(m_statistics, address));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    MemoCommsStats->setPlainText(text);
}

void TFormStatistics::StatusBarClick()
{
    Tick->setEnabled(!Tick->isEnabled());
    StatusBar->setText(Tick->isEnabled() ? QStringLiteral("Auto Update: ON")
                                         : QStringLiteral("Auto Update: OFF"));
}

void TFormStatistics::showEvent(QShowEvent* event)
{
    VeskDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TFormStatistics::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StatusBar && event->type() == QEvent::MouseButtonPress) {
        StatusBarClick();
        return true;
    }
    return VeskDialog::eventFilter(watched, event);
}
