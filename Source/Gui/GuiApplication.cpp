#include "Gui/GuiApplication.h"

#include <QApplication>

GuiApplication::GuiApplication(int& argc, char** argv)
    : m_application(std::make_unique<QApplication>(argc, argv))
{
}

GuiApplication::~GuiApplication() = default;

void GuiApplication::processEvents()
{
    QApplication::processEvents();
}
