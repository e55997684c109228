/*
 * A toolbar lays out the device buttons in a grid, fills their drop-down menus and forwards clicks
 * to the VideoScreen. The constructor creates the buttons, disables those that wait for a device,
 * and gives the device, source and format buttons menus. BuildDeviceMenu later fills the device
 * menu from the shared menu builder. applyControls pushes a DeviceControls snapshot onto the
 * enabled, checked and list states. Buttons are looked up again by object name, so each key must
 * be unique in the toolbar. ControlDvExport adapts the capture control for the DV export window.
 */
#include "device_toolbar.h"

#include "avitools/export_dv.h"
#include "platform/capture_control.h"

#include "source_kind.h"
#include "video_screen.h"
#include "video_settings.h"

#include "core/global_state.h"
#include "core/translate.h"

#include <QApplication>
#include <QGridLayout>
#include <QMenu>
#include <QToolButton>

namespace kestrova {

namespace {

// The export window over the capture control. The control answers as a device without a DV
// transport: Linux offers no DV camcorder to it, so DeviceKind never enables the button.
class ControlDvExport final : public DvExportControl {
public:
    explicit ControlDvExport(CaptureControl& control) : control_(control) {}
    void StartDVExport(const QString&) override {}
    // Transport commands and closing go straight to the capture control; position and length
    // always read 0 and StartDVExport does nothing.
    int DVTransport(int command) override { return control_.DVTransport(command); }
    qint64 Position() const override { return 0; }
    qint64 StreamLength() const override { return 0; }
    void CloseStream() override { control_.CloseStream(); }

private:
    CaptureControl& control_;
};

}  // namespace

namespace {
// Fourteen buttons at seven per row fill two rows.
constexpr int ButtonsPerRow = 7;
}

DeviceToolbar::DeviceToolbar(VideoScreen& screen, QWidget* parent) : QToolBar(parent), screen_(screen) {
    setObjectName(QStringLiteral("devicetoolbar"));
    setWindowTitle(Translate("Device"));
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("DeviceButtons"));
    rows_ = new QGridLayout(panel_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(1);
    addWidget(panel_);
    addButton(QStringLiteral("device"), Translate("Device"), true);
    addButton(QStringLiteral("wdmsettings"), Translate("Capture Settings"));
    addButton(QStringLiteral("source"), Translate("Source"), true);
    addButton(QStringLiteral("display"), Translate("Display"));
    addButton(QStringLiteral("format"), Translate("Format"), true);
    addButton(QStringLiteral("fullscreen"), Translate("Full Screen"));
    addButton(QStringLiteral("snapshot"), Translate("Snapshot"));
    addButton(QStringLiteral("overlay"), Translate("Overlay"));
    addButton(QStringLiteral("preview"), Translate("Preview"));
    addButton(QStringLiteral("info"), Translate("Information"));
    addButton(QStringLiteral("advanced"), Translate("Advanced"));
    addButton(QStringLiteral("exportdv"), Translate("Export DV"));
    addButton(QStringLiteral("about"), Translate("About"));
    addButton(QStringLiteral("screen"), Translate("Screen Capture"));
    // Enabled by the main window or by a device that has them; DV export and the screen capture
    // program come later.
    for (const char* key : {"fullscreen", "snapshot", "advanced", "exportdv", "about", "screen"}) {
        button(QString::fromLatin1(key))->setEnabled(false);
    }
    for (const char* key : {"wdmsettings", "source", "display", "format"}) button(QString::fromLatin1(key))->setEnabled(false);
    // Empty lists put the disabled placeholder in both menus until applyControls brings real
    // items.
    fillList(dropDown(QStringLiteral("format")), {});
    fillList(dropDown(QStringLiteral("source")), {});
    // Down shows the mode the picture is in.
    button(QStringLiteral("overlay"))->setCheckable(true);
    button(QStringLiteral("preview"))->setCheckable(true);
    // Each format action carries its row number as data; the placeholder carries -1 and is
    // skipped.
    connect(dropDown(QStringLiteral("format")), &QMenu::triggered, this, [this](QAction* action) {
        const int position = action->data().toInt();
        if (position >= 0) screen_.wdmX()->SelectVideoFormat(position);
    });
}

QToolButton* DeviceToolbar::addButton(const QString& key, const QString& text, bool withMenu) {
    auto* button = new QToolButton(panel_);
    button->setObjectName(key);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (withMenu) {
        auto* menu = new QMenu(button);
        menu->setObjectName(key + QStringLiteral("Menu"));
        button->setMenu(menu);
        // With MenuButtonPopup the main part emits clicked and the arrow opens the menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button, &QToolButton::clicked, this, [this, key] { buttonClicked(key); });
    // The grid position comes from the running count: the ninth button, preview at count 8, goes
    // to row 1, column 1.
    rows_->addWidget(button, buttons_ / ButtonsPerRow, buttons_ % ButtonsPerRow);
    ++buttons_;
    return button;
}

// findChild searches the whole toolbar by object name; menus are named key plus "Menu" and are not
// QToolButtons, so they never match.
QToolButton* DeviceToolbar::button(const QString& key) const { return findChild<QToolButton*>(key); }

QMenu* DeviceToolbar::dropDown(const QString& key) const {
    QToolButton* owner = button(key);
    // Returns null when the key has no button or the button has no menu; only device, source and
    // format have menus.
    return owner ? owner->menu() : nullptr;
}

void DeviceToolbar::BuildDeviceMenu(const QStringList& vfwDrivers, bool newerWindows, const QStringList& wdmDevices) {
    QMenu* menu = dropDown(QStringLiteral("device"));
    // Old actions are cleared so a rebuild does not add duplicates; the device button has had a
    // menu since the constructor.
    menu->clear();
    // The entries are kept as a member, and the handlers below copy each entry by value.
    entries_ = kestrova::BuildDeviceMenu(vfwDrivers, newerWindows, wdmDevices);
    for (const DeviceMenuEntry& entry : entries_) {
        // Separator lines are recognised by their text alone.
        if (entry.text == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entry.text);
        action->setEnabled(entry.enabled);
        // Heading lines get no handler, so the disabled info lines never connect anything.
        if (CommandOfTag(entry.tag) == DeviceCommand::Heading) continue;
        connect(action, &QAction::triggered, this, [this, entry] {
            // VFW and WDM entries pass the number from their key and keyless entries pass 0; the
            // tag tells the screen which kind of source to open.
            screen_.ConnectVideoCaptureDevice(DeviceIdFromKey(entry.key), entry.tag, entry.text);
        });
    }
}

void DeviceToolbar::buttonClicked(const QString& key) {
    // The device button's main part and the settings button open the same capture dialog;
    // snapshot, about and screen have no branch and do nothing here.
    if (key == QLatin1String("device") || key == QLatin1String("wdmsettings")) {
        screen_.WDMCaptureDialog();
    } else if (key == QLatin1String("source")) {
        screen_.VideoSource();
    } else if (key == QLatin1String("display")) {
        screen_.VideoDisplay();
    } else if (key == QLatin1String("format")) {
        screen_.VideoFormat();
    } else if (key == QLatin1String("overlay")) {
        screen_.Overlay();
    } else if (key == QLatin1String("preview")) {
        screen_.Preview(Vars.PreviewRate);
    } else if (key == QLatin1String("info")) {
        screen_.showVideoInfo();
    } else if (key == QLatin1String("advanced")) {
        // Advanced settings run modally on the stack and are gone once exec returns.
        VideoSettings settings(window());
        settings.exec();
    } else if (key == QLatin1String("fullscreen")) {
        emit fullscreenClicked();
    } else if (key == QLatin1String("exportdv")) {
        // Each click opens a new, separate window that deletes itself on close, and the wrapper
        // over the current control is handed to it as a unique_ptr.
        auto* window = new ExportDV(std::make_unique<ControlDvExport>(*screen_.wdmX()), this->window());
        window->setWindowFlag(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
}

// The list keeps one disabled line while the source offers nothing to choose.
void DeviceToolbar::fillList(QMenu* menu, const QStringList& items) {
    menu->clear();
    if (items.isEmpty()) {
        QAction* none = menu->addAction(Translate("Available only on WDM devices"));
        none->setObjectName(QStringLiteral("none"));
        none->setData(-1);
        none->setEnabled(false);
        return;
    }
    // Each item's data is its list position, which the format handler sends back as the format
    // index.
    for (int i = 0; i < items.size(); ++i) menu->addAction(items[i])->setData(i);
}

void DeviceToolbar::applyControls(const DeviceControls& controls) {
    // Snapshot, about, screen and export DV are not touched here, so they keep the state the
    // constructor gave them; preview is only checked, never enabled or disabled.
    button(QStringLiteral("wdmsettings"))->setEnabled(controls.wdmSettings);
    button(QStringLiteral("source"))->setEnabled(controls.source);
    button(QStringLiteral("display"))->setEnabled(controls.display);
    button(QStringLiteral("format"))->setEnabled(controls.format);
    fillList(dropDown(QStringLiteral("format")), controls.formatItems);
    fillList(dropDown(QStringLiteral("source")), controls.sourceItems);
    button(QStringLiteral("fullscreen"))->setEnabled(controls.fullscreen);
    button(QStringLiteral("advanced"))->setEnabled(controls.advancedSettings);
    button(QStringLiteral("overlay"))->setEnabled(controls.overlay);
    button(QStringLiteral("overlay"))->setChecked(controls.overlayDown);
    button(QStringLiteral("preview"))->setChecked(controls.previewDown);
}

}  // namespace kestrova
