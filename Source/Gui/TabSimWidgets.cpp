/*
 * Builds the controls of the simulation pages: each page gets one TabSimWidgets, which owns a grid
 * layout on that page and adds buttons, address lists, timeout controls and the continuous-alert
 * list to it. Where a widget's signal carries a value, the user's change is first recorded in the
 * core's window state under the widget's object name. The page handler is then passed to run,
 * which catches std::exception, shows it, and finally calls the after callback. Names and captions
 * arrive as C strings and are copied into QStrings or std::strings at once, so the caller's
 * strings need only last for the call.
 */
#include "Gui/TabSimWidgets.h"

#include <exception>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include "App/MainWindowCore.h"
#include "App/PanelSimSupport.h"
#include "Gui/CheckList.h"

namespace {

// Reads the bytes as Latin-1, one byte per character, so the captions and names given here must
// stay within that set.
QString q(const char* text)
{
    return QString::fromLatin1(text);
}

// Bounds of the timeout spin box in seconds. With wrapping off, stepping past 200 stays at 200 and
// stepping below 1 stays at 1.
constexpr int kMinimumTimeout = 1;
constexpr int kMaximumTimeout = 200;

}  // namespace

// The object is a child of the page, so the page deletes it. The grid is installed on the page,
// which therefore must not already have a layout.
TabSimWidgets::TabSimWidgets(QWidget* page, MainWindowCore& core, std::function<void()> after)
    : QObject(page),
      m_page(page),
      m_core(core),
      m_after(std::move(after)),
      m_layout(new QGridLayout(page))
{
}

// The after callback runs whether or not the handler threw a std::exception, once the modal box is
// closed. Any other exception type passes through and skips it. The check skips calling an empty
// std::function.
void TabSimWidgets::run(const std::function<void()>& handler)
{
    // A handler's exception stops here: it is shown and the window goes on.
    try {
        handler();
    } catch (const std::exception& error) {
        QMessageBox::critical(m_page, QStringLiteral("VESK"), QString::fromLatin1(error.what()));
    }
    if (m_after)
        m_after();
}

QPushButton* TabSimWidgets::button(int row, int column, const char* name, const char* caption,
                                   const char* hint, std::function<void()> handler)
{
    // Places the button on the page grid; the other overload serves grids nested in groups.
    return button(m_layout, row, column, name, caption, hint, std::move(handler));
}

QPushButton* TabSimWidgets::button(QGridLayout* into, int row, int column, const char* name,
                                   const char* caption, const char* hint,
                                   std::function<void()> handler)
{
    // Parented to the page. A nullptr hint leaves the button without a tooltip.
    auto* control = new QPushButton(q(caption), m_page);
    control->setObjectName(q(name));
    if (hint != nullptr)
        control->setToolTip(q(hint));
    into->addWidget(control, row, column);
    // The page is the connection's context, so the connection ends with the page. The handler is
    // moved into the lambda and goes through run on each click.
    QObject::connect(control, &QPushButton::clicked, m_page,
                     [this, handler = std::move(handler)] { run(handler); });
    return control;
}

QComboBox* TabSimWidgets::addressList(int row, const char* name, const char* label,
                                      const char* hint, std::function<void()> handler)
{
    auto* caption = new QLabel(q(label), m_page);
    auto* control = new QComboBox(m_page);
    control->setObjectName(q(name));
    control->setToolTip(q(hint));
    caption->setBuddy(control);
    m_layout->addWidget(caption, row, 0);
    m_layout->addWidget(control, row, 1);
    // The name is copied into a std::string because the lambda outlives the caller's C string.
    const std::string state(name);
    // activated fires on a user choice, even a repeat of the current item; the index is written as
    // a User change before the handler runs.
    QObject::connect(control, &QComboBox::activated, m_page,
                     [this, state, handler = std::move(handler)](int index) {
                         m_core.windowState().setSelectedIndex(state, index,
                                                               app::ChangeOrigin::User);
                         run(handler);
                     });
    return control;
}

