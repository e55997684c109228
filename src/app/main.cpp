#include "start.h"

#include "core/startup.h"
#include "core/translate.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    kestrova::PrepareApplication();
    kestrova::InstallQtTranslations();
    return kestrova::RunProgram({.commandLine = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '))});
}
