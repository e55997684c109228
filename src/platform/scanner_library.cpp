/*
 * Finds SANE scanners and scans one picture through the SANE library, which is loaded on first
 * use. Every use goes through a SaneSession, which holds a process-wide mutex around sane_init and
 * sane_exit, so listing and scanning from different threads run one after another. ScanPicture
 * opens the device, applies options, then reads one frame, or separate red, green and blue frames,
 * in chunks into Frame buffers, checking cancel and reporting progress through atomics. toPicture
 * combines the frames into an RGB32 QImage. ScannerTask runs either call on a detached thread, and
 * the caller reads the results from the shared task.
 */
#include "scanner_library.h"

#include "core/lazy_library.h"
#include "core/translate.h"

#include <sane/sane.h>

#include <QByteArray>

#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

namespace kestrova {

namespace {

// SANE is one library state for the process: one user at a time.
std::mutex saneInUse;

// Far beyond any flatbed at its highest resolution; a backend reporting more is not believed.
constexpr qint64 MaxPictureBytes = qint64(1) << 30;

// SANE's functions, from the library loaded the first time a scanner is looked for: no other use of
// the programs needs it.
struct Sane {
    // saneLibrary() fills every member and hands the struct out only when all of them were found.
    decltype(&sane_init) init;
    decltype(&sane_exit) exit;
    decltype(&sane_get_devices) getDevices;
    decltype(&sane_open) open;
    decltype(&sane_close) close;
    decltype(&sane_get_option_descriptor) optionDescriptor;
    decltype(&sane_control_option) controlOption;
    decltype(&sane_start) start;
    decltype(&sane_get_parameters) getParameters;
    decltype(&sane_read) read;
    decltype(&sane_cancel) cancel;
    decltype(&sane_strstatus) strstatus;
};

constexpr const char* SaneLibrary = "libsane.so.1";

// Null when the library cannot be loaded.
const Sane* saneLibrary() {
    // Runs once, on the first call, under thread-safe static initialisation; a failed load is
    // remembered and not retried.
    static const std::optional<Sane> loaded = []() -> std::optional<Sane> {
        static LazyLibrary library(SaneLibrary);
// The macro pastes the prefix, so KESTROVA_SANE(init) looks up "sane_init" with sane_init's type.
#define KESTROVA_SANE(name) library.find<decltype(sane_##name)>("sane_" #name)
        const Sane functions{KESTROVA_SANE(init), KESTROVA_SANE(exit), KESTROVA_SANE(get_devices), KESTROVA_SANE(open),
                             KESTROVA_SANE(close), KESTROVA_SANE(get_option_descriptor), KESTROVA_SANE(control_option),
                             KESTROVA_SANE(start), KESTROVA_SANE(get_parameters), KESTROVA_SANE(read),
                             KESTROVA_SANE(cancel), KESTROVA_SANE(strstatus)};
#undef KESTROVA_SANE
        if (!library.foundAll()) return std::nullopt;
        return functions;
    }();
    return loaded ? &*loaded : nullptr;
}

QString statusText(SANE_Status status) {
    // Without the library there is no sane_strstatus, so the text names the library file instead.
    if (saneLibrary() == nullptr) return QString::fromLatin1(SaneLibrary) + QStringLiteral(" cannot be loaded");
    return QString::fromUtf8(saneLibrary()->strstatus(status));
}

// SANE started on construction (when its library loads) and ended on destruction, under the lock.
class SaneSession {
public:
    // lock_ is declared before status_, so the mutex is held before init runs. A missing library
    // becomes SANE_STATUS_IO_ERROR, and callers stop without calling SANE.
    SaneSession() : lock_(saneInUse) {
        SANE_Int version = 0;
        status_ = saneLibrary() ? saneLibrary()->init(&version, nullptr) : SANE_STATUS_IO_ERROR;
    }
    ~SaneSession() {
        // sane_exit runs only after a successful init.
        if (status_ == SANE_STATUS_GOOD) saneLibrary()->exit();
    }
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;
    SANE_Status status() const { return status_; }

