// Tests run with a real QApplication on the offscreen platform: windows are real widgets, no display.

#include "core/startup.h"
#include "platform/media/engine_threads.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The tests expect the program's English texts and plain number forms, whatever the machine's
    // language; the translation tests load their catalogue themselves.
    qunsetenv("LANGUAGE");
    qputenv("LC_ALL", "C.UTF-8");
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    kestrova::PrepareApplication();
    return kestrova::media::EndOfProgram(RUN_ALL_TESTS());
}
