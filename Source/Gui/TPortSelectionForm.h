#pragma once

#include <string>

#include "Gui/VeskDialog.h"

class IntegerOutput;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// "Port Selection": the TCP port of an outstation's auxiliary link, stepped by two arrows.
class TPortSelectionForm : public VeskDialog {
    Q_OBJECT
public:
    enum UpDownButton {
        ButtonUp = 0,
        ButtonDown = 1,
    };
    static constexpr int kDefaultPort = 10011;

    explicit TPortSelectionForm(QWidget* owner = nullptr);
    ~TPortSelectionForm() override;

    // One step up or down; the display holds the port within 1024 to 65535.
    void m_pUpDownPortSelectClick(QObject* sender, UpDownButton button);
    void FormShow();
    void resetPort();
    // The text the port display shows (5 digits, leading zeros).
    std::string getPortText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* GroupBox1 = nullptr;
    QLabel* m_pLabelSoftwareMod = nullptr;
    IntegerOutput* m_pIIntegerOutputPortNum = nullptr;
    QWidget* m_pUpDownPortSelect = nullptr;
    QToolButton* m_upButton = nullptr;
    QToolButton* m_downButton = nullptr;
    QPushButton* m_pButtonOK = nullptr;
    QPushButton* m_pButtonCancel = nullptr;
};
