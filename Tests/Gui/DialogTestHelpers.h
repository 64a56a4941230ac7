#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWidget>

// Finding controls by name and answering modal dialogs from inside their own event loop.
namespace dialogtest {

template <typename Object>
Object* named(QObject& form, const char* name)
{
    Object* object = form.findChild<Object*>(name);
    EXPECT_NE(object, nullptr) << name;
    return object;
}

// Runs the answer once the modal loop has started.
inline void answerModal(std::function<void()> answer)
{
    QTimer::singleShot(0, std::move(answer));
}

// Runs the action on whichever dialog is modal once its loop runs.
inline void onModal(std::function<void(QWidget&)> action)
{
    answerModal([action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        action(*modal);
    });
}

// Clicks the named button of whichever dialog is modal once its loop runs.
inline void clickLater(const char* button)
{
    onModal([button](QWidget& modal) { named<QAbstractButton>(modal, button)->click(); });
}

}  // namespace dialogtest
