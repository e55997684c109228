/*
 * Turns capture parameters files into CaptureParameters and back. Writing builds the text line by
 * line in a Lines object, and the Write helpers add one block per mode; reading wraps the text in
 * a Reader, whose typed getters call ReadParameter with a default, and the Read helpers fill only
 * the fields of the file's mode. ReadCaptureParametersFile checks the bytes before anything is
 * parsed, and WriteCaptureParametersFile hands the formatted text to an atomic write. A Reader
 * points at the caller's text, so it is only used inside the call that owns that text.
 */
#include "capture_parameters.h"

#include "core/number_forms.h"
#include "core/settings.h"
#include "core/text_files.h"
#include "version.h"

#include <QFile>
#include <QStringList>

namespace kestrova {

namespace {

// A comment line of "; " followed by 93 dashes, 95 characters in all.
const QString Rule = QStringLiteral("; ") + QString(93, u'-');
// Index i names the same field in CaptureParameters::info, so this order and the struct's order
// must stay the same.
const std::array<const char*, 6> InfoKeys = {"Copyright", "Artist", "Subject", "Product", "Source", "Comments"};
// Index i names the same entry in CaptureParameters::wdm; the file holds them in this order.
const std::array<const char*, 6> WdmKeys = {"WDMVIDEOCODEC", "WDMAUDIOCODEC", "WDMINPUT", "WDMAUDIOINPUT", "WDMAUDIODEVICE", "WDMVIDEODEVICE"};
// The only rates a file can select; ReadMovie turns any other value, such as 48000, into the first
// one, 8000.
constexpr std::array<int, 4> AudioRates = {8000, 11025, 22050, 44100};

QString YesNo(bool yes) { return yes ? QStringLiteral("Yes") : QStringLiteral("No"); }

// The lines of one file, written in order.
class Lines {
public:
    void comment(const QString& text) { lines_ << QStringLiteral("; ") + text; }
    void rule() { lines_ << Rule; }
    void blank() { lines_ << QStringLiteral(";"); }
    // A new section: ";", its title and the rule under it.
    void section(const QString& title) {
        blank();
        comment(title);
        rule();
    }
    // No spaces around "=": ReadParameter matches the text before "=" whole, so "Port =21" would
    // not be found as "Port".
    void key(const char* name, const QString& value) { lines_ << QString::fromLatin1(name) + u'=' + value; }
    void number(const char* name, double value) { key(name, SignColumn(value)); }
    // CR LF between lines and after the last one.
    QString text() const { return lines_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

private:
    QStringList lines_;
};

// Reads keys of one file with their defaults.
class Reader {
public:
    explicit Reader(const QString& text) : text_(text) {}
    QString text(const char* key, const char* fallback) const {
        return ReadParameter(text_, QString::fromLatin1(key), QString::fromLatin1(fallback));
    }
    QString upper(const char* key, const char* fallback) const { return text(key, fallback).toUpper(); }
    // Any case of "yes" counts; every other value, including an empty one, reads as false.
    bool yes(const char* key, const char* fallback) const { return upper(key, fallback) == QLatin1String("YES"); }
    int whole(const char* key, const char* fallback) const { return ValInt(text(key, fallback)); }
    double number(const char* key, const char* fallback) const { return Val(text(key, fallback)); }

private:
    // A reference, not a copy: the text must outlive the Reader.
    const QString& text_;
};

void WriteInfo(Lines& lines, const CaptureParameters& p) {
    lines.section(QStringLiteral("AVI Other Information"));
    lines.key("AVI Info", YesNo(p.aviInfo));
    for (size_t i = 0; i < InfoKeys.size(); ++i) lines.key(InfoKeys[i], p.info[i]);
}

void ReadInfo(const Reader& read, CaptureParameters& p) {
    p.aviInfo = read.yes("AVI Info", "Yes");
    for (size_t i = 0; i < InfoKeys.size(); ++i) p.info[i] = read.text(InfoKeys[i], "");
}

void WriteInsertion(Lines& lines, const CaptureParameters& p) {
    lines.key("InsertIIF", YesNo(p.insertIif));
    // With insertion off, no file line is written; ReadInsertion then leaves the field at its
    // default.
    if (p.insertIif) lines.key("InsertIIFFile", p.insertIifFile);
}

void ReadInsertion(const Reader& read, CaptureParameters& p) {
    p.insertIif = read.yes("InsertIIF", "Yes");
    if (p.insertIif) p.insertIifFile = read.text("InsertIIFFile", "");
}

void WriteMovie(Lines& lines, const CaptureParameters& p, bool deviceFile) {
    lines.section(QStringLiteral("Audio Settings"));
    lines.key("Audio", YesNo(p.audio));
    lines.number("Audio Channels", p.audioChannels);
    lines.number("Audio Bits", p.audioBits);
    // An unset rate writes no line, which reads back as 8000, since ReadMovie always sets a rate.
    if (p.audioRate) lines.key("Audio Rate", QString::number(*p.audioRate));
    WriteInfo(lines, p);
    lines.section(QStringLiteral("Movie Options"));
    lines.number("Frame Rate", p.frameRate);
    lines.key("Limit", YesNo(p.limit));
    lines.number("Duration(Seconds)", p.durationSeconds);
    if (p.showTcr) lines.key("ShowTCR", QStringLiteral("Yes"));
    if (!deviceFile) {
        // A missing block is written with the defaults, so every file that is not a device file
        // has this block.
        const AdvancedCaptureSettings a = p.advanced.value_or(AdvancedCaptureSettings{});
        lines.section(QStringLiteral("Advanced Settings"));
        lines.key("Capture Operation", a.backgroundTask ? QStringLiteral("Background Task") : QStringLiteral("Exclusive Task"));
        lines.number("Video Buffers", a.videoBuffers);
        lines.number("Audio Buffers", a.audioBuffers);
        lines.key("DOS Buffers", YesNo(a.dosBuffers));
        // The file states whether the cache is on, and the struct whether it is off; ReadMovie
        // inverts it back.
        lines.key("Write Cache", YesNo(!a.disableWriteCache));
        lines.number("Max Index Size", double(a.maxIndexSize));
        lines.number("Chunk Granularity", a.chunkGranularity);
        lines.number("Drop Error", a.dropErrorPercent);
    }
    for (size_t i = 0; i < WdmKeys.size(); ++i) lines.number(WdmKeys[i], p.wdm[i]);
}

void ReadMovie(const Reader& read, CaptureParameters& p, bool deviceFile) {
    p.audio = read.yes("Audio", "Yes");
    // Only 1 stays 1, and any other number becomes 2. Likewise only 8 bits stays 8, and anything
    // else becomes 16.
    p.audioChannels = read.whole("Audio Channels", "1") == 1 ? 1 : 2;
    p.audioBits = read.whole("Audio Bits", "8") == 8 ? 8 : 16;
    const int rate = read.whole("Audio Rate", "8000");
    p.audioRate = std::find(AudioRates.begin(), AudioRates.end(), rate) != AudioRates.end() ? rate : AudioRates[0];
    ReadInfo(read, p);
    // Unlike yes(), this match is case-sensitive, so "yes" reads as false.
    p.showTcr = read.text("ShowTCR", "No") == QLatin1String("Yes");
    p.frameRate = read.number("Frame Rate", "12");
    p.durationSeconds = read.whole("Duration(Seconds)", "30");
    p.limit = read.yes("Limit", "Yes");
    // A device file keeps advanced unset, and WriteMovie also leaves the block out for it.
    if (deviceFile) return;
    AdvancedCaptureSettings a;
    a.backgroundTask = read.upper("Capture Operation", "Background Task") == QLatin1String("BACKGROUND TASK");
    a.videoBuffers = read.whole("Video Buffers", "0");
    a.audioBuffers = read.whole("Audio Buffers", "0");
    // Any value but "No", in any case, turns the DOS buffers on.
    a.dosBuffers = read.upper("DOS Buffers", "No") != QLatin1String("NO");
    a.disableWriteCache = read.upper("Write Cache", "Yes") == QLatin1String("NO");
    a.maxIndexSize = read.whole("Max Index Size", "324000");
    a.chunkGranularity = read.whole("Chunk Granularity", "0");
    a.dropErrorPercent = read.whole("Drop Error", "10");
    p.advanced = a;
}

void WriteMultiple(Lines& lines, const CaptureParameters& p) {
    lines.number("Multiple Image Type", p.multipleImageType);
    lines.number("AVI Rate", p.aviRate);
    lines.comment(QStringLiteral("Trigger Type"));
    lines.rule();
    // No trigger line for an empty trigger, which ReadMultiple reads back as "Manual".
    if (!p.trigger.isEmpty()) {
        lines.key("Trigger", p.trigger);
        // The interval is written, and read, only for the timer trigger.
        if (p.trigger == QLatin1String("Timer")) lines.number("Interval", p.intervalSeconds);
    }
    WriteInfo(lines, p);
    lines.section(QStringLiteral("Internet Settings"));
    lines.key("Send to FTP Server", YesNo(p.sendToFtp));
    lines.key("URL", p.ftpServer);
    lines.number("Port", p.ftpPort);
    lines.key("Username", p.ftpUsername);
    lines.key("Password", p.ftpPassword);
    lines.key("Directory", p.ftpDirectory);
    lines.section(QStringLiteral("Image Effects "));
    WriteInsertion(lines, p);
}

void ReadMultiple(const Reader& read, CaptureParameters& p) {
    p.multipleImageType = read.whole("Multiple Image Type", "0");
    p.aviRate = read.whole("AVI Rate", "10");
    ReadInsertion(read, p);
    const QString trigger = read.upper("Trigger", "Manual");
    p.trigger = QStringLiteral("Manual");
    // Matched in any case and stored in the spelling shown here, so "motion" becomes "Motion". Any
    // other name falls back to "Manual".
    for (const char* name : {"Timer", "Motion", "Joystick"}) {
        if (trigger == QString::fromLatin1(name).toUpper()) p.trigger = QString::fromLatin1(name);
    }
    if (p.trigger == QLatin1String("Timer")) p.intervalSeconds = read.whole("Interval", "10");
    ReadInfo(read, p);
    p.sendToFtp = read.yes("Send to FTP Server", "Yes");
    p.ftpServer = read.text("URL", "");
    p.ftpPort = read.whole("Port", "21");
    p.ftpUsername = read.text("Username", "");
    p.ftpPassword = read.text("Password", "");
    p.ftpDirectory = read.text("Directory", "");
}

}  // namespace

// The text is split at "\n" only; the trim then removes a "\r" left by CR LF endings.
QString ReadParameter(const QString& text, const QString& key, const QString& fallback) {
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        // In a quoted line, the text after the opening quote runs up to the next quote, and the
        // closing quote is dropped as well. For example, "Port=2121" (with its quotes) is read as
        // Port=2121.
        if (line.startsWith(u'"')) {
            line = line.mid(1);
            if (const qsizetype close = line.indexOf(u'"'); close >= 0) line = line.left(close);
        }
        // Tested after the quotes are removed, so a quoted line that begins with ";" is a comment
        // too.
        if (line.startsWith(u';')) continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) continue;
        // The first matching line wins. The key is compared without trimming, and the value is
        // kept exactly as it stands after the "=".
        if (line.left(equals).compare(key, Qt::CaseInsensitive) == 0) return line.mid(equals + 1).toString();
    }
    return fallback;
}

