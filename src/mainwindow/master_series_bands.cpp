// The multiple-image and AVI builder bands: the output type and frame rate lists, the interval, the
// Shooter, the trigger toolbar and the multiple-image toolbar; the AVI builder's panel.

#include "master.h"

#include "avitools/avi_builder_panel.h"
#include "capture/video_screen.h"
#include "controller/series.h"
#include "core/global_state.h"
#include "core/number_forms.h"
#include "core/translate.h"
#include "imaging/effects.h"
#include "imaging/image_window.h"
#include "platform/joystick.h"
#include "ui/keyed.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

namespace kestrova {

namespace {

// The box belongs to the bar and is added as its next widget; the name lets it be found again by
// object name.
QComboBox* list(QToolBar* bar, const QString& name, const QString& tooltip) {
    auto* box = new QComboBox(bar);
    box->setObjectName(name);
    box->setToolTip(tooltip);
    bar->addWidget(box);
    return box;
}

// Text under the icon is only the default; both callers set their own button style afterwards.
QToolBar* innerToolbar(const QString& name, QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return bar;
}

}  // namespace

// The lists widget is a grid. Row 0 holds the output type list and the triggers, row 1 holds the
// frame rate list and the tools, and the interval panel in column 2 spans both rows.
void Master::buildSeriesBands() {
    QToolBar* multiple = addBand(QStringLiteral("multiple"), Translate("Multiple Image Capture"));
    // Two rows, so that the band fits the window's width: the lists, the triggers over the tools,
    // and the trigger's own controls at the right.
    auto* lists = new QWidget(multiple);
    auto* grid = new QGridLayout(lists);
    grid->setContentsMargins(4, 0, 4, 0);
    grid->setSpacing(2);
    multipleImageModeList_ = new QComboBox(lists);
    multipleImageModeList_->setObjectName(QStringLiteral("MultipleImageMode"));
    multipleImageModeList_->setToolTip(Translate("File type selection"));
    // The caption order sets the output type numbers, because multipleImageMode returns the list's
    // current index. Moving a caption changes which type every comparison with SeriesMovie or
    // SeriesClipboard matches.
    for (const char* caption :
         {QT_TR_NOOP("Movie file (.AVI)"), QT_TR_NOOP("Multiple Bitmap file (.BMP)"), QT_TR_NOOP("Multiple JPEG file (.JPG)"),
          QT_TR_NOOP("Refresh Same Bitmap file (.BMP)"), QT_TR_NOOP("Refresh Same JPEG file (.JPG)"),
          QT_TR_NOOP("Put On Clipboard!")}) {
        multipleImageModeList_->addItem(Translate(caption));
    }
    multipleImageFrameRate_ = new QComboBox(lists);
    multipleImageFrameRate_->setObjectName(QStringLiteral("MultipleImageFrameRate"));
    multipleImageFrameRate_->setToolTip(Translate("Frame Rate for Movie Viewer"));
    grid->addWidget(multipleImageModeList_, 0, 0);
    grid->addWidget(multipleImageFrameRate_, 1, 0);
    // activated fires only on a choice made by the user, not on setCurrentIndex, which is why
    // fillSeriesLists applies the first type itself.
    connect(multipleImageModeList_, &QComboBox::activated, this, &Master::multipleImageModeClicked);
    connect(multipleImageFrameRate_, &QComboBox::currentIndexChanged, this,
            [this](int position) { videoScreen_->values.multipleImageFrameRatePosition = std::max(0, position); });

    buildTriggerType(lists);
    grid->addWidget(TriggerType, 0, 1, Qt::AlignLeft);
    buildMultipleImageToolbar(lists);
    seriesTools_ = new QHBoxLayout;
    seriesTools_->setSpacing(0);
    seriesTools_->addWidget(MultipleImageToolbar);
    grid->addLayout(seriesTools_, 1, 1, Qt::AlignLeft);
    grid->addWidget(buildSeriesPanel(lists), 0, 2, 2, 1);
    multiple->addWidget(lists);

    // The motion tick reads frames only through currentFrame.
    currentFrame = [this] { return videoScreen_->CurrentFrame(); };
    // Motion is checked every 600 ms. The series timer ticks every second, and
    // MultipleImageTimerTick counts those ticks against the interval.
    motionTimer_.setInterval(600);
    connect(&motionTimer_, &QTimer::timeout, this, &Master::motionTimerTick);
    // The joystick is created here but read only after triggerTypeClicked starts it.
    Joystick1 = new Joystick(this);
    connect(Joystick1, &Joystick::buttonState, this, &Master::joystickEvent);
    multipleImageTimer_.setInterval(1000);
    multipleImageTimer_.setTimerType(Qt::PreciseTimer);  // a second is a second: the series keeps its pace
    connect(&multipleImageTimer_, &QTimer::timeout, this, &Master::multipleImageTimerTick);

    QToolBar* builder = addBand(QStringLiteral("avibuilder"), Translate("Avi Builder"));
    // The lambda reads aviBuildFps_ when it is called, not now, so the box created a few lines
    // below is the one it sees. The panel must not call it before that box exists.
    aviBuilder_ = new AviBuilderPanel([this] { return aviBuildFps_->currentText(); }, builder);
    builder->addWidget(aviBuilder_);
    builder->addWidget(new QLabel(Translate("Frame Rate:"), builder));
    aviBuildFps_ = list(builder, QStringLiteral("AVIBuildFPS"), Translate("Frame Rate"));
    aviBuildFps_->setEditable(true);  // the user may type a rate too
    // Panel text is routed to the status bar panel with the same key; an unknown key is ignored.
    connect(aviBuilder_, &AviBuilderPanel::panelText, this, [this](const QString& key, const QString& text) {
        if (QLabel* panel = statusBarPanel(key)) panel->setText(text);
    });
}

QWidget* Master::buildSeriesPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("MultiplePanel"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 0, 4, 0);
    grid->setVerticalSpacing(0);
    // Each part's maximum is its spin box's upper bound: up to 23 hours, 59 minutes and 59
    // seconds.
    const std::array<std::pair<const char*, int>, 3> parts = {
        {{QT_TR_NOOP("Hours"), 23}, {QT_TR_NOOP("Minutes"), 59}, {QT_TR_NOOP("Seconds"), 59}}};
    std::array<QSpinBox*, 3> controls{};
    for (size_t i = 0; i < parts.size(); ++i) {
        const QString part = QString::fromLatin1(parts[i].first);
        controls[i] = new QSpinBox(panel);
        // Object names use the untranslated part name, for example "MultipleImageHoursControl", so
        // they stay the same in every language.
        controls[i]->setObjectName(QStringLiteral("MultipleImage%1Control").arg(part));
        controls[i]->setRange(0, parts[i].second);
        multipleImageDisplays_[i] = new QLabel(QStringLiteral("00"), panel);
        multipleImageDisplays_[i]->setObjectName(QStringLiteral("MultipleImage%1Display").arg(part));
        multipleImageUnits_[i] = new QLabel(Translate(part), panel);
        grid->addWidget(multipleImageUnits_[i], 0, int(i), Qt::AlignHCenter);
        grid->addWidget(controls[i], 1, int(i));
        grid->addWidget(multipleImageDisplays_[i], 2, int(i), Qt::AlignHCenter);
    }
    multipleImageHours_ = controls[0];
    multipleImageMinutes_ = controls[1];
    multipleImageSeconds_ = controls[2];
    // The seconds box starts at 1 so the interval is never zero. The display is set by hand
    // because the valueChanged connection is made only below.
    multipleImageSeconds_->setValue(1);
    multipleImageDisplays_[2]->setText(QStringLiteral("01"));
    for (QSpinBox* control : controls) {
        // Each box passes itself, so multipleIntervalChanged knows which of the three displays to
        // update.
        connect(control, &QSpinBox::valueChanged, this, [this, control] { multipleIntervalChanged(control); });
    }

