#include "Gui/TMainForm.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaObject>
#include <QPainter>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "App/ModeRecords.h"
#include "Comms/CommsStatistics.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Gui/GuiDialogs.h"
#include "Gui/LogView.h"
// GuiDialogs hands out its forms by reference, so their classes must be complete here.
#include "Gui/TAboutForm.h"
#include "Gui/TAlertForm.h"
#include "Gui/TFormInput.h"
#include "Gui/TFormLccMode.h"
#include "Gui/TFormMsgDlg.h"
#include "Gui/TFormSelectManufacture.h"
#include "Gui/TFormStatistics.h"
#include "Gui/TFormStlBaudRateSet.h"
#include "Gui/TFormTestStats.h"
#include "Gui/TInfoForm.h"
#include "Gui/TOptionsForm.h"
#include "Gui/TProtocolOptionForm.h"
#include "Gui/TSplashDialog.h"
#include "Logger/LogDisplayer.h"
#include "Platform/Clock.h"

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The system's texts break lines with "\r\n" or "\r"; Qt wants "\n".
QString boxText(const std::string& text)
{
    QString result = q(text);
    result.replace("\r\n", "\n");
    result.replace('\r', '\n');
    return result;
}

constexpr const char* kLedOff = "background-color: black; border-radius: 6px;";
constexpr const char* kLedArmed = "background-color: #004000; border-radius: 6px;";
constexpr const char* kLedLit = "background-color: #00ff00; border-radius: 6px;";

}  // namespace

// The screen side of the logic's ports, or the test's dialogs where a test gives them.
class TMainForm::Ports final : public Dialogs, public Splash {
public:
    Ports(TMainForm& form, Dialogs* testDialogs) : m_form(form), m_testDialogs(testDialogs) {}

    std::optional<std::uint8_t> selectTransponder(const LCC& configuration,
                                                  OperatingMode mode) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->selectTransponder(configuration, mode);
        QStringList items;
        std::vector<std::uint8_t> addresses;
        for (std::uint8_t address : configuration.getTransponderAddresses()) {
            const Transponder* transponder = configuration.getTransponder(address);
            if (transponder == nullptr)
                continue;
            items << q(transponder->getName());
            addresses.push_back(address);
        }
        if (items.isEmpty())
            return std::nullopt;
        bool ok = false;
        const QString chosen = QInputDialog::getItem(&m_form, "VESK - Select Transponder",
                                                     "Transponder:", items, 0, false, &ok);
        if (!ok)
            return std::nullopt;
        return addresses[static_cast<std::size_t>(items.indexOf(chosen))];
    }

    std::optional<std::int32_t> selectProtocol(OperatingMode mode) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->selectProtocol(mode);
        return m_form.m_guiDialogs->chooseProtocol(static_cast<int>(mode));
    }

    void messageBox(const std::string& text, const std::string& title,
                    MessageIcon icon) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->messageBox(text, title, icon);
        QMessageBox box(&m_form);
        box.setWindowTitle(q(title));
        box.setText(boxText(text));
        switch (icon) {
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Warning:
        case MessageIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::None:
            break;
        }
        box.exec();
    }

    void warningDialog(const std::string& title, const std::string& text) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->warningDialog(title, text);
        m_form.m_guiDialogs->showMessage(true, title, text);
    }

    bool confirm(const std::string& text) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->confirm(text);
        return QMessageBox::question(&m_form, "Confirm", boxText(text),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }

    std::optional<std::string> openFile(FileDialogKind kind,
                                        const std::string& initialFolder) override
    {
        if (m_testDialogs != nullptr)
            return m_testDialogs->openFile(kind, initialFolder);
        QString title;
        QString filter;
        switch (kind) {
        case FileDialogKind::Configuration:
            title = "Open VESK Configuration File";
            filter = "VESK configuration files (*.mot *.ip *.mcf *.m1t *.m2t);;All files (*)";
            break;
        case FileDialogKind::Simulation:
            title = "Open VESK Simulation File";
            filter = "VESK Simulation files (*.msf);;All files (*)";
            break;
        case FileDialogKind::Script:
            title = "Open VESK Script File";
            filter = "VESK script files (*.scr);;All files (*)";
            break;
        }
        const QString name = QFileDialog::getOpenFileName(&m_form, title, q(initialFolder), filter);
        if (name.isEmpty())
            return std::nullopt;
        return name.toStdString();
    }

    void setVersionText(const std::string& text) override
    {
        if (m_testDialogs == nullptr)
            m_form.m_guiDialogs->setVersionText(text);
    }
    void advance(const std::string& text, int targetPercent, int msPerStep) override
    {
        if (m_testDialogs == nullptr)
            m_form.m_guiDialogs->advance(text, targetPercent,
                                         static_cast<std::uint32_t>(msPerStep));
    }
    void close() override
    {
        if (m_testDialogs == nullptr)
            m_form.m_guiDialogs->closeSplash();
    }

