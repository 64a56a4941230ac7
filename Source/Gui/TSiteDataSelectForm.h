#pragma once

#include <cstdint>
#include <vector>

#include "Gui/SelectionDialog.h"

class ByteSequence;
class CheckList;
class LCC;
class QCheckBox;
class QPushButton;
class Transponder;

// "VESK - Site Data Selection": the outstations (or transponders) whose site data a request
// carries, or the configuration's default.
class TSiteDataSelectForm : public SelectionDialog {
    Q_OBJECT
public:
    explicit TSiteDataSelectForm(QWidget* owner = nullptr);
    ~TSiteDataSelectForm() override;

    // Outstation addresses 1 to 254, unticked; checks the default box. The transponder is not
    // read: every address may be offered.
    void fillSites(const Transponder& transponder);
    // Transponder addresses 1 to 254, unticked; the default box stays as it is.
    void fillControlSites(const LCC& lcc);
    // The ticked items' addresses in list order, and their number.
    int getSelection(ByteSequence& out) const;

    bool isDefaultChecked() const;

    void FormCreate();
    void m_pCheckBoxDefaultClick();
    void m_pOKButtonClick();
    void m_pCancelButtonClick();

private:
    void fillList(const char* prefix);

    CheckList* m_pCheckListBoxTprSiteData = nullptr;
    QCheckBox* m_pCheckBoxDefault = nullptr;
    QPushButton* m_pOKButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
    std::vector<std::uint8_t> m_addresses;
};