    Shooter = new QPushButton(Translate("Shoot"), panel);
    Shooter->setObjectName(QStringLiteral("Shooter"));
    // The Shooter stays disabled until startStopSeries starts a series.
    Shooter->setEnabled(false);
    connect(Shooter, &QPushButton::clicked, this, &Master::MultipleImageStep);
    grid->addWidget(Shooter, 0, 3, 3, 1);
    MotionLabel = new QLabel(Translate("Trigged by Motion"), panel);
    MotionLabel->setObjectName(QStringLiteral("MotionLabel"));
    grid->addWidget(MotionLabel, 0, 4, 3, 1);
    return panel;
}

void Master::buildTriggerType(QWidget* parent) {
    TriggerType = innerToolbar(QStringLiteral("TriggerType"), parent);
    TriggerType->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A QActionGroup is exclusive by default, so at most one trigger is checked. With none
    // checked, chosenTrigger falls back to "manual".
    auto* group = new QActionGroup(TriggerType);
    const std::array<std::tuple<const char*, const char*, const char*>, 4> triggers = {
        {{"manual", QT_TR_NOOP("Manual"), QT_TR_NOOP("Manual Trigger")},
         {"timer", QT_TR_NOOP("Timer"), QT_TR_NOOP("Timer Trigger")},
         {"motion", QT_TR_NOOP("Motion"), QT_TR_NOOP("Motion Trigger")},
         {"joystick", QT_TR_NOOP("Joystick"), ""}}};
    for (const auto& [key, caption, tooltip] : triggers) {
        const QString buttonKey = QString::fromLatin1(key);
        QAction* button = AddKeyedButton(TriggerType, buttonKey, Translate(caption),
                                         *tooltip ? Translate(tooltip) : QString());
        button->setCheckable(true);
        // The timer trigger borrows the autostart picture; every other trigger uses its own key's
        // picture.
        button->setIcon(ButtonPicture(buttonKey == QLatin1String("timer") ? QStringLiteral("autostart") : buttonKey));
        group->addAction(button);
        connect(button, &QAction::triggered, this, [this, buttonKey] { triggerTypeClicked(buttonKey); });
    }
}

