/*
 * A read-only spin box that formats its text through its own textFromValue and reports each arrow
 * step to an optional click handler.
 */
#include "Gui/IntegerOutput.h"

#include <QLineEdit>

IntegerOutput::IntegerOutput(QWidget* parent) : QSpinBox(parent)
{
    setWrapping(false);
    setKeyboardTracking(false);
    lineEdit()->setReadOnly(true);
}

IntegerOutput::~IntegerOutput() = default;

void IntegerOutput::setBase(int base)
{
    // Any base other than 16 falls back to 10. The text is then rewritten from the current value
    // so the new base shows at once.
    setDisplayIntegerBase(base == 16 ? 16 : 10);
    lineEdit()->setText(textFromValue(value()));
}

void IntegerOutput::setDigits(int digits)
{
    // A negative count becomes 0, which adds no padding.
    m_digits = digits < 0 ? 0 : digits;
    lineEdit()->setText(textFromValue(value()));
}

void IntegerOutput::stepBy(int steps)
{
    QSpinBox::stepBy(steps);  // clamps at both ends
    // An arrow press at either end still counts as the user's click.
    if (m_onClick)
        m_onClick();
}

QString IntegerOutput::textFromValue(int value) const
{
    const int base = displayIntegerBase();
    QString digits = QString::number(value < 0 ? -static_cast<long long>(value) : value, base);
    if (base == 16)
        digits = digits.toUpper();
    // Example: -26 in base 16 with 4 digits gives "1A" from the magnitude, "001A" after padding,
    // and "-001A" with the sign.
    digits = digits.rightJustified(m_digits, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

int IntegerOutput::valueFromText(const QString& text) const
{
    bool ok = false;
    const int parsed = text.toInt(&ok, displayIntegerBase());
    // Text that does not parse leaves the current value in place.
    return ok ? parsed : value();
}

QValidator::State IntegerOutput::validate(QString& text, int& pos) const
{
    Q_UNUSED(text);
    Q_UNUSED(pos);
    return QValidator::Acceptable;
}
