/*
 * Shows a script's text in a fixed-size, stay-on-top window with a centred, word-wrapped
 * monospaced label, and can centre itself on a supplied frame each time it appears.
 */
#include "Gui/TFormDisplay.h"

#include <QFont>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

TFormDisplay::TFormDisplay(QWidget* owner) : QDialog(owner)
{
    setObjectName("TFormDisplay");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                   Qt::WindowStaysOnTopHint);
    setFixedSize(412, 241);

    LabelDisplayString = new QLabel(this);
    LabelDisplayString->setObjectName("LabelDisplayString");
    LabelDisplayString->setAlignment(Qt::AlignCenter);
    LabelDisplayString->setWordWrap(true);
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(13);
    LabelDisplayString->setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LabelDisplayString);
}

TFormDisplay::~TFormDisplay() = default;

void TFormDisplay::setDisplay(const std::string& text, const std::string& caption)
{
    // The explicit length converts every byte of the string as Latin-1, so the text is not cut at
    // an embedded zero byte.
    LabelDisplayString->setText(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
    setWindowTitle(QString::fromLatin1(caption.data(), static_cast<int>(caption.size())));
}

void TFormDisplay::showEvent(QShowEvent* event)
{
    // Without a callback the window keeps its last position; otherwise, for example, a frame
    // centred at (500, 400) puts this 412x241 window at (294, 280).
    if (m_centreOn) {
        const QRect frame = m_centreOn();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}