QString ModeKey(CaptureParameters::Mode mode) {
    switch (mode) {
    case CaptureParameters::Mode::Movie: return QStringLiteral("movie");
    case CaptureParameters::Mode::Image: return QStringLiteral("image");
    case CaptureParameters::Mode::Multiple: return QStringLiteral("multiple");
    case CaptureParameters::Mode::WebShare: return QStringLiteral("webshare");
    case CaptureParameters::Mode::AviBuilder: return QStringLiteral("avibuilder");
    case CaptureParameters::Mode::Other: break;
    }
    // Other has no key and yields an empty string.
    return {};
}

CaptureParameters::Mode ModeOfKey(const QString& key) {
    // Other is not tried, so an empty key, or any unknown key, falls through to Other.
    for (auto mode : {CaptureParameters::Mode::Movie, CaptureParameters::Mode::Image, CaptureParameters::Mode::Multiple,
                      CaptureParameters::Mode::WebShare, CaptureParameters::Mode::AviBuilder}) {
        if (ModeKey(mode) == key) return mode;
    }
    return CaptureParameters::Mode::Other;
}

CaptureParameters ParseCaptureParameters(const QString& text, bool deviceFile) {
    const Reader read(text);
    CaptureParameters p;
    // No line can hold a line break: it tells a missing key from an empty value.
    const QString missing = QStringLiteral("\n");
    // No default for the name: a file without the line keeps the program's own.
    if (const QString name = ReadParameter(text, QStringLiteral("Filename"), missing); name != missing) p.fileName = name;
    // Every key has a default, so a file missing most lines still gives a complete struct.
    p.deviceIndex = read.whole("Device Index", "0");
    p.deviceDescription = read.text("Device Description", "");
    p.previewRate = read.whole("Preview Rate", "15");
    for (size_t i = 0; i < WdmKeys.size(); ++i) p.wdm[i] = read.whole(WdmKeys[i], "0");
    p.overlay = read.upper("View Mode", "Overlay") == QLatin1String("OVERLAY");
    p.autostartHours = read.whole("Hours", "0");
    p.autostartMinutes = read.whole("Minutes", "0");
    p.autostartSeconds = read.whole("Seconds", "10");
    // A file without a "Capture" line still parses as Movie, because that is the default below;
    // captureLine is what tells the two cases apart.
    p.captureLine = ReadParameter(text, QStringLiteral("Capture"), missing) != missing;
    const QString capture = read.upper("Capture", "Movie");
    // Any value that is not one of these names gives Other, which reads no mode settings.
    p.mode = capture == QLatin1String("MOVIE")            ? CaptureParameters::Mode::Movie
             : capture == QLatin1String("SINGLE IMAGE")   ? CaptureParameters::Mode::Image
             : capture == QLatin1String("MULTIPLE IMAGE") ? CaptureParameters::Mode::Multiple
             : capture == QLatin1String("WEB SHARE")      ? CaptureParameters::Mode::WebShare
             : capture == QLatin1String("AVI BUILDER")    ? CaptureParameters::Mode::AviBuilder
                                                          : CaptureParameters::Mode::Other;
    // Only the file's own mode is read; the fields of the other modes keep their struct defaults.
    if (p.mode == CaptureParameters::Mode::Movie) ReadMovie(read, p, deviceFile);
    if (p.mode == CaptureParameters::Mode::Image) ReadInsertion(read, p);
    if (p.mode == CaptureParameters::Mode::Multiple) ReadMultiple(read, p);
    return p;
}

