#pragma once
// An FTP session through libcurl, in the steps the upload takes: log in, change the directory, store
// a file. One client holds one connection and reuses it between its steps and uploads until close().
// Every step blocks its caller: run it on a worker thread. abort() may be called from any thread and
// ends the step in progress at once.

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

namespace kestrova {

struct FtpDestination {
    // A host name or address; "ftps://host" asks for explicit TLS (AUTH TLS), "ftp://" may be written.
    QString server;
    int port = 21;
    QString username;  // empty: anonymous
    QString password;
    // TLS: the certificates the server's is checked against; empty: the system's.
    QString caFile;

    bool tls() const;
    QString host() const;
};

struct FtpResult {
    int code = 0;     // libcurl's code, 0 for success
    QString message;  // libcurl's message for the code
    bool ok() const { return code == 0; }
};

class FtpClient {
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Connects and logs in (or finds the open connection to the same server alive).
    FtpResult connect(const FtpDestination& destination);
    // The directory the next put() stores into: relative to the login directory, or absolute with a
    // leading "/". A failure keeps the login directory.
    FtpResult changeDirectory(const QString& directory);
    // Stores the local file, handing it over at most 100 bytes at a time; chunkSent follows every full
    // 100 bytes. Active mode first; when the server cannot make the active data connection the same
    // file goes again in passive mode, and so does every later file of this client. TLS is always
    // passive.
    FtpResult put(const QString& localFile, const QString& remoteName, const std::function<void(qint64 sent, qint64 total)>& chunkSent);
    // Ends the connection.
    void close();

    void abort();
    void resetAbort();
    bool aborted() const { return abort_.load(); }
    bool passive() const { return passive_; }

private:
    FtpResult perform();
    QString url(const QString& path) const;
    FtpResult store(const QString& localFile, const QString& remoteName, const std::function<void(qint64, qint64)>& chunkSent);

    void* easy_ = nullptr;
    void* multi_ = nullptr;
    // abort() wakes the multi handle from another thread while close() may replace it.
    std::mutex multiLock_;
    FtpDestination destination_;
    QString directory_;
    bool passive_ = false;
    qint64 handedOver_ = 0;
    std::atomic<bool> abort_{false};
};

}  // namespace kestrova
