/*
 * A movie player window: it opens a file through a frame reader, shows one frame at a time, and
 * moves by play timer, scroll bar, first and last buttons or a typed frame number. SeekFrame takes
 * 1-based frame numbers, while current_ is the 0-based index of the frame shown. A 100 ms timer
 * keeps the position label and scroll bar in step with current_. Extracting all frames runs a
 * FrameExtraction in time slices from a zero-interval timer, with playback and navigation locked
 * until endExtraction.
 */
#include "movie_viewer.h"

#include "core/global_state.h"
#include "core/translate.h"
#include "imaging/image_window.h"
#include "platform/prompts.h"
#include "ui/button_pictures.h"
#include "ui/keyed.h"

#include <QAction>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace kestrova {

namespace {

// The longest time, in milliseconds, spent writing frames before the event loop runs again.
constexpr int ExtractSliceMs = 30;

// Builds a toolbar whose actions are looked up later by key. The same key also picks each button's
// picture.
QToolBar* keyedBar(QWidget* parent, const QString& name, const std::vector<std::pair<const char*, const char*>>& buttons) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(name);
    for (const auto& [key, caption] : buttons) {
        QAction* action = AddKeyedButton(bar, QString::fromLatin1(key), Translate(caption), QString());
        action->setIcon(ButtonPicture(QString::fromLatin1(key)));
    }
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return bar;
}

}  // namespace

QString FramesPositionText(std::int64_t current, std::int64_t count) {
    // Zero-padded to 8 and 7 digits, so frame 5 of 120 reads "00000005 / 0000120".
    return QStringLiteral("%1 / %2").arg(current, 8, 10, QLatin1Char('0')).arg(count, 7, 10, QLatin1Char('0'));
}

QString ViewerTimeText(double milliseconds) {
    // Works through fractional hours. 3725500 ms is 1.0349 h, whose fraction gives 2.0917 min,
    // whose fraction gives 5.5 s, which is floored to "01:02:05".
    const double hours = milliseconds / 1000 / 3600;
    const double minutes = (hours - std::trunc(hours)) * 60;
    const double seconds = std::floor((minutes - std::trunc(minutes)) * 60);
    return QStringLiteral("%1:%2:%3")
        .arg(qint64(std::trunc(hours)), 2, 10, QLatin1Char('0'))
        .arg(qint64(std::trunc(minutes)), 2, 10, QLatin1Char('0'))
        .arg(qint64(seconds), 2, 10, QLatin1Char('0'));
}

MovieViewer::MovieViewer(QWidget* parent)
    : QWidget(parent),
      Mastertoolbar(keyedBar(this, QStringLiteral("Mastertoolbar"),
                             {{"recompress", QT_TR_NOOP("Recompress")},
                              {"extractimg", QT_TR_NOOP("Extract Image")},
                              {"extractall", QT_TR_NOOP("Extract All...")}})),
      MovieControl(keyedBar(this, QStringLiteral("MovieControl"),
                            {{"top", QT_TR_NOOP("First")},
                             {"bottom", QT_TR_NOOP("Last")},
                             {"stop", QT_TR_NOOP("Stop")},
                             {"play", QT_TR_NOOP("Play")}})),
      framesMode(new QRadioButton(Translate("Frames"), this)), timeMode(new QRadioButton(Translate("Time"), this)),
      MovieInfo(new QPushButton(this)), hmovie(new QScrollBar(Qt::Horizontal, this)), picture(new QLabel(this)) {
    setObjectName(QStringLiteral("MovieViewer"));
    setWindowTitle(Translate("Movie Window"));
    MovieControl->setToolButtonStyle(Qt::ToolButtonIconOnly);
    MovieInfo->setObjectName(QStringLiteral("MovieInfo"));
    MovieInfo->setFlat(true);
    MovieInfo->setToolTip(Translate("Position (Click here to jump to a specific frame)"));
    hmovie->setObjectName(QStringLiteral("hmovie"));
    picture->setObjectName(QStringLiteral("movie"));
    picture->setAlignment(Qt::AlignCenter);
    framesMode->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Mastertoolbar);
    layout->addWidget(picture, 1);
    auto* position = new QHBoxLayout;
    position->addWidget(MovieControl);
    position->addWidget(framesMode);
    position->addWidget(timeMode);
    position->addStretch();
    position->addWidget(MovieInfo);
    layout->addLayout(position);
    layout->addWidget(hmovie);

    // SeekFrame counts from 1, so "top" asks for frame 1 and "bottom" asks for the last frame.
    connect(FindKeyed<QAction>(MovieControl, QStringLiteral("top")), &QAction::triggered, this, [this] { SeekFrame(1); });
    connect(FindKeyed<QAction>(MovieControl, QStringLiteral("bottom")), &QAction::triggered, this, [this] { SeekFrame(FrameCount()); });
    connect(FindKeyed<QAction>(MovieControl, QStringLiteral("stop")), &QAction::triggered, this, &MovieViewer::StopStream);
    connect(FindKeyed<QAction>(MovieControl, QStringLiteral("play")), &QAction::triggered, this, &MovieViewer::PlayStream);
    connect(FindKeyed<QAction>(Mastertoolbar, QStringLiteral("recompress")), &QAction::triggered, this, &MovieViewer::recompress);
    connect(FindKeyed<QAction>(Mastertoolbar, QStringLiteral("extractimg")), &QAction::triggered, this, &MovieViewer::ExtractCurrentFrame);
    connect(FindKeyed<QAction>(Mastertoolbar, QStringLiteral("extractall")), &QAction::triggered, this, [this] {
        if (extraction_) endExtraction(Translate("Done"));
        else ExtractAllFrames();
    });
    connect(MovieInfo, &QPushButton::clicked, this, &MovieViewer::goToFrame);
    connect(hmovie, &QScrollBar::valueChanged, this, [this](int value) {
        // The seek is skipped when the bar only reflects the frame already shown.
        if (value != CurrentFrame()) SeekFrame(value);
    });
    // Switching between frames and time mode redraws the label at once.
    connect(framesMode, &QRadioButton::toggled, this, &MovieViewer::Timer1Tick);
    connect(&Timer1, &QTimer::timeout, this, &MovieViewer::Timer1Tick);
    connect(&playTimer_, &QTimer::timeout, this, &MovieViewer::playTick);
    connect(&extractTimer_, &QTimer::timeout, this, &MovieViewer::extractTick);
    Timer1.start(100);
}

