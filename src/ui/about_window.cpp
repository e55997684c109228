/*
 * Builds the About dialog. It stays on top and shows a bold title at twice the normal size, the
 * caller's version text, a translated one-line description, a clickable home-page link and one OK
 * button that accepts the dialog. The version and link labels get object names, so findChild can
 * locate them.
 */
#include "about_window.h"

#include "core/translate.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrova {

AboutWindow::AboutWindow(const QString& versionText, const QString& homePage, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("About"));
    setWindowTitle(Translate("About Video Kestrova"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Video Kestrova"), this);
    QFont big = title->font();
    // Doubles the point size, so a 9-point default becomes 18.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    auto* version = new QLabel(versionText, this);
    version->setObjectName(QStringLiteral("AboutVersion"));
    layout->addWidget(version);
    layout->addWidget(new QLabel(Translate("Movies, stills, time-lapse series and a live web page from any camera."), this));
    // The address is HTML-escaped before it enters the rich-text anchor, so an & or a quote in it
    // cannot break the markup. It serves as both the link target and the visible text.
    auto* home = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(homePage.toHtmlEscaped()), this);
    home->setObjectName(QStringLiteral("AboutHomePage"));
    home->setOpenExternalLinks(true);
    layout->addWidget(home);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

}  // namespace kestrova
