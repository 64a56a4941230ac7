/*
 * Shows the about box for one executable, whose path is kept so each showing can read its version
 * info afresh. The constructor sets the window title from the file description once. It then lays
 * out a grid: a large shadowed product name, the description, and two caption/value rows. The
 * value labels hold placeholder texts until FormShow replaces them with the product version, build
 * number and description.
 */
#include "Gui/TAboutForm.h"

#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>

#include "Utility/VersionInfo.h"

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

TAboutForm::TAboutForm(QWidget* owner, std::string executablePath)
    : VeskDialog(owner),
      m_executablePath(std::move(executablePath))
{
    setObjectName("TAboutForm");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // The title is read only here, while the labels are refilled on every program showing.
    setWindowTitle(QString::fromLatin1(VersionInfo(m_executablePath).getFileDescription()));

    OvcLabel2 = makeLabel(this, "OvcLabel2", QStringLiteral("VESK"));
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(21);
    title.setBold(true);
    OvcLabel2->setFont(title);
    OvcLabel2->setStyleSheet(QStringLiteral("color: black"));
    // Parented to the label. With blur 0 the shadow is a hard gray copy of the text, 2 pixels
    // right and 2 down.
    auto* shadow = new QGraphicsDropShadowEffect(OvcLabel2);
    shadow->setColor(Qt::gray);
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(0);
    OvcLabel2->setGraphicsEffect(shadow);

    LabelDescription = makeLabel(this, "LabelDescription", QStringLiteral("(description)"));
    QFont body = font();
    body.setPixelSize(13);
    LabelDescription->setFont(body);
    LabelDescription->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A fixed box stops a long description from resizing the dialog.
    LabelDescription->setFixedSize(300, 34);
    Label1 = makeLabel(this, "Label1", QStringLiteral("Version:"));
    LabelVersion = makeLabel(this, "LabelVersion", QStringLiteral("(version)"));
    LabelVersion->setFixedWidth(120);
    Label2 = makeLabel(this, "Label2", QStringLiteral("Issue:"));
    LabelBuild = makeLabel(this, "LabelBuild", QStringLiteral("(build)"));
    LabelBuild->setFixedWidth(120);

    auto* layout = new QGridLayout(this);
    // The name and the description span both columns; rows 2 and 3 pair a caption in column 0 with
    // its value in column 1.
    layout->addWidget(OvcLabel2, 0, 0, 1, 2);
    layout->addWidget(LabelDescription, 1, 0, 1, 2);
    layout->addWidget(Label1, 2, 0);
    layout->addWidget(LabelVersion, 2, 1);
    layout->addWidget(Label2, 3, 0);
    layout->addWidget(LabelBuild, 3, 1);
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::FormShow()
{
    // Built on each call, so the texts follow the file as it is when the form is shown.
    const VersionInfo info(m_executablePath);
    LabelVersion->setText(QString::fromLatin1(info.getProductVersion()));
    LabelBuild->setText(QString::fromLatin1(info.getBuildNumber()));
    LabelDescription->setText(QString::fromLatin1(info.getFileDescription()));
}

void TAboutForm::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example on restoring the window, so
    // the labels are refilled only when the program shows the form. The refill runs before the
    // base handler.
    if (!event->spontaneous())
        FormShow();
    VeskDialog::showEvent(event);
}