QString MovieViewer::open(const QString& movieFilename) {
    Movie_Filename = movieFilename;
    // Playback stops before the reader is replaced, so no tick reads the new file with an old
    // position.
    StopStream();
    const QString failed = reader_.open(movieFilename);
    if (!failed.isEmpty()) {
        // The error text takes the picture's place.
        picture->setText(failed);
        return failed;
    }
    // Bar positions are capped at 32767, so in longer movies the later frames are reached only by
    // playing or by a typed number.
    hmovie->setRange(1, int(std::min<std::int64_t>(FrameCount(), 32767)));
    showFrame(0);
    picture->setMinimumSize(reader_.size());
    // Playback starts at once when slot 8 of Vars.AVIInfo holds "1".
    if (Vars.AVIInfo[8] == QLatin1String("1")) PlayStream();
    return {};
}

void MovieViewer::showFrame(std::int64_t index) {
    const QImage frame = reader_.frame(index);
    if (frame.isNull()) return;  // a frame that cannot be decoded shows nothing new
    // current_ moves only after a successful decode, so the position shown matches the picture.
    current_ = index;
    picture->setPixmap(QPixmap::fromImage(frame));
    Timer1Tick();
}

void MovieViewer::PlayStream() {
    if (!reader_.isOpen() || extraction_) return;
    // Pressing Play on the last frame restarts from the first.
    if (current_ + 1 >= FrameCount()) showFrame(0);
    // One tick per frame: 25 fps gives 40 ms. Rates below 1 are treated as 1, so ticks are at most
    // a second apart.
    playTimer_.start(int(std::lround(1000.0 / std::max(1.0, reader_.frameRate()))));
}

void MovieViewer::StopStream() { playTimer_.stop(); }

void MovieViewer::playTick() {
    // Playback halts on the last frame instead of wrapping around.
    if (current_ + 1 >= FrameCount()) return StopStream();
    showFrame(current_ + 1);
}

void MovieViewer::SeekFrame(std::int64_t frame) {
    if (!reader_.isOpen()) return;
    // Numbers outside 1..FrameCount are pinned to the nearest end before becoming a 0-based index.
    showFrame(std::clamp<std::int64_t>(frame, 1, FrameCount()) - 1);
}

void MovieViewer::Timer1Tick() {
    if (!reader_.isOpen()) return;
    if (framesMode->isChecked()) {
        MovieInfo->setText(FramesPositionText(CurrentFrame(), FrameCount()));
    } else {
        // The time of the shown frame comes from its index and the frame rate. A zero rate shows
        // 0.
        const double position = reader_.frameRate() > 0 ? double(current_) * 1000 / reader_.frameRate() : 0;
        MovieInfo->setText(ViewerTimeText(position) + QStringLiteral(" / ") + ViewerTimeText(double(reader_.durationMs())));
    }
    // Signals are blocked so that setting the bar does not come back through valueChanged as a
    // seek.
    const QSignalBlocker quiet(hmovie);
    hmovie->setValue(int(std::min<std::int64_t>(CurrentFrame(), 32767)));
}

