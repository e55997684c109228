#pragma once
// The images waiting to be uploaded, in the order they were taken, kept on disk so that a failed
// upload is tried again later, also by the next run of the program. Each image is a hard link to (or
// a copy of) the file as it was written, with its remote name and destination beside it; the
// password is never written here. A failed upload holds back the images for its server, waiting 5 s,
// then twice as long after each further failure, up to 5 minutes; a server that is down never holds
// back another one.

#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace kestrova {

// Where an image goes; the password comes from where the settings keep it.
struct UploadDestination {
    QString server;  // may start with "ftps://"
    int port = 21;
    QString username;
    QString directory;
    QString caFile;
    bool operator==(const UploadDestination&) const = default;
};

struct QueuedUpload {
    qint64 number = 0;
    QString image;       // the queue's own copy
    QString source;      // the file the series wrote
    QString remoteName;
    UploadDestination destination;
    qint64 bytes = 0;
};

// The most the queue keeps; past it the oldest images go.
struct UploadLimits {
    int images = 1000;
    qint64 bytes = 500LL * 1024 * 1024;
};

class UploadQueue {
public:
    using Clock = std::chrono::steady_clock;
    using Limits = UploadLimits;

    // Reads what an earlier run left in the folder; it is created on the first add().
    UploadQueue(QString folder, std::function<Clock::time_point()> now = Clock::now, Limits limits = {});

    // Keeps the file as it is now. A refreshed file keeps only its latest picture waiting. When the
    // queue is over its limits the oldest waiting images go. False, with the reason, when the file
    // cannot be kept.
    bool add(const QString& localFile, const QString& remoteName, const UploadDestination& destination, bool refreshed,
             QString* why = nullptr);

    // The oldest image whose server's time has come; it is in flight until sent(), failed() or drop().
    std::optional<QueuedUpload> next();
    void sent();
    void failed();
    void drop();
    // How long until next() gives an image; none when nothing waits or one is in flight.
    std::optional<std::chrono::milliseconds> untilDue() const;

    int size() const { return int(entries_.size()); }
    // The images waiting for a destination, the one in flight included.
    int waitingFor(const UploadDestination& destination) const;
    qint64 bytes() const;
    int dropped() const { return dropped_; }
    bool inFlight() const { return inFlight_; }
    QString folder() const { return folder_; }
    // "3 images wait to be sent", and how many the full queue lost; empty when all is sent.
    QString statusText() const;

private:
    void load();
    void remove(size_t position);
    void enforceLimits();
    bool ensureFolder(QString* why);
    struct Backoff {
        int failures = 0;
        Clock::time_point retryAt{};
    };
    Backoff& backoff(const UploadDestination& destination);
    std::optional<Clock::time_point> dueAt() const;

    QString folder_;
    std::function<Clock::time_point()> now_;
    Limits limits_;
    std::deque<QueuedUpload> entries_;
    qint64 nextNumber_ = 1;
    // The first entry is in flight.
    bool inFlight_ = false;
    std::map<QString, Backoff> backoffs_;
    int dropped_ = 0;
};

// The wait after `failures` failed tries in a row: 5 s, 10 s, 20 s ... at most 5 minutes.
std::chrono::milliseconds RetryDelay(int failures);

}  // namespace kestrova
