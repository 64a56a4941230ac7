#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

#include <QBoxLayout>

#include "App/PanelRequestSupport.h"
#include "App/WindowState.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QWidget;

// The controls of the command tabs, made with the object names, captions and hints the window's
// logic knows them by; each handler runs after the window state holds the user's change. The
// main window mirrors the window state to them once they are made.
namespace tabs {

// Side-by-side columns filling the page, left to right; the last takes the spare width.
template <std::size_t N>
std::array<QVBoxLayout*, N> pageColumns(QWidget* page)
{
    auto* row = new QHBoxLayout(page);
    std::array<QVBoxLayout*, N> columns{};
    for (std::size_t i = 0; i < N; ++i) {
        columns[i] = new QVBoxLayout;
        row->addLayout(columns[i], i + 1 == N ? 1 : 0);
    }
    return columns;
}

QPushButton* button(QWidget* parent, QLayout* layout, std::string_view name, const char* caption,
                    const char* hint, std::function<void()> onClick);
QCheckBox* checkBox(QWidget* parent, QLayout* layout, std::string_view name, const char* caption,
                    std::function<void()> onClick);
// A drop-down list; onChange runs when the user chose an item.
QComboBox* comboBox(QWidget* parent, QLayout* layout, std::string_view name, const char* label,
                    const char* hint, std::function<void()> onChange);
QListWidget* checkList(QWidget* parent, QLayout* layout, std::string_view name, const char* hint);
QLabel* label(QWidget* parent, QLayout* layout, std::string_view name, const char* caption);
QGroupBox* group(QWidget* parent, QLayout* layout, std::string_view name, const char* caption);
// A read-only edit showing the seconds of its up-down (1 to 200) and the "Ena&ble Message
// Timeout" box; onChange runs when the user moved the up-down, onEnable when the box was
// clicked.
void timeoutControls(QWidget* parent, QLayout* layout, app::WindowState& state,
                     const panels::TimeoutControls& controls, const char* label,
                     std::function<void()> onChange, std::function<void()> onEnable);

}  // namespace tabs
