// Capture parameters files: the lines written per mode, what each line reads back as (numbers in the
// sign-column form, yes and no, defaults), the device file, old and broken files.

#include "persistence/capture_parameters.h"

#include "kestrova_test.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <vector>

using namespace kestrova;

namespace {

// A fixed creation time, so that the header's Created line comes out the same on every run.
const QDateTime Created(QDate(2026, 12, 13), QTime(8, 5, 9));

// Sets every field to a value unlike the parse defaults, so a line that fails to round-trip shows
// in the text comparison. For example, frame rate is 29.97 where the default is 12, preview mode
// replaces the default overlay, and 3 seconds replaces the 10-second countdown.
CaptureParameters Sample(CaptureParameters::Mode mode) {
    CaptureParameters p;
    p.mode = mode;
    p.deviceIndex = 1;
    p.deviceDescription = QStringLiteral("Test Pattern");
    p.overlay = false;
    p.previewRate = 25;
    // The movie test expects element 0 on the WDMVIDEOCODEC line, element 2 on WDMVIDEODEVICE and
    // element 4 on WDMAUDIODEVICE.
    p.wdm = {2, 0, 1, 0, 3, 1};
    p.autostartHours = 1;
    p.autostartMinutes = 2;
    p.autostartSeconds = 3;
    p.fileName = QStringLiteral("/home/ann/Shots/door.avi");
    p.audio = false;
    p.audioChannels = 2;
    p.audioBits = 16;
    p.audioRate = 22050;
    p.frameRate = 29.97;
    p.limit = false;
    p.durationSeconds = 3723;
    p.showTcr = true;
    // In the movie file, 1000 appears as Max Index Size and the last value as Drop Error.
    p.advanced = AdvancedCaptureSettings{false, 4, 5, true, true, 1000, 16, 3};
    p.aviInfo = false;
    // The last entry holds a comma, which must come back whole.
    p.info = {QStringLiteral("(c) 2026 Ann"), QStringLiteral("Ann"), QStringLiteral("Door"), QString(), QStringLiteral("cam"),
              QStringLiteral("first, take")};
    p.insertIif = true;
    p.insertIifFile = QStringLiteral("/home/ann/stamp.iif");
    p.multipleImageType = 4;
    p.aviRate = 12;
    p.trigger = QStringLiteral("Timer");
    p.intervalSeconds = 3660;
    p.sendToFtp = false;
    p.ftpServer = QStringLiteral("ftp.example.org");
    p.ftpPort = 2121;
    p.ftpUsername = QStringLiteral("ann");
    p.ftpPassword = QStringLiteral("s3cret");
    p.ftpDirectory = QStringLiteral("/www/cam");
    return p;
}

// Splits on CRLF and drops empty parts, so the trailing line end leaves no empty last entry.
QStringList Lines(const QString& text) { return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }

// Fixture for the tests that read and write real files in the temp directory.
class ParametersFiles : public test::KestrovaTest {};

}  // namespace

TEST(CaptureParameters, EachModeSavesAndLoadsBackToTheSameLines) {
    for (auto mode : {CaptureParameters::Mode::Movie, CaptureParameters::Mode::Image, CaptureParameters::Mode::Multiple,
                      CaptureParameters::Mode::WebShare, CaptureParameters::Mode::AviBuilder, CaptureParameters::Mode::Other}) {
        for (bool deviceFile : {false, true}) {
            // Labels any failure with the mode and whether this was the device-file form.
            SCOPED_TRACE(ModeKey(mode).toStdString() + (deviceFile ? " device file" : ""));
            const QString text = FormatCaptureParameters(Sample(mode), deviceFile, Created);
            EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
            const CaptureParameters back = ParseCaptureParameters(text, deviceFile);
            if (mode == CaptureParameters::Mode::Other) {
                // No "Capture" line: the file loads as a movie with the movie's defaults.
                EXPECT_EQ(back.mode, CaptureParameters::Mode::Movie);
                EXPECT_FALSE(back.captureLine);
                EXPECT_EQ(back.frameRate, 12);
                EXPECT_EQ(back.fileName, Sample(mode).fileName);
                continue;
            }
            EXPECT_EQ(back.mode, mode);
            EXPECT_EQ(ModeOfKey(ModeKey(mode)), mode);
            // Formatting the parsed result must give the same text again, so parser and formatter
            // must agree on every line a mode writes.
            EXPECT_EQ(FormatCaptureParameters(back, deviceFile, Created), text);
        }
    }
}