void TabSimWidgets::timeout(int row, const char* edit, const char* upDown, const char* label,
                            const char* box, std::function<void()> handler)
{
    auto* caption = new QLabel(q(label), m_page);
    // The edit starts at "1" to match the spin box's first value. It is read-only, so the number
    // changes only through the arrows.
    auto* seconds = new QLineEdit(QStringLiteral("1"), m_page);
    seconds->setObjectName(q(edit));
    seconds->setReadOnly(true);
    auto* arrows = new QSpinBox(m_page);
    arrows->setObjectName(q(upDown));
    // The range and value are set before the connection below, so clamping into 1-200 and the
    // initial value of 1 reach neither window state nor the handler.
    arrows->setRange(kMinimumTimeout, kMaximumTimeout);
    arrows->setWrapping(false);
    arrows->setValue(1);
    caption->setBuddy(seconds);
    // The enable box starts ticked and disabled, and no signal is connected to it here.
    auto* enable = new QCheckBox(QStringLiteral("Ena&ble Message Timeout"), m_page);
    enable->setObjectName(q(box));
    enable->setChecked(true);
    enable->setEnabled(false);
    // The controls take grid columns 2-4 of the given row, and the enable box spans columns 2-3 of
    // the next row.
    m_layout->addWidget(caption, row, 2);
    m_layout->addWidget(seconds, row, 3);
    m_layout->addWidget(arrows, row, 4);
    m_layout->addWidget(enable, row + 1, 2, 1, 2);
    const std::string editName(edit);
    const std::string upDownName(upDown);
    // Each value change stores the number under the spin box's name and the same number as text
    // under the edit's name, then runs the handler. For example, stepping to 5 stores 5 and "5".
    QObject::connect(arrows, &QSpinBox::valueChanged, m_page,
                     [this, editName, upDownName, handler = std::move(handler)](int value) {
                         app::WindowState& state = m_core.windowState();
                         state.setValue(upDownName, value, app::ChangeOrigin::User);
                         state.setText(editName, std::to_string(value));
                         run(handler);
                     });
}

void TabSimWidgets::continuousAlerts(int row, const char* box, const char* list,
                                     const char* label, std::function<void()> boxHandler,
                                     std::function<void(std::size_t)> itemHandler)
{
    auto* enable = new QCheckBox(QStringLiteral("E&nable Continuous DRASK Alerts"), m_page);
    enable->setObjectName(q(box));
    auto* caption = new QLabel(QStringLiteral("Continuous DRASK Alerts"), m_page);
    caption->setObjectName(q(label));
    // The caption and the list start disabled; only the check box is usable at first.
    caption->setEnabled(false);
    auto* alerts = new CheckList(m_page);
    alerts->setObjectName(q(list));
    alerts->setToolTip(QStringLiteral("Toggle Continuous DRASK Alerts"));
    // The items are copied into a new vector of std::string for setItems.
    const auto& items = app::ContinuousAlertList::get().items();
    alerts->setItems(std::vector<std::string>(items.begin(), items.end()));
    alerts->setEnabled(false);
    // The box, caption and list take rows row to row+2, and the list spans all five columns.
    m_layout->addWidget(enable, row, 0, 1, 2);
    m_layout->addWidget(caption, row + 1, 0, 1, 2);
    m_layout->addWidget(alerts, row + 2, 0, 1, 5);
    const std::string boxName(box);
    // clicked carries the new checked state, which is recorded as a User change before the handler
    // runs.
    QObject::connect(enable, &QCheckBox::clicked, m_page,
                     [this, boxName, boxHandler = std::move(boxHandler)](bool checked) {
                         m_core.windowState().setChecked(boxName, checked,
                                                         app::ChangeOrigin::User);
                         run(boxHandler);
                     });
    const std::string listName(list);
    alerts->setOnClickCheck([this, alerts, listName, itemHandler = std::move(itemHandler)](int item) {
        // A negative index names no item, so it is ignored.
        if (item < 0)
            return;
        const auto index = static_cast<std::size_t>(item);
        // The checked state is read back from the list, so the value recorded is the item's state
        // after the click.
        m_core.windowState().setItemChecked(listName, index, alerts->isChecked(item),
                                            app::ChangeOrigin::User);
        // The inner lambda captures by reference; this holds because run calls it before this
        // callback returns.
        run([&] { itemHandler(index); });
    });
}
