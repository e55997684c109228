/*
 * Keeps an ordered list of bitmap paths, lets the user add, remove and reorder them, previews the
 * chosen one in a separate tool window, and turns the list into an AVI file. A build runs in
 * steps: BuildAviFromList asks for the output path and compressor, startBuild opens an AviBuild,
 * and buildTick feeds it frames in time slices from a zero-interval timer until endBuild stops it.
 * While build_ is set the list cannot change, the toolbar is disabled and the Build button acts as
 * Cancel. The preview window serves both browsing and building, showing each frame as it is handed
 * to the encoder.
 */
#include "avi_builder_panel.h"

#include "core/global_state.h"
#include "core/translate.h"
#include "imaging/image_window.h"
#include "platform/media/recorder.h"
#include "platform/prompts.h"
#include "ui/button_pictures.h"
#include "ui/keyed.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The build hands frames to the encoder for at most this long per turn of the event loop.
constexpr int BuildSliceMs = 30;

// The compressor the list starts with: the first whose name holds "divx", a later one preferred to
// position 0; else the first.
int PreferredCompressor(const QStringList& names) {
    int found = -1;
    for (int i = 0; i < names.size(); ++i) {
        if (!names[i].toLower().contains(QLatin1String("divx"))) continue;
        // A match at position 0 may still be replaced by the next match, and any match past 0
        // stops the search. With names ["DivX A", "MJPEG", "divx B"], found becomes 0, then 2, and
        // 2 is returned.
        if (found < 0 || found == 0) found = i;
        if (found > 0) break;
    }
    // With no match, found is still -1, and this turns it into 0. An empty list also gives 0.
    return std::max(found, 0);
}

}  // namespace