void MovieViewer::goToFrame() {
    if (!framesMode->isChecked() || !reader_.isOpen()) return;
    const std::optional<QString> answer = CurrentPrompts().input(
        Translate("Current Frame is %1 of %2").arg(CurrentFrame()).arg(FrameCount()) + QStringLiteral("\n\r") +
            Translate("Enter the frame number:"),
        MessageTitle() + Translate(" Go to frame..."), QString());
    if (!answer || answer->trimmed().isEmpty()) return;
    bool number = false;
    const double frame = answer->trimmed().toDouble(&number);
    // The value is clamped before rounding to keep llround in range, and SeekFrame then pins it to
    // the movie. "12.6" goes to frame 13, and "-5" goes to frame 1.
    if (number && std::isfinite(frame)) SeekFrame(std::llround(std::clamp(frame, -1e12, 1e12)));
}

void MovieViewer::ExtractCurrentFrame() {
    StopStream();
    QString why;
    const QImage frame = reader_.isOpen() ? reader_.frame(current_, &why) : QImage();
    if (frame.isNull()) {
        emit statusText(Translate("Error Extracting Image"));
        return;
    }
    const QString title = windowTitle();
    // The name is the window title without its last four characters, plus the 0-based index of the
    // shown frame.
    emit frameExtracted(frame, title.left(title.size() - 4) + QStringLiteral("_Frame_") + QString::number(current_));
    emit statusText(Translate("Image Extracted"));
}

void MovieViewer::ExtractAllFrames() {
    StopStream();
    const QString chosen = CurrentPrompts().saveFile(
        Translate("Location to save images..."),
        QtFileFilter(QStringLiteral(QT_TR_NOOP("Bitmap File (*.bmp)") "|*.bmp|" QT_TR_NOOP("JPEG Image File (*.jpg)") "|*.jpg|")),
        lastChosen_.left(lastChosen_.size() - 4));
    if (chosen.isEmpty()) {
        emit statusText(Translate("Done"));
        return;
    }
    lastChosen_ = chosen;
    auto extraction = std::make_unique<FrameExtraction>();
    // A JPEG quality of 0 or less in the settings falls back to 75.
    if (!extraction->open(Movie_Filename, chosen, Vars.JpegQuality > 0 ? Vars.JpegQuality : 75).isEmpty()) {
        emit statusText(Translate("Error Extracting Image"));
        return;
    }
    extraction_ = std::move(extraction);
    FindKeyed<QAction>(Mastertoolbar, QStringLiteral("extractall"))->setText(Translate("Cancel"));
    // Navigation is locked while frames are written, and PlayStream also refuses to start while
    // extraction_ is set.
    MovieControl->setEnabled(false);
    hmovie->setEnabled(false);
    extractTimer_.start(0);
}

void MovieViewer::extractTick() {
    QElapsedTimer slice;
    slice.start();
    // endExtraction clears extraction_, and each case that calls it returns at once.
    while (extraction_ && slice.elapsed() < ExtractSliceMs) {
        const std::int64_t index = extraction_->next();
        switch (extraction_->step()) {
        case FrameExtraction::Step::Done:
            return endExtraction(Translate("Done"));
        case FrameExtraction::Step::Failed:
            return endExtraction(Translate("Error Extracting Image"));
        case FrameExtraction::Step::Skipped:
            // An undecodable frame is passed over without a message.
            break;
        case FrameExtraction::Step::Wrote:
            // The status shows the frame index against the last index, which is count - 1.
            emit statusText(SavingStatus(index, extraction_->count() - 1));
            picture->setPixmap(QPixmap::fromImage(extraction_->lastFrame()));
            break;
        }
    }
}

void MovieViewer::endExtraction(const QString& status) {
    extractTimer_.stop();
    extraction_.reset();
    FindKeyed<QAction>(Mastertoolbar, QStringLiteral("extractall"))->setText(Translate("Extract All..."));
    MovieControl->setEnabled(true);
    hmovie->setEnabled(true);
    // Puts the viewer's own frame back in place of the last extracted picture.
    showFrame(current_);
    emit statusText(status);
}

void MovieViewer::recompress() {
    const QString local = Vars.AppFolder + QStringLiteral("kestrova-recompress");
    // A copy in the application folder is preferred over one found on the search path.
    const QString program = QFileInfo(local).isExecutable() ? local : QStandardPaths::findExecutable(QStringLiteral("kestrova-recompress"));
    // The program is started detached with the movie's file name, so the viewer does not wait for
    // it.
    if (program.isEmpty() || !QProcess::startDetached(program, {Movie_Filename})) {
        MsgBox(Translate("Cannot run the movie compressor"), PromptIcon::Critical);
    }
}

void MovieViewer::closeEvent(QCloseEvent* event) {
    // The window stays while it writes frames; Cancel ends that first.
    if (extraction_) {
        event->ignore();
        return;
    }
    // The timers stop so that no tick touches the closed window.
    Timer1.stop();
    StopStream();
    event->accept();
}

}  // namespace kestrova
