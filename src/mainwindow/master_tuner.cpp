// The TV tuner band: stations menu, station add and remove, country, antenna or cable, scanning up
// and down, the channel slider and its label. The stations and the scan's arithmetic live in
// persistence/tuner_stations.h; this file wires them to the capture control of the video window.

#include "master.h"

#include "capture/video_screen.h"
#include "core/global_state.h"
#include "core/settings.h"
#include "core/translate.h"
#include "persistence/tuner_stations.h"
#include "platform/prompts.h"
#include "ui/keyed.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

namespace kestrova {

namespace {

// Name of the dynamic property on the scan timer that holds the direction: "1" for up, "-1" for
// down. The scan buttons set it and tunerTick reads it back as a string.
const char* const StepTag = "Tag";

}  // namespace

QString Master::stationsFilePath() { return Vars.AppFolder + QStringLiteral("TVTuner.ini"); }

void Master::buildTunerBar() {
    // A row of its own: beside a mode band neither would fit.
    addToolBarBreak(Qt::TopToolBarArea);
    TunerBar = addBand(QString(), Translate("TV Tuner"));
    TunerBar->setObjectName(QStringLiteral("TunerBand"));
    // Each button is made keyed by its key, which also picks its icon; the caption and tooltip go
    // through Translate, and QT_TR_NOOP at the call sites only marks them.
    auto button = [this](const char* key, const char* caption, const char* tooltip) {
        const QString buttonKey = QString::fromLatin1(key);
        QAction* made = AddKeyedButton(TunerBar, buttonKey, Translate(caption), Translate(tooltip));
        made->setIcon(ButtonPicture(buttonKey));
        return made;
    };
    QAction* station = button("tuner_station", QT_TR_NOOP("Stations"), QT_TR_NOOP("Stations"));
    stationsMenu_ = new QMenu(TunerBar);
    stationsMenu_->setObjectName(QStringLiteral("tuner_station_menu"));
    station->setMenu(stationsMenu_);
    // With InstantPopup, a press anywhere on the button opens the stations menu, not only a press
    // on a menu arrow. The cast gives null if the bar's widget for the action is not a tool
    // button, and then the default mode stays.
    if (auto* stationButton = qobject_cast<QToolButton*>(TunerBar->widgetForAction(station))) {
        stationButton->setPopupMode(QToolButton::InstantPopup);
    }
    // Choices arrive through the menu's triggered signal, so setStations can rebuild the entries
    // without connecting each one.
    connect(stationsMenu_, &QMenu::triggered, this, &Master::stationChosen);
    connect(button("tuner_add", QT_TR_NOOP("Add"), QT_TR_NOOP("Add Station")), &QAction::triggered, this,
            [this] { tunerButtonClicked(QStringLiteral("tuner_add")); });
    connect(button("tuner_remove", QT_TR_NOOP("Remove"), QT_TR_NOOP("Remove Station")), &QAction::triggered, this,
            [this] { tunerButtonClicked(QStringLiteral("tuner_remove")); });
    connect(button("tuner_country", QT_TR_NOOP("Country"), QT_TR_NOOP("Country")), &QAction::triggered, this,
            [this] { tunerButtonClicked(QStringLiteral("tuner_country")); });
    for (const char* key : {"tuner_antena", "tuner_cable"}) {
        // Index 6 is the first letter after "tuner_": it is 'a' in "tuner_antena" and 'c' in
        // "tuner_cable", which picks the caption.
        const char* caption = key[6] == 'a' ? QT_TR_NOOP("Antenna") : QT_TR_NOOP("Cable");
        QAction* input = button(key, caption, caption);
        // Checkable so that the two inputs show as a pair; applyTunerControls and
        // tunerButtonClicked always check one and uncheck the other.
        input->setCheckable(true);
        const QString inputKey = QString::fromLatin1(key);
        connect(input, &QAction::triggered, this, [this, inputKey] { tunerButtonClicked(inputKey); });
    }
    // Each controls change of the video window shows or hides this band and resets its range and
    // its input buttons.
    connect(videoScreen_, &VideoScreen::controlsChanged, this, &Master::applyTunerControls);
    connect(button("tuner_down", QT_TR_NOOP("Scan Down"), QT_TR_NOOP("Scan Down")), &QAction::triggered, this,
            [this] { tunerButtonClicked(QStringLiteral("tuner_down")); });
    connect(button("tuner_up", QT_TR_NOOP("Scan Up"), QT_TR_NOOP("Scan Up")), &QAction::triggered, this,
            [this] { tunerButtonClicked(QStringLiteral("tuner_up")); });

    TunerSlider = new QScrollBar(Qt::Horizontal, TunerBar);
    TunerSlider->setObjectName(QStringLiteral("TunerSlider"));
    TunerSlider->setMinimumWidth(160);
    // A page step of one makes a click on the trough move a single channel, like the arrows.
    TunerSlider->setPageStep(1);
    TunerBar->addWidget(TunerSlider);
    // Every change of value, whether by drag, scan or station, retunes the device and relabels
    // through tunerSliderChanged.
    connect(TunerSlider, &QScrollBar::valueChanged, this, &Master::tunerSliderChanged);
    channelLabel_ = new QLabel(TunerBar);
    channelLabel_->setObjectName(QStringLiteral("Labels_8"));
    // Wide enough for "Channel:" and three digits, so the label does not resize the band as
    // channels change.
    channelLabel_->setMinimumWidth(channelLabel_->fontMetrics().horizontalAdvance(Translate("Channel:") + QStringLiteral(" 000")));
    TunerBar->addWidget(channelLabel_);

    Tuner.setObjectName(QStringLiteral("Tuner"));
    // While scanning, the tuner takes one step every 500 ms until tunerTick stops the timer.
    Tuner.setInterval(500);
    connect(&Tuner, &QTimer::timeout, this, &Master::tunerTick);
    TunerBar->hide();
}

void Master::applyTunerControls(const DeviceControls& controls) {
    toolbarsItems_[8]->setVisible(controls.tunerVisible);
    FindKeyed<QAction>(TunerBar, QStringLiteral("tuner_cable"))->setChecked(controls.tunerCable);
    FindKeyed<QAction>(TunerBar, QStringLiteral("tuner_antena"))->setChecked(!controls.tunerCable);
    // Without a tuner the scan stops too, so the timer no longer retunes a device that has none.
    if (!controls.tunerVisible) {
        Tuner.stop();
        TunerBar->hide();
        return;
    }
    TunerSlider->setRange(controls.tunerLow, controls.tunerHigh);
    TunerBar->show();
}

void Master::tunerSliderChanged(int channel) {
    videoScreen_->wdmX()->setTunerChannel(channel);
    channelLabel_->setText(Translate("Channel:") + QStringLiteral(" ") + QString::number(channel));
}

void Master::tuneChannel(int channel) {
    // setValue emits no valueChanged when the value is unchanged, so a station on the current
    // channel is retuned and relabelled by a direct call instead.
    if (TunerSlider->value() == channel) {
        tunerSliderChanged(channel);
    } else {
        TunerSlider->setValue(channel);
    }
}

void Master::tunerTick() {
    const ScanTick tick =
        NextScanTick(TunerSlider->value(), Tuner.property(StepTag).toString(), TunerSlider->minimum(), TunerSlider->maximum());
    // On the last step the timer stops first and that end channel is still tuned below. A signal
    // reading of 1 after tuning also stops the scan, leaving it on the channel found.
    if (tick.atEnd) Tuner.stop();
    tuneChannel(tick.value);
    if (videoScreen_->wdmX()->TunerSignal() == 1) Tuner.stop();
}

void Master::tunerButtonClicked(const QString& key) {
    CaptureControl& control = *videoScreen_->wdmX();
    const int channel = TunerSlider->value();
    if (key == QLatin1String("tuner_add")) {
        const std::optional<QString> entered =
            CurrentPrompts().input(Translate("Enter the name of the station:"), SettingsAppTitle(), QString());
        // Cancel adds nothing; an empty name is the channel's.
        if (!entered) return;
        Stations stations = this->stations();
        // The entry pairs the channel's key with its name; the menu is rebuilt only when
        // AddStation reports a change, and the same holds for RemoveStation below.
        if (AddStation(stations, {StationKey(channel), StationName(*entered, channel)})) setStations(stations);
    } else if (key == QLatin1String("tuner_remove")) {
        Stations stations = this->stations();
        if (RemoveStation(stations, StationKey(channel))) setStations(stations);
    } else if (key == QLatin1String("tuner_country")) {
        const std::optional<QString> answer = CurrentPrompts().input(
            Translate("Enter your telephone country code (ex: Portugal +351)") + QStringLiteral("\r\n") +
                Translate("This will this will setup the color system and the frequency settings of the tuner."),
            SettingsAppTitle(), QStringLiteral("+1"));
        if (!answer) return;
        control.setTunerCountry(CountryCode(*answer));
        // The country's plan has its own channels.
        TunerSlider->setRange(control.TunerChannel(-2), control.TunerChannel(-3));
    } else if (key == QLatin1String("tuner_antena") || key == QLatin1String("tuner_cable")) {
        const bool cable = key == QLatin1String("tuner_cable");
        FindKeyed<QAction>(TunerBar, QStringLiteral("tuner_cable"))->setChecked(cable);
        FindKeyed<QAction>(TunerBar, QStringLiteral("tuner_antena"))->setChecked(!cable);
        // Cable sends 1 and antenna sends 2 to setTunerInput; the slider then takes its new range
        // from TunerChannel(-2) and TunerChannel(-3).
        control.setTunerInput(cable ? 1 : 2);
        TunerSlider->setRange(control.TunerChannel(-2), control.TunerChannel(-3));
    } else if (key == QLatin1String("tuner_up") || key == QLatin1String("tuner_down")) {
        Tuner.setProperty(StepTag, key == QLatin1String("tuner_up") ? QStringLiteral("1") : QStringLiteral("-1"));
        // The direction goes on the timer before it starts, so the first tick already reads it;
        // pressing the other scan button restarts the timer in that direction.
        Tuner.start();
    }
}

void Master::stationChosen(QAction* entry) { tuneChannel(StationChannel(KeyOf(entry))); }

Stations Master::stations() const {
    Stations list;
    // The list is read back from the menu: the key from KeyOf of each entry and the name from its
    // data, which holds the text without the "&&" escaping.
    for (const QAction* entry : stationsMenu_->actions()) list.push_back({KeyOf(entry), entry->data().toString()});
    return list;
}

void Master::setStations(const Stations& stations) {
    stationsMenu_->clear();
    for (const Station& station : stations) {
        // Names are shown as typed: an "&" is no shortcut here.
        QAction* entry = stationsMenu_->addAction(QString(station.text).replace(u'&', QStringLiteral("&&")));
        entry->setData(station.text);
        SetKey(entry, station.key);
    }
}

}  // namespace kestrova
