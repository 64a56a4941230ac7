/*
 * Builds the small widgets the reply editor dialogs share and turns their state back into bytes.
 * display, dropDown and button each create a widget, give it the object name passed in and hand it
 * to the parent. addRow places a label and its control side by side in a grid. The alert helpers
 * work as a set: alertDataItems fills a check list for one alert type, keepOnlyItem holds
 * single-choice types to one tick, and alertDataByte reads the ticks back, with allowsSeveralItems
 * choosing between lane bits and a band number.
 */
#include "Gui/ReplyEditorControls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "Gui/CheckList.h"
#include "Gui/IntegerOutput.h"

namespace editorcontrols {

IntegerOutput* display(const char* name, int minimum, int maximum, int base, int digits,
                       QWidget* parent)
{
    auto* output = new IntegerOutput(parent);
    output->setObjectName(name);
    output->setRange(minimum, maximum);
    output->setBase(base);
    output->setDigits(digits);
    return output;
}

QComboBox* dropDown(const char* name, std::initializer_list<const char*> items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(false);
    for (const char* item : items)
        combo->addItem(QString::fromLatin1(item));
    // An empty item list leaves the index at -1, so no item shows as chosen.
    combo->setCurrentIndex(items.size() != 0 ? 0 : -1);
    return combo;
}

QPushButton* button(const char* name, const char* caption, QWidget* parent)
{
    auto* push = new QPushButton(QString::fromLatin1(caption), parent);
    push->setObjectName(name);
    return push;
}

std::uint8_t secondItemBits(std::initializer_list<std::pair<const QComboBox*, std::uint8_t>> flags)
{
    std::uint8_t bits = 0;
    for (const auto& [combo, bit] : flags) {
        // Only index 1 sets a bit; index 0 or -1 adds nothing. Example: {(a, 0x01), (b, 0x04)}
        // with a on its second item and b on its first gives 0x01.
        if (combo->currentIndex() == 1)
            bits |= bit;
    }
    return bits;
}

void addRow(QGridLayout* grid, int row, const char* label, QWidget* control)
{
    auto* text = new QLabel(QString::fromLatin1(label));
    text->setBuddy(control);
    grid->addWidget(text, row, 0);
    grid->addWidget(control, row, 1);
}

std::vector<std::string> alertDataItems(int type)
{
    const char* prefix = nullptr;
    switch (type) {
    case 1:
    case 4:
        prefix = "Lane ";
        break;
    case 2:
        prefix = "Flow Threshold ";
        break;
    case 3:
    case 5:
        // Vehicle presence has no texts of its own.
        prefix = "Speed Threshold ";
        break;
    default:
        return {};
    }
    std::vector<std::string> items;
    // Example: type 2 gives "Flow Threshold 0 Alert" through "Flow Threshold 7 Alert".
    for (int n = 0; n < 8; ++n)
        items.push_back(prefix + std::to_string(n) + " Alert");
    return items;
}

bool allowsSeveralItems(int type)
{
    return type == 1 || type == 4;
}

std::uint8_t alertDataByte(int type, const CheckList& list)
{
    unsigned value = 0;
    for (int n = 0; n < list.count(); ++n) {
        if (list.isChecked(n))
            value += allowsSeveralItems(type) ? (1u << n) : static_cast<unsigned>(n);
    }
    return static_cast<std::uint8_t>(value);
}

void keepOnlyItem(CheckList& list, int row)
{
    for (int n = 0; n < list.count(); ++n) {
        // The clicked row itself is left as it is; this only unticks the others.
        if (n != row)
            list.setChecked(n, false);
    }
}

}  // namespace editorcontrols
