#pragma once
// Capture parameters files (".vcp", "vcsr.vc2", "vcsr.vc3"): the whole capture set-up as comment
// lines and Key=Value lines. The text is parsed into CaptureParameters and formatted from it; the
// main window fills the struct from its controls and applies a loaded one through the operations a
// user's clicks call, and kestrova-cli runs the capture it describes.

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace kestrova {

// The capture-window settings of the "Advanced Settings" block (left out of "vcsr.vc3").
struct AdvancedCaptureSettings {
    bool backgroundTask = true;  // CaptureYield 1
    int videoBuffers = 0;
    int audioBuffers = 0;
    bool dosBuffers = false;
    bool disableWriteCache = false;
    long maxIndexSize = 324000;
    int chunkGranularity = 0;
    int dropErrorPercent = 10;
    bool operator==(const AdvancedCaptureSettings&) const = default;
};

struct CaptureParameters {
    // The web share and the AVI builder have no settings in the file, only their "Capture" line.
    enum class Mode { Other, Movie, Image, Multiple, WebShare, AviBuilder };

    // The device and its picture.
    int deviceIndex = 0;
    QString deviceDescription;
    bool overlay = true;
    int previewRate = 15;
    std::array<int, 6> wdm{};  // video and audio codec, input, audio input, audio device, video device
    // The scheduled start's countdown.
    int autostartHours = 0;
    int autostartMinutes = 0;
    int autostartSeconds = 10;
    std::optional<QString> fileName;  // unset: no "Filename" line
    Mode mode = Mode::Movie;
    bool captureLine = true;  // the file names its mode (a file of another mode has no "Capture" line)

    // Movie mode.
    bool audio = true;
    int audioChannels = 1;
    int audioBits = 8;
    std::optional<int> audioRate = 8000;  // unset: no rate selected
    double frameRate = 12;
    bool limit = true;
    int durationSeconds = 30;
    bool showTcr = false;
    std::optional<AdvancedCaptureSettings> advanced;  // unset: not in the file

    // Movie and multiple-image modes.
    bool aviInfo = true;
    std::array<QString, 6> info;  // Copyright, Artist, Subject, Product, Source, Comments

    // Single and multiple-image modes.
    bool insertIif = true;
    QString insertIifFile;

    // Multiple-image mode.
    int multipleImageType = 0;
    int aviRate = 10;
    QString trigger = QStringLiteral("Manual");  // "Manual", "Timer", "Motion", "Joystick"; empty: none chosen
    int intervalSeconds = 10;
    bool sendToFtp = true;
    QString ftpServer;
    int ftpPort = 21;
    QString ftpUsername;
    QString ftpPassword;
    QString ftpDirectory;

    bool operator==(const CaptureParameters&) const = default;
};

// What a file held: its parameters, or why it is not a parameters file (then nothing is applied).
struct ParametersFile {
    CaptureParameters parameters;
    QString problem;
};

// Files larger than this are not parameters files.
inline constexpr qint64 MaxParametersFileSize = 1 << 20;

// The value of the first line whose key is `key` (case ignored), or `fallback`. A value runs to the
// end of its line; a line in double quotes loses them.
QString ReadParameter(const QString& text, const QString& key, const QString& fallback);

// Every key read with its default, as the loader does; `deviceFile` ("vcsr.vc3") leaves the
// advanced settings unread.
CaptureParameters ParseCaptureParameters(const QString& text, bool deviceFile);

// The file's lines, CR LF ended; `deviceFile` leaves the advanced settings out.
QString FormatCaptureParameters(const CaptureParameters& parameters, bool deviceFile, const QDateTime& created);

// Reads a file: UTF-8, or Windows-1252 for older files. A missing or unreadable file, one over
// MaxParametersFileSize, or one with NUL bytes or no Key=Value line is not a parameters file.
ParametersFile ReadCaptureParametersFile(const QString& path, bool deviceFile);

// Writes the file whole (written beside it and renamed); one that holds an FTP password is readable
// by its owner only. Empty on success, else why it could not be written.
QString WriteCaptureParametersFile(const QString& path, const CaptureParameters& parameters, bool deviceFile,
                                   const QDateTime& created = QDateTime::currentDateTime());

// The mode key ("movie", "image", "multiple", "webshare", "avibuilder") of a file's mode; empty for
// Other.
QString ModeKey(CaptureParameters::Mode mode);
// The other way round: Other for a key that is none of them.
CaptureParameters::Mode ModeOfKey(const QString& key);

}  // namespace kestrova