void Master::buildMultipleImageToolbar(QWidget* parent) {
    MultipleImageToolbar = innerToolbar(QStringLiteral("MultipleImageToolbar"), parent);
    MultipleImageToolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    struct Button {
        const char* key;
        const char* tooltip;
        bool check;
    };
    // Only writeinfo and ftp are checkable, because their down state is read later; ftp is read by
    // MultipleImageStep.
    const Button buttons[] = {{"filename", QT_TR_NOOP("Set Filename"), false},
                              {"writeinfo", QT_TR_NOOP("Write Other Information"), true},
                              {"otherinfo", QT_TR_NOOP("Edit Other Information"), false},
                              {"vidcompression", QT_TR_NOOP("Video Compression (CODEC)"), false},
                              {"netset", QT_TR_NOOP("Internet Settings"), false},
                              {"ftp", QT_TR_NOOP("Send a copy to FTP Server"), true},
                              {"effects", "", false}};
    for (const Button& button : buttons) {
        const QString key = QString::fromLatin1(button.key);
        // The key is also the caption, which stays hidden because the bar shows icons only.
        QAction* action = AddKeyedButton(MultipleImageToolbar, key, key, Translate(button.tooltip));
        action->setIcon(ButtonPicture(key));
        action->setCheckable(button.check);
        connect(action, &QAction::triggered, this, [this, key] { multipleImageToolbarClicked(key); });
    }
    // The effects pop up over the last image; arming the motion detector is the "filename" button's
    // drop-down entry.
    auto* effects = new QMenu(MultipleImageToolbar);
    // Each effect forwards its key to the still window. While no still has been taken yet,
    // MultiImage is null and the entry does nothing.
    for (const Effect& effect : Effects()) {
        const QString key = QString::fromLatin1(effect.key);
        connect(effects->addAction(Translate(effect.caption)), &QAction::triggered, this, [this, key] {
            if (MultiImage) MultiImage->runMenuKey(key);
        });
    }
    // This and the lookups below are used without a null check, so the "effects" and "filename"
    // keys must match buttons added above.
    FindKeyed<QAction>(MultipleImageToolbar, QStringLiteral("effects"))->setMenu(effects);
    auto* more = new QMenu(MultipleImageToolbar);
    QAction* motion = more->addAction(Translate("Motion Detector"));
    SetKey(motion, QStringLiteral("motion"));
    connect(motion, &QAction::triggered, this, [this] { multipleImageToolbarClicked(QStringLiteral("motion")); });
    FindKeyed<QAction>(MultipleImageToolbar, QStringLiteral("filename"))->setMenu(more);
    // Effects opens its menu on any click. The filename button runs its own action on a click and
    // shows the motion entry from its arrow.
    for (const auto& [key, mode] : {std::pair{"effects", QToolButton::InstantPopup}, std::pair{"filename", QToolButton::MenuButtonPopup}}) {
        auto* button = qobject_cast<QToolButton*>(
            MultipleImageToolbar->widgetForAction(FindKeyed<QAction>(MultipleImageToolbar, QString::fromLatin1(key))));
        // The action's widget is changed only if it is a QToolButton; otherwise the popup mode is
        // left as it is.
        if (button) button->setPopupMode(mode);
    }
    setUpUploads();
}

void Master::fillSeriesLists() {
    // Both rate lists get 1 to 30 FPS in order, and index 10 selects 11 FPS, which startStopSeries
    // reads back as index plus one.
    for (QComboBox* rates : {multipleImageFrameRate_, aviBuildFps_}) {
        rates->clear();
        for (int rate = 1; rate <= 30; ++rate) rates->addItem(SignColumn(double(rate)) + QStringLiteral(" FPS"));
        rates->setCurrentIndex(10);
    }
    multipleImageModeList_->setCurrentIndex(0);
    // Called directly because setCurrentIndex does not emit activated, so multipleImageModeClicked
    // never runs for this first type.
    applyOutputTypeControls(0);
}

