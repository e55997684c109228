#pragma once
// One image's upload, step by step, with the texts the upload window shows: the connection, the
// directory change, the transfer in 100-byte chunks. It blocks: the uploader runs it on its worker.

#include "platform/ftp_client.h"

#include <QString>

#include <functional>
#include <mutex>

namespace kestrova {

// FTPStatusText and FTPPercent: written by the worker, read by the window's timer.
class UploadStatus {
public:
    QString FTPStatusText() const;
    int FTPPercent() const;
    void setText(const QString& text);
    void setPercent(int percent);
    // Every text as it is set, on the thread that sets it (tests follow the steps with it).
    std::function<void(const QString&)> observer;

private:
    mutable std::mutex lock_;
    QString text_;
    int percent_ = 0;
};

struct UploadJob {
    QString localFile;
    QString remoteName;
    FtpDestination destination;
    QString directory;
};

enum class UploadResult { Sent, Failed, Aborted, Unreadable };

// The name on the server: the part of localFile after its last "/" (a "/" at its very end does not
// count), or remoteName when localFile has none.
QString RemoteFileName(const QString& localFile, const QString& remoteName);
// "Transfering: " + sent + " bytes  of" + total + " bytes", each number with its sign column.
QString TransferText(qint64 sent, qint64 total);
// "Error:" and libcurl's message; the step's name is not shown.
void ReportInternetError(const FtpResult& result, const char* context, UploadStatus& status);
// Closes the client's connection and says so.
void CloseFTPConnection(FtpClient& client, UploadStatus& status);

// Connects, changes to the job's directory when it has one (a failure leaves the file in the login
// directory) and sends the file.
UploadResult UploadImageByFTP(FtpClient& client, const UploadJob& job, UploadStatus& status);

}  // namespace kestrova
