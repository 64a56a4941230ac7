/*
 * Lets the user pick a baud rate of 2400, 4800 or 9600 for each of five links, using one exclusive
 * radio group per link. The constructor builds the groups, and button id i in every group stands
 * for kRates[i]. selectReportedRates checks the button that matches each rate the host reported
 * and keeps those rates. getRates reads the checked buttons back and falls back to the kept rate
 * for a group left with none. OK and Cancel close the dialog with kResultOk or kResultCancel.
 */
#include "Gui/TFormStlBaudRateSet.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Item i of every group means kRates[i]; the button ids, chosenItem and getRates all rely on this
// order.
constexpr std::array<std::uint16_t, 3> kRates = {2400, 4800, 9600};

}  // namespace

TFormStlBaudRateSet::TFormStlBaudRateSet(QWidget* owner) : VeskDialog(owner)
{
    setObjectName("TFormStlBaudRateSet");
    setWindowTitle(QStringLiteral("STL Baud Rate Selection"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    const std::array<std::pair<const char*, const char*>, LinkCount> groups = {{
        {"RadioGroupEtr", "Link: ETR"},
        {"RadioGroupUpstream", "Link: Upstream"},
        {"RadioGroupDownstream1", "Link: Downstream 1"},
        {"RadioGroupDownstream2", "Link: Downstream 2"},
        {"RadioGroupOal", "Link: OAL"},
    }};
    auto* grid = new QGridLayout;
    for (int link = 0; link < LinkCount; ++link) {
        auto* box = new QGroupBox(QString::fromLatin1(groups[link].second), this);
        box->setObjectName(groups[link].first);
        auto* boxLayout = new QVBoxLayout(box);
        m_groups[link] = new QButtonGroup(box);
        for (int item = 0; item < 3; ++item) {
            auto* radio = new QRadioButton(QString::number(kRates[item]), box);
            radio->setObjectName(QString::fromLatin1(groups[link].first) + QString::number(item));
            m_groups[link]->addButton(radio, item);
            boxLayout->addWidget(radio);
        }
        // Three boxes per row: ETR, Upstream and Downstream 1 fill row 0, and Downstream 2 and OAL
        // fill row 1.
        grid->addWidget(box, link / 3, link % 3);
    }
    // Before any rates are reported, only Downstream 1 has a choice (item 2, 9600); the other
    // groups start with nothing checked.
    setChosenItem(Downstream1, 2);

    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName("ButtonCancel");
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(kResultOk); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(kResultCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

TFormStlBaudRateSet::~TFormStlBaudRateSet() = default;

void TFormStlBaudRateSet::selectReportedRates(const Rates& reported)
{
    // Kept first so that getRates has a rate for any group this call leaves without a check.
    m_reported = reported;
    for (int link = 0; link < LinkCount; ++link)
        for (int item = 0; item < 3; ++item)
            if (reported[link] == kRates[item])
                setChosenItem(link, item);
}

std::uint16_t TFormStlBaudRateSet::getRates(std::uint16_t& etr, std::uint16_t& upstream,
                                            std::uint16_t& downstream1, std::uint16_t& downstream2,
                                            std::uint16_t& oal) const
{
    auto rate = [this](int link) {
        const int item = chosenItem(link);
        // checkedId is -1 when no button is checked, so an empty ETR group whose host reported
        // 1200 gives back 1200 unchanged.
        return item >= 0 ? kRates[item] : m_reported[link];
    };
    etr = rate(Etr);
    upstream = rate(Upstream);
    downstream1 = rate(Downstream1);
    downstream2 = rate(Downstream2);
    oal = rate(Oal);
    return oal;
}

int TFormStlBaudRateSet::chosenItem(int link) const
{
    // An out-of-range link gives -1, the same as a group with no choice.
    if (link < 0 || link >= LinkCount)
        return -1;
    return m_groups[link]->checkedId();
}

void TFormStlBaudRateSet::setChosenItem(int link, int item)
{
    if (link < 0 || link >= LinkCount)
        return;
    QButtonGroup* group = m_groups[link];
    // Any item outside 0-2, such as -1, clears the group instead of checking a button.
    if (item < 0 || item > 2) {
        // An exclusive group cannot reach "none chosen" by itself.
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons())
            button->setChecked(false);
        group->setExclusive(true);
        return;
    }
    group->button(item)->setChecked(true);
}
