/*
 * Drives libcurl for FtpClient. One easy handle carries the options set by connect() and is reused
 * by changeDirectory() and store(). perform() runs that handle inside the client's multi handle,
 * whose connection cache keeps the login alive between steps. perform() turns the multi loop
 * itself, so the abort flag set from another thread is seen between turns and curl_multi_wakeup
 * can cut a poll short. Uploads read the file through ReadChunk in 100-byte pieces, counting bytes
 * in handedOver_, which perform() watches to decide whether to poll.
 */
#include "ftp_client.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace kestrova {

namespace {

// Small pieces let each read check the abort flag and report progress often.
constexpr qint64 ChunkBytes = 100;
constexpr long ConnectSeconds = 15;
constexpr long AcceptMilliseconds = 10000;
constexpr long ResponseSeconds = 30;
// A server that takes nothing for this long is gone.
constexpr long StallSeconds = 60;
constexpr int PollMilliseconds = 1000;

// The header keeps the handles as void*; these casts give them back their libcurl types.
CURL* Easy(void* handle) { return static_cast<CURL*>(handle); }
CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

FtpResult Result(CURLcode code) { return {int(code), QString::fromUtf8(curl_easy_strerror(code))}; }

// These codes mean the active data connection could not be set up or never came in; put() answers
// them with a passive retry.
bool ActiveRefused(int code) { return code == CURLE_FTP_PORT_FAILED || code == CURLE_FTP_ACCEPT_FAILED || code == CURLE_FTP_ACCEPT_TIMEOUT; }

// Percent-encodes each part of a path and keeps its "/"; an absolute path starts with "%2F", which
// libcurl sends as the leading "/" of the CWD.
QString EncodedPath(const QString& path) {
    QStringList parts;
    for (const QString& part : path.split(u'/')) parts << QString::fromLatin1(QUrl::toPercentEncoding(part));
    QString joined = parts.join(u'/');
    if (path.startsWith(u'/')) joined = QStringLiteral("%2F") + joined.mid(1);
    return joined;
}

// State for one store(), which ReadChunk reaches through READDATA. It points into the client and
// into store()'s local file, so it is valid only during that store()'s perform().
struct Reading {
    QFile* file = nullptr;
    qint64 total = 0;
    qint64 sent = 0;
    const std::function<void(qint64, qint64)>* chunkSent = nullptr;
    const std::atomic<bool>* abort = nullptr;
    qint64* handedOver = nullptr;
};

size_t ReadChunk(char* buffer, size_t size, size_t count, void* user) {
    auto* reading = static_cast<Reading*>(user);
    if (reading->abort->load()) return CURL_READFUNC_ABORT;
    // Never more than 100 bytes, even when libcurl's buffer has room for more. Returning 0 at end
    // of file ends the upload.
    const qint64 wanted = std::min<qint64>(qint64(size * count), ChunkBytes);
    const qint64 got = reading->file->read(buffer, wanted);
    if (got < 0) return CURL_READFUNC_ABORT;
    reading->sent += got;
    *reading->handedOver += got;
    // Only full chunks report: a 250-byte file reports 100 and 200 of 250, never 250.
    if (got == ChunkBytes && *reading->chunkSent) (*reading->chunkSent)(reading->sent, reading->total);
    return size_t(got);
}

// libcurl waits for the server's answer after the last byte without its multi loop; it asks this
// once a second meanwhile, so that an abort ends that wait too.
int Progress(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

}  // namespace

// Checked case-insensitively on the untrimmed server string.
bool FtpDestination::tls() const { return server.startsWith(QLatin1String("ftps://"), Qt::CaseInsensitive); }

QString FtpDestination::host() const {
    QString name = server.trimmed();
    for (const QLatin1String scheme : {QLatin1String("ftps://"), QLatin1String("ftp://")}) {
        if (name.startsWith(scheme, Qt::CaseInsensitive)) name = name.mid(scheme.size());
    }
    while (name.endsWith(u'/')) name.chop(1);
    return name;
}

FtpClient::FtpClient() {
    static std::once_flag initialised;
    // Global libcurl setup runs once per process, however many clients are made and from whichever
    // thread first constructs one.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    easy_ = curl_easy_init();
    multi_ = curl_multi_init();
}

FtpClient::~FtpClient() {
    curl_multi_cleanup(Multi(multi_));
    curl_easy_cleanup(Easy(easy_));
}

QString FtpClient::url(const QString& path) const {
    QString host = destination_.host();
    // A host that contains a colon and is not already bracketed gets brackets, e.g. "::1" becomes
    // "[::1]", so the port after it stays separate.
    if (host.contains(u':') && !host.startsWith(u'[')) host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("ftp://%1:%2/%3").arg(host).arg(destination_.port).arg(path);
}

FtpResult FtpClient::connect(const FtpDestination& destination) {
    destination_ = destination;
    directory_.clear();
    CURL* easy = Easy(easy_);
    // Starts from libcurl's defaults so that nothing from a previous destination or upload carries
    // over.
    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, ConnectSeconds);
    curl_easy_setopt(easy, CURLOPT_ACCEPTTIMEOUT_MS, AcceptMilliseconds);
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, ResponseSeconds);
    // A transfer that moves less than 1 byte per second for StallSeconds is ended.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, StallSeconds);
    // The directory goes in one CWD, as the user wrote it.
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    if (!destination.username.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, destination.username.toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, destination.password.toUtf8().constData());
    }
    curl_easy_setopt(easy, CURLOPT_USE_SSL, long(destination.tls() ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    if (!destination.caFile.isEmpty()) curl_easy_setopt(easy, CURLOPT_CAINFO, destination.caFile.toLocal8Bit().constData());
    // Without this, libcurl would never call Progress.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &abort_);
    // NOBODY on the bare server URL makes libcurl connect and log in without transferring
    // anything.
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy, CURLOPT_URL, url(QString()).toUtf8().constData());
    return perform();
}