QString FormatCaptureParameters(const CaptureParameters& p, bool deviceFile, const QDateTime& created) {
    Lines lines;
    lines.comment(QStringLiteral("Video Capture Parameters File"));
    lines.comment(QStringLiteral("%1 Version %2.%3  Build:%4")
                      .arg(SettingsAppTitle(), SignColumn(double(build::VersionMajor)), FormatMask(build::VersionMinor, QStringLiteral("#00")),
                           FormatMask(build::VersionRevision, QStringLiteral("#0000"))));
    lines.rule();
    lines.comment(QStringLiteral("Created ") + created.toString(QStringLiteral("MM-dd-yyyy  HH:mm:ss")));
    lines.rule();
    lines.comment(QStringLiteral("Written by Video Kestrova; free to copy and edit."));
    lines.rule();
    lines.section(QStringLiteral("Video Capture Device"));
    lines.number("Device Index", p.deviceIndex);
    lines.key("Device Description", p.deviceDescription);
    lines.key("View Mode", p.overlay ? QStringLiteral("Overlay") : QStringLiteral("Preview"));
    lines.number("Preview Rate", p.previewRate);
    lines.section(QStringLiteral("Autostart"));
    lines.number("Hours", p.autostartHours);
    lines.number("Minutes", p.autostartMinutes);
    lines.number("Seconds", p.autostartSeconds);
    lines.section(QStringLiteral("Filename"));
    // The line is always written. For an unset name its value is empty, so it reads back as an
    // empty name rather than as unset.
    lines.key("Filename", p.fileName.value_or(QString()));
    lines.section(QStringLiteral("Capture Type"));
    switch (p.mode) {
    case CaptureParameters::Mode::Movie:
        lines.key("Capture", QStringLiteral("Movie"));
        WriteMovie(lines, p, deviceFile);
        break;
    case CaptureParameters::Mode::Image:
        lines.key("Capture", QStringLiteral("Single Image"));
        lines.section(QStringLiteral("Image Options"));
        WriteInsertion(lines, p);
        break;
    case CaptureParameters::Mode::Multiple:
        lines.key("Capture", QStringLiteral("Multiple Image"));
        WriteMultiple(lines, p);
        break;
    // Named, so that the file loads into its own mode (a reader that does not know the name leaves
    // the mode as it is).
    case CaptureParameters::Mode::WebShare: lines.key("Capture", QStringLiteral("Web Share")); break;
    case CaptureParameters::Mode::AviBuilder: lines.key("Capture", QStringLiteral("AVI Builder")); break;
    // Other writes no "Capture" line, which ParseCaptureParameters reads back as Movie with
    // captureLine false.
    case CaptureParameters::Mode::Other: break;
    }
    return lines.text();
}