void Master::ClearAVIBuilderBuffer() {
    if (aviBuilder_) aviBuilder_->ClearAVIBuilderBuffer();
}

int Master::multipleImageMode() const { return multipleImageModeList_->currentIndex(); }

Image* Master::multiImage() const { return MultiImage; }

QString Master::chosenTrigger() const {
    // Returns the key of the first checked trigger, or "manual" when none is checked.
    for (QAction* button : TriggerType->actions()) {
        if (button->isChecked()) return KeyOf(button);
    }
    return QStringLiteral("manual");
}

void Master::triggerTypeClicked(const QString& key) {
    // The checked states are set here, not left to the group, so a call from code with any key
    // gives the same state as a click.
    for (QAction* button : TriggerType->actions()) button->setChecked(KeyOf(button) == key);
    const bool timer = key == QLatin1String("timer");
    // Visibility follows the trigger: the Shooter for manual and joystick, the interval controls
    // for timer, and the motion label for motion.
    Shooter->setVisible(key == QLatin1String("manual") || key == QLatin1String("joystick"));
    for (QWidget* control : std::initializer_list<QWidget*>{multipleImageHours_, multipleImageMinutes_, multipleImageSeconds_}) {
        control->setVisible(timer);
    }
    for (size_t i = 0; i < 3; ++i) {
        multipleImageDisplays_[i]->setVisible(timer);
        multipleImageUnits_[i]->setVisible(timer);
    }
    MotionLabel->setVisible(key == QLatin1String("motion"));
    // The joystick is read only while its trigger is chosen.
    if (key == QLatin1String("joystick")) {
        Joystick1->start();
    } else {
        Joystick1->stop();
    }
}

void Master::multipleIntervalChanged(QSpinBox* control) {
    // Any box other than hours or minutes counts as seconds.
    const size_t part = control == multipleImageHours_ ? 0 : control == multipleImageMinutes_ ? 1 : 2;
    multipleImageDisplays_[part]->setText(FormatMask(control->value(), QStringLiteral("#00")));
    // An interval is at least one second.
    if (multipleImageHours_->value() == 0 && multipleImageMinutes_->value() == 0 && multipleImageSeconds_->value() == 0) {
        multipleImageSeconds_->setValue(1);
    }
}

void Master::multipleImageModeClicked(int type) {
    applyOutputTypeControls(type);
    // The clipboard type keeps the stored name unchanged and only blanks the filename panel.
    if (type == SeriesClipboard) {
        statusBarPanel(QStringLiteral("filename"))->setText(QString());
        return;
    }
    if (!Vars.CaptureFileName.isEmpty()) {
        const bool jpeg = type == SeriesNumberedJpeg || type == SeriesRefreshedJpeg;
        // The last four characters are replaced by the type's extension: "capture.avi" with a JPEG
        // type becomes "capture.JPG". A name shorter than four characters becomes the bare
        // extension.
        const QString extension = type == SeriesMovie ? QStringLiteral(".AVI") : jpeg ? QStringLiteral(".JPG") : QStringLiteral(".BMP");
        Vars.CaptureFileName = Vars.CaptureFileName.left(std::max<qsizetype>(0, Vars.CaptureFileName.size() - 4)) + extension;
    }
    statusBarPanel(QStringLiteral("filename"))->setText(Translate("Filename: ") + Vars.CaptureFileName);
}

// A movie enables the frame rate, info and compression buttons and disables upload, effects and
// the file counter. Stills do the reverse, and the filename button shows "save". The clipboard
// also disables the filename, netset and ftp buttons.
void Master::applyOutputTypeControls(int type) {
    const bool movie = type == SeriesMovie;
    multipleImageFrameRate_->setEnabled(movie);
    auto button = [this](const char* key) { return FindKeyed<QAction>(MultipleImageToolbar, QString::fromLatin1(key)); };
    SetImageKey(button("filename"), movie ? QStringLiteral("filename") : QStringLiteral("save"));
    for (const char* key : {"otherinfo", "writeinfo", "vidcompression"}) button(key)->setEnabled(movie);
    for (const char* key : {"netset", "ftp", "effects"}) button(key)->setEnabled(!movie);
    // The file counter button is looked up in the image settings bar and changed only if it is
    // found there.
    if (QAction* counter = FindKeyed<QAction>(imageSettings_[1], QStringLiteral("filenames"))) counter->setEnabled(!movie);
    const bool clipboard = type == SeriesClipboard;
    button("filename")->setEnabled(!clipboard);
    if (clipboard) {
        button("netset")->setEnabled(false);
        button("ftp")->setEnabled(false);
    }
}

}  // namespace kestrova