AviBuilderPanel::AviBuilderPanel(std::function<QString()> fpsText, QWidget* parent)
    : QWidget(parent), lstDIBList(new QListWidget(this)), AviBuilderCursors(new QToolBar(this)), ImgAviCodec(new QComboBox(this)),
      BuildAVI(new QPushButton(Translate("Build AVI"), this)), fpsText_(std::move(fpsText)) {
    setObjectName(QStringLiteral("AviBuilderPanel"));
    lstDIBList->setObjectName(QStringLiteral("lstDIBList"));
    AviBuilderCursors->setObjectName(QStringLiteral("AviBuilderCursors"));
    ImgAviCodec->setObjectName(QStringLiteral("ImgAviCodec"));
    BuildAVI->setObjectName(QStringLiteral("BuildAVI"));
    lstDIBList->setMinimumWidth(260);
    lstDIBList->setMaximumHeight(90);

    // Each key names the action, its picture and its branch in toolbarClicked. The tooltips are
    // only marked for translation here and are translated where they are used.
    const std::pair<const char*, const char*> keys[] = {{"add", QT_TR_NOOP("Add bitmap files")},
                                                        {"delete", QT_TR_NOOP("Remove the selected file")},
                                                        {"up", QT_TR_NOOP("Move up")},
                                                        {"down", QT_TR_NOOP("Move down")},
                                                        {"clear", QT_TR_NOOP("Clear the list")}};
    for (const auto& [key, tooltip] : keys) {
        const QString name = QString::fromLatin1(key);
        QAction* action = AddKeyedButton(AviBuilderCursors, name, name, Translate(tooltip));
        action->setIcon(ButtonPicture(name));
        // The key is captured by value, so one slot serves every button.
        connect(action, &QAction::triggered, this, [this, name] { toolbarClicked(name); });
    }
    auto* group = new QMenu(this);
    QAction* groupItem = group->addAction(Translate("Group Selection"));
    SetKey(groupItem, QStringLiteral("group"));
    connect(groupItem, &QAction::triggered, this, &AviBuilderPanel::AddGroupToAviBuilder);
    // The add button gets a drop-down holding Group Selection, which adds a folder by mask.
    // MenuButtonPopup keeps a plain click on the button adding single files.
    button(QStringLiteral("add"))->setMenu(group);
    if (auto* addButton = qobject_cast<QToolButton*>(AviBuilderCursors->widgetForAction(button(QStringLiteral("add"))))) {
        addButton->setPopupMode(QToolButton::MenuButtonPopup);
    }

    QStringList names;
    for (const media::VideoCompressor& compressor : media::VideoCompressors()) names << compressor.name;
    ImgAviCodec->addItems(names);
    // The names stay in the order VideoCompressors gives them, so an index here is what startBuild
    // passes as settings.compressor.
    ImgAviCodec->setCurrentIndex(PreferredCompressor(names));
    ImgAviCodec->setToolTip(Translate("Compressor"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(lstDIBList, 0, 0, 2, 1);
    grid->addWidget(AviBuilderCursors, 0, 1);
    grid->addWidget(ImgAviCodec, 1, 1);
    grid->addWidget(BuildAVI, 0, 2, 2, 1);

    connect(lstDIBList, &QListWidget::currentRowChanged, this, &AviBuilderPanel::entryChosen);
    connect(BuildAVI, &QPushButton::clicked, this, [this] {
        // The same button starts a build and, while build_ exists, cancels it.
        if (build_) endBuild(Translate("Cancelled."), QString());
        else BuildAviFromList();
    });
    connect(&buildTimer_, &QTimer::timeout, this, &AviBuilderPanel::buildTick);
    // Sets the first enabled states: with an empty list, only adding is possible.
    buttons();
}

// MultiImage is created as a child of the top-level window rather than of this panel, so the panel
// deletes it itself. MasterImage goes with it.
AviBuilderPanel::~AviBuilderPanel() { delete MultiImage; }

QAction* AviBuilderPanel::button(const QString& key) const { return FindKeyed<QAction>(AviBuilderCursors, key); }

void AviBuilderPanel::AddFilesToAviBuilder() {
    const QString filter = QStringLiteral(QT_TR_NOOP("Bitmap File (*.bmp)") "|*.bmp|" QT_TR_NOOP("JPEG File (*.jpg)") "|*.jpg");
    const QStringList files = CurrentPrompts().openFiles(Translate("Select File(s)..."), QtFileFilter(filter), QString());
    for (const QString& file : files) AddBitmapToList(file);
}

void AviBuilderPanel::AddBitmapToList(const QString& path) { add(path, false); }

void AviBuilderPanel::AddBitmapToListQuietly(const QString& path) { add(path, true); }

void AviBuilderPanel::add(const QString& path, bool quietly) {
    // The list is frozen during a build because buildTick captions each frame by indexing
    // list_.paths() with the build's frame index.
    if (build_) return;
    switch (list_.add(path)) {
    case AddOutcome::NotABitmap:
        // A JPEG chosen in the dialog, or a damaged file: said with its name when the user picked it.
        if (!quietly) MsgBox(path + Translate(" is not a bitmap file."), PromptIcon::Information);
        return;
    case AddOutcome::DifferentFormat:
        if (!quietly) MsgBox(Translate("Chosen bitmap file is a different format ! "), PromptIcon::Information);
        // In quiet adds, such as those from a folder, a file of another format passes without a
        // message.
        break;
    case AddOutcome::Added: {
        QString why;
        // An unreadable file gives a null picture. showPreview then keeps the old image and
        // changes only the caption.
        const QImage picture = ReadBitmapFrame(path, why);
        // The first file alone opens no preview window. From the second file on, or once the
        // window exists, each added file is shown.
        if (list_.paths().size() > 1 || MultiImage) showPreview(picture, path);
        // Rebuilding the view keeps the current row, so adding does not move the selection.
        refreshList(lstDIBList->currentRow());
        break;
    }
    }
    buttons();
}

void AviBuilderPanel::AddGroupToAviBuilder() {
    if (build_) return;
    QString folder = CurrentPrompts().chooseFolder(Translate("Choose the path"), QDir::homePath());
    if (folder.isEmpty()) return;
    // FindBitmaps always receives the folder with a trailing slash, so "pics" becomes "pics/".
    if (!folder.endsWith(u'/')) folder += u'/';
    const std::optional<QString> mask = CurrentPrompts().input(
        Translate("Enter the mask for the files: (eg. *.BMP)\n\nExample: MyFiles???a.bmp\n\nAtention: files with different "
                  "resolution will be ignored."),
        MessageTitle(), QStringLiteral("*.bmp"));
    // A cancelled prompt or an empty mask ends here, before any search.
    if (!mask || mask->isEmpty()) return;
    emit panelText(QStringLiteral("filesize"), Translate("Searching for files..."));
    for (const QString& file : FindBitmaps(folder, *mask)) {
        emit panelText(QStringLiteral("filesize"), Translate("Reading ") + QFileInfo(file).fileName());
        // Quiet adds let a large folder run through without stopping at each mismatched or
        // unreadable file. Progress goes to the "filesize" panel instead.
        AddBitmapToListQuietly(file);
    }
}

void AviBuilderPanel::toolbarClicked(const QString& key) {
    if (build_) return;
    const int row = lstDIBList->currentRow();
    if (key == QLatin1String("add")) {
        AddFilesToAviBuilder();
    } else if (key == QLatin1String("delete")) {
        if (row < 0) return;
        list_.remove(row);
        // The selection stays on the same row or moves to the new last row. Removing row 2 of 3
        // selects row 1, and removing the only entry selects nothing (-1).
        refreshList(std::min(row, int(list_.paths().size()) - 1));
        // With an empty list there is nothing to preview, so the image is cleared and the window
        // closed.
        if (list_.paths().isEmpty()) {
            if (MasterImage) MasterImage->clear();
            closePreview();
        }
        buttons();
    } else if (key == QLatin1String("up")) {
        // The view is refreshed only when the move succeeded, and the selection follows the moved
        // entry. The count is unchanged, so buttons() need not run.
        if (list_.moveUp(row)) refreshList(row - 1);
    } else if (key == QLatin1String("down")) {
        if (list_.moveDown(row)) refreshList(row + 1);
    } else if (key == QLatin1String("clear")) {
        ClearAVIBuilderBuffer();
    }
}

void AviBuilderPanel::ClearAVIBuilderBuffer() {
    // A running build is cancelled first, so no tick reads a list that has been emptied.
    if (build_) endBuild(Translate("Cancelled."), QString());
    list_.clear();
    refreshList(-1);
    closePreview();
    buttons();
}

void AviBuilderPanel::refreshList(int selected) {
    // Signals are blocked so that clearing and refilling the view does not send currentRowChanged
    // into entryChosen for each intermediate row.
    const QSignalBlocker quiet(lstDIBList);
    lstDIBList->clear();
    lstDIBList->addItems(list_.paths());
    lstDIBList->setCurrentRow(selected);
}

void AviBuilderPanel::buttons() {
    const qsizetype count = list_.paths().size();
    const bool idle = !build_;
    // Reordering needs two entries, and clearing or removing needs one. During a build, all list
    // edits are disabled.
    for (const char* key : {"up", "down"}) button(QString::fromLatin1(key))->setEnabled(idle && count >= 2);
    for (const char* key : {"clear", "delete"}) button(QString::fromLatin1(key))->setEnabled(idle && count >= 1);
    button(QStringLiteral("add"))->setEnabled(idle);
    // Enabled whenever there is something to build, even during a build, because the button is
    // then Cancel.
    BuildAVI->setEnabled(count >= 1);
    BuildAVI->setText(idle ? Translate("Build AVI") : Translate("Cancel"));
}

void AviBuilderPanel::entryChosen(int row) {
    // The preview is not switched during a build, since the build drives it. Rows out of range,
    // such as -1 for no selection, are ignored.
    if (build_ || row < 0 || row >= list_.paths().size()) return;
    QString why;
    showPreview(ReadBitmapFrame(list_.paths()[row], why), list_.paths()[row]);
}

void AviBuilderPanel::showPreview(const QImage& picture, const QString& caption) {
    // The window is made on first use and kept. Closing only hides it, so later calls reuse it.
    if (!MultiImage) {
        MultiImage = new QWidget(window(), Qt::Window | Qt::Tool);
        MultiImage->setObjectName(QStringLiteral("MultiImage"));
        MasterImage = new QLabel(MultiImage);
        MasterImage->setObjectName(QStringLiteral("MasterImage"));
        auto* layout = new QVBoxLayout(MultiImage);
        layout->setContentsMargins(8, 10, 8, 10);
        layout->addWidget(MasterImage);
    }
    // A null picture, as from an unreadable file or the placeholder in startBuild, keeps the image
    // already shown and changes only the caption.
    if (!picture.isNull()) MasterImage->setPixmap(QPixmap::fromImage(picture));
    MultiImage->setWindowTitle(caption);
    MultiImage->adjustSize();
    MultiImage->show();
}

void AviBuilderPanel::closePreview() {
    if (MultiImage) MultiImage->close();
}

void AviBuilderPanel::BuildAviFromList() {
    if (build_ || list_.paths().isEmpty()) return;
    QString proposed = Vars.CaptureFileName;
    // Proposes the capture file name with its last three characters replaced, so "clip.bmp"
    // becomes "clip.avi". Names shorter than three characters are kept as they are.
    if (proposed.size() >= 3) proposed = proposed.left(proposed.size() - 3) + QStringLiteral("avi");
    const QString path = CurrentPrompts().saveFile(
        Translate("Save AVI"), QtFileFilter(QStringLiteral(QT_TR_NOOP("Video Clip AVI (*.avi)") "|*.avi")), proposed);
    if (path.isEmpty()) return;
    // The compressor is confirmed in a window of its own; cancelling it ends the build quietly. The
    // window is modal to the main window without a loop of its own: OK goes on from its signal.
    auto* options = new QDialog(window());
    options->setObjectName(QStringLiteral("AviSaveOptions"));
    options->setWindowTitle(Translate("Video Compression"));
    options->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(options);
    layout->addWidget(new QLabel(Translate("Compressor:"), options));
    auto* choice = new QComboBox(options);
    choice->setObjectName(QStringLiteral("choice"));
    // The dialog's list copies the panel's list item for item, so the indexes match and the choice
    // can be written back on OK.
    for (int i = 0; i < ImgAviCodec->count(); ++i) choice->addItem(ImgAviCodec->itemText(i));
    choice->setCurrentIndex(ImgAviCodec->currentIndex());
    layout->addWidget(choice);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, options);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, options, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, options, &QDialog::reject);
    // startBuild runs only from this signal, after BuildAviFromList has returned. Cancelling the
    // dialog leaves the panel unchanged.
    connect(options, &QDialog::accepted, this, [this, path, choice] {
        ImgAviCodec->setCurrentIndex(choice->currentIndex());
        startBuild(path);
    });
    options->open();
}

