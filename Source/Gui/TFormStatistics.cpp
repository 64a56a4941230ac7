/*
 * Builds the statistics dialog from an address combo above the text area and status bar that
 * AutoUpdateDialog adds. The combo holds addresses 1 to 255 followed by "ALL". currentText, the
 * dialog's text source, maps the combo index to an address byte and formats the thirteen counters.
 * A change of address calls TickTimer instead of waiting for the next update.
 */
#include "Gui/TFormStatistics.h"

#include <cstdio>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Comms/CommsStatistics.h"

TFormStatistics::TFormStatistics(QWidget* owner, const CommsStatistics& statistics)
    : AutoUpdateDialog(owner),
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
    // Index i holds address i + 1.
    for (int address = 1; address <= 255; ++address)
        ComboBoxAddress->addItem(QString::fromLatin1(addressItem(address)));
    ComboBoxAddress->addItem(QStringLiteral("ALL"));
    ComboBoxAddress->setCurrentIndex(0);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->addWidget(label);
    topLayout->addWidget(ComboBoxAddress, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    addTextAndStatusBar(layout, "MemoCommsStats");
    // activated fires only on a user's choice, so the setCurrentIndex(0) above triggers nothing.
    connect(ComboBoxAddress, &QComboBox::activated, this, [this] { ComboBoxAddressChange(); });
}

TFormStatistics::~TFormStatistics() = default;

std::string TFormStatistics::addressItem(int address)
{
    char text[32];
    // Octal, decimal and hex of the address: 10 gives "012 (10 / 0Ah)".
    std::snprintf(text, sizeof text, "%03o (%d / %02Xh)", static_cast<unsigned>(address), address,
                  static_cast<unsigned>(address));
    return text;
}

std::string TFormStatistics::statisticsText(const CommsStatistics& statistics, int address)
{
    std::string text;
    // Positions 0 to 12 give the thirteen counters in kindFromIndex order, joined by CRLF with no
    // trailing break.
    for (int position = 0; position <= 12; ++position) {
        const int kind = CommsStatistics::kindFromIndex(position);
        if (!text.empty())
            text += "\r\n";
        text += CommsStatistics::kindName(kind) + ": " +
                std::to_string(statistics.getCount(address, kind));
    }
    return text;
}

void TFormStatistics::ComboBoxAddressChange()
{
    TickTimer();
}

std::string TFormStatistics::currentText() const
{
    // Indexes 0 to 254 give addresses 1 to 255, and "ALL" at index 255 gives 256 & 0xFF = 0, the
    // total.
    return statisticsText(m_statistics, (ComboBoxAddress->currentIndex() + 1) & 0xFF);
}
