#pragma once

#include <functional>

#include <gtest/gtest.h>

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

}  // namespace dialogtest
