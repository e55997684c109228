#pragma once
// The upload window (FTPImage) and the "Internet Settings" window (NetConfig).

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kestrova {

class Uploader;

// Shows the upload in progress: its file, status and progress, read from the uploader every 500 ms,
// and how many images wait. It does not block: the series goes on while its images are sent. The
// close button ends the transfer at once and closes the window.
class FTPImage final : public QWidget {
    Q_OBJECT
public:
    explicit FTPImage(Uploader& uploader, QWidget* parent = nullptr);

    // The StatusTimer's tick.
    void statusTick();
    QTimer& statusTimer() { return StatusTimer; }

    QLabel* Label1;
    QLabel* Remotefile;
    QLabel* Status;
    QLabel* QueueStatus;
    QProgressBar* ProgressBar;
    QLabel* Animation1;
    QPushButton* Command1;

private:
    void uploadStarted(const QString& remoteName);

    QPointer<Uploader> uploader_;
    QTimer StatusTimer;
};

// Edits the FTP settings of the global state; OK keeps the boxes, Cancel drops them.
class NetConfig final : public QWidget {
    Q_OBJECT
public:
    explicit NetConfig(QWidget* parent = nullptr);

    void ok();

    QLineEdit* frmFTP_Address;
    QLineEdit* frmFTP_Port;
    QLineEdit* frmFTP_Username;
    QLineEdit* frmFTP_Password;
    QLineEdit* frmFTP_Directory;
    QPushButton* okButton;
    QPushButton* cancelButton;
};

}  // namespace kestrova
