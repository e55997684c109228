#include "start.h"

#include "core/global_state.h"
#include "core/startup.h"
#include "mainwindow/master.h"
#include "platform/media/engine_threads.h"
#include "platform/quit_signals.h"
#include "ui/splash_window.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QTimer>

namespace kestrova {

namespace {

void closeBySystem() {
    if (Master* master = RunningMaster()) {
        master->closeBySystem();
    } else {  // still on the splash window
        Vars.ShuttingDown = true;
        QCoreApplication::exit(0);
    }
}

}  // namespace

Master* Main(const StartOptions& options) {
    SetStartDefaults();
    WriteStartSettings();
    if (options.splash != nullptr) {
        // Shown by the program before the rest of it was loaded; it closes itself on its own timer.
        if (options.splash->isVisible()) options.splash->exec();
    } else {
        SplashWindow splash(Vars.VersionText, options.splashMilliseconds);
        splash.exec();
    }
    if (Vars.ShuttingDown) return nullptr;  // the system asked to close during the splash
    ReadStartPreferences();
    auto* master = new Master;
    master->setAttribute(Qt::WA_DeleteOnClose);
    master->show();
    master->Load(options.commandLine);
    return master;
}

namespace {
// What BeginProgram leaves for FinishProgram.
struct Running {
    StartOptions options;
    QMetaObject::Connection session;
    QPointer<Master> master;
};
Running& running() {
    static Running state;
    return state;
}
}  // namespace

void BeginProgram(const StartOptions& options) {
    Running& state = running();
    state.options = options;
    InstallQuitSignalHandler(closeBySystem);
    // The end of the desktop session is the system's close too.
    state.session =
        QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, qGuiApp, [](QSessionManager&) { closeBySystem(); });
    QTimer::singleShot(0, qGuiApp, [] {
        running().master = Main(running().options);
        if (!running().master) QCoreApplication::exit(0);
    });
}

int FinishProgram(int status) {
    Running& state = running();
    QObject::disconnect(state.session);
    delete state.master;
    return media::EndOfProgram(status);
}

int RunProgram(const StartOptions& options) {
    BeginProgram(options);
    return FinishProgram(QCoreApplication::exec());
}

}  // namespace kestrova
