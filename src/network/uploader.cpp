/*
 * Drives uploads from an UploadQueue on the Qt thread and runs each transfer on one worker thread
 * that owns the FtpClient. pump() takes the next due entry, fills an UploadJob with the password
 * from passwordFor_, and posts it as a task. The worker returns the result through a queued call
 * to finished(), which settles the entry, emits uploadFinished and pumps again. When nothing is
 * due, a single-shot timer waits for the next retry.
 */
#include "uploader.h"

#include "core/translate.h"
#include "platform/dialup.h"

namespace kestrova {

Uploader::Uploader(const QString& queueFolder, PasswordFor passwordFor, QObject* parent,
                   std::function<UploadQueue::Clock::time_point()> now)
    : QObject(parent), queue_(queueFolder, std::move(now)), passwordFor_(std::move(passwordFor)) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &Uploader::retryTick);
}

// Pending tasks are discarded and the running transfer is aborted before the worker is joined.
Uploader::~Uploader() {
    {
        const std::lock_guard lock(lock_);
        stopping_ = true;
        tasks_.clear();
    }
    client_.abort();
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void Uploader::start() { pump(); }

bool Uploader::add(const QString& localFile, const QString& remoteName, const UploadDestination& destination, bool refreshed) {
    // Only the latest add's failure is kept for queueText.
    addFailure_.clear();
    // The remote name comes from the local file's path. remoteName is used only when the path
    // yields no "/".
    const bool kept = queue_.add(localFile, RemoteFileName(localFile, remoteName), destination, refreshed, &addFailure_);
    pump();
    return kept;
}

QString Uploader::queueText() const {
    const QString waiting = queue_.statusText();
    if (addFailure_.isEmpty()) return waiting;
    return waiting.isEmpty() ? addFailure_ : addFailure_ + QStringLiteral("; ") + waiting;
}

void Uploader::CloseFTPConnection() {
    status_.setText(Translate("FTP Connection Closed."));
    if (!busy_) return;
    // A task for this image that is still waiting on the worker then skips its upload.
    abortNumber_ = currentNumber_;
    client_.abort();
    // The worker ends the transfer within a second (libcurl may be waiting for the server's answer);
    // the image is done with now, and the worker's late word on it is not waited for.
    finished(currentNumber_, UploadResult::Aborted);
}

void Uploader::retryTick() { pump(); }

void Uploader::pump() {
    if (busy_) return;
    const std::optional<QueuedUpload> entry = queue_.next();
    if (!entry) {
        if (const auto wait = queue_.untilDue()) {
            retry_.start(int(wait->count()));
            return;
        }
        if (queue_.size() > 0 || !connectionOpen_) return;
        connectionOpen_ = false;
        const bool hangUp = hangUp_;
        // hangUp is copied now, so a later change to hangUp_ does not affect this close.
        post([this, hangUp](FtpClient& client) {
            kestrova::CloseFTPConnection(client, status_);
            if (hangUp) HangUpDialUp();
            QMetaObject::invokeMethod(this, [this] {
                // Checked again on the Qt thread, because an image may have been added while the
                // close ran.
                if (!busy_ && queue_.size() == 0) emit idle();
            }, Qt::QueuedConnection);
        });
        return;
    }
    busy_ = true;
    connectionOpen_ = true;
    currentNumber_ = entry->number;
    current_ = entry->remoteName;
    currentEntry_ = *entry;
    UploadJob job;
    job.localFile = entry->image;
    job.remoteName = entry->remoteName;
    job.destination.server = entry->destination.server;
    job.destination.port = entry->destination.port;
    job.destination.username = entry->destination.username;
    job.destination.password = passwordFor_(entry->destination);
    job.destination.caFile = entry->destination.caFile;
    job.directory = entry->destination.directory;
    emit uploadStarted(current_);
    const qint64 number = entry->number;
    post([this, job, number](FtpClient& client) {
        client.resetAbort();
        // resetAbort clears an abort meant for an earlier image. An abort of this image before its
        // task started is still seen through abortNumber_.
        UploadResult result = abortNumber_ == number ? UploadResult::Aborted : UploadImageByFTP(client, job, status_);
        if (result == UploadResult::Aborted) status_.setText(Translate("FTP Connection Closed."));
        QMetaObject::invokeMethod(this, [this, number, result] { finished(number, result); }, Qt::QueuedConnection);
    });
}

void Uploader::finished(qint64 number, UploadResult result) {
    // Ignores a late result: once CloseFTPConnection has finished this image, the worker's own
    // report arrives with busy_ false or a newer currentNumber_.
    if (!busy_ || number != currentNumber_) return;
    busy_ = false;
    switch (result) {
    case UploadResult::Sent:
        queue_.sent();
        break;
    // A failed upload stays queued and its server backs off. An aborted or unreadable one is
    // discarded.
    case UploadResult::Failed:
        queue_.failed();
        break;
    case UploadResult::Aborted:
    case UploadResult::Unreadable:
        queue_.drop();
        break;
    }
    current_.clear();
    emit uploadFinished(currentEntry_, result);
    pump();
}

void Uploader::post(Task task) {
    {
        const std::lock_guard lock(lock_);
        tasks_.push_back(std::move(task));
    }
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    wake_.notify_one();
}

void Uploader::work() {
    while (true) {
        Task task;
        {
            std::unique_lock lock(lock_);
            // Timed, as the engine's hand-offs are: ThreadSanitizer follows those, the untimed wait
            // gave it false races.
            if (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_ || !tasks_.empty(); })) continue;
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs outside the lock, so post() never waits for a transfer to finish.
        task(client_);
    }
}

}  // namespace kestrova
