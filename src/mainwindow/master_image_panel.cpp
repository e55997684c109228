// Stills and the image settings toolbar of the image and multiple-image panels: the insertion
// editor over a still of the video, the image counter, the preferences; SaveImage with its shutter
// sound.

#include "master.h"

#include "capture/device_toolbar.h"
#include "capture/video_screen.h"
#include "controller/output_names.h"
#include "core/folders.h"
#include "core/global_state.h"
#include "core/number_forms.h"
#include "core/translate.h"
#include "imaging/image_window.h"
#include "imaging/insertion_editor.h"
#include "imaging/insertion_window.h"
#include "platform/picture_writer.h"
#include "platform/prompts.h"
#include "platform/sound.h"
#include "ui/keyed.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace kestrova {

// Builds one settings toolbar per band, index 0 for image and 1 for multiple, each holding Insert
// Data, Counter and Preferences. They are kept in imageSettings_ by that index, which insertDown
// reads.
void Master::buildImageSettings() {
    const std::array<const char*, 2> bands = {"image", "multiple"};
    for (int element = 0; element < 2; ++element) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(QStringLiteral("imagesettings%1").arg(element));
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        QAction* insert = AddKeyedButton(bar, QStringLiteral("insert"), Translate("&Insert Data"),
                                         Translate("&Insert Data"));
        // Insert is checkable, and toggled fires on both press and release; insertClicked opens
        // the editor or saves and closes it.
        insert->setCheckable(true);
        connect(insert, &QAction::toggled, this, &Master::insertClicked);
        connect(AddKeyedButton(bar, QStringLiteral("filenames"), Translate("Counter"), QString()),
                &QAction::triggered, this, &Master::imageCounterClicked);
        connect(AddKeyedButton(bar, QStringLiteral("preferences"), Translate("Preferences"), QString()),
                &QAction::triggered, this, [this] { showPreferences(); });
        // Each button's icon is looked up by its key.
        for (QAction* button : bar->actions()) button->setIcon(ButtonPicture(KeyOf(button)));
        // If seriesTools_ is null, the multiple-image bar goes into its own band like the image
        // bar.
        if (element == 1 && seriesTools_ != nullptr) {
            // The multiple-image band is two rows: these join its tools' row, as pictures with
            // their names as tooltips.
            bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
            seriesTools_->addWidget(bar);
        } else {
            band(QString::fromLatin1(bands[size_t(element)]))->addWidget(bar);
        }
        imageSettings_[size_t(element)] = bar;
    }
    // The device toolbar's still goes into a new editor, as "Capture Frame" does.
    QToolButton* snapshot = deviceToolbar_->button(QStringLiteral("snapshot"));
    snapshot->setEnabled(true);
    // The snapshot button always opens a new editor and never uses the clipboard.
    connect(snapshot, &QToolButton::clicked, this, [this] { SaveImage(false); });
}

bool Master::insertDown(int element) const {
    // element 0 reads the image band's Insert button and 1 the multiple band's.
    return FindKeyed<QAction>(imageSettings_[size_t(element)], QStringLiteral("insert"))->isChecked();
}

void Master::insertClicked(bool down) {
    // The one file default.iif in the application folder is both loaded when Insert is pressed and
    // saved when it is released.
    const QString file = Vars.AppFolder + QStringLiteral("default.iif");
    if (!down) {
        if (insertion_ != nullptr) {
            insertion_->editor()->saveFile(file);
            insertion_->close();
        }
        return;
    }
    // The editor is created once and reused on every later press.
    if (insertion_ == nullptr) {
        insertion_ = new Insertion(this);
        insertion_->setWindowFlag(Qt::Window);
    }
    // The editor is sized to the video area plus its toolbar's height.
    insertion_->resize(videoScreen_->width(), videoScreen_->height() + insertion_->toolbar()->sizeHint().height());
    // A folder of our own in the shared temporary folder: a fixed name there could be another
    // user's link to a file of ours.
    const QTemporaryDir folder(TempFolder() + QStringLiteral("kestrova-XXXXXX"));
    const QString background = folder.filePath(QStringLiteral("vc4tmp.jpg"));
    // If the folder cannot be made, the editor opens with no background still.
    if (folder.isValid()) {
        videoScreen_->SaveStill(background, 90, false);
        insertion_->editor()->loadBackground(background);
        // The still is deleted as soon as the editor has loaded it.
        QFile::remove(background);
    }
    insertion_->editor()->openFile(file);
    Vars.InsertionFileName = file;
    insertion_->show();
}

