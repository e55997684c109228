/*
 * Runs one FTP upload through an FtpClient and reports each step as text and percent in an
 * UploadStatus, which one thread writes and another reads under a single mutex. UploadImageByFTP
 * connects, changes directory when the job has one, checks that the file can be read and puts it.
 * After each client call it checks the abort flag first, so an abort outranks whatever the call
 * returned. The helpers build the remote name and the transfer and error texts.
 */
#include "ftp_upload.h"

#include "core/number_forms.h"
#include "core/translate.h"

#include <QFileInfo>

namespace kestrova {

QString UploadStatus::FTPStatusText() const {
    const std::lock_guard lock(lock_);
    return text_;
}

int UploadStatus::FTPPercent() const {
    const std::lock_guard lock(lock_);
    return percent_;
}

void UploadStatus::setText(const QString& text) {
    {
        const std::lock_guard lock(lock_);
        text_ = text;
    }
    // The observer runs after the lock is released, so it may call FTPStatusText itself without
    // locking the same mutex twice.
    if (observer) observer(text);
}

void UploadStatus::setPercent(int percent) {
    const std::lock_guard lock(lock_);
    percent_ = percent;
}

QString RemoteFileName(const QString& localFile, const QString& remoteName) {
    // A negative start would count from the end: a one-letter path has nothing to search.
    const qsizetype slash = localFile.size() < 2 ? -1 : localFile.lastIndexOf(u'/', localFile.size() - 2);
    // Example: "/tmp/cam/" is searched from index 7 and yields "cam/". "photo.jpg" has no slash,
    // so remoteName is used.
    return slash >= 0 ? localFile.mid(slash + 1) : remoteName;
}

QString TransferText(qint64 sent, qint64 total) {
    return Translate("Transfering: ") + SignColumn(double(sent)) + Translate(" bytes  of") +
           SignColumn(double(total)) + Translate(" bytes");
}

void ReportInternetError(const FtpResult& result, const char*, UploadStatus& status) {
    status.setText(Translate("Error:") + result.message.left(256));
}

void CloseFTPConnection(FtpClient& client, UploadStatus& status) {
    status.setText(Translate("FTP Connection Closed."));
    client.close();
}

UploadResult UploadImageByFTP(FtpClient& client, const UploadJob& job, UploadStatus& status) {
    status.setPercent(0);
    status.setText(Translate("Connecting..."));
    FtpResult result = client.connect(job.destination);
    if (client.aborted()) return UploadResult::Aborted;
    if (!result.ok()) {
        status.setText(Translate("Cannot connect to FTP Server"));
        ReportInternetError(result, "InternetConnect", status);
        return UploadResult::Failed;
    }
    status.setText(Translate("Connected"));
    if (!job.directory.isEmpty()) {
        result = client.changeDirectory(job.directory);
        if (client.aborted()) return UploadResult::Aborted;
        status.setText(result.ok() ? Translate("Directory changed") : Translate("Can't change directory."));
    }
    // Readability is checked only after connecting, so an unreadable file still opens a
    // connection.
    if (!QFileInfo(job.localFile).isReadable()) return UploadResult::Unreadable;
    result = client.put(job.localFile, job.remoteName, [&status](qint64 sent, qint64 total) {
        // The multiplication is done in 64 bits before dividing: 512 of 2048 bytes gives 25.
        status.setPercent(int(sent * 100 / total));
        status.setText(TransferText(sent, total));
    });
    if (client.aborted()) return UploadResult::Aborted;
    if (!result.ok()) {
        ReportInternetError(result, "InternetWriteFile", status);
        return UploadResult::Failed;
    }
    status.setText(Translate("File Transfered."));
    return UploadResult::Sent;
}

}  // namespace kestrova
