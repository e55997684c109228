// The movie panel: frame rate (a click on its label gives 29.97), time limit or "No Limit", the movie
// toolbar and the movie file; Record reads them as MovieSettings when a capture starts.

#include "master.h"

#include "capture/video_screen.h"
#include "core/global_state.h"
#include "core/number_forms.h"
#include "core/translate.h"
#include "imaging/image_window.h"
#include "platform/prompts.h"
#include "ui/keyed.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolBar>

#include <functional>

namespace kestrova {

namespace {

// A label that reports a press of the left button.
class ClickLabel final : public QLabel {
public:
    ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}
    // Called on each left press; left empty, a press does nothing extra.
    std::function<void()> clicked;

protected:
    // The base handler still runs, so the label keeps its usual press handling.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && clicked) clicked();
        QLabel::mousePressEvent(event);
    }
};

// The range is set before the value, so the value is clamped into the new range, e.g. a range of 1
// to 40 with 30 gives 30.
QSpinBox* upDown(const QString& name, int minimum, int maximum, int value, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

QLabel* display(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

void Master::buildMovieBar() {
    QToolBar* movie = addBand(QStringLiteral("movie"), Translate("Movie Capture Toolbar"));
    auto* panel = new QWidget(movie);
    panel->setObjectName(QStringLiteral("MoviePanel"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 0, 4, 0);
    grid->setVerticalSpacing(0);

    // The rate runs from 1 to 40 fps and starts at 30.
    movieFrameRate_ = upDown(QStringLiteral("MovieFrameRateControl"), 1, 40, 30, panel);
    auto* rateDisplay = new ClickLabel(QStringLiteral(" 0 fps"), panel);
    rateDisplay->setObjectName(QStringLiteral("MovieFrameRateDisplay"));
    rateDisplay->setToolTip(Translate("Click for 29.97 fps"));
    rateDisplay->clicked = [this] { movieFrameRateDisplayClicked(); };
    movieFrameRateDisplay_ = rateDisplay;
    movieHours_ = upDown(QStringLiteral("MovieHoursControl"), 0, 59, 0, panel);
    // The time limit starts at 0:01:00, and the three displays start with the matching two-digit
    // texts.
    movieMinutes_ = upDown(QStringLiteral("MovieMinutesControl"), 0, 59, 1, panel);
    movieSeconds_ = upDown(QStringLiteral("MovieSecondsControl"), 0, 59, 0, panel);
    movieHoursDisplay_ = display(QStringLiteral("MovieHoursDisplay"), QStringLiteral("00"), panel);
    movieMinutesDisplay_ = display(QStringLiteral("MovieMinutesDisplay"), QStringLiteral("01"), panel);
    movieSecondsDisplay_ = display(QStringLiteral("MovieSecondsDisplay"), QStringLiteral("00"), panel);
    movieDisableLimit_ = new QCheckBox(Translate("No Limit"), panel);
    movieDisableLimit_->setObjectName(QStringLiteral("MovieDisableLimit"));

    grid->addWidget(new QLabel(Translate("Frame Rate"), panel), 0, 0, 1, 2);
    grid->addWidget(movieFrameRate_, 1, 0);
    grid->addWidget(movieFrameRateDisplay_, 1, 1);
    grid->addWidget(new QLabel(Translate("Time Limit (h:m:s)"), panel), 0, 2, 1, 3);
    grid->addWidget(movieHours_, 1, 2);
    grid->addWidget(movieMinutes_, 1, 3);
    grid->addWidget(movieSeconds_, 1, 4);
    grid->addWidget(movieHoursDisplay_, 2, 2, Qt::AlignHCenter);
    grid->addWidget(movieMinutesDisplay_, 2, 3, Qt::AlignHCenter);
    grid->addWidget(movieSecondsDisplay_, 2, 4, Qt::AlignHCenter);
    grid->addWidget(movieDisableLimit_, 2, 0, 1, 2);

    connect(movieFrameRate_, &QSpinBox::valueChanged, this, &Master::movieFrameRateChanged);
    // The rate and its label hold from the start, even when no later setting changes the control.
    movieFrameRateChanged(movieFrameRate_->value());
    for (QSpinBox* limit : {movieHours_, movieMinutes_, movieSeconds_}) {
        // Each box passes itself, so movieLimitChanged knows which display to update.
        connect(limit, &QSpinBox::valueChanged, this, [this, limit] { movieLimitChanged(limit); });
    }
    // "No Limit" disables the three limit boxes and their displays. Their values are kept and are
    // still read by movieSettings.
    connect(movieDisableLimit_, &QCheckBox::toggled, this, [this](bool noLimit) {
        for (QWidget* control : std::initializer_list<QWidget*>{movieHours_, movieMinutes_, movieSeconds_, movieHoursDisplay_,
                                                                movieMinutesDisplay_, movieSecondsDisplay_}) {
            control->setEnabled(!noLimit);
        }
    });

    movieToolbar_ = new QToolBar(panel);
    movieToolbar_->setObjectName(QStringLiteral("MovieToolbar"));
    movieToolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    struct Button {
        const char* key;
        const char* tooltip;
        bool check;
        bool available;  // the windows behind the others come later
    };
    // Keys double as icon names and are passed to movieToolbarClicked. "tcr" has no tooltip and
    // starts disabled, and only "audio" and "writeinfo" are checkable.
    const Button buttons[] = {{"filename", QT_TR_NOOP("Set AVI Filename"), false, true},
                              {"audio", QT_TR_NOOP("Capture Audio"), true, true},
                              {"writeinfo", QT_TR_NOOP("Write Other Information"), true, true},
                              {"otherinfo", QT_TR_NOOP("Edit Other Information"), false, true},
                              {"compression", QT_TR_NOOP("Video Compression"), false, true},
                              {"tcr", "", false, false}};
    for (const Button& button : buttons) {
        const QString key = QString::fromLatin1(button.key);
        QAction* action = AddKeyedButton(movieToolbar_, key, key, Translate(button.tooltip));
        action->setIcon(ButtonPicture(key));
        action->setCheckable(button.check);
        action->setEnabled(button.available);
        connect(action, &QAction::triggered, this, [this, key] { movieToolbarClicked(key); });
    }
    grid->addWidget(movieToolbar_, 0, 5, 3, 1);
    buildAudioLists(grid, 6);
    movie->addWidget(panel);
}

// Each known key runs its handler, and other keys do nothing. "record" starts when the record
// button shows "record" and otherwise stops through StopMovieRecord. "motion" arms detection, then
// disables this toolbar's motion button if it has one.
void Master::movieToolbarClicked(const QString& key) {
    if (key == QLatin1String("filename")) {
        SetMovieFileName();
    } else if (key == QLatin1String("audio")) {
        AudioOnOff(FindKeyed<QAction>(movieToolbar_, key)->isChecked());
    } else if (key == QLatin1String("record")) {
        if (ImageKey(recordButton()) == QLatin1String("record")) {
            StartStopCapture(true);
        } else {
            StopMovieRecord();
        }
    } else if (key == QLatin1String("compression")) {
        showVideoCompression();
    } else if (key == QLatin1String("otherinfo")) {
        showOtherInfo();
    } else if (key == QLatin1String("motion")) {
        armMotion();
        if (QAction* motion = FindKeyed<QAction>(movieToolbar_, key)) motion->setEnabled(false);
    } else if (key == QLatin1String("autostart")) {
        showAutostart();
    }
}

// Stores the rate as a double and shows it through SignColumn followed by " fps".
void Master::movieFrameRateChanged(int rate) {
    Vars.MovieFrameRate = double(rate);
    movieFrameRateDisplay_->setText(SignColumn(double(rate)) + QStringLiteral(" fps"));
    // A WDM device previews at the movie's rate.
    if (videoScreen_->PreviewFollowsMovieRate() && previewRate_->currentIndex() + 1 != rate) {
        // The preview combo's index is the rate minus one, e.g. 15 fps selects index 14. The check
        // skips a setCurrentIndex that would change nothing.
        previewRate_->setCurrentIndex(rate - 1);
    }
}

// The box is set to 29 first, which can run movieFrameRateChanged and store 29. The two lines
// after it then overwrite that with 29.97, so this order leaves 29.97 in Vars.MovieFrameRate and
// on the label.
void Master::movieFrameRateDisplayClicked() {
    movieFrameRate_->setValue(29);
    Vars.MovieFrameRate = 29.97;
    movieFrameRateDisplay_->setText(SignColumn(29.97));
}

// Any box other than the hours or minutes box is treated as the seconds box.
void Master::movieLimitChanged(QSpinBox* control) {
    QLabel* label = control == movieHours_ ? movieHoursDisplay_ : control == movieMinutes_ ? movieMinutesDisplay_ : movieSecondsDisplay_;
    // The display shows the value through FormatMask with the "#00" mask.
    label->setText(FormatMask(control->value(), QStringLiteral("#00")));
    // A limit is at least one second.
    if (movieHours_->value() == 0 && movieMinutes_->value() == 0 && movieSeconds_->value() == 0) movieSeconds_->setValue(1);
}

// Outside movie mode no dialog opens, and the current name is passed on to the video screen again.
void Master::SetMovieFileName() {
    QString name = Vars.CaptureFileName;
    if (Vars.CaptureMode == QLatin1String("movie")) {
        name = CurrentPrompts().saveFile(Translate("Set Movie Clip filename..."),
                                         QtFileFilter(QStringLiteral(QT_TR_NOOP("Movie Clips (*.AVI)") "|*.avi")),
                                         Vars.CaptureFileName);
        // A cancelled dialog returns an empty name, which keeps the old file name and changes
        // nothing.
        if (name.isEmpty()) return;
    }
    Vars.CaptureFileName = name;
    videoScreen_->values.commonDialogFileName = name;
    videoScreen_->SetFilename(name);
}

// The panel is read at each call, so Record gets it as it stands when the capture starts. The
// frame rate comes from Vars.MovieFrameRate rather than the box, so a label click gives 29.97, not
// 29. The audio fields are the combo indexes.
MovieSettings Master::movieSettings() const {
    MovieSettings settings;
    settings.audio = FindKeyed<QAction>(movieToolbar_, QStringLiteral("audio"))->isChecked();
    settings.noLimit = movieDisableLimit_->isChecked();
    settings.hours = movieHours_->value();
    settings.minutes = movieMinutes_->value();
    settings.seconds = movieSeconds_->value();
    settings.frameRate = Vars.MovieFrameRate.toDouble();
    settings.audioBitsPos = audioBits_->currentIndex();
    settings.audioChannelsPos = audioChannels_->currentIndex();
    settings.audioRatePos = audioRate_->currentIndex();
    return settings;
}

}  // namespace kestrova
