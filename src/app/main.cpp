// kestrova starts on Qt Widgets alone: its splash window is on screen at once, and the rest of the
// program (FFmpeg, the main window and all it holds) is loaded from the module beside it while the
// splash is showing.

#include "program_module.h"

#include "core/startup.h"
#include "core/translate.h"
#include "platform/quit_signals.h"
#include "ui/splash_window.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

using Begin = void (*)(QDialog* splash, const QString* commandLine);
using Finish = int (*)(int status);

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    kestrova::PrepareApplication();
    kestrova::InstallQtTranslations();
    const QString commandLine = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    // Until the program is loaded a close request simply ends it: nothing is open yet.
    kestrova::InstallQuitSignalHandler([] { QCoreApplication::exit(0); });
    kestrova::SplashWindow splash(kestrova::ProgramVersionText());
    Finish finish = nullptr;
    // Loaded once the splash has been painted, from the event loop.
    QObject::connect(&splash, &kestrova::SplashWindow::painted, &splash, [&] {
        QTimer::singleShot(0, &splash, [&] {
            QByteArray error;
            const auto begin = reinterpret_cast<Begin>(kestrova::ProgramModuleFunction("kestrova-window.so", "kestrova_window_begin", error));
            finish = reinterpret_cast<Finish>(kestrova::ProgramModuleFunction("kestrova-window.so", "kestrova_window_finish", error));
            if (begin == nullptr || finish == nullptr) {
                finish = nullptr;
                std::fprintf(stderr, "kestrova: the program is incomplete: %s\n", error.constData());
                QCoreApplication::exit(2);
                return;
            }
            begin(&splash, &commandLine);
        });
    }, Qt::SingleShotConnection);
    splash.show();
    const int status = QCoreApplication::exec();
    return finish != nullptr ? finish(status) : status;
}
