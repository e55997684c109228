/*
 * Keeps a persistent upload queue in one folder. Each entry is a numbered pair of files, an image
 * (hard link or copy) and a JSON description, and the in-memory deque holds them in number order.
 * add() writes the pair and trims the queue. next() moves the oldest entry whose server is not
 * backing off to the front and keeps it in flight until sent(), failed() or drop(). Backoff lives
 * only in memory, keyed by server and login.
 */
#include "upload_queue.h"

#include "core/text_files.h"
#include "core/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <unistd.h>

namespace kestrova {

namespace {

constexpr std::chrono::milliseconds FirstRetry{5000};
constexpr std::chrono::milliseconds LastRetry{300000};

// Pads to 12 digits, so 42 becomes "000000000042" and sorting the names as text sorts them by
// number.
QString Stem(qint64 number) { return QStringLiteral("%1").arg(number, 12, 10, QLatin1Char('0')); }

// Uploads to one login on one server fail and recover together.
QString ServerKey(const UploadDestination& destination) {
    // The directory and CA file are left out, so uploads to two folders under one login share a
    // backoff.
    return destination.server + u'\n' + QString::number(destination.port) + u'\n' + destination.username;
}

QByteArray Describe(const QueuedUpload& entry) {
    QJsonObject job;
    job[QStringLiteral("source")] = entry.source;
    job[QStringLiteral("remote")] = entry.remoteName;
    job[QStringLiteral("server")] = entry.destination.server;
    job[QStringLiteral("port")] = entry.destination.port;
    job[QStringLiteral("username")] = entry.destination.username;
    job[QStringLiteral("directory")] = entry.destination.directory;
    job[QStringLiteral("cafile")] = entry.destination.caFile;
    return QJsonDocument(job).toJson();
}

std::optional<QueuedUpload> Read(const QString& jobFile, const QString& image) {
    QFile file(jobFile);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Reads at most 64 KiB, so a longer description does not parse and its entry is dropped.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(64 * 1024));
    if (!document.isObject() || !QFileInfo::exists(image)) return std::nullopt;
    const QJsonObject job = document.object();
    QueuedUpload entry;
    entry.image = image;
    entry.source = job[QStringLiteral("source")].toString();
    entry.remoteName = job[QStringLiteral("remote")].toString();
    entry.destination.server = job[QStringLiteral("server")].toString();
    entry.destination.port = job[QStringLiteral("port")].toInt(21);
    entry.destination.username = job[QStringLiteral("username")].toString();
    entry.destination.directory = job[QStringLiteral("directory")].toString();
    entry.destination.caFile = job[QStringLiteral("cafile")].toString();
    entry.bytes = QFileInfo(image).size();
    // An entry is usable only when its JSON is an object, its image still exists, and it names
    // both a remote file and a server. A missing port reads as 21.
    if (entry.remoteName.isEmpty() || entry.destination.server.isEmpty()) return std::nullopt;
    return entry;
}

}  // namespace

std::chrono::milliseconds RetryDelay(int failures) {
    std::chrono::milliseconds delay = FirstRetry;
    // Doubles once for each failure after the first: 1 failure gives 5 s, 3 give 20 s, and 7 would
    // give 320 s but are capped at 300 s. Zero or negative failures also give 5 s.
    for (int i = 1; i < failures && delay < LastRetry; ++i) delay *= 2;
    return std::min(delay, LastRetry);
}

UploadQueue::UploadQueue(QString folder, std::function<Clock::time_point()> now, Limits limits)
    : folder_(QDir(folder).absolutePath() + u'/'), now_(std::move(now)), limits_(limits) {
    load();
}

void UploadQueue::load() {
    const QDir folder(folder_);
    if (!folder.exists()) return;
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A name sorts as its number: the images come back in the order they were taken.
    for (const QString& name : folder.entryList({QStringLiteral("*.job")}, QDir::Files, QDir::Name)) {
        bool number = false;
        const qint64 value = QFileInfo(name).completeBaseName().toLongLong(&number);
        // A .job file whose name is not a number is neither loaded nor deleted.
        if (!number) continue;
        const QString image = folder_ + Stem(value) + QStringLiteral(".img");
        if (std::optional<QueuedUpload> entry = Read(folder_ + name, image)) {
            entry->number = value;
            entries_.push_back(*entry);
        } else {
            QFile::remove(folder_ + name);
            QFile::remove(image);
        }
        // The counter advances even for entries just deleted, so a number is never reused and a
        // new pair cannot land on an old file.
        nextNumber_ = std::max(nextNumber_, value + 1);
    }
    // An image whose description was never written was not queued.
    for (const QString& name : folder.entryList({QStringLiteral("*.img")}, QDir::Files)) {
        if (!QFile::exists(folder_ + QFileInfo(name).completeBaseName() + QStringLiteral(".job"))) QFile::remove(folder_ + name);
    }
}

