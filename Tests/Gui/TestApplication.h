#pragma once

#include <QApplication>

// One application object for the whole test program, whichever suite needs it first.
QApplication& testApplication();