    // Precondition: status() is good, because saneLibrary() is used unchecked. A failing call or a
    // null list gives an empty result. The strings are copied into QStrings, and null fields
    // become empty.
    std::vector<ScannerDevice> devices() const {
        std::vector<ScannerDevice> found;
        const SANE_Device** list = nullptr;
        if (saneLibrary()->getDevices(&list, SANE_TRUE) != SANE_STATUS_GOOD || list == nullptr) return found;
        for (int i = 0; list[i] != nullptr; ++i) {
            const SANE_Device& each = *list[i];
            auto text = [](const char* value) { return value ? QString::fromUtf8(value) : QString(); };
            found.push_back({text(each.name), text(each.vendor), text(each.model), text(each.type)});
        }
        return found;
    }

private:
    std::lock_guard<std::mutex> lock_;
    SANE_Status status_;
};

class SaneDevice {
public:
    // The handle is closed on destruction only if sane_open succeeded.
    explicit SaneDevice(const QString& name) { status_ = saneLibrary()->open(name.toUtf8().constData(), &handle_); }
    ~SaneDevice() {
        if (status_ == SANE_STATUS_GOOD) saneLibrary()->close(handle_);
    }
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;
    SANE_Status status() const { return status_; }
    SANE_Handle handle() const { return handle_; }

private:
    SANE_Handle handle_ = nullptr;
    SANE_Status status_;
};

// One frame as the scanner sent it: rows of bytesPerLine bytes.
struct Frame {
    // parameters comes from sane_get_parameters for this frame; bytes collects the raw data as it
    // is read.
    SANE_Parameters parameters{};
    QByteArray bytes;
};

// Returns one channel of one pixel as 0..255. At 16 bits it keeps the high byte of the sample in
// host byte order. At 1 bit it counts bits from the most significant end: pixel 10 of a
// one-channel row is in byte 1, shifted right by 5.
int sample(const Frame& frame, int row, int x, int channel, int channels) {
    const SANE_Parameters& p = frame.parameters;
    const qint64 rowStart = qint64(row) * p.bytes_per_line;
    const qint64 index = qint64(x) * channels + channel;
    if (p.depth == 16) {
        std::uint16_t value = 0;
        std::memcpy(&value, frame.bytes.constData() + rowStart + index * 2, 2);
        return value >> 8;
    }
    if (p.depth == 1) {
        const bool set = (static_cast<unsigned char>(frame.bytes[rowStart + index / 8]) >> (7 - index % 8)) & 1;
        // Line art: a set bit is black.
        if (p.format == SANE_FRAME_GRAY) return set ? 0 : 255;
        // In 1-bit colour frames a set bit is full intensity.
        return set ? 255 : 0;
    }
    return static_cast<unsigned char>(frame.bytes[rowStart + index]);
}

// The frames (one grey or colour frame, or one each of red, green and blue) as one picture.
QImage toPicture(const std::vector<Frame>& frames) {
    // Precondition: frames is not empty; ScanPicture checks this before calling.
    const SANE_Parameters& first = frames.front().parameters;
    const int width = first.pixels_per_line;
    // The rows that came, no more than announced (a hand scanner announces none).
    qint64 height = first.lines > 0 ? first.lines : std::numeric_limits<int>::max();
    for (const Frame& frame : frames) {
        if (frame.parameters.pixels_per_line != width || frame.parameters.bytes_per_line <= 0) return {};
        // The height is the fewest complete rows any frame delivered. For example, 1000 lines
        // announced but only 4000 bytes at 8 bytes per line gives 500.
        height = std::min<qint64>(height, frame.bytes.size() / frame.parameters.bytes_per_line);
    }
    if (width <= 0 || height <= 0) return {};
    QImage picture(width, int(height), QImage::Format_RGB32);
    // A null image here means the allocation failed.
    if (picture.isNull()) return {};
    const Frame* planes[3] = {nullptr, nullptr, nullptr};
    for (const Frame& frame : frames) {
        switch (frame.parameters.format) {
        case SANE_FRAME_RED: planes[0] = &frame; break;
        case SANE_FRAME_GREEN: planes[1] = &frame; break;
        case SANE_FRAME_BLUE: planes[2] = &frame; break;
        // A grey or RGB frame fills all three planes.
        default: planes[0] = planes[1] = planes[2] = &frame; break;
        }
    }
    // A three-pass scan that lacks one of its colours gives no picture.
    if (!planes[0] || !planes[1] || !planes[2]) return {};
    // The layout is decided by the first frame's format. RGB holds three interleaved channels;
    // otherwise each plane gives one channel, and a grey frame gives equal red, green and blue.
    const bool oneFrameColour = first.format == SANE_FRAME_RGB;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (oneFrameColour) {
                line[x] = qRgb(sample(*planes[0], y, x, 0, 3), sample(*planes[0], y, x, 1, 3), sample(*planes[0], y, x, 2, 3));
            } else {
                line[x] = qRgb(sample(*planes[0], y, x, 0, 1), sample(*planes[1], y, x, 0, 1), sample(*planes[2], y, x, 0, 1));
            }
        }
    }
    return picture;
}

