// The audio settings: six lists on the movie panel and the "&Audio Settings" menu kept in step,
// audio capture switched on and off, device, input and level passed to the capture control.

#include "master.h"

#include "capture/audio_format.h"
#include "capture/video_screen.h"
#include "core/translate.h"
#include "ui/keyed.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QToolBar>

namespace kestrova {

namespace {

// Each item's list position is its index in items, which the handlers below rely on. An empty tip
// leaves the list with no tooltip.
QComboBox* audioList(const QString& name, const QString& tip, const QStringList& items, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    if (!tip.isEmpty()) list->setToolTip(tip);
    list->addItems(items);
    return list;
}

// The mixer that stands in for the system's volume control; its second tab is the recording one.
QString MixerProgram() { return QStandardPaths::findExecutable(QStringLiteral("pavucontrol")); }

}  // namespace

// Requires the grid to sit in a widget, which becomes the parent of every list and caption. It
// must run before buildAudioMenu, which sets these lists' positions and relies on the handlers
// connected here to move the menu marks.
void Master::buildAudioLists(QGridLayout* grid, int column) {
    QWidget* panel = grid->parentWidget();
    audioBits_ = audioList(QStringLiteral("AudioBits"), Translate("Audio Bits (8bit/16bit)"),
                           {Translate("8 bit"), Translate("16 bit")}, panel);
    audioChannels_ = audioList(QStringLiteral("AudioChannels"), Translate("Audio Channels (Stereo/Mono)"),
                               {Translate("Mono"), Translate("Stereo")}, panel);
    audioRate_ = audioList(QStringLiteral("AudioRate"), Translate("Audio Sample Rate (8Khz,11Khz,22Khz,44Khz)"),
                           {QStringLiteral("8000 Hz"), QStringLiteral("11025 Hz"), QStringLiteral("22050 Hz"),
                            QStringLiteral("44100 Hz")},
                           panel);
    audioDevice_ = audioList(QStringLiteral("AudioDevice"), QString(), {}, panel);
    audioInput_ = audioList(QStringLiteral("AudioInput"), QString(), {}, panel);
    QStringList levels;
    // Levels read "1" to "100", so position p stands for level p + 1.
    for (int level = 1; level <= 100; ++level) levels << QString::number(level);
    audioLevel_ = audioList(QStringLiteral("AudioLevel"), QString(), levels, panel);
    // Both arrays are parallel: caption i labels list i.
    const std::array<QComboBox*, 6> lists = {audioBits_, audioChannels_, audioRate_, audioDevice_, audioInput_, audioLevel_};
    const std::array<const char*, 6> captions = {QT_TR_NOOP("Bits:"),  QT_TR_NOOP("Channels:"), QT_TR_NOOP("Rate:"),
                                                 QT_TR_NOOP("Sound:"), QT_TR_NOOP("Input:"),    QT_TR_NOOP("Level:")};
    for (int i = 0; i < 6; ++i) {
        auto* caption = new QLabel(Translate(captions[size_t(i)]), panel);
        caption->setBuddy(lists[size_t(i)]);
        // Three rows per column pair: for i = 4 (Input), the row is 4 % 3 = 1, the caption column
        // is column + 2 and the list column is column + 3.
        grid->addWidget(caption, i % 3, column + 2 * (i / 3), Qt::AlignRight);
        grid->addWidget(lists[size_t(i)], i % 3, column + 2 * (i / 3) + 1);
    }

    // Position 0 (8 bit) marks menu item 6 and position 1 (16 bit) marks item 7. A position of -1,
    // from a cleared list, unmarks both.
    connect(audioBits_, &QComboBox::currentIndexChanged, this, [this](int position) {
        audioMenuItems_[7]->setChecked(position == 1);
        audioMenuItems_[6]->setChecked(position == 0);
    });
    // Position 0 (Mono) marks menu item 3 and position 1 (Stereo) marks item 4.
    connect(audioChannels_, &QComboBox::currentIndexChanged, this, [this](int position) {
        audioMenuItems_[4]->setChecked(position == 1);
        audioMenuItems_[3]->setChecked(position == 0);
    });
    connect(audioRate_, &QComboBox::currentIndexChanged, this, [this](int position) {
        // One mark: the entry of the rate the list shows.
        for (int i = 0; i < 4; ++i) sampleRateItems_[size_t(i)]->setChecked(i == position);
    });
    // A device change also refills the input list and resets the level, through audioDeviceChosen.
    connect(audioDevice_, &QComboBox::currentIndexChanged, this, &Master::audioDeviceChosen);
    connect(audioInput_, &QComboBox::currentIndexChanged, this, [this](int position) {
        // Position -1 comes from a cleared list and is not sent. While audioDeviceChosen refills
        // the list its signals are blocked, so this does not fire.
        if (position >= 0) videoScreen_->ChooseAudioInput(position);
    });
    connect(audioLevel_, &QComboBox::currentIndexChanged, this, [this](int position) {
        // Position 0 sends level 1 and position 99 sends level 100.
        if (position >= 0) videoScreen_->wdmX()->RecordingLevel(position + 1);
    });
}

// The menu goes just before the Window menu when that menu exists, otherwise at the end. Slots 0
// to 15 of audioMenuItems_ hold items, separators and the rate submenu's action, so the index
// ranges used elsewhere can cover all three kinds.
void Master::buildAudioMenu() {
    auto* menu = new QMenu(Translate("&Audio Settings"), this);
    menu->setObjectName(QStringLiteral("AudioMenu"));
    if (auto* window = menuBar()->findChild<QMenu*>(QStringLiteral("mnuWindow"))) {
        menuBar()->insertMenu(window->menuAction(), menu);
    } else {
        menuBar()->addMenu(menu);
    }
    // Stores the action in the slot given by index, so that slot number is what the rest of the
    // file uses for this item.
    auto item = [&](int index, const char* caption) {
        QAction* action = menu->addAction(Translate(caption));
        action->setObjectName(QStringLiteral("mnuAudio%1").arg(index));
        audioMenuItems_[size_t(index)] = action;
        return action;
    };
    auto separator = [&](int index) { audioMenuItems_[size_t(index)] = menu->addSeparator(); };
    connect(item(0, QT_TR_NOOP("Audio O&ff")), &QAction::triggered, this, [this] { AudioOnOff(false); });
    connect(item(1, QT_TR_NOOP("Audio &On")), &QAction::triggered, this, [this] { AudioOnOff(true); });
    separator(2);
    // These items only move the list; the list's own handler then sets the Mono/Stereo marks.
    connect(item(3, QT_TR_NOOP("&Mono")), &QAction::triggered, this, [this] { audioChannels_->setCurrentIndex(0); });
    connect(item(4, QT_TR_NOOP("&Stereo")), &QAction::triggered, this, [this] { audioChannels_->setCurrentIndex(1); });
    separator(5);
    connect(item(6, QT_TR_NOOP(" &8 bits")), &QAction::triggered, this, [this] { audioBits_->setCurrentIndex(0); });
    connect(item(7, QT_TR_NOOP("1&6 bits")), &QAction::triggered, this, [this] { audioBits_->setCurrentIndex(1); });
    separator(8);
    auto* rates = new QMenu(Translate("Sample &Rate"), menu);
    rates->setObjectName(QStringLiteral("SampleRateMenu"));
    // The submenu's action takes slot 9, so audioSourceKind enables or disables the whole rate
    // submenu with the other format items.
    audioMenuItems_[9] = menu->addMenu(rates);
    const std::array<const char*, 4> rateCaptions = {QT_TR_NOOP("8 Khz"), QT_TR_NOOP("11 Khz"), QT_TR_NOOP("22 Khz"),
                                                     QT_TR_NOOP("44 Khz")};
    for (int i = 0; i < 4; ++i) {
        QAction* rate = rates->addAction(Translate(rateCaptions[size_t(i)]));
        rate->setObjectName(QStringLiteral("mnuSampleRate%1").arg(i));
        rate->setCheckable(true);
        sampleRateItems_[size_t(i)] = rate;
        // Clicking the rate already shown changes no list index, so no list signal fires and the
        // marks are not redone. Qt has already flipped the clicked item, so all items are cleared
        // and the clicked one is set again by hand.
        connect(rate, &QAction::triggered, this, [this, i] {
            for (QAction* each : sampleRateItems_) each->setChecked(false);
            audioRate_->setCurrentIndex(i);
            sampleRateItems_[size_t(i)]->setChecked(true);
        });
    }
    separator(10);
    connect(item(11, QT_TR_NOOP("Recording Settings")), &QAction::triggered, this,
            [] { QProcess::startDetached(MixerProgram(), {QStringLiteral("--tab=2")}); });
    separator(12);
    // These items are disabled by updateMixerItems when no mixer is found, so an empty program
    // name should not reach startDetached from here.
    connect(item(13, QT_TR_NOOP("Sound Volume")), &QAction::triggered, this, [] { QProcess::startDetached(MixerProgram(), {}); });
    separator(14);
    QAction* preview = item(15, QT_TR_NOOP("Preview Audio"));
    preview->setCheckable(true);
    connect(preview, &QAction::toggled, this, [this](bool on) { videoScreen_->wdmX()->setAudioPreview(on); });
    // Only Off/On, Mono/Stereo and 8/16 bits show a tick. Slots 2 and 5 are separators.
    for (int index : {0, 1, 3, 4, 6, 7}) audioMenuItems_[size_t(index)]->setCheckable(true);
    // The mixer may be installed while the program runs.
    connect(menu, &QMenu::aboutToShow, this, &Master::updateMixerItems);
    // Sets the state once at build time, before the first aboutToShow.
    updateMixerItems();

    // Defaults are 16 bit, stereo and 44100 Hz. Each call fires its list handler and marks the
    // matching menu item. AudioOnOff(false) then disables all six lists.
    audioBits_->setCurrentIndex(1);
    audioChannels_->setCurrentIndex(1);
    audioRate_->setCurrentIndex(3);
    AudioOnOff(false);

    connect(videoScreen_, &VideoScreen::audioMenuEnabled, this, &Master::audioSourceKind);
    // Refills only when the device names differ in content or order. Signals are blocked so that
    // clear and addItems do not call audioDeviceChosen for passing positions. It is then called
    // once for the first device. With no devices the input list is emptied as well.
    connect(videoScreen_, &VideoScreen::controlsChanged, this, [this](const DeviceControls& controls) {
        QStringList shown;
        for (int i = 0; i < audioDevice_->count(); ++i) shown << audioDevice_->itemText(i);
        if (shown == controls.audioDevices) return;
        const QSignalBlocker quiet(audioDevice_);
        audioDevice_->clear();
        audioDevice_->addItems(controls.audioDevices);
        if (!controls.audioDevices.isEmpty()) {
            audioDevice_->setCurrentIndex(0);
            audioDeviceChosen(0);
        } else {
            audioInput_->clear();
        }
    });
}

void Master::updateMixerItems() {
    const bool mixer = !MixerProgram().isEmpty();
    audioMenuItems_[11]->setEnabled(mixer);
    audioMenuItems_[13]->setEnabled(mixer);
}

// The movie toolbar's "audio" button must already exist, because the lookup result is used
// unchecked. The toolbar button and both menu marks always agree with on.
void Master::AudioOnOff(bool on) {
    FindKeyed<QAction>(movieToolbar_, QStringLiteral("audio"))->setChecked(on);
    audioMenuItems_[1]->setChecked(on);
    audioMenuItems_[0]->setChecked(!on);
    for (QComboBox* list : {audioBits_, audioChannels_, audioRate_, audioDevice_, audioInput_, audioLevel_}) {
        list->setEnabled(on);
    }
}

// The rate list moves only when AudioPositionsOf gives a position of 0 or more. Otherwise the list
// keeps the rate it had.
void Master::ShowAudioFormat(const WAVEFORMATEX& format) {
    const AudioListPositions positions = AudioPositionsOf(format);
    audioChannels_->setCurrentIndex(positions.channels);
    audioBits_->setCurrentIndex(positions.bits);
    if (positions.rate >= 0) audioRate_->setCurrentIndex(positions.rate);
}

void Master::audioSourceKind(bool captureWindow) {
    // A capture-window driver shows its own format when it connects; for the others the lists show
    // what their movies get.
    if (!captureWindow) ShowAudioFormat(videoScreen_->wdmX()->RecordedAudioFormat());
    // Slots 2 to 9 are the separators, Mono/Stereo, 8/16 bits and the rate submenu. Audio On/Off,
    // the mixer items and Preview are left as they are.
    for (int index = 2; index <= 9; ++index) audioMenuItems_[size_t(index)]->setEnabled(captureWindow);
    // Exactly one group of lists is editable: the format lists for capture-window drivers, and
    // device, input and level for the others.
    for (QComboBox* list : {audioBits_, audioChannels_, audioRate_}) list->setEnabled(captureWindow);
    for (QComboBox* list : {audioDevice_, audioInput_, audioLevel_}) list->setEnabled(!captureWindow);
}

void Master::audioDeviceChosen(int position) {
    // A position of -1, or a device that ChooseAudioDevice rejects, leaves every list unchanged.
    if (position < 0 || !videoScreen_->ChooseAudioDevice(position)) return;
    CaptureControl& control = *videoScreen_->wdmX();
    // The format lists show what a movie of this device gets.
    ShowAudioFormat(control.RecordedAudioFormat());
    {
        // Blocked so that refilling does not send inputs back to ChooseAudioInput. An out-of-range
        // input falls back to entry 0; for example, input 5 with three entries shows entry 0.
        const QSignalBlocker quiet(audioInput_);
        audioInput_->clear();
        for (int i = 0; i < control.AudioInputCount(); ++i) audioInput_->addItem(control.AudioInputName(i));
        const int input = control.AudioInputIndex();
        audioInput_->setCurrentIndex(input >= 0 && input < audioInput_->count() ? input : 0);
    }
    const QSignalBlocker quiet(audioLevel_);
    // The value returned by RecordingLevel(-1) is treated as a level from 1 to 100 and shifted to
    // a position, so 50 becomes 49. The signal is blocked so the level is not sent straight back.
    audioLevel_->setCurrentIndex(control.RecordingLevel(-1) - 1);
}

}  // namespace kestrova
