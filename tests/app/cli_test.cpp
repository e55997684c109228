/*
 * Runs the command-line program through test::RunCli, bash and ldd to check its outward behaviour.
 * That covers help, version and usage errors with their exit codes, the devices listing format,
 * the bash completion script, and which shared libraries the executables pull in when they start.
 * The help checks loop over cli::Commands(), so any command added there must have its own usage
 * text and example. The last two tests need the source, build and program paths that the build
 * passes in as macros.
 */
#include "app/cli/cli.h"

#include "cli_runner.h"
#include "kestrova_test.h"

#include <QMap>
#include <QProcess>

using namespace kestrova;

TEST(CommandLine, VersionHelpAndBadUsage) {
    const test::CliOutcome version = test::RunCli({"--version"});
    EXPECT_EQ(version.status, cli::ExitOk);
    EXPECT_EQ(version.out, QStringLiteral("Video Kestrova 2009 Version 9.04 Build 935\n"));

    const test::CliOutcome help = test::RunCli({"--help"});
    EXPECT_EQ(help.status, cli::ExitOk);
    EXPECT_TRUE(help.out.startsWith("Usage: kestrova-cli COMMAND")) << help.out.toStdString();
    for (const cli::Command& command : cli::Commands()) {
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(command.name))) << command.name;
    }

    for (const cli::Command& command : cli::Commands()) {
        const QString name = QString::fromLatin1(command.name);
        // Each command's own help must start with its usage line and contain an Example block
        // whose first line is a full invocation of that command.
        const test::CliOutcome own = test::RunCli({name, "--help"});
        EXPECT_EQ(own.status, cli::ExitOk) << command.name;
        EXPECT_TRUE(own.out.startsWith("Usage: kestrova-cli " + name)) << own.out.toStdString();
        EXPECT_TRUE(own.out.contains("\nExample:\n  kestrova-cli " + name)) << own.out.toStdString();
    }
    // The output is compared exactly with CommandHelp for the fourth entry of Commands(), so
    // reordering that list changes what this check expects.
    EXPECT_EQ(test::RunCli({"record", "--source", "testpattern", "-h"}).out, cli::CommandHelp(cli::Commands()[3]))
        << "help wins over the other options";

    const test::CliOutcome unknown = test::RunCli({"frobnicate"});
    EXPECT_EQ(unknown.status, cli::ExitUsage);
    // An unknown command writes nothing to standard output and exactly one newline-terminated line
    // to standard error.
    EXPECT_TRUE(unknown.out.isEmpty());
    EXPECT_EQ(unknown.err.count('\n'), 1);

    // Running with no arguments counts as bad usage, not as a request for help.
    EXPECT_EQ(test::RunCli({}).status, cli::ExitUsage);
}

TEST(CommandLine, DevicesListsDriversVideoThenAudioWithTheBuiltInSourcesLast) {
    const test::CliOutcome listed = test::RunCli({"devices"});
    ASSERT_EQ(listed.status, cli::ExitOk) << listed.err.toStdString();
    // Each line is kind, tab, index, tab, name. Empty pieces, such as the one after the final
    // newline, are skipped.
    const QStringList lines = listed.out.split('\n', Qt::SkipEmptyParts);
    QMap<QString, QStringList> kinds;
    QStringList order;
    for (const QString& line : lines) {
        const QStringList columns = line.split('\t');
        ASSERT_EQ(columns.size(), 3) << line.toStdString();
        EXPECT_TRUE(columns[0] == "vfw" || columns[0] == "wdm" || columns[0] == "audio") << line.toStdString();
        QStringList& list = kinds[columns[0]];
        // Compares the index column with the number of names already gathered for that kind, so
        // any gap, repeat or reordering fails.
        EXPECT_EQ(columns[1].toInt(), list.size()) << "indexes count from 0 within a kind";
        list << columns[2];
        // A kind is recorded in order only when first seen, so this order check tests first
        // appearances only.
        if (!order.contains(columns[0])) order << columns[0];
    }
    EXPECT_EQ(order, (QStringList{"vfw", "wdm", "audio"}));
    // The vfw and wdm name lists must agree name for name and in the same order.
    EXPECT_EQ(kinds["vfw"], kinds["wdm"]) << "the drivers are the video devices";
    ASSERT_FALSE(kinds["wdm"].isEmpty());
    EXPECT_EQ(kinds["wdm"].back(), QStringLiteral("Test Pattern"));
    ASSERT_FALSE(kinds["audio"].isEmpty());
    EXPECT_EQ(kinds["audio"].back(), QStringLiteral("Test Tone"));

    EXPECT_EQ(test::RunCli({"devices", "--bogus"}).status, cli::ExitUsage);
}

