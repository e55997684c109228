/*
 * Shows a window of two lists for choosing the capture control's video and audio compressors, each
 * list with a Settings button. The lists are filled from the control's names and starting
 * positions. A row the user picks is written straight back to the control, and only then is that
 * list's Settings button enabled; the button only answers that there is nothing to adjust.
 * ShowVideoCODEC keeps one such window per top-level window and brings an open one forward instead
 * of making another.
 */
#include "video_codec.h"

#include "core/translate.h"
#include "platform/capture_control.h"
#include "platform/prompts.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace kestrova {

namespace {

// Adds the count names in order, then picks the starting row with the list's signals blocked, so
// that row reports no change. A chosen position out of range falls back to the first row: with
// count 4, a chosen 6 or -1 both give row 0.
void fill(QListWidget* list, int count, const std::function<QString(int)>& name, int chosen) {
    for (int i = 0; i < count; ++i) list->addItem(name(i));
    const QSignalBlocker quiet(list);
    list->setCurrentRow(chosen >= 0 && chosen < count ? chosen : 0);
}

// The recorder's compressors take their settings from the program (quality, key frames); there is
// nothing more to adjust, and the button says so rather than doing nothing.
void noSettings(const QString& name) { MsgBox(name + Translate(": this compressor has no settings to adjust.")); }

}  // namespace

VideoCODEC::VideoCODEC(CaptureControl& control, bool audio, QWidget* parent)
    : QWidget(parent), VideoCompressor(new QListWidget(this)), AudioCompressor(new QListWidget(this)),
      CODECsetup(new QPushButton(Translate("Settings"), this)),
      aCodecSetup(new QPushButton(Translate("Settings"), this)), control_(control) {
    setObjectName(QStringLiteral("VideoCODEC"));
    setWindowTitle(Translate("Video/Audio Compression"));
    VideoCompressor->setObjectName(QStringLiteral("VideoCompressor"));
    AudioCompressor->setObjectName(QStringLiteral("AudioCompressor"));
    CODECsetup->setObjectName(QStringLiteral("CODECsetup"));
    aCodecSetup->setObjectName(QStringLiteral("aCodecSetup"));
    auto* videoLabel = new QLabel(Translate("Video Compressor:"), this);
    auto* audioLabel = new QLabel(Translate("Audio Compressor:"), this);
    auto* hint = new QLabel(Translate("To adjust the compression settings press settings (if available)"), this);
    hint->setWordWrap(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(videoLabel, 0, 0);
    grid->addWidget(VideoCompressor, 1, 0);
    grid->addWidget(CODECsetup, 1, 1, Qt::AlignTop);
    grid->addWidget(audioLabel, 2, 0);
    grid->addWidget(AudioCompressor, 3, 0);
    grid->addWidget(aCodecSetup, 3, 1, Qt::AlignTop);
    grid->addWidget(hint, 4, 0, 1, 2);

    // Without sound, the audio list, its label and its button stay disabled, and the list below is
    // never filled.
    for (QWidget* part : std::initializer_list<QWidget*>{aCodecSetup, audioLabel, AudioCompressor}) part->setEnabled(audio);
    // Both Settings buttons wait until the user picks a row; the starting row set in fill does not
    // enable them.
    CODECsetup->setEnabled(false);
    aCodecSetup->setEnabled(false);
    fill(VideoCompressor, control.VideoCompressorCount(), [&](int i) { return control.VideoCompressorName(i); },
         control.VideoCompressorIndex());
    if (audio) {
        fill(AudioCompressor, control.AudioCompressorCount(), [&](int i) { return control.AudioCompressorName(i); },
             control.AudioCompressorIndex());
    }
    // Each change of row goes to the control at once, so closing the window needs no further step
    // to keep the choice.
    connect(VideoCompressor, &QListWidget::currentRowChanged, this, [this](int row) {
        control_.setVideoCompressorIndex(row);
        CODECsetup->setEnabled(true);
    });
    connect(AudioCompressor, &QListWidget::currentRowChanged, this, [this](int row) {
        control_.setAudioCompressorIndex(row);
        aCodecSetup->setEnabled(true);
    });
    connect(CODECsetup, &QPushButton::clicked, this, [this] { noSettings(VideoCompressor->currentItem()->text()); });
    connect(aCodecSetup, &QPushButton::clicked, this, [this] { noSettings(AudioCompressor->currentItem()->text()); });
}

VideoCODEC* ShowVideoCODEC(CaptureControl& control, bool audio, QWidget* parent) {
    // The window becomes a child of the top-level window, so the search below only looks among
    // that window's direct children, by object name.
    QWidget* owner = parent ? parent->window() : nullptr;
    if (owner) {
        if (auto* open = owner->findChild<VideoCODEC*>(QStringLiteral("VideoCODEC"), Qt::FindDirectChildrenOnly)) {
            open->raise();
            open->activateWindow();
            return open;
        }
    }
    auto* window = new VideoCODEC(control, audio, owner);
    // Qt::Window makes it a window of its own while it stays owner's child. WA_DeleteOnClose frees
    // it on close, so a later call builds a new one.
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace kestrova