ParametersFile ReadCaptureParametersFile(const QString& path, bool deviceFile) {
    ParametersFile file;
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        file.problem = input.errorString();
        return file;
    }
    // A first check on the reported size avoids reading a large file at all.
    if (input.size() > MaxParametersFileSize) {
        file.problem = QStringLiteral("it is larger than a parameters file can be");
        return file;
    }
    // The read stops one byte past the limit, so even a file that grew after the size check is
    // caught by the next test.
    const QByteArray bytes = input.read(MaxParametersFileSize + 1);
    if (bytes.size() > MaxParametersFileSize) {
        file.problem = QStringLiteral("it is larger than a parameters file can be");
        return file;
    }
    // A NUL byte is taken as a binary file and refused before any decoding.
    if (bytes.contains('\0')) {
        file.problem = QStringLiteral("it is not a text file");
        return file;
    }
    const QString text = DecodeText(bytes);
    bool anyKey = false;
    // At least one line must hold "=" and not be a ";" comment; unlike ReadParameter, quotes are
    // not removed here first.
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (!line.startsWith(u';') && line.contains(u'=')) {
            anyKey = true;
            break;
        }
    }
    if (!anyKey) {
        file.problem = QStringLiteral("it holds no parameters");
        return file;
    }
    file.parameters = ParseCaptureParameters(text, deviceFile);
    return file;
}

QString WriteCaptureParametersFile(const QString& path, const CaptureParameters& parameters, bool deviceFile,
                                   const QDateTime& created) {
    // Only a multiple-image file with a non-empty FTP password writes its password line, so only
    // such files are restricted to their owner.
    const bool password = parameters.mode == CaptureParameters::Mode::Multiple && !parameters.ftpPassword.isEmpty();
    QString why;
    if (!WriteFileAtomically(path, FormatCaptureParameters(parameters, deviceFile, created).toUtf8(), password, &why)) return why;
    return {};
}

}  // namespace kestrova
