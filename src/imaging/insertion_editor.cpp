/*
 * Edits a list of text items laid over a background picture: items are read from and written to
 * insertion files, drawn on a canvas the size of the widget at every paint, picked by hit-testing
 * from the top down, dragged with the left button and changed from a context menu or a double
 * click. selected_ holds the chosen item's index or -1, and each change to items_ is followed by
 * update() so the widget repaints. Positions are kept in thousandths of the widget's width and
 * height, not in pixels.
 */
#include "insertion_editor.h"

#include "core/translate.h"
#include "imaging/image_window.h"
#include "platform/picture_writer.h"
#include "platform/prompts.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Pipe-separated description and pattern pairs; QtFileFilter turns them into Qt's form when a
// dialog opens, and the descriptions are only marked here for translation.
const char* const FileFilter = QT_TR_NOOP("Image insertion file (*.iif)") "|*.iif|" QT_TR_NOOP("All files") "|*|";

}  // namespace

InsertionEditor::InsertionEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ImageInsertionControl"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(160, 120);
}

bool InsertionEditor::loadBackground(const QString& imagePath) {
    const QImage picture = ReadPicture(imagePath);
    if (picture.isNull()) return false;
    background_ = picture;
    update();
    return true;
}

bool InsertionEditor::openFile(const QString& path) {
    // An empty path asks the user for one; an empty answer (a cancelled dialog) returns false with
    // nothing changed.
    const QString chosen =
        path.isEmpty() ? CurrentPrompts().openFile(Translate("Open"), QtFileFilter(QString::fromLatin1(FileFilter)), {})
                       : path;
    if (chosen.isEmpty()) return false;
    std::optional<std::vector<InsertionText>> read = ReadInsertionFile(chosen);
    // A file that cannot be read keeps the current items; a read one replaces them all, so the old
    // selection index no longer applies.
    if (!read) return false;
    items_ = std::move(*read);
    selected_ = -1;
    update();
    emit pathChanged(chosen);
    return true;
}

bool InsertionEditor::saveFile(const QString& path) {
    const QString chosen = path.isEmpty() ? CurrentPrompts().saveFile(Translate("Save as..."),
                                                                      QtFileFilter(QString::fromLatin1(FileFilter)), {})
                                          : path;
    if (chosen.isEmpty()) return false;
    // On a failed write the user is told and pathChanged is not emitted, so the window's stored
    // file name stays as it was.
    if (!WriteInsertionFile(chosen, items_)) {
        MsgBox(Translate("Cannot write ") + chosen, PromptIcon::Exclamation);
        return false;
    }
    emit pathChanged(chosen);
    return true;
}

void InsertionEditor::insertText() {
    items_.push_back(InsertionText{100, 100, 0xFFFFFF, 0x000000, true, Translate("Text")});
    selected_ = int(items_.size()) - 1;
    update();
}

QImage InsertionEditor::canvas() const {
    // At least 1 x 1 pixels, so a widget not yet laid out still gives a valid image; the
    // background is stretched to the whole widget.
    QImage picture(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    picture.fill(palette().color(QPalette::Dark));
    if (!background_.isNull()) {
        QPainter painter(&picture);
        painter.drawImage(picture.rect(), background_);
    }
    return picture;
}

QRect InsertionEditor::itemRect(int index) const {
    if (index < 0 || index >= int(items_.size())) return {};
    // Measured on a canvas of the current widget size, the same one paintEvent draws on;
    // toAlignedRect rounds the float rectangle outward to whole pixels.
    return InsertionTextRect(canvas(), items_[size_t(index)], clock_).toAlignedRect();
}

int InsertionEditor::itemAt(const QPoint& point) const {
    // The topmost item: later items are drawn over earlier ones.
    for (int i = int(items_.size()) - 1; i >= 0; --i) {
        if (itemRect(i).contains(point)) return i;
    }
    return -1;
}

void InsertionEditor::paintEvent(QPaintEvent*) {
    QImage picture = canvas();
    for (const InsertionText& item : items_) DrawInsertionText(picture, item, clock_);
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
    if (selected_ >= 0) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
        // Grown one pixel up and left so the dashed outline lies around the item's top and left
        // edges rather than on them.
        painter.drawRect(itemRect(selected_).adjusted(-1, -1, 0, 0));
    }
}