// Accepts only the five known frame formats, depths 1, 8 or 16, and rows long enough to hold the
// pixels. For example, 100 pixels of RGB at 16 bits need (100 * 3 * 16 + 7) / 8 = 600 bytes per
// line.
bool supported(const SANE_Parameters& p) {
    const bool known = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB || p.format == SANE_FRAME_RED ||
                       p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE;
    const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
    const qint64 needed = (qint64(p.pixels_per_line) * channels * p.depth + 7) / 8;
    return known && (p.depth == 1 || p.depth == 8 || p.depth == 16) && p.pixels_per_line > 0 && p.bytes_per_line >= needed;
}

// Searches the descriptors from 1 upward, since SANE's option 0 holds the option count, until one
// has the given name. Returns false when no option matches, or the option is inactive or not
// settable, or the text does not parse, or the backend refuses the value.
bool setOption(SANE_Handle handle, const QString& name, const QString& value) {
    const QByteArray wanted = name.toUtf8();
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* option = saneLibrary()->optionDescriptor(handle, i);
        if (option == nullptr) return false;
        if (option->name == nullptr || wanted != option->name) continue;
        if (!SANE_OPTION_IS_SETTABLE(option->cap) || !SANE_OPTION_IS_ACTIVE(option->cap)) return false;
        bool number = true;
        switch (option->type) {
        case SANE_TYPE_BOOL: {
            const QString word = value.toLower();
            // Only "true", "yes" or "1", in any case, turn the option on; any other text turns it
            // off.
            SANE_Bool on = word == QLatin1String("true") || word == QLatin1String("yes") || word == QLatin1String("1");
            return saneLibrary()->controlOption(handle, i, SANE_ACTION_SET_VALUE, &on, nullptr) == SANE_STATUS_GOOD;
        }
        case SANE_TYPE_INT:
        case SANE_TYPE_FIXED: {
            // Single values only; arrays (gamma tables) are not set from text.
            if (option->size != SANE_Int(sizeof(SANE_Word))) return false;
            const double parsed = value.toDouble(&number);
            if (!number) return false;
            // Integers are rounded, so "2.5" becomes 3; fixed-point values go through SANE_FIX.
            SANE_Word word = option->type == SANE_TYPE_INT ? SANE_Word(qRound(parsed)) : SANE_FIX(parsed);
            return saneLibrary()->controlOption(handle, i, SANE_ACTION_SET_VALUE, &word, nullptr) == SANE_STATUS_GOOD;
        }
        case SANE_TYPE_STRING: {
            QByteArray text = value.toUtf8();
            // The text and its terminating zero must fit in the option's size, so a size of 8
            // holds at most 7 bytes. The text is then padded with zeros to the full size.
            if (option->size <= 0 || text.size() >= option->size) return false;
            text.resize(option->size, '\0');
            return saneLibrary()->controlOption(handle, i, SANE_ACTION_SET_VALUE, text.data(), nullptr) == SANE_STATUS_GOOD;
        }
        default:
            return false;
        }
    }
}

}  // namespace