TEST(CaptureParameters, TheLinesOfAMovieFile) {
    const QStringList lines = Lines(FormatCaptureParameters(Sample(CaptureParameters::Mode::Movie), false, Created));
    ASSERT_GT(lines.size(), 10);
    EXPECT_EQ(lines[0], "; Video Capture Parameters File");
    // The version line has a space or minus sign in the sign column, a number with two decimals,
    // two spaces, and a build number of at least four digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^; Video Kestrova 2009 Version [ -]\\d+\\.\\d\\d  Build:\\d{4,}$")).match(lines[1]).hasMatch())
        << lines[1].toStdString();
    // The separator is a semicolon, a space and 93 dashes.
    EXPECT_EQ(lines[2], "; " + QString(93, '-'));
    EXPECT_EQ(lines[3], "; Created 12-13-2026  08:05:09");
    // Most numbers are written with a space in the sign column, as in "Hours= 1". Audio Rate is
    // written without one, and text values have no space after the equals sign.
    for (const char* line : {"Device Index= 1", "Device Description=Test Pattern", "View Mode=Preview", "Preview Rate= 25",
                             "Hours= 1", "Minutes= 2", "Seconds= 3", "Filename=/home/ann/Shots/door.avi", "Capture=Movie",
                             "Audio=No", "Audio Channels= 2", "Audio Bits= 16", "Audio Rate=22050", "AVI Info=No",
                             "Comments=first, take", "Frame Rate= 29.97", "Limit=No", "Duration(Seconds)= 3723", "ShowTCR=Yes",
                             "Capture Operation=Exclusive Task", "DOS Buffers=Yes", "Write Cache=No", "Max Index Size= 1000",
                             "Drop Error= 3", "WDMVIDEOCODEC= 2", "WDMVIDEODEVICE= 1"}) {
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    }
    // Section order counts: audio settings come before the movie options.
    EXPECT_LT(lines.indexOf("; Audio Settings"), lines.indexOf("; Movie Options"));
    // The advanced lines, ending with Drop Error, come before the WDM device lines.
    EXPECT_LT(lines.indexOf("Drop Error= 3"), lines.indexOf("WDMVIDEOCODEC= 2"));

    // The device file leaves the advanced settings out but keeps the device's numbers.
    const QStringList device = Lines(FormatCaptureParameters(Sample(CaptureParameters::Mode::Movie), true, Created));
    EXPECT_FALSE(device.contains("; Advanced Settings"));
    EXPECT_FALSE(device.contains("Capture Operation=Exclusive Task"));
    EXPECT_TRUE(device.contains("WDMAUDIODEVICE= 3"));
    // Parsing the device file leaves advanced unset rather than filled with defaults.
    EXPECT_FALSE(ParseCaptureParameters(device.join("\r\n"), true).advanced.has_value());
}

TEST(CaptureParameters, TheLinesOfAMultipleImageFile) {
    CaptureParameters p = Sample(CaptureParameters::Mode::Multiple);
    QStringList lines = Lines(FormatCaptureParameters(p, false, Created));
    // The Image Effects heading ends in a space, which this exact match needs.
    for (const char* line : {"Capture=Multiple Image", "Multiple Image Type= 4", "AVI Rate= 12", "; Trigger Type", "Trigger=Timer",
                             "Interval= 3660", "Send to FTP Server=No", "URL=ftp.example.org", "Port= 2121", "Password=s3cret",
                             "; Image Effects ", "InsertIIF=Yes", "InsertIIFFile=/home/ann/stamp.iif"}) {
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    }
    // A multiple-image file writes no audio lines.
    EXPECT_FALSE(lines.contains("Audio=No"));
    // Interval only with the timer; no trigger line when none is chosen; no file without the stamp.
    p.trigger = QStringLiteral("Motion");
    p.insertIif = false;
    lines = Lines(FormatCaptureParameters(p, false, Created));
    EXPECT_TRUE(lines.contains("Trigger=Motion"));
    // filter returns the lines starting with the key, and a size of zero means there are none.
    EXPECT_FALSE(lines.filter(QRegularExpression("^Interval=")).size());
    EXPECT_FALSE(lines.filter(QRegularExpression("^InsertIIFFile=")).size());
    p.trigger.clear();
    EXPECT_FALSE(Lines(FormatCaptureParameters(p, false, Created)).filter(QRegularExpression("^Trigger=")).size());
}

