/*
 * Shows a window that pairs a list of the AVI information items with one line edit. Choosing a row
 * loads that item's text from the shared Vars.AVIInfo slot of the same index. Typing writes the
 * text straight back to that slot. Both signals are connected before row 0 is selected.
 */
#include "other_info.h"

#include "avi_info.h"
#include "core/global_state.h"
#include "core/translate.h"

#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace kestrova {

OtherInfo::OtherInfo(QWidget* parent) : QWidget(parent), InfoItems(new QListWidget(this)), TextItems(new QLineEdit(this)) {
    setObjectName(QStringLiteral("OtherInfo"));
    setWindowTitle(Translate("Other Information"));
    InfoItems->setObjectName(QStringLiteral("InfoItems"));
    TextItems->setObjectName(QStringLiteral("TextItems"));
    for (const char* item : AviInfoItems) InfoItems->addItem(Translate(item));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InfoItems);
    layout->addWidget(TextItems);
    connect(InfoItems, &QListWidget::currentRowChanged, this, &OtherInfo::itemChosen);
    // Every change is kept at once: the window has no OK or Cancel.
    connect(TextItems, &QLineEdit::textChanged, this, [this](const QString& text) {
        const int row = InfoItems->currentRow();
        // The current row is -1 when nothing is selected, so the bounds check keeps a stray edit
        // from writing outside the AVIInfo slots.
        if (row >= 0 && row < int(AviInfoItems.size())) Vars.AVIInfo[size_t(row)] = text;
    });
    InfoItems->setCurrentRow(0);
}

void OtherInfo::itemChosen(int index) {
    if (index < 0 || index >= int(AviInfoItems.size())) return;
    // Blocks textChanged while the stored text is loaded, so loading a slot does not count as an
    // edit that writes it back.
    const QSignalBlocker quiet(TextItems);
    TextItems->setText(Vars.AVIInfo[size_t(index)]);
}

}  // namespace kestrova