void Master::imageCounterClicked() {
    // The current offset and mask are offered as the default answer.
    const std::optional<QString> answer = CurrentPrompts().input(
        ImageCounterPrompt(), windowTitle(), FormatMask(Vars.ImageCounterOffset, Vars.ImageCounterMask));
    // A cancelled prompt passes an empty string, and whatever ImageCounterFromAnswer returns
    // replaces both the mask and the offset.
    const ImageCounter counter = ImageCounterFromAnswer(answer.value_or(QString()));
    Vars.ImageCounterMask = counter.mask;
    Vars.ImageCounterOffset = counter.offset;
}

void Master::SaveImage(bool toClipboard) {
    const QString temporary = Vars.AppFolder + QStringLiteral("qorbtmp.tmp");
    // Any leftover file is removed first, so ReadPicture reads only the still saved next.
    QFile::remove(temporary);
    videoScreen_->SaveStill(temporary, 100, false);
    // The shutter sound plays only when AVIInfo[9] is "1"; storeLayout saves the same entry as ES.
    if (Vars.AVIInfo[9] == QLatin1String("1")) PlaySound(DataFilePath(QStringLiteral("camera.wav")));
    auto* editor = new Image(this);
    editor->setWindowFlag(Qt::Window);
    // Every still gets its own editor window, which is deleted when it is closed.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setPicture(ReadPicture(temporary));
    QFile::remove(temporary);
    editor->setResetPicture(editor->picture());
    const CaptureControl& control = *videoScreen_->wdmX();
    // The title is built from the DV connection state, timecode and recording date.
    editor->setWindowTitle(StillCaption(videoScreen_->dvConnected(), control.DVTimecode(), control.DVRecordingDate()));
    // The clipboard variant replaces that title and puts the same picture on the clipboard.
    if (toClipboard) {
        editor->setWindowTitle(Translate("Image On Clipboard"));
        QGuiApplication::clipboard()->setImage(editor->picture());
    }
    placeEditor(*editor);
    editor->show();
}

void Master::placeEditor(Image& editor) const {
    editor.layOut();
    // With no screen known, a 1280x1024 area is assumed.
    const QRect available = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
    const QSize size = editor.size().boundedTo(available.size());
    editor.resize(size);
    // Beside the video window where it fits, else over it; on the screen either way.
    const QRect video(videoFrame_->mapToGlobal(QPoint(0, 0)), videoFrame_->size());
    QPoint at(video.right() + 1, video.top());
    // If the editor would pass the right edge when placed beside the video, it goes over the
    // video's top-left corner instead.
    if (at.x() + size.width() > available.right()) at = video.topLeft();
    // The position is clamped so the editor stays on screen. For example, with an available area
    // from x 0 to 1279 and a width of 500, x 900 becomes 780. If the editor is wider than the
    // area, the std::max keeps it at the left edge.
    at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height())));
    editor.move(at);
}

void Master::SyncCaptureFileName() { Vars.CaptureFileName = SyncedCaptureFileName(videoScreen_->GetFilename(), Vars.AppFolder); }

void Master::ApplyCaptureExtension() {
    // Which bands are visible and the multiple-image mode decide the extension. The returned name
    // replaces CaptureFileName, and the status panel changes only when a text is returned.
    const CaptureExtension fitted = kestrova::ApplyCaptureExtension(
        Vars.CaptureFileName, band(QStringLiteral("movie"))->isVisibleTo(this), band(QStringLiteral("image"))->isVisibleTo(this),
        band(QStringLiteral("multiple"))->isVisibleTo(this), multipleImageMode());
    Vars.CaptureFileName = fitted.fileName;
    if (fitted.panel) statusBarPanel(QStringLiteral("filename"))->setText(*fitted.panel);
}

}  // namespace kestrova
