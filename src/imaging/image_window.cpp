/*
 * A main window that shows one picture in a label and offers a toolbar to open, save, change, copy
 * and print it. Every picture change goes through setPicture, which keeps picture_ and the label's
 * pixmap in step. Each effects-menu entry, including the effects button's own click, goes through
 * runMenuKey, which dispatches to a reset to reset_, a colour-depth conversion or an effect.
 * Effects run on a BGR888 copy that replaces picture_. The last depth chosen is remembered and
 * used when saving. layOut sizes the window around the picture after opening and on activation.
 */
#include "image_window.h"

#include "core/global_state.h"
#include "core/translate.h"
#include "imaging/effects.h"
#include "platform/picture_writer.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace kestrova {

namespace {

// Pairs of "description|patterns" for QtFileFilter. "All files " has no parenthesis, so
// QtFileFilter appends "(*.bmp *.jpg)" to it.
const char* const OpenFilter = QT_TR_NOOP("All files ") "|*.bmp;*.jpg|"
                               QT_TR_NOOP("Bitmap File (*.bmp)") "|*.bmp|"
                               QT_TR_NOOP("JPEG Image File (*.jpg)") "|*.jpg|";
// No trailing '|' is needed: splitting yields 18 parts, and QtFileFilter's loop reads all nine
// pairs.
const char* const SaveFilter = QT_TR_NOOP("JPEG Image File (*.jpg)") "|*.jpg|"
                               QT_TR_NOOP("JPEG 2000 Image File (*.jp2)") "|*.jp2|"
                               QT_TR_NOOP("Bitmap File (*.bmp)") "|*.bmp|"
                               QT_TR_NOOP("GIF File (*.gif)") "|*.gif|"
                               QT_TR_NOOP("DIB File (*.dib)") "|*.dib|"
                               QT_TR_NOOP("TIF File (*.tif)") "|*.tif|"
                               QT_TR_NOOP("PNG File (*.png)") "|*.png|"
                               QT_TR_NOOP("PCX File (*.pcx)") "|*.pcx|"
                               QT_TR_NOOP("TGA File (*.tga)") "|*.tga";

// The key is what runMenuKey matches, and bits is passed to ConvertColourDepth.
struct DepthEntry {
    const char* key;
    const char* caption;
    int bits;
};
const DepthEntry Depths[] = {
    {"bd_1", QT_TR_NOOP("1 bit (B/W)"), 1},
    {"bd_8", QT_TR_NOOP("8 bits (256 colors)"), 8},
    {"bd_24", QT_TR_NOOP("24 bits (True Color)"), 24},
    {"bd_32", QT_TR_NOOP("32 bits (true color with alpha channel)"), 32},
};

// Holds the wait cursor for the life of the scope, so it is restored on every early return as
// well.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Returns the first "*.ext" pattern's extension, lowercased and with its dot, e.g. "JPEG Image
// File (*.jpg)" gives ".jpg". It is empty when there is no such pattern.
QString FilterExtension(const QString& filter) {
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\*(\\.[A-Za-z0-9]+)")).match(filter);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// Converts pipe pairs into Qt's ";;"-joined filters. "Bitmap File (*.bmp)" is kept as it is
// because it ends in ')'. "All files " becomes "All files (*.bmp *.jpg)". A trailing unpaired
// part, such as the empty one after a final '|', is skipped.
QString QtFileFilter(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = Translate(parts[i]).trimmed();
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        filters << (description.endsWith(u')') ? description : description + QStringLiteral(" (") + patterns + u')');
    }
    return filters.join(QStringLiteral(";;"));
}

Image::Image(QWidget* parent) : QMainWindow(parent) {
    Mastertoolbar = addToolBar(QStringLiteral("Mastertoolbar"));
    Mastertoolbar->setObjectName(QStringLiteral("Mastertoolbar"));
    Mastertoolbar->setMovable(false);
    const auto button = [this](const char* key, const char* tooltip, QStyle::StandardPixmap icon) {
        QAction* action = Mastertoolbar->addAction(style()->standardIcon(icon), Translate(tooltip));
        action->setObjectName(QString::fromLatin1(key));
        action->setToolTip(Translate(tooltip));
        return action;
    };
    connect(button("open", QT_TR_NOOP("Open Image File"), QStyle::SP_DialogOpenButton), &QAction::triggered, this, &Image::openImage);
    connect(button("save", QT_TR_NOOP("Save Image"), QStyle::SP_DialogSaveButton), &QAction::triggered, this, &Image::saveImage);

    QAction* effects = button("effects", QT_TR_NOOP("Image Effects"), QStyle::SP_BrowserReload);
    auto* menu = new QMenu(this);
    for (const Effect& effect : Effects()) {
        QAction* item = menu->addAction(Translate(effect.caption));
        item->setObjectName(QString::fromLatin1(effect.key));
        // The key is captured as a QString copy, because the lambda outlives this loop iteration.
        connect(item, &QAction::triggered, this, [this, key = QString::fromLatin1(effect.key)] { runMenuKey(key); });
    }
    menu->addSeparator();
    for (const DepthEntry& depth : Depths) {
        QAction* item = menu->addAction(Translate(depth.caption));
        item->setObjectName(QString::fromLatin1(depth.key));
        connect(item, &QAction::triggered, this, [this, key = QString::fromLatin1(depth.key)] { runMenuKey(key); });
    }
    menu->addSeparator();
    QAction* reset = menu->addAction(Translate("Reset Image"));
    reset->setObjectName(QStringLiteral("reset"));
    connect(reset, &QAction::triggered, this, [this] { runMenuKey(QStringLiteral("reset")); });
    effects->setMenu(menu);
    // widgetForAction need not return a QToolButton, hence the null check before setting the
    // split-button mode.
    effectsButton = qobject_cast<QToolButton*>(Mastertoolbar->widgetForAction(effects));
    if (effectsButton) effectsButton->setPopupMode(QToolButton::MenuButtonPopup);
    // In MenuButtonPopup mode, clicking the button's main part triggers this action, so a plain
    // click resets the picture. The arrow opens the menu.
    connect(effects, &QAction::triggered, this, [this] { runMenuKey(QStringLiteral("reset")); });

    connect(button("clipboard", QT_TR_NOOP("Put on Clipboard"), QStyle::SP_FileDialogDetailedView), &QAction::triggered, this,
            &Image::putOnClipboard);
    connect(button("print", QT_TR_NOOP("Print Image"), QStyle::SP_FileIcon), &QAction::triggered, this, &Image::printImage);

    auto* area = new QWidget(this);
    MasterImage = new QLabel(area);
    MasterImage->setObjectName(QStringLiteral("MasterImage"));
    setCentralWidget(area);
    statusBar()->setObjectName(QStringLiteral("MasterStatus"));
}

// Only resizes the label. Centring it and sizing the window is layOut's job.
void Image::setPicture(const QImage& picture) {
    picture_ = picture;
    MasterImage->setPixmap(QPixmap::fromImage(picture_));
    MasterImage->resize(picture_.size());
}

void Image::ProgressMessage(const QString& text) { statusBar()->showMessage(text); }

QString Image::progressMessage() const { return statusBar()->currentMessage(); }

// Keys are checked as reset first, then depths, then effects. False only when the key matches none
// of them.
bool Image::runMenuKey(const QString& key) {
    if (key == u"reset") {
        setPicture(reset_);
        return true;
    }
    for (const DepthEntry& depth : Depths) {
        if (key == QLatin1String(depth.key)) {
            setColourDepth(depth.bits);
            return true;
        }
    }
    const Effect* effect = FindEffect(key);
    if (!effect) return false;
    applyEffect(*effect);
    return true;
}

void Image::applyEffect(const Effect& effect) {
    if (picture_.isNull()) return;
    WaitCursor wait;
    emit statusText(QString());
    // The effects work on 24-bit picture bytes. Converting to BGR888 gives that layout whatever
    // the loaded format was.
    QImage work = picture_.convertToFormat(QImage::Format_BGR888);
    EffectOptions options;
    options.progress = [this](const QString& text) { ProgressMessage(text); };
    // bytesPerLine is passed separately because QImage rows can be padded beyond width * 3.
    ApplyEffect(effect, PictureBits{work.bits(), work.width(), work.height(), int(work.bytesPerLine()), false}, options);
    setPicture(work);
    // The last progress text says the work is done.
    ProgressMessage(Translate(effect.caption) + Translate(": done"));
    emit statusText(QString());
}

// depthTag_ starts empty, and saveImage then writes 24 bits. After a depth entry such as "bd_8" it
// holds "8".
void Image::setColourDepth(int bits) {
    setPicture(ConvertColourDepth(picture_, bits));
    depthTag_ = QString::number(bits);
}

void Image::openImage() {
    const QString path = CurrentPrompts().openFile(Translate("Open Image File"),
                                                   QtFileFilter(QString::fromLatin1(OpenFilter)), QString());
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    WaitCursor wait;
    const QImage loaded = ReadPicture(path);
    if (loaded.isNull()) return;  // no message, the picture stays
    setPicture(loaded);
    setWindowTitle(QFileInfo(path).fileName());
    // The window is resized and the label centred for the new picture's size.
    layOut();
}

void Image::saveImage() {
    if (picture_.isNull()) return;
    QString chosen;
    // chosen receives the filter the user picked, which supplies a missing extension below.
    QString path = CurrentPrompts().saveFile(Translate("Save Image"), QtFileFilter(QString::fromLatin1(SaveFilter)),
                                             windowTitle(), &chosen);
    if (path.isEmpty()) return;
    // A name without an extension gets the chosen kind's, or the picture would be a bitmap of no kind.
    if (QFileInfo(path).suffix().isEmpty()) path += FilterExtension(chosen);
    WaitCursor wait;
    const QImage bgr = picture_.convertToFormat(QImage::Format_BGR888);
    QString why;
    if (!WritePicture(ViewOf(bgr), path, Vars.JpegQuality, depthTag_.isEmpty() ? 24 : depthTag_.toInt(), &why)) {
        MsgBox(Translate("Cannot write ") + path + (why.isEmpty() ? QString() : QStringLiteral(": ") + why),
               PromptIcon::Exclamation);
        return;
    }
    setWindowTitle(QFileInfo(path).fileName());
}

void Image::putOnClipboard() {
    QClipboard* clipboard = QApplication::clipboard();
    // The clipboard is cleared first, so older contents in other formats do not remain alongside
    // the image.
    clipboard->clear();
    clipboard->setImage(picture_);
    ProgressMessage(Translate("Image on Clipboard."));
}

void Image::printImage() {
    QPrinter printer(QPrinter::HighResolution);
    // A native-format printer with no name means the system offered no printer, so nothing is
    // attempted.
    if (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty()) {
        MsgBox(Translate("No printer is available."), PromptIcon::Exclamation);
        return;
    }
    if (!printTo(printer)) MsgBox(Translate("Cannot print the image."), PromptIcon::Exclamation);
}

// False for an empty picture or when painting on the printer cannot begin or end.
bool Image::printTo(QPrinter& printer) const {
    if (picture_.isNull()) return false;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // As large as the page allows, keeping the picture's proportions, from the top left.
    const QRect page = painter.viewport();
    // For example, a 400x200 picture on a 4800x6000 viewport is drawn at 4800x2400.
    const QSize size = picture_.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), picture_);
    return painter.end();
}

void Image::layOut() {
    const QSize picture = picture_.size();
    // 20 pixels of margin on each side, with the window never narrower than 240. A 100-wide
    // picture gives 240 and sits at x = 70. A 500-wide picture gives 540 and x = 20.
    const int width = std::max(picture.width() + 40, 240);
    MasterImage->setGeometry((width - picture.width()) / 2, 10, picture.width(), picture.height());
    centralWidget()->setMinimumSize(width, picture.height() + 20);
    // The height adds the toolbar, the status bar and 10 pixels above and below the picture.
    resize(width, Mastertoolbar->sizeHint().height() + statusBar()->sizeHint().height() + picture.height() + 20);
}

void Image::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Layout is redone each time the window becomes active and is not minimized.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isMinimized()) layOut();
}

}  // namespace kestrova