bool UploadQueue::ensureFolder(QString* why) {
    if (!QDir().mkpath(folder_)) {
        if (why) *why = Translate("cannot create ") + folder_;
        return false;
    }
    // The waiting images are the user's pictures: nobody else reads them.
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

bool UploadQueue::add(const QString& localFile, const QString& remoteName, const UploadDestination& destination, bool refreshed,
                      QString* why) {
    if (!ensureFolder(why)) return false;
    QueuedUpload entry;
    // The number is used up even when the add fails below.
    entry.number = nextNumber_++;
    entry.image = folder_ + Stem(entry.number) + QStringLiteral(".img");
    entry.source = QFileInfo(localFile).absoluteFilePath();
    entry.remoteName = remoteName;
    entry.destination = destination;
    // A link costs nothing and keeps the picture as it is: a refreshed file is replaced by a new
    // file, never rewritten. Across file systems, or where links are not allowed, a copy.
    if (::link(QFile::encodeName(localFile).constData(), QFile::encodeName(entry.image).constData()) != 0) {
        // QFile::copy does not overwrite, so any file already at the target is removed first.
        QFile::remove(entry.image);
        if (!QFile::copy(localFile, entry.image)) {
            if (why) *why = Translate("cannot keep ") + localFile;
            return false;
        }
        QFile::setPermissions(entry.image, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    entry.bytes = QFileInfo(entry.image).size();
    // Unsynced: a power cut may lose the newest entries, never leave half of one (the image of an
    // entry without its description goes at the next load).
    if (!WriteFileAtomically(folder_ + Stem(entry.number) + QStringLiteral(".job"), Describe(entry), false, why, Durability::Unsynced)) {
        // Without its description the image would stay until the next load, so it is removed now.
        QFile::remove(entry.image);
        return false;
    }
    if (refreshed) {
        // Only the latest picture of a refreshed file is worth sending; one in flight goes on.
        for (size_t i = entries_.size(); i-- > (inFlight_ ? 1 : 0);) {
            if (entries_[i].source == entry.source) remove(i);
        }
    }
    entries_.push_back(entry);
    enforceLimits();
    return true;
}

void UploadQueue::enforceLimits() {
    const size_t first = inFlight_ ? 1 : 0;
    // At least one entry beyond the one in flight always stays, so the newest image survives even
    // when it alone exceeds the byte limit. Example: with a limit of 2 images and three queued,
    // none in flight, the oldest goes.
    while (entries_.size() > first + 1 && (size() > limits_.images || bytes() > limits_.bytes)) {
        remove(first);
        ++dropped_;
    }
}

void UploadQueue::remove(size_t position) {
    const QueuedUpload& entry = entries_[position];
    QFile::remove(folder_ + Stem(entry.number) + QStringLiteral(".job"));
    QFile::remove(entry.image);
    entries_.erase(entries_.begin() + qsizetype(position));
}

// operator[] creates a record on first use with retryAt at the clock's epoch, so a server with no
// record is due at once.
UploadQueue::Backoff& UploadQueue::backoff(const UploadDestination& destination) { return backoffs_[ServerKey(destination)]; }

std::optional<QueuedUpload> UploadQueue::next() {
    if (inFlight_) return std::nullopt;
    const Clock::time_point now = now_();
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (backoff(entries_[i].destination).retryAt > now) continue;
        // The entry in flight stands first, where the limits and a refreshed file leave it alone.
        std::rotate(entries_.begin(), entries_.begin() + qsizetype(i), entries_.begin() + qsizetype(i) + 1);
        inFlight_ = true;
        return entries_.front();
    }
    return std::nullopt;
}

void UploadQueue::sent() {
    if (!inFlight_) return;
    inFlight_ = false;
    // A success clears the server's failure count, so its next failure waits 5 s again.
    backoff(entries_.front().destination) = {};
    remove(0);
}

void UploadQueue::failed() {
    if (!inFlight_) return;
    inFlight_ = false;
    // The entry stays at the front, no longer in flight, and is offered again once retryAt passes.
    // Meanwhile the limits may drop it as the oldest.
    Backoff& server = backoff(entries_.front().destination);
    ++server.failures;
    server.retryAt = now_() + RetryDelay(server.failures);
    enforceLimits();
}

void UploadQueue::drop() {
    if (!inFlight_) return;
    inFlight_ = false;
    remove(0);
}

std::optional<UploadQueue::Clock::time_point> UploadQueue::dueAt() const {
    std::optional<Clock::time_point> earliest;
    for (const QueuedUpload& entry : entries_) {
        const auto found = backoffs_.find(ServerKey(entry.destination));
        const Clock::time_point at = found == backoffs_.end() ? Clock::time_point{} : found->second.retryAt;
        if (!earliest || at < *earliest) earliest = at;
    }
    return earliest;
}

std::optional<std::chrono::milliseconds> UploadQueue::untilDue() const {
    if (inFlight_) return std::nullopt;
    const std::optional<Clock::time_point> at = dueAt();
    if (!at) return std::nullopt;
    // Rounds up so the retry timer never fires before retryAt. A time already past becomes 0.
    return std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(*at - now_()));
}

int UploadQueue::waitingFor(const UploadDestination& destination) const {
    return int(std::count_if(entries_.begin(), entries_.end(), [&](const QueuedUpload& entry) { return entry.destination == destination; }));
}

qint64 UploadQueue::bytes() const {
    qint64 total = 0;
    for (const QueuedUpload& entry : entries_) total += entry.bytes;
    return total;
}

QString UploadQueue::statusText() const {
    // Example: 3 entries with one in flight read "2 images wait to be sent".
    const int waiting = size() - (inFlight_ ? 1 : 0);
    QString text;
    if (waiting == 1) text = Translate("1 image waits to be sent");
    if (waiting > 1) text = QString::number(waiting) + Translate(" images wait to be sent");
    if (dropped_ > 0) {
        if (!text.isEmpty()) text += QStringLiteral("; ");
        text += Translate("the upload queue was full: the oldest %1 dropped").arg(dropped_);
    }
    return text;
}

}  // namespace kestrova