TEST(CaptureParameters, HowLinesReadBack) {
    struct Case {
        const char* text;
        std::function<bool(const CaptureParameters&)> holds;
        const char* what;
    };
    // Each case parses a few lines, leaves the rest at defaults and checks one rule. Channels
    // other than mono read as 2, bits other than 8 as 16, and an unknown rate as 8000. Keys and
    // Yes match in any case, except that ShowTCR needs exactly Yes. Only No turns an advanced flag
    // off. A missing Filename line leaves fileName unset, while an empty one sets an empty name.
    // The interval counts only with the timer and the stamp file only with the stamp.
    const std::vector<Case> cases = {
        {"Audio Channels= 2", [](const auto& p) { return p.audioChannels == 2; }, "a leading space reads"},
        {"Audio Channels=7", [](const auto& p) { return p.audioChannels == 2; }, "not mono is stereo"},
        {"Audio Bits=12", [](const auto& p) { return p.audioBits == 16; }, "not 8 bits is 16"},
        {"Audio Rate=12345", [](const auto& p) { return p.audioRate == 8000; }, "an unknown rate is the first"},
        {"Preview Rate= 1", [](const auto& p) { return p.previewRate == 1; }, "preview rate"},
        {"audio=yes", [](const auto& p) { return p.audio; }, "keys and yes ignore case"},
        {"Audio=nope", [](const auto& p) { return !p.audio; }, "not yes is no"},
        {"ShowTCR=yes", [](const auto& p) { return !p.showTcr; }, "ShowTCR must be exactly Yes"},
        {"ShowTCR=Yes", [](const auto& p) { return p.showTcr; }, "ShowTCR"},
        {"Write Cache=No", [](const auto& p) { return p.advanced && p.advanced->disableWriteCache; }, "write cache off"},
        {"DOS Buffers=maybe", [](const auto& p) { return p.advanced && p.advanced->dosBuffers; }, "only No is no"},
        {"Frame Rate=abc", [](const auto& p) { return p.frameRate == 0; }, "no number reads as 0"},
        {"Filename=", [](const auto& p) { return p.fileName == QString(); }, "an empty name is a name"},
        {"Hours= 2", [](const auto& p) { return p.fileName == std::nullopt && p.autostartHours == 2; }, "no Filename line"},
        {"Filename=/shots/a,b.avi", [](const auto& p) { return p.fileName == "/shots/a,b.avi"; }, "a comma is kept"},
        {"\"Filename=/shots/q.avi\"", [](const auto& p) { return p.fileName == "/shots/q.avi"; }, "quotes are dropped"},
        {"; Filename=/no.avi", [](const auto& p) { return !p.fileName; }, "comments are no keys"},
        {"Capture=AVI Builder", [](const auto& p) { return p.mode == CaptureParameters::Mode::AviBuilder; }, "the AVI builder"},
        {"Capture=web share", [](const auto& p) { return p.mode == CaptureParameters::Mode::WebShare; }, "the web share"},
        {"Capture=Slide Show", [](const auto& p) { return p.mode == CaptureParameters::Mode::Other && p.captureLine; }, "other modes"},
        {"View Mode=preview", [](const auto& p) { return !p.overlay; }, "preview"},
        {"Device Index= 0", [](const auto& p) { return p.overlay && p.autostartSeconds == 10 && p.mode == CaptureParameters::Mode::Movie && p.frameRate == 12; },
         "defaults: overlay, 10 s countdown, movie, 12 fps"},
        {"Capture=Multiple Image\r\nTrigger=Timer\r\nInterval= 36000", [](const auto& p) { return p.intervalSeconds == 36000; }, "ten hours"},
        {"Capture=Multiple Image\r\nTrigger=Motion\r\nInterval= 5", [](const auto& p) { return p.intervalSeconds == 10; },
         "the interval counts for the timer only"},
        {"Capture=Multiple Image\r\nTrigger=Sound", [](const auto& p) { return p.trigger == "Manual"; }, "an unknown trigger is manual"},
        {"Capture=Multiple Image\r\nAVI Rate= 12\r\nPort=", [](const auto& p) { return p.aviRate == 12 && p.ftpPort == 0; }, "rates"},
        {"Capture=Single Image\r\nInsertIIF=No\r\nInsertIIFFile=/x.iif", [](const auto& p) { return !p.insertIif && p.insertIifFile.isEmpty(); },
         "the stamp file counts only with the stamp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parses with deviceFile false, so the advanced lines are read.
        EXPECT_TRUE(c.holds(ParseCaptureParameters(QString::fromLatin1(c.text), false))) << c.text;
    }
}

TEST_F(ParametersFiles, WrittenWholeReadBackAndAPasswordKeptFromOthers) {
    const QString path = tempPath(QStringLiteral("door.vcp"));
    CaptureParameters p = Sample(CaptureParameters::Mode::Multiple);
    // An empty string means the write succeeded, and any other value is the problem found.
    ASSERT_EQ(WriteCaptureParametersFile(path, p, false, Created), QString());
    // The file stores the FTP password, so neither group nor others may read it: the two read bits
    // must both be clear.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    const ParametersFile read = ReadCaptureParametersFile(path, false);
    EXPECT_EQ(read.problem, QString());
    EXPECT_EQ(read.parameters.ftpPassword, "s3cret");
    EXPECT_EQ(read.parameters.info[5], "first, take");

    // tempPath with an empty name is the temp folder itself, and writing to it must return a
    // message.
    EXPECT_FALSE(WriteCaptureParametersFile(tempPath(QString()), p, false, Created).isEmpty()) << "a folder is no file";
}

TEST_F(ParametersFiles, OlderFilesInWindows1252AndFilesThatAreNoParametersFiles) {
    // Writes raw bytes under the temp directory and returns the full path for the reader.
    auto write = [this](const char* name, const QByteArray& bytes) {
        QFile file(tempPath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const ParametersFile old =
        ReadCaptureParametersFile(write("old.vcp", "Filename=C:\\Cam\\Ren\xe9" "e.avi\r\nCapture=Movie\r\nArtist=Zo\xeb \x80\r\n"), false);
    EXPECT_EQ(old.problem, QString());
    EXPECT_EQ(old.parameters.fileName, QString::fromUtf8("C:\\Cam\\Renée.avi"));
    // The Artist line is read into info[1].
    EXPECT_EQ(old.parameters.info[1], QString::fromUtf8("Zoë €"));

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Each file must be refused with a problem. The binary case gives its length, 18, because the
    // literal holds a NUL that would otherwise end it. The huge case puts MaxParametersFileSize
    // filler bytes after a valid first line, so the file is over the limit by that line's length.
    const std::vector<Case> broken = {
        {"empty.vcp", QByteArray()},
        {"binary.vcp", QByteArray("Filename=/x.avi\0\x01\x02", 18)},
        {"prose.vcp", "Nothing to see here.\r\nNot one key.\r\n"},
        {"huge.vcp", "Filename=/x.avi\r\n" + QByteArray(MaxParametersFileSize, 'x')},
    };
    for (const Case& c : broken) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReadCaptureParametersFile(write(c.name, c.bytes), false).problem.isEmpty());
    }
    // A file that does not exist also reports a problem rather than yielding defaults.
    EXPECT_FALSE(ReadCaptureParametersFile(tempPath(QStringLiteral("missing.vcp")), false).problem.isEmpty());
}
