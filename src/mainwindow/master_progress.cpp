// The capture window's progress in the main window's status texts, polled by the 100 ms tick.

#include "master.h"

#include "avitools/avi_info.h"
#include "capture/capture_progress.h"
#include "capture/video_screen.h"
#include "core/global_state.h"
#include "core/translate.h"
#include "platform/capture_window.h"
#include "ui/keyed.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>

namespace kestrova {

namespace {

// Only the window text colour changes; the other palette roles stay as they are.
void SetColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

bool ButtonDown(QToolBar* bar, const QString& key) {
    auto* button = FindKeyed<QAction>(bar, key);
    return button && button->isChecked();
}

}  // namespace

// An id of 0 is ignored. Otherwise the status is refreshed, and CaptureProgress turns it and the
// band state into optional outputs. Each output that is set is applied, and the rest leave their
// texts alone.
void Master::ShowCaptureProgress(int id) {
    if (id == 0) return;
    capGetStatus(Vars.CaptureWindow, Vars.CaptureStatus);
    QToolBar* movie = band(QStringLiteral("movie"));
    QToolBar* multiple = band(QStringLiteral("multiple"));
    auto* shooter = multiple->findChild<QWidget*>(QStringLiteral("Shooter"));
    ProgressInputs inputs;
    inputs.movieBand = movie->isVisibleTo(this);
    inputs.multipleBand = multiple->isVisibleTo(this);
    // A missing Shooter widget counts as hidden.
    inputs.shooterVisible = shooter && shooter->isVisibleTo(this);
    inputs.recordImage = ImageKey(recordButton());
    inputs.dropErrorPercent = Vars.DropErrorPercent;
    inputs.frameRate = Vars.CaptureFrameRate;
    const ProgressOutput out = CaptureProgress(id, Vars.CaptureStatus, inputs);
    auto* statusTime = statusPanel_->findChild<QLabel*>(QStringLiteral("StatusTime"));
    auto* dropped = statusPanel_->findChild<QLabel*>(QStringLiteral("DroppedString"));
    if (out.recordImage) {
        setRecordImage(*out.recordImage);
    }
    if (out.statusString) statusString_->setText(*out.statusString);
    if (out.statusTime) statusTime->setText(*out.statusTime);
    if (out.dropped) {
        dropped->setText(out.dropped->text);
        // An invalid colour keeps the label's current colour.
        if (out.dropped->colour.isValid()) SetColour(dropped, out.dropped->colour);
    }
    // When the capture has ended, CaptureEnded is cleared and the movie is finished with no
    // failure text.
    if (!out.ended) return;
    Vars.CaptureEnded = false;
    finishMovie(QString());
}

void Master::finishMovie(const QString& failure) {
    // Does nothing unless the movie or multiple band is visible.
    if (!band(QStringLiteral("movie"))->isVisibleTo(this) && !band(QStringLiteral("multiple"))->isVisibleTo(this)) return;
    QString infoFailed;
    // Information is written when either toolbar's write-info button is down. A failure only
    // changes the closing status text.
    if (ButtonDown(movieToolbar_, QStringLiteral("writeinfo")) || ButtonDown(MultipleImageToolbar, QStringLiteral("writeinfo"))) {
        statusString_->setText(Translate("Writing Info"));
        // A file that cannot take the list keeps its movie as it was; the status text says why.
        infoFailed = WriteAviInfo(Vars.CaptureFileName, Vars.AVIInfo[0], Vars.AVIInfo[1], Vars.AVIInfo[2], Vars.AVIInfo[3],
                                  Vars.AVIInfo[4], Vars.AVIInfo[5]);
    }
    if (!failure.isEmpty()) {
        statusString_->setText(failure);
    } else {
        statusString_->setText(infoFailed.isEmpty() ? Translate("Stopped")
                                                    : Translate("Stopped (no information written: %1)").arg(infoFailed));
    }
    setRecordImage(QStringLiteral("record"));
    if (auto* autostart = FindKeyed<QAction>(operationBar_, QStringLiteral("autostart"))) autostart->setEnabled(true);
    masterTimer2_.start();
    // AVIInfo[7] set to "1" opens the viewer at most once per recording, since StartStopCapture
    // clears ViewerOpen at each movie start.
    if (Vars.AVIInfo[7] == QLatin1String("1") && !Vars.ViewerOpen) {
        Vars.ViewerOpen = true;
        emit movieViewerWanted(Vars.CaptureFileName);
    }
}

}  // namespace kestrova
