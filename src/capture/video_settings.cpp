/*
 * A dialog that edits the capture tuning values held in the shared Vars. The constructor copies
 * each value into a widget, and the widgets are laid out on a four-column grid. Defaults changes
 * only the widgets, and store copies them back into Vars, which happens only on OK, so Cancel
 * leaves Vars as it was. The captions let mouse presses through to the dialog, whose press handler
 * starts a window move, so the whole body works as a drag handle.
 */
#include "video_settings.h"

#include "core/global_state.h"
#include "core/number_forms.h"
#include "core/translate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

namespace kestrova {

namespace {

// The box holds plain text with no validator. store reads it back through ValInt, so text without
// leading digits such as "abc" is saved as 0, and "2.5" is saved as 2.
QLineEdit* NumberBox(const QString& name, long long value, QWidget* parent) {
    auto* box = new QLineEdit(QString::number(value), parent);
    box->setObjectName(name);
    return box;
}

// A label passes the press on to the window, so that dragging it moves the window.
QLabel* Caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

VideoSettings::VideoSettings(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VideoSettings"));
    setWindowTitle(Translate("Video Settings"));
    auto* grid = new QGridLayout(this);
    yield_ = new QComboBox(this);
    yield_->setObjectName(QStringLiteral("Yield"));
    yield_->addItems({Translate("Exclusive Task (Recommended)"), Translate("Background Task (Multi-Threading)")});
    // Any non-zero CaptureYield selects the second entry. store saves the index, so a stored 2
    // comes back as 1 after OK.
    yield_->setCurrentIndex(Vars.CaptureYield == 0 ? 0 : 1);
    videoBuffers_ = NumberBox(QStringLiteral("VideoBuffers"), Vars.VideoBuffers, this);
    audioBuffers_ = NumberBox(QStringLiteral("AudioBuffers"), Vars.AudioBuffers, this);
    dosBuffers_ = new QCheckBox(Translate("Use DOS buffers"), this);
    dosBuffers_->setObjectName(QStringLiteral("DOSBuffers"));
    dosBuffers_->setChecked(Vars.UseDOSBuffers);
    disableCache_ = new QCheckBox(Translate("Disable Write Cache"), this);
    disableCache_->setObjectName(QStringLiteral("DisableCache"));
    disableCache_->setChecked(Vars.DisableWriteCache);
    maxIndexSize_ = NumberBox(QStringLiteral("MaxIndexSize"), Vars.MaxIndexSize, this);
    maxIndexSize_->setToolTip(Translate("This parameter controls the maximum number of frames captured (default: 324000 = 3 hours)"));
    chunk_ = NumberBox(QStringLiteral("Chunk"), Vars.ChunkGranularity, this);
    droppedFrames_ = new QComboBox(this);
    droppedFrames_->setObjectName(QStringLiteral("DroppedFrames"));
    // The entries run from 0 to 100 %, so an entry's index equals its percentage, and store saves
    // the index directly as DropErrorPercent.
    for (int n = 0; n <= 100; ++n) droppedFrames_->addItem(Translate("Warn when drop %1 % of frames").arg(n));
    // The clamp keeps an out-of-range stored value on a real entry: 150 selects 100 % and -5
    // selects 0 %.
    droppedFrames_->setCurrentIndex(std::clamp(Vars.DropErrorPercent, 0, 100));

    // row advances only on the widget that ends a grid row, so two label and field pairs can share
    // one row in columns 0–1 and 2–3.
    int row = 0;
    grid->addWidget(Caption(Translate("Capture operation:"), this), row, 0);
    grid->addWidget(yield_, row++, 1, 1, 3);
    grid->addWidget(Caption(Translate("Warning: Some devices cannot support Multi-threading..."), this), row++, 0, 1, 4);
    grid->addWidget(Caption(Translate("Memory & Disk:"), this), row++, 0, 1, 4);
    grid->addWidget(Caption(Translate("Video Buffers:"), this), row, 0);
    grid->addWidget(videoBuffers_, row, 1);
    grid->addWidget(Caption(Translate("Audio Buffers:"), this), row, 2);
    grid->addWidget(audioBuffers_, row++, 3);
    grid->addWidget(dosBuffers_, row, 0, 1, 2);
    grid->addWidget(disableCache_, row++, 2, 1, 2);
    grid->addWidget(Caption(Translate("AVI File:"), this), row++, 0, 1, 4);
    grid->addWidget(Caption(Translate("Max. Index Size:"), this), row, 0);
    grid->addWidget(maxIndexSize_, row, 1);
    grid->addWidget(Caption(Translate("Chunk Granularity:"), this), row, 2);
    grid->addWidget(chunk_, row++, 3);
    grid->addWidget(Caption(Translate("Dropped Frames:"), this), row, 0);
    grid->addWidget(droppedFrames_, row++, 1, 1, 3);
    grid->addWidget(Caption(Translate("It is recommend that only advanced users change this parameters."), this), row++, 0, 1, 4);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* defaults = buttons->addButton(Translate("Defaults"), QDialogButtonBox::ResetRole);
    defaults->setObjectName(QStringLiteral("Defaults"));
    connect(defaults, &QPushButton::clicked, this, &VideoSettings::Defaults);
    // store runs before accept, so Vars already holds the new values when the dialog's exec
    // returns Accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        store();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, row, 0, 1, 4);
}

// Only the widgets change here; Vars is written only if OK follows. Index 10 is the "10 %" entry.
void VideoSettings::Defaults() {
    yield_->setCurrentIndex(1);
    videoBuffers_->setText(QStringLiteral("0"));
    audioBuffers_->setText(QStringLiteral("0"));
    dosBuffers_->setChecked(false);
    disableCache_->setChecked(true);
    maxIndexSize_->setText(QStringLiteral("324000"));
    chunk_->setText(QStringLiteral("0"));
    droppedFrames_->setCurrentIndex(10);
}

// Index 0 is saved as 0 and index 1 as 1. The number fields go through ValInt, which rounds halves
// to even and clamps to the int range.
void VideoSettings::store() {
    Vars.CaptureYield = yield_->currentIndex();
    Vars.VideoBuffers = ValInt(videoBuffers_->text());
    Vars.AudioBuffers = ValInt(audioBuffers_->text());
    Vars.UseDOSBuffers = dosBuffers_->isChecked();
    Vars.DisableWriteCache = disableCache_->isChecked();
    Vars.MaxIndexSize = ValInt(maxIndexSize_->text());
    Vars.ChunkGranularity = ValInt(chunk_->text());
    Vars.DropErrorPercent = droppedFrames_->currentIndex();
}

// A press on the background or a label moves the window, as a drag of its caption would.
void VideoSettings::mousePressEvent(QMouseEvent* event) {
    // windowHandle is null until the dialog has a native window, so no move is started then. The
    // base handler still runs for every press.
    if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
    QDialog::mousePressEvent(event);
}

}  // namespace kestrova