private:
    TMainForm& m_form;
    Dialogs* m_testDialogs;
};

TMainForm::TMainForm(MainWindowCore::Options options, platform::UiEventQueue& queue,
                     Dialogs* dialogs, QWidget* parent)
    : QMainWindow(parent),
      m_queue(queue),
      m_ports(std::make_unique<Ports>(*this, dialogs)),
      m_displayer(std::make_unique<LogDisplayer>())
{
    setObjectName("MainForm");
    setWindowTitle("VESK");
    options.logDisplayer = m_displayer.get();
    options.uiQueue = &queue;
    m_infoForm = new TInfoForm(this);
    m_core = std::make_unique<MainWindowCore>(options, *m_ports, *m_infoForm, *m_ports);
    m_guiDialogs = std::make_unique<GuiDialogs>(this, m_core->settings(),
                                                m_core->services().alerts,
                                                m_core->services().statistics,
                                                options.executablePath.string());

    buildMenus();
    buildTabs();
    buildStatusBar();
    bindInfoForm();

    m_statTimer = new QTimer(this);
    m_statTimer->setObjectName("StatTimer");
    m_statTimer->setInterval(100);
    connect(m_statTimer, &QTimer::timeout, this, [this] { flashLeds(); });

    m_queue.setGuiThread();
    m_queue.setHandler([this](const platform::UiMessage& message) {
        return m_core->handleWindowMessage(message);
    });
    QPointer<TMainForm> self(this);
    m_queue.setWakeUp([self] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    self->m_queue.drain();
            },
            Qt::QueuedConnection);
    });
    m_core->setInterfaceObserver([this] { mirrorState(); });
    m_core->setRestoreHandler([this] {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    });
    resize(1000, 720);
}

TMainForm::~TMainForm()
{
    m_queue.setWakeUp({});
    m_queue.setHandler({});
    m_core->setInterfaceObserver({});
    m_core->setRestoreHandler({});
    // The event pane watches the display model, which goes with the members below.
    delete takeCentralWidget();
    m_logView = nullptr;
    m_guiDialogs.reset();
    m_core.reset();
}

bool TMainForm::startUp()
{
    m_guiDialogs->showSplash();
    const bool ok = m_core->startUp();
    rebuildReopenMenu();
    mirrorState();
    return ok;
}

QAction* TMainForm::makeAction(const char* objectName, const QString& caption, QMenu* menu)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(objectName);
    if (menu != nullptr)
        menu->addAction(action);
    m_actions[objectName] = action;
    return action;
}

QAction* TMainForm::action(const std::string& objectName) const
{
    const auto found = m_actions.find(objectName);
    return found == m_actions.end() ? nullptr : found->second;
}

QLabel* TMainForm::statusPanel(int index) const
{
    return index >= 0 && index < 6 ? m_panels[index] : nullptr;
}

