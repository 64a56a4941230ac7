/*
 * Shared setup and user actions for the reply editor tests. The helpers build the station model
 * the editors read and drive Qt widgets the way a user would, so the forms' own signal handlers
 * run. loadSampleSite comes first, and addSimOutstation and addSimTransponder then add simulated
 * devices to the loaded LCC. The item and tick readers turn a combo box or check list back into
 * plain lists for comparison.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

#include "App/ReplyEditorResults.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Utility/FileTokenizer.h"
#include "Support/SourceTree.h"

// gtest prints a mismatched NewFault with this overload rather than as raw bytes. Each field goes
// through int so that uint8_t values show as numbers, not characters.
inline void PrintTo(const NewFault& fault, std::ostream* out)
{
    *out << "{type " << int(fault.deviceType) << ", device " << int(fault.deviceAddress)
         << ", transponder " << int(fault.transponderAddress) << ", data " << int(fault.faultData)
         << ", fault " << int(fault.faultType) << "}";
}

// The station model and user actions the reply editor tests share.
namespace editortest {

// The sample site: LCC 2, transponder 5 with outstations 1 and 2, transponder 6 with outstation 1.
inline void loadSampleSite(LCC& lcc)
{
    const auto file = testsupport::sourceRoot() /
                      "Data" / "site.mot";
    FileTokenizer tokenizer(file.string(), ',', '!');
    std::string error;
    // ASSERT_TRUE in a void helper only returns from the helper. In ReplyEditorCallsTest, the
    // ASSERT_NE on transponder 5 that follows then stops a test whose load failed.
    ASSERT_TRUE(lcc.readConfiguration(tokenizer, error, false)) << error;
    lcc.setNormalMessageQueueSize(30);
    lcc.setPriorityMessageQueueSize(30);
}

inline std::shared_ptr<DynamicOutstation> addSimOutstation(LCC& lcc, Transponder& transponder,
                                                           std::uint8_t address)
{
    // The outstation is built with the transponder and LCC it belongs to and handed to the
    // transponder as a simulated one. The shared pointer is also returned to the caller.
    auto outstation =
        std::make_shared<DynamicOutstation>(&transponder, address, nullptr, 60, 30, 30, 30, &lcc);
    transponder.addSimOutstation(outstation);
    return outstation;
}

// A transponder the simulated LCC made, with simulated outstations.
inline std::shared_ptr<Transponder> addSimTransponder(LCC& lcc, std::uint8_t address,
                                                      const std::vector<std::uint8_t>& outstations)
{
    // Named M1/ plus the address, so address 9 gives M1/9. The transponder is registered with the
    // LCC before its outstations are added.
    auto transponder =
        std::make_shared<Transponder>(&lcc, nullptr, address, "M1/" + std::to_string(address));
    lcc.addSimTransponder(transponder);
    for (std::uint8_t outstation : outstations)
        addSimOutstation(lcc, *transponder, outstation);
    return transponder;
}

// The user picks an item of a drop-down list.
inline void choose(QComboBox* combo, int index)
{
    // Qt emits activated only for user choices, not for setCurrentIndex, so it is emitted by hand
    // to run the form's handlers.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

inline void choose(QComboBox* combo, const char* text)
{
    // findText gives -1 for text not in the list. The assertion then stops the helper and names
    // the missing text.
    const int index = combo->findText(QString::fromLatin1(text));
    ASSERT_GE(index, 0) << text;
    choose(combo, index);
}

// The user ticks or unticks an item of a check list.
inline void tick(QListWidget* list, int row, bool on = true)
{
    // Changing the check state makes the list emit itemChanged as a click would, so forms that
    // watch ticks react.
    list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

inline QStringList itemsOf(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

inline QStringList itemsOf(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

inline std::vector<int> ticksOf(const QListWidget* list)
{
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i) {
        // Only fully checked rows count, returned in ascending order.
        if (list->item(i)->checkState() == Qt::Checked)
            rows.push_back(i);
    }
    return rows;
}

}  // namespace editortest
