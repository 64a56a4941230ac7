#pragma once

#include <string>

#include "Gui/VeskDialog.h"

class QLabel;

// The about box: product name, version, issue and description of the running program.
class TAboutForm : public VeskDialog {
    Q_OBJECT
public:
    // The executable whose version texts are shown (the program's own path).
    TAboutForm(QWidget* owner, std::string executablePath);
    ~TAboutForm() override;

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string m_executablePath;
    QLabel* OvcLabel2 = nullptr;
    QLabel* LabelDescription = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LabelVersion = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* LabelBuild = nullptr;
};