void TMainForm::buildMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("m_pMenuFile");
    QAction* open = makeAction("m_pActionOpenTransponder", "&Open Configuration...", file);
    open->setShortcut(QKeySequence("Ctrl+O"));
    connect(open, &QAction::triggered, this, [this] { m_core->actionOpenConfiguration(); });
    QAction* closeConfiguration =
        makeAction("m_pActionCloseTransponder", "&Close Configuration", file);
    connect(closeConfiguration, &QAction::triggered, this,
            [this] { m_core->actionCloseConfiguration(); });
    m_reopenMenu = file->addMenu("&Reopen");
    m_reopenMenu->setObjectName("m_pMenuReopen");
    file->addSeparator();
    QAction* exit = makeAction("m_pActionExit", "E&xit", file);
    exit->setShortcut(QKeySequence("Ctrl+X"));
    connect(exit, &QAction::triggered, this, [this] { QMainWindow::close(); });

    QMenu* mode = menuBar()->addMenu("&Mode");
    mode->setObjectName("m_pMenuMode");
    QToolBar* modeBar = addToolBar("Mode");
    modeBar->setObjectName("m_pToolBarMode");
    m_modeGroup = new QActionGroup(this);
    struct ModeAction {
        const char* name;
        const char* caption;
        void (MainWindowCore::*handler)();
    };
    const ModeAction modes[] = {
        {"m_pActionModeOff", "&None", &MainWindowCore::actionModeOff},
        {"m_pActionModeTpr", "&Transponder-Outstation", &MainWindowCore::actionModeTpr},
        {"m_pActionModeLcc", "&LCC-Transponder", &MainWindowCore::actionModeLcc},
        {"m_pActionModeOutstation", "&Outstation-Transponder", nullptr},
        {"m_pActionModeTprSim", "T&ransponder-LCC", nullptr},
        {"m_pActionModeLccSim", "L&cc-Instation", nullptr},
        {"m_pActionModeMonitor", "&Monitor Mode", nullptr},
        {"m_pActionModeOal", "O&AL", &MainWindowCore::actionModeOal},
        {"m_pActionModeIns", "&Instation-Outstation", nullptr},
    };
    for (const ModeAction& m : modes) {
        QAction* action = makeAction(m.name, m.caption, mode);
        action->setCheckable(true);
        modeBar->addAction(action);
        if (m.handler == nullptr) {
            action->setEnabled(false);  // their entries come with their panels
            continue;
        }
        m_modeGroup->addAction(action);
        const auto handler = m.handler;
        connect(action, &QAction::triggered, this, [this, handler] {
            (m_core.get()->*handler)();
            mirrorState();
        });
    }
    action("m_pActionModeOff")->setText("&OFF");
    action("m_pActionModeMonitor")->setShortcut(QKeySequence("Ctrl+M"));

    QMenu* link = menuBar()->addMenu("&Link");
    link->setObjectName("m_pMenuLink");
    auto* rates = new QActionGroup(this);
    const std::pair<const char*, int> linkRates[] = {
        {"m_pActionLink2400Baud", 2400}, {"m_pActionLink4800Baud", 4800},
        {"m_pActionLink9600Baud", 9600}};
    for (const auto& [name, rate] : linkRates) {
        QAction* action = makeAction(name, QString("&%1 Baud").arg(rate), link);
        action->setCheckable(true);
        rates->addAction(action);
        action->setShortcut(QKeySequence(QString("Ctrl+%1").arg(rate / 1000)));
        const int chosen = rate;
        connect(action, &QAction::triggered, this, [this, chosen] {
            m_core->changeLinkRate(chosen);
            mirrorState();
        });
    }

    QMenu* view = menuBar()->addMenu("&View");
    view->setObjectName("m_pMenuView");
    QAction* zero = makeAction("m_pActionZeroStats", "&Zero Frame Counters", view);
    connect(zero, &QAction::triggered, this, [this] { m_core->actionZeroStats(); });

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("m_pMenuHelp");
    QAction* about = makeAction("m_pActionHelpAbout", "&About", help);
    about->setShortcut(QKeySequence("Ctrl+F1"));
    connect(about, &QAction::triggered, this, [this] { m_guiDialogs->showAbout(); });
}

void TMainForm::buildTabs()
{
    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_tabs = new QTabWidget(splitter);
    m_tabs->setObjectName("m_pPageControl");
    const std::pair<const char*, const char*> pages[] = {
        {"m_pTabSheetTpr", "Transponder-Outstation"},
        {"m_pTabSheetLcc", "LCC-Transponder"},
        {"m_pTabSheetIns", "Instation-LCC"},
        {"m_pTabSheetInstOs", "Instation-Outstation"},
        {"m_pTabSheetOsSim", "Outstation Simulation"},
        {"m_pTabSheetIPOsSim", "IP Outstation Simulation"},
        {"m_pTabSheetTprSim", "Transponder Simulation"},
        {"m_pTabSheetLccSim", "LCC Simulation"},
        {"m_pTabSheetEt", "Engineers Terminal"},
    };
    for (const auto& [name, caption] : pages) {
        auto* page = new QWidget(m_tabs);
        page->setObjectName(name);
        m_tabs->addTab(page, caption);
    }
    m_logView = new LogView(*m_displayer, splitter);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    setCentralWidget(splitter);
}

