/*
 * Builds the Preferences tool window and moves its values between the settings store, the shared
 * Vars and the widgets. LoadPreferenceValues reads the stored values into a PreferenceValues, and
 * LoadValues puts them into the widgets, which the constructor leaves at their defaults. values
 * reads the widgets back, and OK hands the result to ApplyPreferenceValues, which writes the
 * settings and updates Vars; Cancel closes with nothing written. The window has no frame and is
 * dragged by pressing its background.
 */
#include "preferences.h"

#include "core/global_state.h"
#include "core/number_forms.h"
#include "core/settings.h"
#include "core/translate.h"
#include "detectors/motion_detector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace kestrova {

namespace {

const QString jpegSection = QStringLiteral("JPEG");
const QString motionSection = QStringLiteral("MD");
const QString netSection = QStringLiteral("NET");

// The "1" and "0" written here are the texts that LoadPreferenceValues compares against.
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The default is passed as text; whichever text is found, stored or default, is converted by
// ValInt.
int storedNumber(const QString& section, const QString& key, const QString& defaultValue) {
    return ValInt(GetSetting(SettingsAppVC, section, key, defaultValue));
}

QCheckBox* checkBox(const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Sliders run from 1 to the maximum with a tick every page step: 1 to 100 with ticks every 10 for
// JPEG, and 1 to 15 with ticks every 5 for motion.
QSlider* slider(const char* name, int maximum, int pageStep) {
    auto* s = new QSlider(Qt::Horizontal);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(1, maximum);
    s->setPageStep(pageStep);
    s->setSingleStep(1);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(pageStep);
    return s;
}

// A slider between its two end labels, with its number beside it; below them the row given.
QWidget* labelledSlider(QSlider* s, const QString& left, const QString& right, QLayout* below = nullptr) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(s, 1);
    // The number starts at the slider's value when the page is built and then follows each
    // valueChanged, so a later setValue from LoadValues shows here too.
    auto* number = new QLabel(QString::number(s->value()));
    // Named after its slider with "Value" appended, for example "MotionValue".
    number->setObjectName(s->objectName() + QStringLiteral("Value"));
    // Room for four digits keeps the row from shifting as the number grows to 100.
    number->setMinimumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QObject::connect(s, &QSlider::valueChanged, number, [number](int value) { number->setText(QString::number(value)); });
    row->addWidget(number);
    layout->addLayout(row);
    auto* labels = new QHBoxLayout;
    labels->addWidget(new QLabel(left));
    labels->addStretch();
    labels->addWidget(new QLabel(right));
    layout->addLayout(labels);
    // For the motion tab, this puts the detector choice under the slider's end labels.
    if (below != nullptr) layout->addLayout(below);
    layout->addStretch();
    return page;
}

QWidget* page(std::initializer_list<QWidget*> widgets) {
    auto* p = new QWidget;
    auto* layout = new QVBoxLayout(p);
    for (QWidget* w : widgets) layout->addWidget(w);
    // The stretch keeps the widgets at the top of the tab.
    layout->addStretch();
    return p;
}

}  // namespace

PreferenceValues LoadPreferenceValues() {
    PreferenceValues v;
    // Each flag is on only for the exact text "1", as flag writes it; any other stored text reads
    // as off.
    v.popUpViewer = Vars.AVIInfo[7] == QStringLiteral("1");
    v.systemSounds = Vars.AVIInfo[9] == QStringLiteral("1");
    v.autoplay = Vars.AVIInfo[8] == QStringLiteral("1");
    v.jpegCompression = storedNumber(jpegSection, QStringLiteral("Compression"), QStringLiteral("90"));
    v.motion = storedNumber(motionSection, QStringLiteral("SENSE"), QStringLiteral("5"));
    v.overwriteQuestion = storedNumber(motionSection, QStringLiteral("OQ"), QStringLiteral("1"));
    v.hangUp = storedNumber(netSection, QStringLiteral("HANGUP"), QStringLiteral("1"));
    // The stored method maps to the combo's index: ChangedPixels becomes 1 and anything else 0,
    // matching the order of the items added in the constructor.
    v.motionMethod = StoredMotionMethod() == MotionMethod::ChangedPixels ? 1 : 0;
    return v;
}

void ApplyPreferenceValues(const PreferenceValues& v) {
    // The three flags reach the store only when the main window closes or the video window disconnects.
    Vars.AVIInfo[7] = flag(v.popUpViewer);
    Vars.AVIInfo[8] = flag(v.autoplay);
    Vars.AVIInfo[9] = flag(v.systemSounds);
    SaveSetting(SettingsAppVC, jpegSection, QStringLiteral("Compression"), QString::number(v.jpegCompression));
    // Vars.JpegQuality changes along with the stored value, so the two agree at once.
    Vars.JpegQuality = v.jpegCompression;
    SaveSetting(SettingsAppVC, motionSection, QStringLiteral("SENSE"), QString::number(v.motion));
    SaveSetting(SettingsAppVC, motionSection, QStringLiteral("OQ"), QString::number(v.overwriteQuestion));
    SaveSetting(SettingsAppVC, netSection, QStringLiteral("HANGUP"), QString::number(v.hangUp));
    // The combo index is stored as the method number, the reverse of the mapping in
    // LoadPreferenceValues.
    SaveSetting(SettingsAppVC, motionSection, QStringLiteral("Method"), QString::number(v.motionMethod));
    // The slider keeps this value between 1 and 15, which fits a short.
    Vars.MotionTolerance = short(v.motion);
}