void InsertionEditor::mousePressEvent(QMouseEvent* event) {
    // Any button selects the item under the pointer, or clears the selection over empty canvas;
    // only the left button starts a drag, and dragOffset_ keeps the grab point so the item does
    // not jump to the pointer.
    selected_ = itemAt(event->position().toPoint());
    dragging_ = selected_ >= 0 && event->button() == Qt::LeftButton;
    if (dragging_) dragOffset_ = event->position().toPoint() - itemRect(selected_).topLeft();
    update();
}

void InsertionEditor::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || selected_ < 0) return;
    const QPoint topLeft = event->position().toPoint() - dragOffset_;
    InsertionText& item = items_[size_t(selected_)];
    // The new top-left becomes thousandths of the widget size, clamped to 0..1000, with max(...,
    // 1) keeping a zero size from dividing by zero: in a 400-pixel-wide widget a top-left at x =
    // 100 stores 250, and one dragged past the left edge stores 0.
    item.x = std::clamp(std::round(topLeft.x() * 1000.0 / std::max(width(), 1)), 0.0, 1000.0);
    item.y = std::clamp(std::round(topLeft.y() * 1000.0 / std::max(height(), 1)), 0.0, 1000.0);
    update();
}

void InsertionEditor::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void InsertionEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    const int index = itemAt(event->position().toPoint());
    if (index >= 0) editText(index);
}

void InsertionEditor::contextMenuEvent(QContextMenuEvent* event) {
    const int index = itemAt(event->pos());
    if (index < 0) return;
    selected_ = index;
    QMenu menu(this);
    connect(menu.addAction(Translate("Edit Text...")), &QAction::triggered, this,
            [this, index] { editText(index); });
    connect(menu.addAction(Translate("Text Colour...")), &QAction::triggered, this,
            [this, index] { chooseTextColour(index); });
    connect(menu.addAction(Translate("Background Colour...")), &QAction::triggered, this,
            [this, index] { chooseBackColour(index); });
    QAction* box = menu.addAction(Translate("Box"));
    box->setCheckable(true);
    box->setChecked(items_[size_t(index)].box);
    connect(box, &QAction::triggered, this, [this, index] { toggleBox(index); });
    connect(menu.addAction(Translate("Delete")), &QAction::triggered, this,
            [this, index] { removeItem(index); });
    // Over empty canvas no menu is shown. exec blocks until the menu closes and the chosen
    // action's handler runs during it; each handler rechecks the index range before using it.
    menu.exec(event->globalPos());
}

void InsertionEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && selected_ >= 0) {
        removeItem(selected_);
        return;
    }
    QWidget::keyPressEvent(event);
}

void InsertionEditor::editText(int index) {
    if (index < 0 || index >= int(items_.size())) return;
    const std::optional<QString> text = CurrentPrompts().input(
        Translate("Text (%dd %MM %yyyy %hh %mm %ss for the date and time; no commas)"),
        Translate("Insert Text"), items_[size_t(index)].text);
    // A cancelled prompt changes nothing; otherwise only the part before the first comma is kept,
    // so "Gate, north" is stored as "Gate".
    if (!text) return;
    items_[size_t(index)].text = text->section(u',', 0, 0);  // a comma would end the text in the file
    update();
}

void InsertionEditor::chooseTextColour(int index) {
    if (index < 0 || index >= int(items_.size())) return;
    const std::optional<QColor> colour =
        CurrentPrompts().chooseColor(ColourOfValue(items_[size_t(index)].textColour), Translate("Text Colour"));
    if (!colour) return;
    items_[size_t(index)].textColour = ValueOfColour(*colour);
    update();
}

void InsertionEditor::chooseBackColour(int index) {
    if (index < 0 || index >= int(items_.size())) return;
    const std::optional<QColor> colour = CurrentPrompts().chooseColor(ColourOfValue(items_[size_t(index)].backColour),
                                                                      Translate("Background Colour"));
    if (!colour) return;
    items_[size_t(index)].backColour = ValueOfColour(*colour);
    update();
}

void InsertionEditor::toggleBox(int index) {
    if (index < 0 || index >= int(items_.size())) return;
    items_[size_t(index)].box = !items_[size_t(index)].box;
    update();
}

void InsertionEditor::removeItem(int index) {
    if (index < 0 || index >= int(items_.size())) return;
    // Later items move down one index after the erase, so the selection is cleared rather than
    // left pointing at a different item.
    items_.erase(items_.begin() + index);
    selected_ = -1;
    update();
}

}  // namespace kestrova