void TMainForm::buildStatusBar()
{
    for (int i = 0; i < 6; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QString("m_pStatusPanel%1").arg(i));
        statusBar()->addWidget(m_panels[i], i == 0 ? 2 : 1);
    }
    m_rxLed = new QLabel(this);
    m_rxLed->setObjectName("m_piLedRoundRx");
    m_txLed = new QLabel(this);
    m_txLed->setObjectName("m_piLedRoundTx");
    for (QLabel* led : {m_rxLed, m_txLed}) {
        led->setFixedSize(12, 12);
        led->setStyleSheet(kLedOff);
        statusBar()->addPermanentWidget(led);
    }
}

void TMainForm::rebuildReopenMenu()
{
    m_reopenMenu->clear();
    int index = 0;
    for (const std::string& name : m_core->recentFiles()) {
        QAction* item = m_reopenMenu->addAction(QString("&%1 %2").arg(index).arg(q(name)));
        item->setObjectName(QString("m_pMenuReopenSub%1").arg(index));
        connect(item, &QAction::triggered, this, [this, name] {
            m_core->reopen(name);
            rebuildReopenMenu();
            mirrorState();
        });
        ++index;
    }
    m_reopenMenu->setEnabled(index > 0);
}

void TMainForm::mirrorState()
{
    const OperatingMode mode = m_core->getMode();
    const bool loaded = m_core->isConfigurationLoaded();
    const std::pair<const char*, OperatingMode> checks[] = {
        {"m_pActionModeOff", OperatingMode::Off},
        {"m_pActionModeTpr", OperatingMode::TransponderOutstation},
        {"m_pActionModeLcc", OperatingMode::LccTransponder},
        {"m_pActionModeOal", OperatingMode::Oal},
    };
    for (const auto& [name, m] : checks)
        action(name)->setChecked(mode == m);
    for (const char* name : {"m_pActionModeTpr", "m_pActionModeLcc", "m_pActionModeOal"})
        action(name)->setEnabled(loaded);
    action("m_pActionCloseTransponder")->setEnabled(loaded);
    action("m_pActionViewData")->setEnabled(loaded);
    const int rate = m_core->getLinkRate();
    action("m_pActionLink2400Baud")->setChecked(rate == 2400);
    action("m_pActionLink4800Baud")->setChecked(rate == 4800);
    action("m_pActionLink9600Baud")->setChecked(rate == 9600);

    m_panels[0]->setText(q(modeRecord(mode).detail));
    m_panels[5]->setText(q(m_core->getStatusPanel5()));
    if (mode == OperatingMode::TransponderOutstation || mode == OperatingMode::Oal)
        m_tabs->setCurrentIndex(0);
    else if (mode == OperatingMode::LccTransponder)
        m_tabs->setCurrentIndex(1);

    const bool armed = m_core->areActivityLedsArmed();
    m_rxLed->setStyleSheet(armed ? kLedArmed : kLedOff);
    m_txLed->setStyleSheet(armed ? kLedArmed : kLedOff);
    if (m_core->isStatTimerOn() && !m_statTimer->isActive())
        m_statTimer->start();
    else if (!m_core->isStatTimerOn())
        m_statTimer->stop();
    rebuildReopenMenu();
}

void TMainForm::flashLeds()
{
    const bool armed = m_core->areActivityLedsArmed();
    const char* idle = armed ? kLedArmed : kLedOff;
    m_rxLed->setStyleSheet(m_core->takeRxFlashes() > 0 ? kLedLit : idle);
    m_txLed->setStyleSheet(m_core->takeTxFlashes() > 0 ? kLedLit : idle);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!m_closeConfirmed && !m_core->formCloseQuery()) {
        event->ignore();
        return;
    }
    m_closeConfirmed = true;
    if (!m_closing) {
        m_closing = true;
        m_statTimer->stop();
        m_core->formClose();
    }
    event->accept();
}

