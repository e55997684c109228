/*
 * Builds the small settings windows for a CaptureControl: the video source with its input list and
 * driver picture controls, the video format, and the preview display. Each builder makes a
 * parentless content widget and an apply closure. ShowDeviceWindow wraps them in an OK/Cancel
 * dialog owned by the parent's top-level window and runs the closure only on OK. Closures reach
 * the control through QPointer and skip it once the control is gone, and they read widgets owned
 * by the same dialog that holds the closure's connection.
 */
#include "device_dialogs.h"

#include "device_choice.h"

#include "core/translate.h"
#include "platform/capture_control.h"
#include "platform/media/devices.h"
#include "platform/media/v4l2_devices.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QListWidget>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kestrova {

QDialog* ShowDeviceWindow(const QString& name, const QString& title, QWidget* content, QWidget* parent,
                          std::function<void()> apply) {
    // Dialogs are parented to the top-level window, so they are found there by object name and
    // deleted with it. With no parent there is no owner, no search, and the dialog is top-level.
    QWidget* owner = parent ? parent->window() : nullptr;
    // One window of each kind: a second open brings the first forward.
    if (owner) {
        for (QDialog* open : owner->findChildren<QDialog*>(name, Qt::FindDirectChildrenOnly)) {
            if (!open->isVisible()) continue;
            // The new content was never placed, so it is deleted here and its apply closure is
            // dropped; callers must not use their widgets after a call that returns an existing
            // window.
            delete content;
            open->raise();
            open->activateWindow();
            return open;
        }
    }
    auto* dialog = new QDialog(owner);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    // WA_DeleteOnClose frees the dialog, its content and the apply closure once it is closed,
    // accepted or rejected.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    content->setParent(dialog);
    layout->addWidget(content);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addWidget(buttons);
    // apply runs before accept, while the content widgets still exist.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, apply = std::move(apply)] {
        apply();
        dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    dialog->show();
    return dialog;
}

QString DeviceNode(const CaptureControl& control) {
    const std::vector<media::VideoDevice> devices = media::VideoDevices();
    const int index = control.VideoDeviceIndex();
    // A negative or out-of-range index, or a device without an identity, gives an empty node, and
    // the source dialog then shows no picture controls.
    if (index < 0 || index >= int(devices.size()) || devices[size_t(index)].identity.isEmpty()) return {};
    return media::ResolveIdentity(devices[size_t(index)].identity);
}

QDialog* ShowVideoSourceDialog(CaptureControl& control, QWidget* parent) {
    auto* content = new QWidget;
    auto* form = new QFormLayout(content);
    auto* inputs = new QListWidget;
    inputs->setObjectName(QStringLiteral("inputs"));
    for (int i = 0; i < control.VideoInputCount(); ++i) inputs->addItem(control.VideoInputName(i));
    inputs->setCurrentRow(control.VideoInputIndex());
    form->addRow(Translate("Input"), inputs);

    // The driver's own picture controls (brightness, contrast...), set when OK is pressed.
    const QString node = DeviceNode(control);
    std::vector<std::pair<std::uint32_t, QSlider*>> sliders;
    for (const media::DeviceControl& setting : node.isEmpty() ? std::vector<media::DeviceControl>() : media::QueryControls(node)) {
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(setting.name);
        slider->setRange(setting.minimum, setting.maximum);
        // A zero or negative step from the driver becomes 1 so the slider can still move.
        slider->setSingleStep(std::max(1, setting.step));
        // When GetControl yields no value, the driver's default value is shown instead.
        slider->setValue(media::GetControl(node, setting.id).value_or(setting.defaultValue));
        // The starting value is kept on the slider so that OK writes only the controls the user
        // moved.
        slider->setProperty("initial", slider->value());
        form->addRow(setting.name, slider);
        sliders.emplace_back(setting.id, slider);
    }
    QPointer<CaptureControl> target(&control);
    return ShowDeviceWindow(QStringLiteral("VideoSourceDialog"), Translate("Video Source"), content,
                            parent, [target, inputs, node, sliders] {
                                // Driver controls go through the node path, not the QPointer, so
                                // they are written even if the control object is gone.
                                for (const auto& [id, slider] : sliders) {
                                    if (slider->value() != slider->property("initial").toInt()) {
                                        media::SetControl(node, id, slider->value());
                                    }
                                }
                                // The input changes only when a row is chosen and it differs from
                                // the control's current input.
                                if (target && inputs->currentRow() >= 0 && inputs->currentRow() != target->VideoInputIndex()) {
                                    target->setVideoInputIndex(inputs->currentRow());
                                }
                            });
}

QDialog* ShowVideoFormatDialog(CaptureControl& control, QWidget* parent) {
    auto* formats = new QListWidget;
    formats->setObjectName(QStringLiteral("formats"));
    // Rows follow the order of VideoFormats, so a row number is the index SelectVideoFormat
    // expects on OK.
    for (const media::FormatRow& row : control.VideoFormats()) formats->addItem(FormatItemText(row));
    // Refreshes the size before VideoWidth and VideoHeight are read.
    control.QueryVideoSize();
    const QString current = QStringLiteral("%1 x %2").arg(control.VideoWidth()).arg(control.VideoHeight());
    for (int i = 0; i < formats->count(); ++i) {
        // The trailing space stops a shorter size from matching a longer one: "64 x 48 " does not
        // match "64 x 480 (24bpp)". When several bit depths share a size, the first row wins.
        if (formats->item(i)->text().startsWith(current + u' ')) {
            formats->setCurrentRow(i);
            break;
        }
    }
    QPointer<CaptureControl> target(&control);
    return ShowDeviceWindow(QStringLiteral("VideoFormatDialog"), Translate("Video Format"), formats,
                            parent, [target, formats] {
                                if (target && formats->currentRow() >= 0) target->SelectVideoFormat(formats->currentRow());
                            });
}

QDialog* ShowVideoDisplayDialog(CaptureControl& control, QWidget* parent) {
    auto* options = new QWidget;
    auto* form = new QFormLayout(options);
    auto* scale = new QCheckBox(Translate("Scale the picture to the window"));
    scale->setObjectName(QStringLiteral("scale"));
    scale->setChecked(control.ScalePreview());
    auto* rate = new QSpinBox;
    rate->setObjectName(QStringLiteral("rate"));
    // The preview rate is limited to 1 to 60 frames per second.
    rate->setRange(1, 60);
    rate->setValue(control.PreviewFrameRate());
    form->addRow(scale);
    form->addRow(Translate("Preview frames per second"), rate);
    QPointer<CaptureControl> target(&control);
    return ShowDeviceWindow(QStringLiteral("VideoDisplayDialog"), Translate("Video Display"), options,
                            parent, [target, scale, rate] {
                                if (!target) return;
                                target->setScalePreview(scale->isChecked());
                                // The rate is written only when it changed.
                                if (rate->value() != target->PreviewFrameRate()) target->setPreviewFrameRate(rate->value());
                            });
}

}  // namespace kestrova