void AviBuilderPanel::startBuild(const QString& path) {
    // Checked again because the list can still change while the compressor dialog is open.
    if (build_ || list_.paths().isEmpty()) return;
    AviBuildSettings settings;
    settings.out = path;
    settings.paths = list_.paths();
    // Without a frame-rate callback, the rate is derived from an empty string.
    settings.fps = BuildFrameRate(fpsText_ ? fpsText_() : QString());
    // An empty compressor list gives index -1, which is sent as 0.
    settings.compressor = std::max(0, ImgAviCodec->currentIndex());
    lstDIBList->setCurrentRow(0);
    // This also makes sure the preview window exists, which the title change below relies on.
    showPreview(QImage(), Translate("Reading first image..."));
    auto build = std::make_unique<AviBuild>(settings);
    bool firstUnreadable = false;
    // On either failure the build object is dropped unused, so build_ stays empty and the panel
    // stays idle.
    const QString failed = build->start(firstUnreadable);
    if (firstUnreadable) {
        MsgBox(Translate("Could not load first bitmap file."), PromptIcon::Exclamation);
        return;
    }
    if (!failed.isEmpty()) {
        MsgBox(Translate("There was an error writing ") + path, PromptIcon::Critical);
        return;
    }
    MultiImage->setWindowTitle(Translate("Initializing AVI File..."));
    // build_ is set only after a successful start, so the other methods can treat a non-null
    // build_ as a running build.
    build_ = std::move(build);
    buildPath_ = path;
    buttons();
    // A zero interval runs buildTick on every turn of the event loop, and the window stays
    // responsive between slices.
    buildTimer_.start(0);
}

