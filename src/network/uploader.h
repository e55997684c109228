#pragma once
// Sends the images of a series to FTP servers one after another, in the order they were taken, on
// a worker thread of its own, so that a slow server never holds up the series or the program. Every
// image goes through the upload queue: one that fails waits there and goes again later, also after
// the program restarts. One connection serves the uploads that follow each other; it is closed (and
// dial-up connections are hung up when asked) once nothing waits.

#include "ftp_upload.h"
#include "upload_queue.h"

#include <QObject>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kestrova {

class Uploader final : public QObject {
    Q_OBJECT
public:
    // The password of a destination, asked on the thread that made the uploader, just before an
    // upload to it: the queue keeps none.
    using PasswordFor = std::function<QString(const UploadDestination&)>;

    Uploader(const QString& queueFolder, PasswordFor passwordFor, QObject* parent = nullptr,
             std::function<UploadQueue::Clock::time_point()> now = UploadQueue::Clock::now);
    ~Uploader() override;

    // Sends what an earlier run left waiting.
    void start();
    // Queues the file for the server under remoteName's file name (see RemoteFileName); false, with
    // the reason in the queue text, when it cannot be kept.
    bool add(const QString& localFile, const QString& remoteName, const UploadDestination& destination, bool refreshed);
    // Whether dial-up connections are hung up once nothing waits.
    void setHangUp(bool on) { hangUp_ = on; }

    QString FTPStatusText() const { return status_.FTPStatusText(); }
    int FTPPercent() const { return status_.FTPPercent(); }
    // The file name being sent; empty between uploads.
    QString remoteFile() const { return current_; }
    // How many images wait, and what the full queue dropped.
    QString queueText() const;
    bool busy() const { return busy_; }
    UploadQueue& queue() { return queue_; }
    UploadStatus& status() { return status_; }

    // The upload window's close button: the transfer in progress ends at once, and its image is not
    // tried again.
    void CloseFTPConnection();
    // The retry timer's tick: the next image when its time has come.
    void retryTick();
    QTimer& retryTimer() { return retry_; }

signals:
    void uploadStarted(const QString& remoteName);
    void uploadFinished(const QueuedUpload& entry, UploadResult result);
    // Nothing waits any more and the connection is closed.
    void idle();

private:
    using Task = std::function<void(FtpClient&)>;
    void post(Task task);
    void work();
    void pump();
    void finished(qint64 number, UploadResult result);

    UploadQueue queue_;
    PasswordFor passwordFor_;
    UploadStatus status_;
    QTimer retry_;
    QString current_;
    QueuedUpload currentEntry_;
    QString addFailure_;
    qint64 currentNumber_ = 0;
    bool busy_ = false;
    bool connectionOpen_ = false;
    bool hangUp_ = false;

    // The worker: one client, the tasks in the order they were posted.
    FtpClient client_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::atomic<qint64> abortNumber_{0};
    std::thread worker_;
};

}  // namespace kestrova