// The installed bash completion asks the program itself for its commands, options and sources.
TEST(CommandLine, BashCompletesCommandsOptionsAndSources) {
    // Sources the completion script in a new bash and sets COMP_WORDS and COMP_CWORD as bash does
    // with the cursor on the last word. It then calls _kestrova_cli and prints COMPREPLY one entry
    // per line. Example: {program, "re"} gives COMP_CWORD=1.
    const auto complete = [](const QStringList& words) {
        QProcess bash;
        const QString line = words.join(u' ');
        bash.start(QStringLiteral("bash"),
                   {"-c", QStringLiteral("source '%1'; COMP_WORDS=(%2); COMP_CWORD=%3; _kestrova_cli; printf '%s\\n' \"${COMPREPLY[@]}\"")
                              .arg(QStringLiteral(KESTROVA_SOURCE_DIR "/desktop/kestrova-cli.bash"), line)
                              .arg(words.size() - 1)});
        bash.waitForFinished(30000);
        return QString::fromLocal8Bit(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    };
    const QString program = QStringLiteral(KESTROVA_CLI_PATH);
    // The two quote characters become an empty word inside COMP_WORDS=(...), which stands for the
    // cursor on a blank second word.
    const QStringList commands = complete({program, "''"});
    for (const cli::Command& command : cli::Commands()) EXPECT_TRUE(commands.contains(QString::fromLatin1(command.name))) << command.name;
    EXPECT_EQ(complete({program, "re"}), QStringList{"record"});
    const QStringList options = complete({program, "record", "--"});
    for (const char* option : {"--source", "--out", "--fps", "--seconds", "--audio", "--codec", "--help"}) {
        EXPECT_TRUE(options.contains(QString::fromLatin1(option))) << option;
    }
    EXPECT_TRUE(complete({program, "still", "--source", "t"}).contains("testpattern"));
}

// The programs start without the libraries they load on demand: a direct call into one of them would
// bring it back into every start unnoticed.
TEST(CommandLine, ProgramsStartWithoutTheLibrariesTheyLoadOnDemand) {
    // ldd lists only the libraries the loader maps at startup, so a library opened later at run
    // time never shows up here.
    const auto loaded = [](const QString& program) {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {program});
        EXPECT_TRUE(ldd.waitForFinished(30000)) << program.toStdString();
        return QString::fromLocal8Bit(ldd.readAllStandardOutput());
    };
    // The output is searched for these as substrings, so each prefix matches whatever version
    // suffix the file name carries.
    const QStringList onDemand{"libavdevice", "libMagick", "libsane", "libSDL2"};
    const QString module = QStringLiteral(KESTROVA_BUILD_DIR "/lib/kestrova/kestrova-cli-commands.so");
    // The GUI program and the commands module must both link libavcodec directly, yet none of the
    // libraries loaded on demand.
    for (const QString& program : {QStringLiteral(KESTROVA_GUI_PATH), module}) {
        const QString libraries = loaded(program);
        EXPECT_TRUE(libraries.contains("libavcodec")) << program.toStdString();
        for (const QString& library : onDemand) EXPECT_FALSE(libraries.contains(library)) << program.toStdString() << " " << library.toStdString();
    }
    // --version and the effects: Qt Core and no more.
    const QString light = loaded(QStringLiteral(KESTROVA_CLI_PATH));
    EXPECT_TRUE(light.contains("libQt6Core"));
    for (const char* library : {"libQt6Gui", "libavcodec", "libavformat", "libcurl", "libturbojpeg"}) {
        EXPECT_FALSE(light.contains(QLatin1String(library))) << library;
    }
}
