#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Gui/VeskDialog.h"

class CheckList;
class IniParser;
class IntegerOutput;
class QCheckBox;
class QPushButton;
class QTabWidget;

// The options dialog: event-log filters of each link family, alert kinds and simulation timing,
// loaded from the main window's settings when shown and stored back on OK and Apply. It never
// writes the settings file; the main window applies the settings when it ends with 1.
class TOptionsForm : public VeskDialog {
    Q_OBJECT
public:
    // One check-list item and the setting it stands for.
    struct FilterItem {
        const char* text;
        const char* key;
        bool IniParser::*setting;
    };
    // One up-down row of the Simulation page.
    struct IntervalRow {
        const char* label;
        const char* edit;
        const char* upDown;
        int minimum;
        int maximum;
        int designValue;
        const char* key;
        std::int32_t IniParser::*setting;
    };
    static const std::vector<FilterItem>& lccTprItems();
    static const std::vector<FilterItem>& tprOsItems();
    static const std::vector<FilterItem>& monitorItems();
    static const std::vector<FilterItem>& etItems();
    static const std::vector<FilterItem>& alertItems();
    static const std::array<IntervalRow, 4>& intervalRows();

    TOptionsForm(QWidget* owner, IniParser& settings);
    ~TOptionsForm() override;

    void loadControls();
    void storeControls();
    void enableIntervalEdits(bool on);

    void FormShow();
    void m_pButtonOKClick();
    void m_pButtonApplyClick();
    void m_pButtonCancelClick();
    void enableApply();
    // The title bar's close button counts as Escape.
    void reject() override;

protected:
    void escapePressed() override;
    void showEvent(QShowEvent* event) override;

private:
    struct Page {
        CheckList* list = nullptr;
        const std::vector<FilterItem>* items = nullptr;
    };
    void addMessagePage(const char* tab, const char* heading, const char* list,
                        const char* selectAll, const char* selectAllText, const char* clear,
                        const std::vector<FilterItem>& items, QCheckBox* extra = nullptr);

    IniParser& m_settings;
    QTabWidget* m_pPageControlOptions = nullptr;
    QPushButton* m_pButtonOK = nullptr;
    QPushButton* m_pButtonCancel = nullptr;
    QPushButton* m_pButtonApply = nullptr;
    QCheckBox* m_pCheckBoxLogHDLC = nullptr;
    std::vector<Page> m_pages;
    std::array<IntegerOutput*, 4> m_upDowns{};
    // Set by Apply until the dialog next shows: Escape then also ends with 1, so that what Apply
    // stored is what the program runs with.
    bool m_appliedThisShowing = false;
};