// A frameless tool window that stays on top; with no title bar, mousePressEvent provides the
// dragging.
Preferences::Preferences(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      PopUpViewer(checkBox("PopUpViewer", Translate("Pop-Up Movie Viewer after capture"))),
      Autoplay(checkBox("Autoplay", Translate("Autoplay  "))),
      ESounds(checkBox("ESounds", Translate("Enable system sounds"))),
      JpegCompression(slider("JpegCompression", 100, 10)),
      Motion(slider("Motion", 15, 5)),
      MotionMethodChoice(new QComboBox),
      OverwriteQuestion(checkBox("OverwriteQuestion", Translate("Pop-Up overwrite file question"))),
      HangUp(checkBox("HangUp", Translate("Hang Up when image upload is finished"))),
      ok(new QPushButton(Translate("OK"))),
      cancelar(new QPushButton(Translate("Cancel"))) {
    setObjectName(QStringLiteral("Preferences"));
    setWindowTitle(Translate("Preferences"));
    setAutoFillBackground(true);
    ok->setObjectName(QStringLiteral("ok"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    MotionMethodChoice->setObjectName(QStringLiteral("MotionMethod"));
    // Item 0 is Average and item 1 is Changed pixels; this index is what values stores.
    MotionMethodChoice->addItems({Translate("Average"), Translate("Changed pixels")});

    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("Tabs"));
    tabs->addTab(page({PopUpViewer, Autoplay}), Translate("Movie Viewer"));
    tabs->addTab(page({ESounds}), Translate("Sound"));
    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(new QLabel(Translate("Detector:")));
    methodRow->addWidget(MotionMethodChoice, 1);
    tabs->addTab(labelledSlider(Motion, Translate("Increase Sensivity"), Translate("Decrease Sensivity"), methodRow),
                 Translate("Motion Detector Tolerance"));
    tabs->addTab(page({OverwriteQuestion}), Translate("Other"));
    tabs->addTab(page({HangUp}), Translate("Internet Broadcast"));
    tabs->addTab(labelledSlider(JpegCompression, Translate("More Quality"), Translate("More Compression")),
                 Translate("JPEG Compression"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancelar);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("<b>%1</b>").arg(Translate("Preferences")));
    layout->addWidget(heading);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    // The heading is part of the background that drags the window.
    heading->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(ok, &QPushButton::clicked, this, &Preferences::ok_Click);
    connect(cancelar, &QPushButton::clicked, this, &Preferences::cancelar_Click);
    // Every tab readable at once: no scroll arrows in the tab row.
    tabs->tabBar()->setUsesScrollButtons(false);
    // At least 520 by 260, and larger wherever the layout's size hint needs more.
    resize(QSize(520, 260).expandedTo(sizeHint()));
}

void Preferences::LoadValues() {
    const PreferenceValues v = LoadPreferenceValues();
    PopUpViewer->setChecked(v.popUpViewer);
    ESounds->setChecked(v.systemSounds);
    Autoplay->setChecked(v.autoplay);
    JpegCompression->setValue(v.jpegCompression);
    Motion->setValue(v.motion);
    MotionMethodChoice->setCurrentIndex(v.motionMethod);
    // Any nonzero stored number checks the box, while values writes back only 1 or 0.
    OverwriteQuestion->setChecked(v.overwriteQuestion != 0);
    HangUp->setChecked(v.hangUp != 0);
}

PreferenceValues Preferences::values() const {
    PreferenceValues v;
    v.popUpViewer = PopUpViewer->isChecked();
    v.autoplay = Autoplay->isChecked();
    v.systemSounds = ESounds->isChecked();
    v.jpegCompression = JpegCompression->value();
    v.motion = Motion->value();
    v.motionMethod = MotionMethodChoice->currentIndex();
    v.overwriteQuestion = OverwriteQuestion->isChecked() ? 1 : 0;
    v.hangUp = HangUp->isChecked() ? 1 : 0;
    return v;
}

void Preferences::ok_Click() {
    ApplyPreferenceValues(values());
    close();
}

// Closes without calling ApplyPreferenceValues, so nothing is stored.
void Preferences::cancelar_Click() { close(); }

void Preferences::mousePressEvent(QMouseEvent* event) {
    // A left press on the background, or on the heading that lets mouse events through, hands the
    // move to the window system. Without a native window handle nothing moves, and the base
    // handler still runs.
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr) windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

}  // namespace kestrova
