// Save Info Tree and Print Info window of the main window's logic.

#include "App/InfoTreeFile.h"
#include "App/MainWindowCore.h"
#include "Platform/Clock.h"

// Offers a default Info Tree file name, built from the log folder and the local time, in a save
// dialog and writes the tree's text to the chosen path. It also prints the Information Tree
// window, but only while that window is shown and after the user confirms.
std::string MainWindowCore::makeInfoTreeFileName() const
{
    return InfoTreeFile::defaultName(m_logFolder, platform::localTime());
}

void MainWindowCore::actionSaveInfoTree()
{
    const std::string defaultName = makeInfoTreeFileName();
    const std::optional<std::string> chosen = m_dialogs.saveInfoTreeFile(defaultName);
    // A cancelled dialog returns here without writing anything.
    if (!chosen)
        return;
    std::string reason;
    // On failure, reason holds the detail that is appended to the error box text.
    if (!InfoTreeFile::write(*chosen, InfoTreeFile::text(m_info), reason))
        m_dialogs.messageBox("Cannot create file \"" + *chosen + "\". " + reason, "VESK",
                             MessageIcon::Error);
}

void MainWindowCore::actionPrintInfo()
{
    if (!m_info.isWindowShown() || !m_dialogs.confirm("Print Information Tree window?"))
        return;
    m_info.printWindow();
}
