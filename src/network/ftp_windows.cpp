/*
 * Builds the upload window and the FTP settings window in code, naming each widget so it can be
 * found by object name. FTPImage holds its Uploader through a QPointer and polls it every 500 ms
 * for status, percent and queue text, so it stops reading once the uploader is gone. It follows
 * uploadStarted for the file name, and its close button aborts the current upload. NetConfig fills
 * its boxes from Vars and writes them back only when OK is pressed.
 */
#include "ftp_windows.h"

#include "uploader.h"

#include "core/folders.h"
#include "core/global_state.h"
#include "core/number_forms.h"
#include "core/translate.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrova {

namespace {

template <typename T>
T* Named(T* widget, const char* name) {
    // Returns the widget so that it can be named inside a member initializer list.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

FTPImage::FTPImage(Uploader& uploader, QWidget* parent)
    : QWidget(parent, Qt::Window),
      Label1(Named(new QLabel(Translate("File Upload"), this), "Label1")),
      Remotefile(Named(new QLabel(this), "Remotefile")),
      Status(Named(new QLabel(Translate("Connecting..."), this), "Status")),
      QueueStatus(Named(new QLabel(this), "QueueStatus")),
      ProgressBar(Named(new QProgressBar(this), "ProgressBar")),
      Animation1(Named(new QLabel(this), "Animation1")),
      Command1(Named(new QPushButton(Translate("Close"), this), "Command1")),
      uploader_(&uploader) {
    setObjectName(QStringLiteral("FTPImage"));
    setWindowTitle(Translate("File Upload"));
    // Both windows delete themselves when closed, so a plain pointer to one must not be used after
    // it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // statusTick only moves the bar for percents strictly inside this range, that is 2 to 99. A 0
    // or 100 from the uploader leaves the bar where it was.
    ProgressBar->setRange(1, 100);
    ProgressBar->setValue(1);
    // The value is the percent sent; Qt's own text would count from the minimum of 1.
    ProgressBar->setFormat(QStringLiteral("%v%"));
    // The clip plays while the window is open; without it the window does without.
    auto* clip = new QMovie(ProgramFolder() + QStringLiteral("qb2kua.iva"), QByteArray(), this);
    if (clip->isValid()) {
        Animation1->setMovie(clip);
        clip->start();
    } else {
        Animation1->hide();
    }
    auto* layout = new QVBoxLayout(this);
    for (QWidget* widget : std::initializer_list<QWidget*>{Label1, Animation1, Remotefile, Status, ProgressBar, QueueStatus}) {
        layout->addWidget(widget);
    }
    layout->addWidget(Command1, 0, Qt::AlignRight);
    setMinimumWidth(360);

    connect(Command1, &QPushButton::clicked, this, [this] {
        // If the uploader is already destroyed, the QPointer is null and the window just closes.
        if (uploader_) uploader_->CloseFTPConnection();
        close();
    });
    connect(&uploader, &Uploader::uploadStarted, this, &FTPImage::uploadStarted);
    // The signal only covers uploads that start later. An upload already under way is shown from
    // remoteFile() at once.
    if (!uploader.remoteFile().isEmpty()) uploadStarted(uploader.remoteFile());
    StatusTimer.setInterval(500);
    connect(&StatusTimer, &QTimer::timeout, this, &FTPImage::statusTick);
    StatusTimer.start();
}

void FTPImage::uploadStarted(const QString& remoteName) {
    Remotefile->setText(Translate("Uploading ") + remoteName);
    ProgressBar->setValue(1);
}

void FTPImage::statusTick() {
    if (!uploader_) return;
    Status->setText(uploader_->FTPStatusText());
    const int percent = uploader_->FTPPercent();
    if (percent > ProgressBar->minimum() && percent < ProgressBar->maximum()) ProgressBar->setValue(percent);
    QueueStatus->setText(uploader_->queueText());
}

NetConfig::NetConfig(QWidget* parent)
    : QWidget(parent, Qt::Window),
      frmFTP_Address(Named(new QLineEdit(Vars.FTPServer, this), "frmFTP_Address")),
      frmFTP_Port(Named(new QLineEdit(FormatMask(quint16(Vars.FTPPort), QStringLiteral("#")), this), "frmFTP_Port")),
      frmFTP_Username(Named(new QLineEdit(Vars.FTPUsername, this), "frmFTP_Username")),
      frmFTP_Password(Named(new QLineEdit(Vars.FTPPassword, this), "frmFTP_Password")),
      frmFTP_Directory(Named(new QLineEdit(Vars.FTPDirectory, this), "frmFTP_Directory")),
      okButton(Named(new QPushButton(Translate("OK"), this), "OK")),
      cancelButton(Named(new QPushButton(Translate("Cancel"), this), "Cancel")) {
    setObjectName(QStringLiteral("NetConfig"));
    setWindowTitle(Translate("Internet Settings"));
    setAttribute(Qt::WA_DeleteOnClose);
    frmFTP_Password->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(Translate("Server Address:"), frmFTP_Address);
    form->addRow(Translate("Port:"), frmFTP_Port);
    form->addRow(Translate("Username:"), frmFTP_Username);
    form->addRow(Translate("Password:"), frmFTP_Password);
    form->addRow(Translate("Directory:"), frmFTP_Directory);
    form->addRow(QString(), new QLabel(Translate("(Leave blank if you want to save in root directory)"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &NetConfig::ok);
    // Cancel closes without touching Vars, so the edits are dropped.
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

// Example: a port of 70000 is clamped to 65535, which the cast stores as the short -1.
void NetConfig::ok() {
    Vars.FTPServer = frmFTP_Address->text();
    // A port is 16 bits; the global keeps them as they are, read back unsigned.
    Vars.FTPPort = short(quint16(std::clamp<long long>(RoundHalfEven(Val(frmFTP_Port->text())), 0, 65535)));
    Vars.FTPUsername = frmFTP_Username->text();
    Vars.FTPPassword = frmFTP_Password->text();
    Vars.FTPDirectory = frmFTP_Directory->text();
    close();
}

}  // namespace kestrova
