#pragma once

#include <functional>

#include <QSpinBox>

// An integer display with up-down arrows: the text is read-only, shown in base 16 or 10 with a fixed
// number of digits and leading zeros; the value is clamped at both ends and never wraps. The click
// handler runs for the user's steps only, not for values set from code.
class IntegerOutput : public QSpinBox {
    Q_OBJECT
public:
    explicit IntegerOutput(QWidget* parent = nullptr);
    ~IntegerOutput() override;

    void setBase(int base);
    void setDigits(int digits);
    int digits() const { return m_digits; }
    void setOnClick(std::function<void()> handler) { m_onClick = std::move(handler); }

    void stepBy(int steps) override;

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;

private:
    int m_digits = 0;
    std::function<void()> m_onClick;
};
