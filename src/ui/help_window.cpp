/*
 * Builds the help dialog: a text browser opened at the given page, a Close button that rejects the
 * dialog, and a button that passes the currently shown page to the caller's function. The button
 * reads browser_->source() when clicked, so it sends the page the reader has navigated to, not the
 * starting one.
 */
#include "help_window.h"

#include "core/translate.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kestrova {

HelpWindow::HelpWindow(const QUrl& page, std::function<void(const QString&)> openInBrowser, QWidget* parent)
    : QDialog(parent), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(Translate("Video Kestrova Help"));
    browser_->setObjectName(QStringLiteral("HelpPage"));
    // Links to other pages of the help stay here; addresses outside open in the browser.
    browser_->setOpenExternalLinks(true);
    browser_->setSource(page);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* browse = buttons->addButton(Translate("Open in the Web Browser"), QDialogButtonBox::ActionRole);
    browse->setObjectName(QStringLiteral("OpenInBrowser"));
    // The callback is moved into the lambda, so the connection holds the only copy for the
    // dialog's lifetime.
    connect(browse, &QPushButton::clicked, this, [this, openInBrowser = std::move(openInBrowser)] {
        openInBrowser(browser_->source().toString());
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addWidget(buttons);
    resize(720, 560);
}

}  // namespace kestrova