void AviBuilderPanel::buildTick() {
    QElapsedTimer slice;
    slice.start();
    int shown = -1;
    // Each pass hands over one frame. The loop stops after about BuildSliceMs, or at once when
    // endBuild has cleared build_.
    while (build_ && slice.elapsed() < BuildSliceMs) {
        const int index = build_->next();
        const AviBuild::Step step = build_->step();
        // Busy gives up the rest of this turn, and the next tick asks again.
        if (step == AviBuild::Step::Busy) break;
        // Returning straight after endBuild matters, because build_ is then null and must not be
        // used below.
        if (step == AviBuild::Step::Failed) return endBuild(QString(), build_->failure());
        if (step == AviBuild::Step::Done) {
            const QString failed = build_->finish();
            const int count = build_->count();
            // If finishing fails, there is no caption, only the error message.
            return endBuild(failed.isEmpty() ? Translate("Finished. (%1 frames)").arg(count) : QString(), failed);
        }
        shown = index;
    }
    // build_ is still set here, since every path that ends the build returns above.
    if (shown >= 0) {
        // One picture and caption per turn: the latest frame handed over.
        const QSignalBlocker quiet(lstDIBList);
        lstDIBList->setCurrentRow(shown);
        showPreview(build_->lastFrame(), BuildingCaption(shown, build_->count(), list_.paths()[shown]));
    }
}

void AviBuilderPanel::endBuild(const QString& caption, const QString& error) {
    // The timer stops first, so no tick runs against the build being torn down.
    buildTimer_.stop();
    // The build is cancelled before it is released, both when the user cancels and when the build
    // has finished.
    if (build_) build_->cancel();
    build_.reset();
    buttons();
    // An empty caption, as on failure, leaves the window title showing the last frame's caption.
    if (!caption.isEmpty() && MultiImage) MultiImage->setWindowTitle(caption);
    if (!error.isEmpty()) MsgBox(Translate("There was an error writing ") + buildPath_ + QStringLiteral("\n") + error, PromptIcon::Critical);
}

}  // namespace kestrova