// Gives "vendor model (name)", or just the name when vendor and model are both empty.
QString ScannerDevice::label() const {
    const QString product = QStringList{vendor, model}.join(u' ').trimmed();
    return product.isEmpty() ? name : product + QStringLiteral(" (") + name + u')';
}

// QT_TR_NOOP marks each text for translation and with() translates it. When the outcome has a
// detail, it follows after a colon.
QString ScanFailureText(const ScanOutcome& outcome) {
    auto with = [&](const char* text) {
        const QString translated = Translate(text);
        return outcome.detail.isEmpty() ? translated : translated + QStringLiteral(": ") + outcome.detail;
    };
    switch (outcome.failure) {
    case ScanFailure::None: return {};
    case ScanFailure::NoScanner: return Translate("No scanner was found");
    case ScanFailure::LibraryFailed: return with(QT_TR_NOOP("The scanner library cannot start"));
    case ScanFailure::OpenFailed: return with(QT_TR_NOOP("Cannot open the scanner"));
    case ScanFailure::BadOption: return with(QT_TR_NOOP("The scanner does not take the setting"));
    case ScanFailure::ScanFailed: return with(QT_TR_NOOP("The scan failed"));
    case ScanFailure::Unreadable: return Translate("The scanner sends a picture this program cannot read");
    case ScanFailure::TooLarge: return Translate("The picture is too large");
    case ScanFailure::Cancelled: return Translate("The scan was cancelled");
    case ScanFailure::NoPicture: return Translate("The scanner sent no picture");
    case ScanFailure::NotStopping: return Translate("The scanner does not stop; the next scan waits for it");
    }
    return {};
}

// On failure, the list is empty and the second field carries the status text.
ScannerList ListScanners() {
    SaneSession sane;
    if (sane.status() != SANE_STATUS_GOOD) return {{}, statusText(sane.status())};
    return {sane.devices(), QString()};
}

