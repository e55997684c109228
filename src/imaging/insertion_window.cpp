/*
 * A main window around one insertion editor: a fixed toolbar of four text-only buttons runs the
 * editor's apply, open, save-as and insert actions. Each file path the editor reports is stored in
 * Vars.InsertionFileName and shown in the status bar. Apply saves to that stored name, or to the
 * default file when none is set, without asking.
 */
#include "insertion_window.h"

#include "core/folders.h"
#include "core/global_state.h"
#include "core/translate.h"
#include "imaging/insertion_editor.h"

#include <QFile>
#include <QStatusBar>
#include <QToolBar>

namespace kestrova {

Insertion::Insertion(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(Translate("Edit Image insertion data"));
    OperationBar = addToolBar(QStringLiteral("OperationBar"));
    OperationBar->setObjectName(QStringLiteral("OperationBar"));
    OperationBar->setMovable(false);
    OperationBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    struct Button {
        const char* key;
        const char* caption;
        void (Insertion::*run)();
    };
    // Each entry gives the action's object name, its caption marked for translation and the member
    // run when it is triggered.
    const Button buttons[] = {{"apply", QT_TR_NOOP("Apply"), &Insertion::apply_Click},
                              {"open", QT_TR_NOOP("Open"), &Insertion::open_Click},
                              {"save", QT_TR_NOOP("Save as..."), &Insertion::save_Click},
                              {"insert", QT_TR_NOOP("Insert Text"), &Insertion::insert_Click}};
    for (const Button& button : buttons) {
        QAction* action = OperationBar->addAction(Translate(button.caption));
        action->setObjectName(QString::fromLatin1(button.key));
        connect(action, &QAction::triggered, this, button.run);
    }
    ImageInsertionControl = new InsertionEditor(this);
    setCentralWidget(ImageInsertionControl);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    connect(ImageInsertionControl, &InsertionEditor::pathChanged, this, &Insertion::pathEvent);

    // As wide as the toolbar's buttons, in proportion 4:3.
    int width = 0;
    for (QAction* action : OperationBar->actions()) {
        if (QWidget* widget = OperationBar->widgetForAction(action)) width += widget->sizeHint().width();
    }
    // The buttons' summed size hints set the width: widths of 60, 70, 80 and 90 give a 300 x 225
    // window.
    resize(width, width * 3 / 4);
}

QString Insertion::DefaultInsertionFile() {
    const QString folder = Vars.AppFolder.isEmpty() ? ResolveAppFolder() : Vars.AppFolder;
    // Folder and file name are joined with no separator added, so the folder string must already
    // end with one.
    return folder + QStringLiteral("default.iif");
}

void Insertion::openDefaultFile() {
    const QString path = DefaultInsertionFile();
    // A missing default file is not an error; the editor just stays empty.
    if (QFile::exists(path)) ImageInsertionControl->openFile(path);
}

void Insertion::apply_Click() {
    ImageInsertionControl->saveFile(Vars.InsertionFileName.isEmpty() ? DefaultInsertionFile() : Vars.InsertionFileName);
}

void Insertion::open_Click() { ImageInsertionControl->openFile(); }

void Insertion::save_Click() { ImageInsertionControl->saveFile(); }

void Insertion::insert_Click() { ImageInsertionControl->insertText(); }

void Insertion::pathEvent(const QString& path) {
    Vars.InsertionFileName = path;
    statusBar()->showMessage(path);
}

}  // namespace kestrova
