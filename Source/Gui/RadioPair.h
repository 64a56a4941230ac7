#pragma once

#include <array>
#include <functional>

class QRadioButton;

// Two radio buttons that may both be unchecked. Checking one from code runs its click handler when
// it was not checked before; unchecking runs none; a disabled button can still be checked from code.
// A user click checks the button, unchecks the other and runs the handler.
class RadioPair {
public:
    RadioPair(QRadioButton* first, QRadioButton* second);

    void setOnClick(int index, std::function<void()> handler);
    void setChecked(int index, bool on);
    bool isChecked(int index) const;
    QRadioButton* button(int index) const { return m_buttons[index & 1]; }

private:
    void userClicked(int index);

    std::array<QRadioButton*, 2> m_buttons;
    std::array<std::function<void()>, 2> m_handlers;
};