// An empty device name means the first scanner found. cancel and percent may be null. The outcome
// holds either a picture or a failure with an optional detail.
ScanOutcome ScanPicture(const QString& device, const ScanOptions& options, const std::atomic<bool>* cancel, std::atomic<int>* percent) {
    ScanOutcome outcome;
    auto failed = [&](ScanFailure failure, const QString& detail = QString()) {
        outcome.failure = failure;
        outcome.detail = detail;
        return outcome;
    };
    // A null cancel flag never cancels.
    auto cancelled = [&] { return cancel && cancel->load(); };
    SaneSession sane;
    if (sane.status() != SANE_STATUS_GOOD) return failed(ScanFailure::LibraryFailed, statusText(sane.status()));
    QString name = device;
    if (name.isEmpty()) {
        const std::vector<ScannerDevice> devices = sane.devices();
        if (devices.empty()) return failed(ScanFailure::NoScanner);
        name = devices.front().name;
    }
    // A cancel that comes before the scanner has started costs no scan.
    if (cancelled()) return failed(ScanFailure::Cancelled);
    SaneDevice scanner(name);
    if (scanner.status() != SANE_STATUS_GOOD) {
        return failed(ScanFailure::OpenFailed, name + QStringLiteral(": ") + statusText(scanner.status()));
    }
    // Options are applied in order, and the first refusal stops the scan with "name=value" as the
    // detail.
    for (const auto& [option, value] : options) {
        if (!setOption(scanner.handle(), option, value)) return failed(ScanFailure::BadOption, option + u'=' + value);
    }
    std::vector<Frame> frames;
    qint64 total = 0;
    // Each pass is one frame: start, read the parameters, then read until EOF. The loop ends on
    // the last frame, after three frames, or on cancel.
    for (;;) {
        if (cancelled()) break;
        const SANE_Status started = saneLibrary()->start(scanner.handle());
        if (started != SANE_STATUS_GOOD) {
            // A start that reports cancelled ends the loop without an error; the checks after the
            // loop decide the result.
            if (started == SANE_STATUS_CANCELLED) break;
            return failed(ScanFailure::ScanFailed, statusText(started));
        }
        Frame frame;
        if (saneLibrary()->getParameters(scanner.handle(), &frame.parameters) != SANE_STATUS_GOOD || !supported(frame.parameters)) {
            saneLibrary()->cancel(scanner.handle());
            return failed(ScanFailure::Unreadable);
        }
        const SANE_Parameters& p = frame.parameters;
        // The expected size is -1 when the scanner announces no line count.
        const qint64 expected = p.lines > 0 ? qint64(p.lines) * p.bytes_per_line : -1;
        const int framesExpected = (p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB) ? 1 : 3;
        // A frame announced as larger than the limit is refused before any reading.
        if (expected > MaxPictureBytes) {
            saneLibrary()->cancel(scanner.handle());
            return failed(ScanFailure::TooLarge);
        }
        if (expected > 0) frame.bytes.reserve(expected);
        // Data is read in 64 KiB chunks.
        QByteArray chunk(64 * 1024, Qt::Uninitialized);
        SANE_Status status = SANE_STATUS_GOOD;
        while (status == SANE_STATUS_GOOD) {
            if (cancelled()) {
                saneLibrary()->cancel(scanner.handle());
                break;
            }
            SANE_Int length = 0;
            status = saneLibrary()->read(scanner.handle(), reinterpret_cast<SANE_Byte*>(chunk.data()), SANE_Int(chunk.size()), &length);
            // A good read of zero bytes just loops again. Any other status ends the inner loop
            // through its while condition.
            if (status != SANE_STATUS_GOOD || length <= 0) continue;
            // total counts bytes across all frames, so a three-pass scan is held to the same limit
            // as a single one.
            if (total + length > MaxPictureBytes) {
                saneLibrary()->cancel(scanner.handle());
                return failed(ScanFailure::TooLarge);
            }
            frame.bytes.append(chunk.constData(), length);
            total += length;
            if (percent && expected > 0) {
                // The percentage spans all expected frames. For the second of three 1000-byte
                // frames with 500 bytes read, it is (1000 + 500) * 100 / 3000 = 50.
                const qint64 done = qint64(frames.size()) * expected + frame.bytes.size();
                percent->store(int(std::min<qint64>(100, done * 100 / (expected * framesExpected))));
            }
        }
        if (cancelled() || status == SANE_STATUS_CANCELLED) break;
        if (status != SANE_STATUS_EOF) {
            saneLibrary()->cancel(scanner.handle());
            return failed(ScanFailure::ScanFailed, statusText(status));
        }
        frames.push_back(std::move(frame));
        // At most three frames are kept, even from a backend that never sets last_frame.
        if (p.last_frame || frames.size() >= 3) break;
    }
    // SANE needs sane_cancel after the last frame to end the scan at the device.
    saneLibrary()->cancel(scanner.handle());
    // A cancel at any point, or no frames at all, reports Cancelled even if some frames arrived.
    if (cancelled() || frames.empty()) return failed(ScanFailure::Cancelled);
    outcome.picture = toPicture(frames);
    if (outcome.picture.isNull()) return failed(ScanFailure::NoPicture);
    // 100 is stored only when a picture was made.
    if (percent) percent->store(100);
    return outcome;
}

// The thread holds its own copy of the shared pointer, so the task lives on even if the caller
// drops it. finished_ is stored after list_, so a caller that sees it true can read the list.
std::shared_ptr<ScannerTask> ScannerTask::listing() {
    auto task = std::make_shared<ScannerTask>();
    std::thread([task] {
        task->list_ = ListScanners();
        task->finished_.store(true);
    }).detach();
    return task;
}

std::shared_ptr<ScannerTask> ScannerTask::scanning(const QString& device) {
    auto task = std::make_shared<ScannerTask>();
    std::thread([task, device] {
        // No options are set. An empty device means the first scanner found. cancel_ and percent_
        // are shared with the caller while the scan runs.
        task->outcome_ = ScanPicture(device, {}, &task->cancel_, &task->percent_);
        task->finished_.store(true);
    }).detach();
    return task;
}

}  // namespace kestrova
