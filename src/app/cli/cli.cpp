/*
 * Keeps the table of kestrova-cli's commands and sends one command line to the entry it names. Run
 * looks only at the first argument. With none it prints the general help to standard error as bad
 * usage. A help word prints the general help to standard output. A command name hands the
 * remaining arguments to that entry's run function, unless they ask for help, in which case
 * CommandHelp builds the page from the entry's usage, details and example. The table is built
 * once, and both the help listing and the dispatch walk it in the same order. FrameProgress
 * reports a long job's frame count on standard error, with a rhythm set by whether that stream is
 * a terminal.
 */
#include "cli.h"

#include "avi_info_command.h"
#include "build_avi_command.h"
#include "devices_command.h"
#include "effect_command.h"
#include "export_dv_command.h"
#include "extract_command.h"
#include "light_commands.h"
#include "publish_command.h"
#include "record_command.h"
#include "scan_command.h"
#include "run_command.h"
#include "series_command.h"
#include "still_command.h"
#include "webshare_command.h"
#include "what_codec_command.h"

#include <cstdio>

#include <unistd.h>

namespace kestrova::cli {

namespace {

// Writes the text as UTF-8 bytes straight to the stream and adds no line end of its own, so every
// text passed here carries its own newlines.
void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Builds the general help: two usage lines, then one line per command in table order. The field
// width -9 pads the name on the right to nine columns, so "devices" comes out as "devices" plus
// two spaces, then the separating space and the usage. A longer name such as "what-codec" (10
// characters) is not cut; it only pushes its usage one column further.
QString helpText() {
    QString text = QStringLiteral("Usage: kestrova-cli COMMAND [options]\n"
                                  "       kestrova-cli --version | --help\n\nCommands:\n");
    // Each line is built by two chained arg calls: the first fills %1 with the padded name and the
    // second fills %2 with the usage.
    for (const Command& command : Commands()) {
        text += QStringLiteral("  %1 %2\n").arg(QString::fromLatin1(command.name), -9).arg(QString::fromLatin1(command.usage));
    }
    // The closing note states the statuses that ExitUsage and ExitFailed stand for, so the two
    // must agree.
    text += QStringLiteral("\nkestrova-cli COMMAND --help tells more of a command, with an example.\n"
                           "Errors go to standard error; the exit status is 1 for bad usage and 2 when the work fails.\n");
    return text;
}

}  // namespace

// Answers a reference to one table that lives until the program ends, so callers may keep it. Its
// order is the help's order and the order in which Run compares names.
const std::vector<Command>& Commands() {
    // A function-local static is built on the first call, once and safely even across threads, so
    // RecordUsage() and BuildAviUsage() are called only then. Each entry gives its name, usage,
    // run function, details and example, in the order of Command's fields.
    static const std::vector<Command> commands = {
        {"devices", "", RunDevices,
         "Lists the sources: the capture-window drivers (vfw), the devices (wdm) with Test Pattern last,\n"
         "then the sound inputs (audio) with Test Tone last; one tab-separated line each: kind, number, name.",
         "kestrova-cli devices"},
        {"still", "--source S --out FILE [--quality N] [--insert FILE.iif] [--size WxH]", RunStill,
         "Takes one picture from a source.\n"
         "  --source S        testpattern, wdm:N or vfw:N (see devices), http:URL for an IP camera\n"
         "  --out FILE        the picture; its extension chooses the format (bmp, jpg, png, tif, gif, ...)\n"
         "  --quality N       JPEG quality 1..100\n"
         "  --insert FILE.iif stamps the image insertion file's texts and pictures on the picture\n"
         "  --size WxH        the size asked of the device",
         "kestrova-cli still --source testpattern --out still.jpg --quality 90"},
        {"effect", "NAME IN.bmp OUT.bmp  (flip mirror greyscale negative soften sharpen diffuse emboss lighting solarize)",
         RunEffectCommand, "Applies one of the image editor's effects to a bitmap and writes the result as a bitmap.",
         "kestrova-cli effect emboss in.bmp out.bmp"},
        {"record", RecordUsage(), RunRecordCommand,
         "Records a movie (AVI) until Ctrl+C or for the given length; prints the frames the file holds.\n"
         "  --fps R           frames a second, 1..120 (default 30)\n"
         "  --seconds N       the movie's length\n"
         "  --size WxH        the size asked of the device\n"
         "  --audio           with sound: the first sound input, or Test Tone where none exists\n"
         "  --codec NAME      the video compressor",
         "kestrova-cli record --source testpattern --out movie.avi --seconds 10 --audio"},
        {"series",
         "--source S --type 0..4 --out FILE [--trigger timer|motion] [--interval S] [--count N] [--seconds N] [--fps N]\n"
         "            [--mask TEXT] [--insert FILE.iif] [--after SECONDS | --at \"YYYY-MM-DD HH:MM:SS\"]\n"
         "            [--ftp ftp://user@host:port/dir [--ftp-ca FILE]]",
         RunSeriesCommand,
         "Takes a time-lapse series until --count images or Ctrl+C; one line per image: its number and file.\n"
         "  --type N          0 frames of one movie, 1 numbered BMP, 2 numbered JPEG, 3 one refreshed BMP,\n"
         "                    4 one refreshed JPEG (5, the clipboard, is the window's only)\n"
         "  --out FILE        the movie, or the name the numbers go into (door.jpg: door000001.jpg ...)\n"
         "  --trigger T       timer (an image every --interval seconds, default 1) or motion (an image\n"
         "                    whenever the motion detector sees the picture change)\n"
         "  --count N         ends the series after N images; --seconds N after N seconds\n"
         "  --fps N           the movie's frame rate when it is played, 1..30 (default 11)\n"
         "  --mask TEXT       the image counter: 0000010 numbers with seven digits from 0000011 on\n"
         "  --insert FILE.iif stamps the image insertion file's texts on every image\n"
         "  --after SECONDS   starts after a countdown; --at starts at that date and time\n"
         "  --ftp URL         sends every image file to an FTP server as it is written, one after another\n"
         "                    (ftp://user@host:port/dir, or ftps://... for TLS); the password comes from\n"
         "                    the address or from KESTROVA_FTP_PASSWORD. A line sent=NAME follows each one.\n"
         "                    An image that cannot be sent waits in the upload queue and goes with the\n"
         "                    next series (or the window); the command then ends with status 2\n"
         "  --ftp-ca FILE     ftps: the certificates the server's is checked against (default: the system's)",
         "kestrova-cli series --source testpattern --type 2 --out shots/door.jpg --interval 10 --count 360"},
        {"run", "FILE.vcp [--seconds N] [--source S]  (the capture a parameters file describes)", RunParametersCommand,
         "Performs the capture a capture parameters file describes, as the window would: a movie (for its\n"
         "length, or until Ctrl+C without a limit), a still, a series by timer or motion, or the web share;\n"
         "it prints what record, still, series and webshare print.\n"
         "  --seconds N       ends the movie, series or web share after N seconds\n"
         "  --source S        the source instead of the file's device (a stream or camera address is not\n"
         "                    kept in the file)",
         "kestrova-cli run door.vcp --seconds 60"},
        {"webshare", "--source S [--port N] [--quality N] [--seconds N]  (the live page until Ctrl+C or N seconds)", RunWebShare,
         "Serves the web page with the live picture, as the web share mode does; the address goes to\n"
         "standard error. Port 0 takes any free port.",
         "kestrova-cli webshare --source testpattern --port 8080"},
        {"publish", "--source S --url rtmp://HOST/APP/KEY|srt://HOST:PORT [--audio] [--seconds N]  (to a streaming server)",
         RunPublishCommand,
         "Sends the live picture to a streaming server that viewers watch through, until Ctrl+C or N seconds:\n"
         "H.264 (a key frame every 2 s) in FLV over RTMP, or in MPEG-TS over SRT. A server that cannot be\n"
         "reached or goes away is tried again after 1, 2, 4 ... 30 s, saying so on standard error; the\n"
         "exit status is 2 when the server was never reached. Prints what was sent at the end.\n"
         "  --url URL         rtmp://HOST[:PORT]/APP/KEY, or srt://HOST:PORT[?streamid=...] (SRT as caller)\n"
         "  --audio           with sound as AAC: the first sound input, or Test Tone where none exists\n"
         "  --seconds N       ends after N seconds",
         "kestrova-cli publish --source testpattern --url rtmp://127.0.0.1/live/door --audio"},
        {"build-avi", BuildAviUsage(), RunBuildAviCommand,
         "Builds a movie from bitmaps of one size and depth, in the order given, through the recorder's\n"
         "compressors.\n"
         "  --out FILE.avi    the movie, written whole or not at all\n"
         "  --fps N           frames a second\n"
         "  --codec NAME      the video compressor",
         "kestrova-cli build-avi --out built.avi --fps 10 frame*.bmp"},
        {"extract", "--in FILE.avi --out NAME.bmp|NAME.jpg [--quality N]  (every frame as NAME_Frame_000000.bmp ...)",
         RunExtractCommand,
         "Writes every frame of a movie as numbered pictures beside NAME, BMP or JPEG by its extension.\n"
         "  --quality N       JPEG quality 1..100",
         "kestrova-cli extract --in movie.avi --out shots/frame.jpg --quality 90"},
        {"avi-info", "FILE.avi [--info KEY=TEXT]...  (KEY: copyright artist subject product source comments; without --info\n"
                     "            it prints the texts)",
         RunAviInfoCommand,
         "Prints a movie's information texts, or appends a list of them with --info; a file that is not a\n"
         "whole AVI is left as it was.",
         "kestrova-cli avi-info movie.avi --info artist=Me --info copyright=2026"},
        {"export-dv", "--in FILE.avi --out FILE.dv  (PAL or NTSC by the movie's frame rate)", RunExportDvCommand,
         "Writes a movie as a DV stream file with progress on standard error.",
         "kestrova-cli export-dv --in movie.avi --out movie.dv"},
        {"what-codec", "FILE.avi  (the four-character code of its video and the codec's name)", RunWhatCodecCommand,
         "Names the codec a movie's video needs, from the shipped codec.vc.", "kestrova-cli what-codec movie.avi"},
        {"scan", "--list | --out FILE [--device NAME] [--quality N] [--option NAME=VALUE]...  (a scanner's picture)",
         RunScanCommand,
         "Scans one picture through SANE; --option sets a scanner setting by SANE's name.\n"
         "  --list            prints the scanners SANE finds: name, vendor, model and type\n"
         "  --out FILE        the picture; its extension chooses the format\n"
         "  --device NAME     the scanner (default: the first one listed)\n"
         "  --quality N       JPEG quality 1..100",
         "kestrova-cli scan --out page.jpg --option resolution=150"},
    };
    // The same vector on every call; it is never rebuilt or changed.
    return commands;
}

// The name is converted to local 8-bit once here, so show prints it without converting each time.
// Whether standard error is a terminal is checked once and holds for the object's life. Only the
// verb's pointer is kept, so the verb text must outlive the object, as a string literal does.
FrameProgress::FrameProgress(const char* verb, const QString& name)
    : verb_(verb), name_(name.toLocal8Bit()), terminal_(::isatty(STDERR_FILENO)) {}

// Prints only when done is a multiple of the step (10 on a terminal, 100 otherwise) or equals
// count, so the last frame always shows. For example, with 250 frames into a pipe, lines appear at
// 100, 200 and 250, and also at 0 if show is called with 0. On a terminal the leading carriage
// return and the missing newline make each print overwrite the one before.
void FrameProgress::show(long long done, long long count) {
    if (done % (terminal_ ? 10 : 100) != 0 && done != count) return;
    std::fprintf(stderr, "%s%s %s: %lld of %lld frames%s", terminal_ ? "\r" : "", verb_, name_.constData(), done, count,
                 terminal_ ? "" : "\n");
}

// Only the terminal form leaves its line unended, so only there is a newline owed. On a terminal
// it is written even if show never printed.
void FrameProgress::finish() {
    if (terminal_) std::fputc('\n', stderr);
}

// Always starts with the usage line. Details and example are added only when they are not empty,
// each after a blank line. For what-codec this gives the usage line, a blank line, the one-line
// description, a blank line, then "Example:" and the indented command. The two-string arg overload
// fills %1 and %2 in one pass, so a "%" inside the usage is not substituted again.
QString CommandHelp(const Command& command) {
    QString text = QStringLiteral("Usage: kestrova-cli %1 %2\n").arg(QString::fromLatin1(command.name), QString::fromLatin1(command.usage));
    // An empty details text, the field's default, is detected by its first character.
    if (*command.details != '\0') text += u'\n' + QString::fromLatin1(command.details) + u'\n';
    if (*command.example != '\0') text += QStringLiteral("\nExample:\n  %1\n").arg(QString::fromLatin1(command.example));
    return text;
}

// Matches the exact argument "--insert" anywhere in the list. It is asked before any application
// object exists, because the answer decides between a core and a GUI application.
bool NeedsPainting(const QStringList& arguments) { return arguments.contains(QStringLiteral("--insert")); }

// The list excludes the program name. An empty list means no command, which is bad usage, so the
// help goes to standard error rather than standard output.
int Run(const QStringList& arguments) {
    if (arguments.isEmpty()) {
        print(stderr, helpText());
        return ExitUsage;
    }
    // --version never gets here: the program answers it before it loads this module.
    const QString& first = arguments.front();
    // The help words count only as the first argument, so "kestrova-cli help devices" prints the
    // general help, not the devices help.
    if (first == QStringLiteral("--help") || first == QStringLiteral("-h") || first == QStringLiteral("help")) {
        print(stdout, helpText());
        return ExitOk;
    }
    // Names are compared exactly, case included, and the first entry in table order that matches
    // wins.
    for (const Command& command : Commands()) {
        if (first != QLatin1String(command.name)) continue;
        // AsksForHelp searches every remaining argument, so "still --out a.jpg -h" prints the
        // still help and takes no picture.
        if (AsksForHelp(arguments.mid(1))) {
            print(stdout, CommandHelp(command));
            return ExitOk;
        }
        // The command receives only the arguments after its name, and whatever it returns becomes
        // the program's exit status.
        return command.run(arguments.mid(1));
    }
    // No entry matched, so this is bad usage: the message names the word and points to the general
    // help.
    print(stderr, QStringLiteral("kestrova-cli: unknown command \"%1\" (see kestrova-cli --help)\n").arg(first));
    return ExitUsage;
}

}  // namespace kestrova::cli
