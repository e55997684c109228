/*
 * Builds the capture settings form from the current CaptureControl values: file, optional time
 * limit, audio, and the video and audio compressors. It hands the form to ShowDeviceWindow, which
 * adds OK and Cancel. Nothing is written back until OK, when the apply closure copies each
 * widget's value onto the control.
 */
#include "capture_dialog.h"

#include "device_dialogs.h"

#include "core/translate.h"
#include "platform/capture_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

namespace kestrova {

QDialog* ShowCaptureDialog(CaptureControl& control, QWidget* parent) {
    auto* settings = new QWidget;
    auto* form = new QFormLayout(settings);
    auto* file = new QLineEdit(control.CaptureFile());
    file->setObjectName(QStringLiteral("file"));
    auto* limited = new QCheckBox(Translate("Time limit"));
    limited->setObjectName(QStringLiteral("limited"));
    limited->setChecked(control.TimeLimitEnabled());
    auto* limit = new QSpinBox;
    limit->setObjectName(QStringLiteral("limit"));
    // The limit spans zero to one day in seconds, 24 × 3600 = 86400.
    limit->setRange(0, 24 * 3600);
    limit->setSuffix(QStringLiteral(" s"));
    limit->setValue(control.TimeLimit());
    auto* audio = new QCheckBox(Translate("Capture audio"));
    audio->setObjectName(QStringLiteral("audio"));
    audio->setChecked(control.CaptureAudio());
    auto* video = new QComboBox;
    video->setObjectName(QStringLiteral("videoCompressor"));
    // Rows are filled in the control's own order, so a row number is the compressor index handed
    // back on OK.
    for (int i = 0; i < control.VideoCompressorCount(); ++i) video->addItem(control.VideoCompressorName(i));
    video->setCurrentIndex(control.VideoCompressorIndex());
    auto* sound = new QComboBox;
    sound->setObjectName(QStringLiteral("audioCompressor"));
    for (int i = 0; i < control.AudioCompressorCount(); ++i) sound->addItem(control.AudioCompressorName(i));
    sound->setCurrentIndex(control.AudioCompressorIndex());
    form->addRow(Translate("Capture file"), file);
    form->addRow(limited, limit);
    form->addRow(audio);
    form->addRow(Translate("Video compressor"), video);
    form->addRow(Translate("Audio compressor"), sound);
    // QPointer turns null if the control is destroyed while the window is open, so a late OK
    // writes nothing instead of touching a dead object.
    QPointer<CaptureControl> target(&control);
    return ShowDeviceWindow(QStringLiteral("CaptureDialog"), Translate("Capture Settings"), settings,
                            parent, [=] {
                                if (!target) return;
                                target->setCaptureFile(file->text());
                                target->setTimeLimitEnabled(limited->isChecked());
                                target->setTimeLimit(limit->value());
                                target->setCaptureAudio(audio->isChecked());
                                // currentIndex is -1 when the list is empty or no row is current,
                                // and that case leaves the control's choice unchanged.
                                if (video->currentIndex() >= 0) target->setVideoCompressorIndex(video->currentIndex());
                                if (sound->currentIndex() >= 0) target->setAudioCompressorIndex(sound->currentIndex());
                            });
}

}  // namespace kestrova