FtpResult FtpClient::changeDirectory(const QString& directory) {
    CURL* easy = Easy(easy_);
    // The trailing "/" makes the URL a directory, so the NOBODY request only changes into it; "in
    // box" becomes "in%20box/".
    const QString path = EncodedPath(directory) + u'/';
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy, CURLOPT_URL, url(path).toUtf8().constData());
    const FtpResult result = perform();
    // store() puts directory_ in front of remote names; a failure leaves the previous value.
    if (result.ok()) directory_ = path;
    return result;
}

FtpResult FtpClient::put(const QString& localFile, const QString& remoteName, const std::function<void(qint64, qint64)>& chunkSent) {
    FtpResult result = store(localFile, remoteName, chunkSent);
    // Retries at most once per client, because passive_ stays set for every later put().
    if (!passive_ && !destination_.tls() && ActiveRefused(result.code) && !abort_) {
        passive_ = true;
        result = store(localFile, remoteName, chunkSent);
    }
    return result;
}

FtpResult FtpClient::store(const QString& localFile, const QString& remoteName, const std::function<void(qint64, qint64)>& chunkSent) {
    QFile file(localFile);
    // An unreadable local file fails before the server is contacted.
    if (!file.open(QIODevice::ReadOnly)) return Result(CURLE_READ_ERROR);
    Reading reading;
    reading.file = &file;
    reading.total = file.size();
    reading.chunkSent = &chunkSent;
    reading.abort = &abort_;
    reading.handedOver = &handedOver_;
    CURL* easy = Easy(easy_);
    curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, ReadChunk);
    curl_easy_setopt(easy, CURLOPT_READDATA, &reading);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(reading.total));
    // "-": the data connection comes in on the address of the control connection. TLS goes passive:
    // libcurl 7.88 would send an active data connection in clear text.
    curl_easy_setopt(easy, CURLOPT_FTPPORT, passive_ || destination_.tls() ? nullptr : "-");
    curl_easy_setopt(easy, CURLOPT_URL, url(directory_ + EncodedPath(remoteName)).toUtf8().constData());
    const FtpResult result = perform();
    // Cleared because reading is about to go out of scope and the next changeDirectory() reuses
    // this handle.
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(easy, CURLOPT_READDATA, nullptr);
    return result;
}

FtpResult FtpClient::perform() {
    CURLM* multi = Multi(multi_);
    curl_multi_add_handle(multi, Easy(easy_));
    CURLcode code = CURLE_OK;
    int running = 1;
    while (true) {
        // Checked before every turn, so an abort between turns ends the step here with
        // CURLE_ABORTED_BY_CALLBACK.
        if (abort_) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        const qint64 before = handedOver_;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            // Any failure of the multi interface is reported under this one code.
            code = CURLE_OUT_OF_MEMORY;
            break;
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                // The easy handle's own result, such as a login or upload error, becomes the
                // step's result.
                if (message->msg == CURLMSG_DONE) code = message->data.result;
            }
            break;
        }
        // libcurl takes one chunk a turn: while it takes them, the socket has room, and a poll
        // would only say so.
        if (handedOver_ != before) continue;
        // Waits at most PollMilliseconds for socket activity; abort() can wake it early.
        curl_multi_poll(multi, nullptr, 0, PollMilliseconds, nullptr);
    }
    // Taken out in the middle of a transfer, the handle's connection is closed.
    curl_multi_remove_handle(multi, Easy(easy_));
    return Result(code);
}

void FtpClient::close() {
    // The connections live in the multi handle's cache; a new one starts empty.
    const std::lock_guard lock(multiLock_);
    // Locked so that abort() never wakes a multi handle while it is being destroyed here.
    curl_multi_cleanup(Multi(multi_));
    multi_ = curl_multi_init();
    // The next put() goes to the login directory unless changeDirectory() is called again.
    directory_.clear();
}

void FtpClient::abort() {
    // The flag stays set until resetAbort(); until then every perform() returns aborted at once.
    abort_ = true;
    const std::lock_guard lock(multiLock_);
    curl_multi_wakeup(Multi(multi_));
}

void FtpClient::resetAbort() { abort_ = false; }

}  // namespace kestrova
