// The tool bands of the main window's rebar, the main toolbar, the Toolbars menu and the status bar.

#include "master.h"
#include "status_monitor.h"

#include "capture/device_toolbar.h"
#include "capture/video_screen.h"

#include "core/translate.h"
#include "ui/keyed.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrova {

// The band is found later by its key through band(). Its object name adds "Band", so the key
// "image" gives "imageBand". Bands are fixed in place at the top, with the caption under the icon.
QToolBar* Master::addBand(const QString& key, const QString& title) {
    auto* bar = new QToolBar(title, this);
    SetKey(bar, key);
    bar->setObjectName(key + QStringLiteral("Band"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

// The search is by the key set with SetKey, not by object name.
QToolBar* Master::band(const QString& key) const { return FindKeyed<QToolBar>(this, key); }

QAction* Master::recordButton() const { return FindKeyed<QAction>(operationBar_, QStringLiteral("record")); }

// Inside a toolbar the panel is shown through its action, so the action's visibility is the
// panel's visibility.
bool Master::statusPanelShown() const { return statusPanelAction_->isVisible(); }

QLabel* Master::statusBarPanel(const QString& key) const { return FindKeyed<QLabel>(statusBar(), key); }

// The device toolbar is keyed here so band("device") finds it. The first break puts the operation
// bar on a row after the device toolbar. triggerTypeClicked runs only after the series lists are
// filled.
void Master::buildBands() {
    SetKey(deviceToolbar_, QStringLiteral("device"));
    addToolBarBreak(Qt::TopToolBarArea);
    buildOperationBar();
    addToolBarBreak(Qt::TopToolBarArea);  // the mode bands get a row of their own
    buildMovieBar();
    // Its contents come with the image window.
    addBand(QStringLiteral("image"), Translate("Image Toolbar"));
    buildSeriesBands();
    buildWebShareBar();
    buildImageSettings();
    fillSeriesLists();
    triggerTypeClicked(QStringLiteral("manual"));
    buildTunerBar();
    // Every mode band starts hidden.
    for (const char* key : ModeBandKeys) band(QString::fromLatin1(key))->hide();
}

void Master::buildOperationBar() {
    operationBar_ = addBand(QStringLiteral("operation"), Translate("Capture"));
    QAction* record = AddKeyedButton(operationBar_, QStringLiteral("record"), Translate("Rec/Stop"),
                                     Translate("Start/Stop Capture"));
    SetImageKey(record, QStringLiteral("record"));
    connect(record, &QAction::triggered, this, &Master::recordClicked);
    // The widget of the Rec/Stop button is handed to the video screen as its stop button.
    videoScreen_->values.stopButton = operationBar_->widgetForAction(record);
    connect(AddKeyedButton(operationBar_, QStringLiteral("autostart"), Translate("Autostart"),
                           Translate("Autostart")),
            &QAction::triggered, this, &Master::showAutostart);
    QAction* motion = AddKeyedButton(operationBar_, QStringLiteral("motion"), Translate("Motion"),
                                     Translate("Motion Detector"));
    connect(motion, &QAction::triggered, this, &Master::armMotion);
    QAction* sound = AddKeyedButton(operationBar_, QStringLiteral("sound"), Translate("Audio Trigged"), QString());
    connect(sound, &QAction::triggered, this, &Master::showAudioDetector);
    QAction* rs232 = AddKeyedButton(operationBar_, QStringLiteral("rs232"), Translate("RS232    "), QString());
    rs232->setCheckable(true);
    connect(rs232, &QAction::toggled, this, &Master::switchSerialTrigger);
    // Record already has an image key, so only the other buttons get a picture chosen by their
    // key.
    for (QAction* button : operationBar_->actions()) {
        if (ImageKey(button).isEmpty()) button->setIcon(ButtonPicture(KeyOf(button)));
    }

    auto* previewSpace = new QWidget(operationBar_);
    previewSpace->setObjectName(QStringLiteral("pr_space"));
    auto* previewColumn = new QVBoxLayout(previewSpace);
    previewColumn->setContentsMargins(4, 0, 4, 0);
    previewColumn->setSpacing(0);
    previewColumn->addWidget(new QLabel(Translate("Preview Rate:"), previewSpace));
    previewRate_ = new QComboBox(previewSpace);
    previewRate_->setObjectName(QStringLiteral("previewrate"));
    previewRate_->setToolTip(Translate("Preview Rate"));
    // The items read "01 FPS" to "40 FPS". Position 29 is "30 FPS".
    for (int rate = 1; rate <= 40; ++rate) previewRate_->addItem(QStringLiteral("%1 FPS").arg(rate, 2, 10, QLatin1Char('0')));
    previewRate_->setCurrentIndex(29);
    previewColumn->addWidget(previewRate_);
    operationBar_->addWidget(previewSpace);

    statusPanel_ = new QWidget(operationBar_);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel"));
    statusPanel_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const std::array<std::pair<const char*, const char*>, 6> labels = {{{"TimeCaption", QT_TR_NOOP("Capture Time:")},
                                                                        {"DroppedCaption", QT_TR_NOOP("Dropped Frames:")},
                                                                        {"StatusCaption", QT_TR_NOOP("Driver Status:")},
                                                                        {"StatusTime", "00:00:00.00"},
                                                                        {"DroppedString", "-"},
                                                                        {"StatusString", ""}}};
    for (int i = 0; i < 6; ++i) {
        // Captions are translated; the values are the program's own texts.
        const QString text = QString::fromLatin1(labels[i].second);
        auto* label = new QLabel(i < 3 ? Translate(text) : text, statusPanel_);
        label->setObjectName(QString::fromLatin1(labels[i].first));
    }
    const int lineHeight = statusPanel_->fontMetrics().height();
    // The panel is at least 330 pixels wide and two text lines plus 2 pixels high.
    statusPanel_->setMinimumSize(3 * 110, 2 * lineHeight + 2);
    layOutStatusPanel();
    // This is the label that movie viewers write their status text into.
    statusString_ = statusPanel_->findChild<QLabel*>(QStringLiteral("StatusString"));
    // In a toolbar a widget is shown and hidden through its action.
    statusPanelAction_ = operationBar_->addWidget(statusPanel_);
}

void Master::layOutStatusPanel() {
    const int lineHeight = statusPanel_->fontMetrics().height();
    // Gives a caption rectangle and a value rectangle for each of the three columns, based on the
    // panel's current width and the line height. The name pairs below follow the same column
    // order.
    const auto columns = StatusPanelColumns(statusPanel_->width(), lineHeight, lineHeight, TwipsPerPixel(*this));
    const std::array<std::pair<const char*, const char*>, 3> names = {
        {{"TimeCaption", "StatusTime"}, {"DroppedCaption", "DroppedString"}, {"StatusCaption", "StatusString"}}};
    for (int i = 0; i < 3; ++i) {
        statusPanel_->findChild<QLabel*>(QString::fromLatin1(names[i].first))->setGeometry(columns[i].caption);
        statusPanel_->findChild<QLabel*>(QString::fromLatin1(names[i].second))->setGeometry(columns[i].value);
    }
}

void Master::buildMainToolbar() {
    mainToolbar_ = new QToolBar(Translate("Main Toolbar"), this);
    mainToolbar_->setObjectName(QStringLiteral("MainToolbar"));
    mainToolbar_->setMovable(false);
    addToolBar(Qt::LeftToolBarArea, mainToolbar_);
    // The tooltip text serves as both the caption and the tip, and the icon comes from the key.
    auto button = [this](const char* key, const char* tooltip) {
        const QString buttonKey = QString::fromLatin1(key);
        QAction* made = AddKeyedButton(mainToolbar_, buttonKey, Translate(tooltip), Translate(tooltip));
        made->setIcon(ButtonPicture(buttonKey));
        return made;
    };
    connect(button("open", QT_TR_NOOP("Open")), &QAction::triggered, this, &Master::openCaptureFile);
    // The capture parameters file comes with its window.
    connect(button("save", QT_TR_NOOP("Save Capture Parameters")), &QAction::triggered, this, &Master::saveParametersClicked);
    const std::array<std::pair<const char*, const char*>, 5> modes = {{{"movie", QT_TR_NOOP("Movie Capture")},
                                                                       {"image", QT_TR_NOOP("Image Capture")},
                                                                       {"multiple", QT_TR_NOOP("Multiple Image Capture")},
                                                                       {"avibuilder", QT_TR_NOOP("Avi Builder")},
                                                                       {"webshare", QT_TR_NOOP("Share on Web")}}};
    // Each mode button is checkable and switches the capture mode by its key.
    for (const auto& [key, tooltip] : modes) {
        QAction* mode = button(key, tooltip);
        mode->setCheckable(true);
        const QString modeKey = QString::fromLatin1(key);
        connect(mode, &QAction::triggered, this, [this, modeKey] { SetCaptureMode(modeKey); });
    }
    connect(button("viewer", QT_TR_NOOP("Movie Viewer")), &QAction::triggered, this, &Master::chooseMovieForViewer);
    connect(button("preferences", QT_TR_NOOP("Preferences")), &QAction::triggered, this,
            [this] { showPreferences(Qt::ApplicationModal); });
    // These two buttons get no handler here.
    button("scanner", QT_TR_NOOP("Scan Now"));
    button("choose_scanner", QT_TR_NOOP("Choose Scanner..."));
    connect(button("about", QT_TR_NOOP("About")), &QAction::triggered, this, &Master::showAbout);
}

void Master::buildToolbarsMenu(QMenu* menu) {
    // Nine entries in a fixed order: 0 is the device bar, 1 is Capture, 2 to 6 are the mode bands,
    // 7 is the status panel and 8 is the tuner. bandOfItem uses the same order.
    const std::array<const char*, ToolbarItemCount> captions = {
        QT_TR_NOOP("Device Toolbars"), QT_TR_NOOP("Capture"),     QT_TR_NOOP("Movie Capture Toolbar"),
        QT_TR_NOOP("Image Toolbar"),   QT_TR_NOOP("Multiple Image Capture"), QT_TR_NOOP("Avi Builder"),
        QT_TR_NOOP("Web Share "),      QT_TR_NOOP("Status Panel"), QT_TR_NOOP("TV Tuner")};
    for (int i = 0; i < ToolbarItemCount; ++i) {
        QAction* item = menu->addAction(Translate(captions[i]));
        item->setObjectName(QStringLiteral("mnuToolbars%1").arg(i));
        item->setCheckable(true);
        item->setChecked(true);
        // The tuner's item is shown with a device that has a tuner.
        item->setVisible(i != 8);
        // The tick is toggled by the click handler, not by Qt.
        connect(item, &QAction::triggered, this, [this, item, i] {
            item->setChecked(!item->isChecked());
            toolbarsItemClicked(i);
        });
        // Items are stored in toolbarsItems_ by index for toolbarTicks and toolbarsItemClicked.
        toolbarsItems_[i] = item;
    }
}

// A snapshot of every item's tick, in the index order of the Toolbars menu.
ToolbarTicks Master::toolbarTicks() const {
    ToolbarTicks ticks{};
    for (int i = 0; i < ToolbarItemCount; ++i) ticks[i] = toolbarsItems_[i]->isChecked();
    return ticks;
}

// Maps 0 to the device bar, 1 to the operation bar and 8 to the tuner. Indexes 2 to 6 map to
// ModeBandKeys[index - 2], so 3 gives ModeBandKeys[1]. Index 7 is not a band, and callers keep it
// out.
QToolBar* Master::bandOfItem(int index) const {
    if (index == 0) return deviceToolbar_;
    if (index == 1) return operationBar_;
    if (index == 8) return TunerBar;
    return band(QString::fromLatin1(ModeBandKeys[index - 2]));
}

void Master::toolbarsItemClicked(int index) {
    QAction* item = toolbarsItems_[index];
    // The tick is flipped here first, and the result decides whether the band or panel is shown.
    item->setChecked(!item->isChecked());
    if (index == 7) {
        statusPanelAction_->setVisible(item->isChecked());
    } else {
        bandOfItem(index)->setVisible(item->isChecked());
    }
    // Only items that are both ticked and enabled count as something left to show.
    const bool anyLeft = std::any_of(toolbarsItems_.begin(), toolbarsItems_.end(),
                                     [](const QAction* each) { return each->isChecked() && each->isEnabled(); });
    // The rebar goes when nothing is left to show in it.
    if (!anyLeft) {
        for (int i = 0; i < ToolbarItemCount; ++i) {
            // The status panel is skipped because it lives inside the operation bar, not as a band
            // of its own.
            if (i != 7) bandOfItem(i)->hide();
        }
    }
}

void Master::buildStatusBar() {
    statusBar()->setObjectName(QStringLiteral("MasterStatus"));
    // Four keyed panels go in this order. Stretch 2 gives the file name twice the spare width each
    // other panel gets.
    for (const char* key : {"filename", "resolution", "filesize", "diskcap"}) {
        auto* panel = new QLabel(statusBar());
        SetKey(panel, QString::fromLatin1(key));
        panel->setObjectName(QString::fromLatin1(key));
        statusBar()->addWidget(panel, QLatin1String(key) == QLatin1String("filename") ? 2 : 1);
    }
}

}  // namespace kestrova
