/*
 * Creates the controls of the command tabs. Each control is parented to parent and gets its object
 * name and hint. It is added to layout when one is given; the combo and timeout rows are added
 * only to a QBoxLayout. Handlers are wrapped by guarded, so a std::exception thrown in one shows a
 * critical message box instead of leaving the slot. timeoutControls also ties its up-down to the
 * shared WindowState: the up-down's moves are written to the state, and an observer copies the
 * state's value into the read-only edit until the edit is destroyed.
 */
#include "Gui/TabBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tabs {

namespace {

QString name(std::string_view text)
{
    // A string_view need not end in a null, so its length is passed explicitly.
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A handler's exception stops here: it is shown and the window goes on.
std::function<void()> guarded(QWidget* parent, std::function<void()> handler)
{
    // An empty handler stays empty, so callers can test it before connecting.
    if (!handler)
        return {};
    // Only std::exception is caught; anything else thrown by the handler passes on.
    return [parent, handler = std::move(handler)] {
        try {
            handler();
        } catch (const std::exception& error) {
            QMessageBox::critical(parent, "VESK", QString::fromLatin1(error.what()));
        }
    };
}

// With a null layout the widget is only parented, and the caller places it.
void add(QLayout* layout, QWidget* widget)
{
    if (layout != nullptr)
        layout->addWidget(widget);
}

}  // namespace

QPushButton* button(QWidget* parent, QLayout* layout, std::string_view objectName,
                    const char* caption, const char* hint, std::function<void()> onClick)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name(objectName));
    if (hint != nullptr)
        b->setToolTip(hint);
    // Using the button as context drops the connection when the button is destroyed.
    QObject::connect(b, &QPushButton::clicked, b, [onClick = guarded(parent, onClick)] { onClick(); });
    add(layout, b);
    return b;
}

QCheckBox* checkBox(QWidget* parent, QLayout* layout, std::string_view objectName,
                    const char* caption, std::function<void()> onClick)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name(objectName));
    // The window writes the tick to its state on toggled, which comes before clicked.
    if (onClick)
        QObject::connect(box, &QCheckBox::clicked, box,
                         [onClick = guarded(parent, onClick)] { onClick(); });
    add(layout, box);
    return box;
}

QComboBox* comboBox(QWidget* parent, QLayout* layout, std::string_view objectName,
                    const char* labelText, const char* hint, std::function<void()> onChange)
{
    // This row is added only when layout is a QBoxLayout; otherwise the combo and label are
    // parented but placed nowhere.
    auto* row = new QHBoxLayout;
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name(objectName));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    if (hint != nullptr)
        combo->setToolTip(hint);
    if (labelText != nullptr) {
        auto* l = new QLabel(labelText, parent);
        // The label's mnemonic moves focus to the combo.
        l->setBuddy(combo);
        row->addWidget(l);
    }
    // A stretch of 1 gives the combo the row's spare width.
    row->addWidget(combo, 1);
    // activated comes after the index change the window writes to its state.
    if (onChange)
        QObject::connect(combo, &QComboBox::activated, combo,
                         [onChange = guarded(parent, onChange)] { onChange(); });
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
        box->addLayout(row);
    return combo;
}

QListWidget* checkList(QWidget* parent, QLayout* layout, std::string_view objectName,
                       const char* hint)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name(objectName));
    if (hint != nullptr)
        list->setToolTip(hint);
    add(layout, list);
    return list;
}

QLabel* label(QWidget* parent, QLayout* layout, std::string_view objectName, const char* caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name(objectName));
    add(layout, l);
    return l;
}

QGroupBox* group(QWidget* parent, QLayout* layout, std::string_view objectName,
                 const char* caption)
{
    auto* g = new QGroupBox(caption, parent);
    // Unlike the other builders, an empty name leaves the group's object name unset.
    if (!objectName.empty())
        g->setObjectName(name(objectName));
    add(layout, g);
    return g;
}

void timeoutControls(QWidget* parent, QLayout* layout, app::WindowState& state,
                     const panels::TimeoutControls& controls, const char* labelText,
                     std::function<void()> onChange, std::function<void()> onEnable)
{
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name(controls.edit));
    edit->setReadOnly(true);
    edit->setMaximumWidth(60);
    auto* upDown = new QSpinBox(parent);
    upDown->setObjectName(name(controls.upDown));
    upDown->setRange(panels::kTimeoutMinSeconds, panels::kTimeoutMaxSeconds);
    // Without wrapping, stepping stops at 1 and 200 instead of jumping to the other end.
    upDown->setWrapping(false);
    auto* l = new QLabel(labelText, parent);
    l->setBuddy(upDown);
    row->addWidget(l);
    row->addWidget(edit);
    row->addWidget(upDown);
    row->addStretch(1);
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
        box->addLayout(row);
    // The enable box goes into layout under the row, and only when layout is not null.
    checkBox(parent, layout, controls.enable, "Ena&ble Message Timeout", onEnable);

    // The edit shows the up-down's seconds whoever set them; the user's moves change the
    // timeout.
    const std::string upDownName(controls.upDown);
    // upDownName is copied so the lambdas do not depend on how long controls lives.
    QObject::connect(upDown, &QSpinBox::valueChanged, upDown,
                     [&state, upDownName, onChange = guarded(parent, onChange)](int value) {
                         state.setValue(upDownName, value, app::ChangeOrigin::User);
                         onChange();
                     });
    // The observer is called for every change; it acts only on the up-down's value and shows the
    // state's value, not the spin box's.
    const app::WindowState::ObserverId observer = state.addObserver(
        [edit, upDownName, &state](const std::string& changed, app::PropertySet what,
                                   app::ChangeOrigin) {
            if (changed == upDownName && (what & app::kValue) != 0)
                edit->setText(QString::number(state.get(upDownName).value));
        });
    // The observer holds the edit's pointer, so it is removed when the edit goes. The state must
    // outlive the edit for this call.
    QObject::connect(edit, &QObject::destroyed, [&state, observer] { state.removeObserver(observer); });
}

}  // namespace tabs