void TMainForm::bindInfoForm()
{
    QMenu* file = findChild<QMenu*>("m_pMenuFile");
    QAction* exit = action("m_pActionExit");
    QAction* save = makeAction("m_pActionSaveInfo", "Save Info Tree...", nullptr);
    QAction* print = makeAction("m_pActionPrintInfo", "&Print Info window", nullptr);
    print->setShortcut(QKeySequence("Ctrl+P"));
    file->insertAction(exit, save);
    file->insertAction(exit, print);
    file->insertSeparator(exit);
    connect(save, &QAction::triggered, this, [this] { actionSaveInfoTree(); });
    connect(print, &QAction::triggered, this, [this] { actionPrintInfo(); });

    QMenu* view = findChild<QMenu*>("m_pMenuView");
    QAction* viewData = makeAction("m_pActionViewData", "View &Information", view);
    viewData->setShortcut(QKeySequence("Ctrl+I"));
    viewData->setCheckable(true);
    connect(viewData, &QAction::triggered, this, [this] { actionViewData(); });
    QToolBar* bar = addToolBar("View");
    bar->setObjectName("m_pToolBarView");
    m_pToolButtonViewData = new QToolButton(bar);
    m_pToolButtonViewData->setObjectName("m_pToolButtonViewData");
    // The button is the action's: it stays down while the window is shown.
    m_pToolButtonViewData->setDefaultAction(viewData);
    bar->addWidget(m_pToolButtonViewData);

    auto followButton = [this] {
        const bool down = action("m_pActionViewData")->isChecked();
        action("m_pActionPrintInfo")->setEnabled(down);
        action("m_pActionSaveInfo")->setEnabled(down);
    };
    followButton();
    // Closing the window by its frame or by Escape releases the button.
    m_infoForm->setCloseHandler([this, followButton] {
        action("m_pActionViewData")->setChecked(false);
        followButton();
    });
    connect(viewData, &QAction::toggled, this, followButton);
    // The program hides the window too (a configuration closed): the button goes up with it.
    m_infoForm->setVisibilityHandler(
        [this](bool shown) { action("m_pActionViewData")->setChecked(shown); });
    m_infoForm->setLinkCounters([this] {
        const CommsStatistics& statistics = m_core->services().statistics;
        TInfoForm::LinkCounters counters;
        counters.received = statistics.getRxCount();
        counters.transmitted = statistics.getTxCount();
        counters.noReplies = statistics.getArrayCount(CommsStatistics::Errors, 0);
        return counters;
    });
}

void TMainForm::actionViewData()
{
    QAction* viewData = action("m_pActionViewData");
    if (m_infoForm->isWindowShown()) {
        m_infoForm->hideWindow();
        viewData->setChecked(false);
        return;
    }
    m_infoForm->showWindow();
    m_infoForm->updateLinkStatistics();
    viewData->setChecked(true);
}

void TMainForm::actionSaveInfoTree()
{
    const platform::LocalTime now = platform::localTime();
    const QString name = QString::asprintf("INFO_%04d_%02d_%02d__%02d_%02d.MIF", now.year,
                                           now.month, now.day, now.hour, now.minute);
    QFileDialog dialog(this, "Save VESK Information Tree",
                       QDir(q(m_core->getLogFolder())).filePath(name),
                       "VESK info files (*.MIF);;All Files (*.*)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("log");
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    QFile out(chosen);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QMessageBox::warning(
            this, "VESK", QString("Cannot create the file %1: %2").arg(chosen, out.errorString()));
        return;
    }
    const std::string text = m_infoForm->treeText();
    if (out.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size()))
        QMessageBox::warning(
            this, "VESK", QString("Cannot write the file %1: %2").arg(chosen, out.errorString()));
}

void TMainForm::actionPrintInfo()
{
    if (!m_infoForm->isWindowShown() || !m_ports->confirm("Print Information Tree window?"))
        return;
    QPrinter printer;
    QPainter painter;
    if (!painter.begin(&printer)) {
        QMessageBox::warning(this, "VESK", "The information window cannot be printed: no printer.");
        return;
    }
    // The window as shown on screen, scaled to the page width.
    const QPixmap picture = m_infoForm->grab();
    const QRect page = painter.viewport();
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), picture);
    painter.end();
}
