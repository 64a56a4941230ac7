#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class CheckList;
class IntegerOutput;
class QComboBox;
class QGridLayout;
class QPushButton;
class QWidget;

// The controls the reply editors are made of, built the same way in each form.
namespace editorcontrols {

// An integer display with its arrows: range, base 16 or 10, digits shown with leading zeros.
IntegerOutput* display(const char* name, int minimum, int maximum, int base, int digits,
                       QWidget* parent = nullptr);
// A drop-down list of the items; the first one chosen.
QComboBox* dropDown(const char* name, std::initializer_list<const char*> items,
                    QWidget* parent = nullptr);
QPushButton* button(const char* name, const char* caption, QWidget* parent = nullptr);
// Two-item lists that stand for one flag each: the bits of those showing their second item.
std::uint8_t secondItemBits(std::initializer_list<std::pair<const QComboBox*, std::uint8_t>> flags);
// The label in column 0 and the control in column 1 of the row.
void addRow(QGridLayout* grid, int row, const char* label, QWidget* control);

// The alert types are 1 incident detection HIOCC1, 2 flow threshold, 3 speed threshold,
// 4 incident detection HIOCC2, 5 vehicle presence. The eight alert-data items of a type; none for
// another type.
std::vector<std::string> alertDataItems(int type);
// Incident detection ticks lanes, any number of them; the others tick one band.
bool allowsSeveralItems(int type);
// Lane n adds 2 to the power n; band n adds n.
std::uint8_t alertDataByte(int type, const CheckList& list);
// A single-choice list keeps only the item just ticked.
void keepOnlyItem(CheckList& list, int row);

}  // namespace editorcontrols
