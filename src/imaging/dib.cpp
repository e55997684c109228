/*
 * Reads, checks, builds and writes Windows bitmap files. A Source hides whether the bytes come
 * from a file or from memory, so one parser checks headers, offsets and pixel sizes against the
 * real length before anything is allocated. It fills a Parsed record that cDib adopts only when
 * every check passed. BitmapFileView maps a file and, for a plain 24-bit picture, points straight
 * into the mapping; other pictures go through cDib and ToTrueColour, which unpacks palette,
 * 16-bit, 32-bit and bit-field pixels into 24-bit rows. Both writers emit the file header, then
 * the info block, then the pixels, through OutputFile.
 */
#include "dib.h"

#include "core/text_files.h"

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace kestrova {

namespace {

// A file or a block of memory, read at offsets that are checked against its real length.
class Source {
public:
    virtual ~Source() = default;
    // length() is the real size that every offset is checked against. read reports failure rather
    // than filling fewer than count bytes.
    virtual long long length() const = 0;
    virtual bool read(long long offset, unsigned char* target, long long count) = 0;
};

class FileSource final : public Source {
public:
    explicit FileSource(QFile& file) : file_(file) {}
    long long length() const override { return file_.size(); }
    bool read(long long offset, unsigned char* target, long long count) override {
        // A short read counts as failure, so a file that shrinks after its length was taken is
        // reported as cut off instead of leaving part of target unfilled.
        return file_.seek(offset) && file_.read(reinterpret_cast<char*>(target), count) == count;
    }

private:
    QFile& file_;
};

class MemorySource final : public Source {
public:
    MemorySource(const unsigned char* data, std::size_t length) : data_(data), length_(static_cast<long long>(length)) {}
    long long length() const override { return length_; }
    bool read(long long offset, unsigned char* target, long long count) override {
        // The test is written as count > length_ - offset, not offset + count > length_, so the
        // comparison itself cannot overflow. An offset equal to length_ with a count of 0 is
        // allowed.
        if (offset < 0 || count < 0 || offset > length_ || count > length_ - offset) return false;
        std::memcpy(target, data_ + offset, static_cast<size_t>(count));
        return true;
    }

private:
    const unsigned char* data_;
    long long length_;
};

// Only these layouts store rows of RowBytes each, so only for them can the pixel size be derived
// from the dimensions.
bool uncompressedLayout(const BitmapInfoHeader& info) {
    // BI_RGB, and BI_BITFIELDS whose pixels are laid out the same way.
    return info.biCompression == 0 || (info.biCompression == 3 && (info.biBitCount == 16 || info.biBitCount == 32));
}

bool knownBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

struct Parsed {
    BitmapFileHeader file;
    BitmapInfoHeader info;
    std::vector<unsigned char> format;
    std::vector<unsigned char> pixels;
};

// Empty when the bitmap is whole, else what is wrong with it. Without readPixels only the headers
// are read (the pixels stay where they are, at bfOffBits, biSizeImage bytes).
QString parse(Source& source, Parsed& out, bool readPixels = true) {
    const long long length = source.length();
    unsigned char head[FileHeaderSize + InfoHeaderSize];
    // Each header's length is checked before it is read, so a short file gets the message for the
    // part that is missing.
    if (length < FileHeaderSize || !source.read(0, head, FileHeaderSize)) return QStringLiteral("the file is too short for a bitmap");
    out.file = ReadFileHeader(head);
    if (out.file.bfType != BitmapMagic) return QStringLiteral("not a bitmap (it does not begin with \"BM\")");
    if (length < FileHeaderSize + InfoHeaderSize || !source.read(FileHeaderSize, head + FileHeaderSize, InfoHeaderSize)) {
        return QStringLiteral("the bitmap header is cut off");
    }
    out.info = ReadInfoHeader(head + FileHeaderSize);
    BitmapInfoHeader& info = out.info;
    const long long offBits = out.file.bfOffBits;
    if (info.biSize < InfoHeaderSize) return QStringLiteral("the bitmap header size %1 is too small").arg(info.biSize);
    // Together with the biSize check this keeps the format block (bfOffBits minus the file header)
    // at least InfoHeaderSize long, which WriteInfoHeader relies on when it writes into it below.
    if (offBits < FileHeaderSize + static_cast<long long>(info.biSize) || offBits > length) {
        return QStringLiteral("the pixel data offset %1 lies outside the file").arg(offBits);
    }
    // A negative height means the rows are stored top-down. INT32_MIN is refused because its
    // magnitude does not fit in an int for the std::abs calls made later.
    if (info.biWidth <= 0 || info.biHeight == 0 || info.biHeight == INT32_MIN) {
        return QStringLiteral("the bitmap's dimensions %1 x %2 are not a picture").arg(info.biWidth).arg(info.biHeight);
    }
    if (info.biPlanes != 1) return QStringLiteral("the bitmap has %1 planes, not 1").arg(info.biPlanes);

    long long imageSize = info.biSizeImage;
    if (uncompressedLayout(info)) {
        if (!knownBitCount(info.biBitCount)) return QStringLiteral("the bit depth %1 is not one of 1, 4, 8, 16, 24, 32").arg(info.biBitCount);
        // Rows that could not fit in the file are refused before their size is multiplied out.
        const long long rowBytes = cDib::RowBytes(info.biWidth, info.biBitCount);
        const long long rows = std::llabs(info.biHeight);
        // Said as rows, not multiplied out: huge dimensions would overflow.
        if (rows > (length - offBits) / rowBytes) {
            return QStringLiteral("the pixel data is truncated (%1 bytes for %2 rows of %3)").arg(length - offBits).arg(rows).arg(rowBytes);
        }
        const long long needed = rowBytes * rows;
        // For uncompressed data a biSizeImage of 0 is allowed and taken as the exact row total. A
        // larger stated size is kept, and must still fit in the file below.
        if (imageSize == 0) imageSize = needed;
        if (imageSize < needed) return QStringLiteral("the image size %1 is smaller than its rows (%2 bytes)").arg(imageSize).arg(needed);
    } else if (imageSize == 0) {
        // A compressed picture's size cannot be derived from its dimensions, so the header must
        // state it.
        return QStringLiteral("the compressed bitmap (compression %1) does not say how long it is").arg(info.biCompression);
    }
    if (imageSize > length - offBits) return QStringLiteral("the pixel data is truncated (%1 bytes for %2)").arg(length - offBits).arg(imageSize);
    // Stored back so the format block and PixelBytes agree with the number of bytes actually read;
    // imageSize fits because it is no larger than the file.
    info.biSizeImage = static_cast<std::uint32_t>(imageSize);

    try {
        // The format block runs from the end of the file header up to bfOffBits: the info header
        // plus any masks or colour table.
        out.format.resize(static_cast<size_t>(offBits - FileHeaderSize));
        if (readPixels) out.pixels.resize(static_cast<size_t>(imageSize));
    } catch (const std::bad_alloc&) {
        return QStringLiteral("not enough memory for the picture");
    }
    if (!source.read(FileHeaderSize, out.format.data(), static_cast<long long>(out.format.size()))) {
        return QStringLiteral("the bitmap header is cut off");
    }
    // The format block carries the header as read, with the computed size filled in.
    WriteInfoHeader(info, out.format.data());
    if (readPixels && !source.read(offBits, out.pixels.data(), imageSize)) return QStringLiteral("the pixel data cannot be read");
    return {};
}

}  // namespace

// Parsing into a local Parsed and moving the parts in only on success keeps a failed load from
// touching the current picture; loadError_ is the one member set either way.
template <typename BitmapSource>
bool cDib::load(BitmapSource& source) {
    Parsed parsed;
    loadError_ = parse(source, parsed);
    if (!loadError_.isEmpty()) return false;
    file_ = parsed.file;
    info_ = parsed.info;
    format_ = std::move(parsed.format);
    pixels_ = std::move(parsed.pixels);
    return true;
}

bool cDib::CreateFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The system's reason is kept, so LoadError explains a failure to open as well as a
        // malformed bitmap.
        loadError_ = file.errorString();
        return false;
    }
    FileSource source(file);
    return load(source);
}

bool cDib::CreateFromBytes(const unsigned char* data, std::size_t length) {
    MemorySource source(data, length);
    return load(source);
}

bool BitmapFileView::open(const QString& path) {
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = file_.errorString();
        return false;
    }
    // Mapping is tried only for a non-empty file; an empty file, or one the system cannot map,
    // takes the copying path below.
    const unsigned char* mapped = file_.size() > 0 ? file_.map(0, file_.size()) : nullptr;
    if (mapped == nullptr) {
        // A pipe or a device: read like any other bitmap.
        file_.close();
        if (!copy_.CreateFromFile(path)) {
            error_ = copy_.LoadError();
            return false;
        }
        return toTrueColour();
    }
    MemorySource source(mapped, size_t(file_.size()));
    Parsed parsed;
    // Only the headers are parsed. The pixels stay in the mapping, which parse has already checked
    // holds biSizeImage bytes after bfOffBits.
    error_ = parse(source, parsed, false);
    if (!error_.isEmpty()) return false;
    const BitmapInfoHeader& info = parsed.info;
    // Only plain 24-bit rows can be used in place. The view points into the mapping, which QFile
    // keeps while file_ stays open.
    if (info.biBitCount == 24 && info.biCompression == 0) {
        view_ = PictureView{mapped + parsed.file.bfOffBits, info.biWidth, std::abs(info.biHeight),
                            int(cDib::RowBytes(info.biWidth, 24)), info.biHeight > 0};
        return true;
    }
    // Any other picture is parsed again with its pixels copied out of the mapping, then converted.
    if (!copy_.CreateFromBytes(mapped, size_t(file_.size()))) {
        error_ = copy_.LoadError();
        return false;
    }
    return toTrueColour();
}

bool BitmapFileView::toTrueColour() {
    // A 24-bit uncompressed copy is already viewable; any other bit count gives an invalid view
    // and is converted.
    view_ = copy_.view();
    if (view_.isValid()) return true;
    cDib converted;
    // ToTrueColour refuses compression other than 16- and 32-bit bit fields, which is what this
    // message reports.
    if (!ToTrueColour(copy_, converted)) {
        error_ = QStringLiteral("compressed bitmaps are not supported");
        return false;
    }
    // copy_ takes the converted picture, so the view's pixels live as long as this object.
    copy_ = std::move(converted);
    view_ = copy_.view();
    return true;
}

bool cDib::CreateFromPackedDIBPointer(const unsigned char* packed, std::size_t length) {
    if (packed == nullptr || length < InfoHeaderSize) return false;
    info_ = ReadInfoHeader(packed);
    // length >= InfoHeaderSize was checked first, so length - InfoHeaderSize cannot wrap.
    // Requiring 16 bits or more means no colour table is expected between the header and the
    // pixels.
    if (info_.biBitCount < 16 || info_.biSizeImage < 1 || info_.biSizeImage > length - InfoHeaderSize) return false;
    pixels_.assign(packed + InfoHeaderSize, packed + InfoHeaderSize + info_.biSizeImage);
    format_.assign(packed, packed + InfoHeaderSize);
    // A file header is made up with the pixels directly after the two headers, so WriteToFile can
    // write the picture as a file.
    file_ = BitmapFileHeader{BitmapMagic, FileHeaderSize + InfoHeaderSize + info_.biSizeImage, 0, 0,
                             FileHeaderSize + InfoHeaderSize};
    return true;
}

namespace {
// The headers of a bottom-up 24-bit bitmap of `size` pixel bytes.
BitmapInfoHeader TrueColourInfo(int width, int height, long long size) {
    // Compression 0, one plane, and zero resolution and colour counts.
    return BitmapInfoHeader{InfoHeaderSize, width, height, 1, 24, 0, static_cast<std::uint32_t>(size), 0, 0, 0, 0};
}
BitmapFileHeader TrueColourFile(long long size) {
    return BitmapFileHeader{BitmapMagic, static_cast<std::uint32_t>(FileHeaderSize + InfoHeaderSize + size), 0, 0,
                            FileHeaderSize + InfoHeaderSize};
}
}  // namespace

bool cDib::CreateTrueColour(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // Example: 1001 x 10 gives rows of 3004 bytes (3003 rounded up to a multiple of 4), 30040
    // bytes in all. The 1 GiB cap bounds the allocation and keeps the size inside the headers'
    // 32-bit fields.
    const long long size = RowBytes(width, 24) * height;
    if (size > (1LL << 30)) return false;
    try {
        pixels_.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    info_ = TrueColourInfo(width, height, size);
    file_ = TrueColourFile(size);
    // The format block is just the info header, which matches the bfOffBits set in the file
    // header.
    format_.assign(InfoHeaderSize, 0);
    WriteInfoHeader(info_, format_.data());
    return true;
}

bool cDib::CreateFromView(const PictureView& picture) {
    if (!picture.isValid() || !CreateTrueColour(picture.width, picture.height)) return false;
    const PictureBits target = bits();
    // Only width * 3 bytes per row are copied; the target's padding bytes keep the zeros
    // CreateTrueColour put there.
    for (int y = 0; y < picture.height; ++y) std::memcpy(target.row(y), picture.row(y), size_t(picture.width) * 3);
    return true;
}

bool cDib::WriteToFile(const QString& path, QString* why, Durability durability) const {
    // Written beside the old file and renamed over it (or straight into a pipe), from the buffers.
    OutputFile file(path, false, durability);
    unsigned char header[FileHeaderSize];
    WriteFileHeader(file_, header);
    const auto write = [&file](const void* data, size_t size) { return file.write(static_cast<const char*>(data), qint64(size)); };
    // Each step runs only if the one before it succeeded, so commit is reached only after every
    // write. format_ already holds the info header and any masks or table, so the layout matches
    // what was loaded.
    const bool written = file.open() && write(header, sizeof header) && write(format_.data(), format_.size()) &&
                         write(pixels_.data(), pixels_.size()) && file.commit();
    if (!written && why) *why = file.errorString();
    return written;
}

bool WriteBitmapFile(const PictureView& picture, const QString& path, QString* why, Durability durability) {
    const long long rowBytes = cDib::RowBytes(picture.width, 24);
    const long long size = rowBytes * picture.height;
    // The same 1 GiB cap as in CreateTrueColour, which keeps the total inside the header's 32-bit
    // size field.
    if (!picture.isValid() || size > (1LL << 30)) {
        if (why) *why = QStringLiteral("not a picture that a bitmap can hold");
        return false;
    }
    // The whole file in one buffer, rows bottom first and padded to four bytes, and one write.
    const size_t total = size_t(FileHeaderSize + InfoHeaderSize + size);
    const auto bytes = std::make_unique_for_overwrite<unsigned char[]>(total);
    WriteFileHeader(TrueColourFile(size), bytes.get());
    WriteInfoHeader(TrueColourInfo(picture.width, picture.height, size), bytes.get() + FileHeaderSize);
    const size_t used = size_t(picture.width) * 3;
    unsigned char* row = bytes.get() + FileHeaderSize + InfoHeaderSize;
    // Rows go from the picture's last row to its first, so the file is bottom-up. The padding is
    // zeroed because make_unique_for_overwrite leaves the buffer uninitialised.
    for (int y = picture.height - 1; y >= 0; --y, row += rowBytes) {
        std::memcpy(row, picture.row(y), used);
        std::memset(row + used, 0, size_t(rowBytes) - used);
    }
    OutputFile file(path, false, durability);
    const bool written = file.open() && file.write(reinterpret_cast<const char*>(bytes.get()), qint64(total)) && file.commit();
    if (!written && why) *why = file.errorString();
    return written;
}

PictureView cDib::view() const {
    // Only a 24-bit uncompressed bitmap whose held bytes cover every row gives a view; a failed or
    // partial read gives an invalid one.
    if (info_.biBitCount != 24 || info_.biCompression != 0 || info_.biWidth <= 0 || info_.biHeight == 0 ||
        static_cast<long long>(pixels_.size()) < RowBytes(info_.biWidth, 24) * std::llabs(info_.biHeight)) {
        return {};
    }
    return PictureView{pixels_.data(), info_.biWidth, std::abs(info_.biHeight), int(RowBytes(info_.biWidth, 24)),
                       info_.biHeight > 0};
}

PictureBits cDib::bits() {
    const PictureView v = view();
    // The writable form shares view()'s checks. The const_cast only removes the const that view()
    // adds to this object's own pixels_.
    return PictureBits{const_cast<unsigned char*>(v.bits), v.width, v.height, v.stride, v.bottomUp};
}

namespace {

// Turns a bit-field mask into a shift and the largest field value, then scales a field to 0..255.
// Example: mask 0x7C00 gives shift 10 and max 31, so a field of 31 reads 255 and a field of 16
// reads 131.
struct Mask {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;
    explicit Mask(std::uint32_t m) : mask(m) {
        // The zero test comes first because the shift loop below looks for a set bit and would
        // find none in 0.
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        max = m >> shift;
    }
    unsigned char operator()(std::uint32_t pixel) const {
        return max ? static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / max) : 0;
    }
};

std::uint32_t readLe32(const unsigned char* p) {
    // Built byte by byte, so little-endian file data reads the same on any host and at any
    // alignment.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

}  // namespace

bool ToTrueColour(const cDib& source, cDib& target) {
    const int bits = source.BitCount();
    // Bit fields are accepted only with 16 or 32 bits, as in parse.
    const bool bitFields = source.Compression() == 3 && (bits == 16 || bits == 32);
    if ((source.Compression() != 0 && !bitFields) || source.Width() <= 0 || source.Height() == 0) return false;
    const int width = source.Width(), height = std::abs(source.Height());
    const long long rowBytes = cDib::RowBytes(width, bits);
    // The bytes held must cover every row, so the row reads below stay inside the pixel vector.
    if (static_cast<long long>(source.PixelBytes()) < rowBytes * height) return false;
    if (bits == 24) {
        // A 24-bit source is taken as it is, header and row order included.
        target = source;
        return true;
    }
    // The colour table, or the three masks of a bit-field picture, follow the info header.
    const unsigned char* info = source.PointerToBitmapInfo();
    const int infoSize = source.SizeBitmapInfo();
    // The colour table starts after biSize bytes, clamped to the format block, so a header that
    // claims more than is present reads no table.
    const int headerSize = std::min(source.SizeInfoHeader(), infoSize);
    std::vector<std::uint32_t> palette;
    // Defaults for plain 16-bit pixels (five bits per channel) and plain 32-bit pixels, used when
    // no masks are given.
    Mask red(bits == 16 ? 0x7C00 : 0xFF0000), green(bits == 16 ? 0x03E0 : 0xFF00), blue(bits == 16 ? 0x001F : 0xFF);
    if (bits <= 8) {
        // Only entries that fit in the format block are read, and the rest of the 2^bits table is
        // padded with black so any index is in range. Example: an 8-bit picture with 16 entries
        // reads those 16 and pads 240.
        for (int i = 0; i < (1 << bits) && headerSize + 4 * (i + 1) <= infoSize; ++i) {
            palette.push_back(readLe32(info + headerSize + 4 * i));
        }
        palette.resize(size_t(1) << bits, 0);
    } else if (bitFields) {
        // The three four-byte masks follow the info header at offsets 40, 44 and 48 of the format
        // block.
        if (infoSize < InfoHeaderSize + 12) return false;
        red = Mask(readLe32(info + 40));
        green = Mask(readLe32(info + 44));
        blue = Mask(readLe32(info + 48));
    } else if (bits != 16 && bits != 32) {
        return false;
    }
    if (!target.CreateTrueColour(width, height)) return false;
    const PictureBits out = target.bits();
    for (int y = 0; y < height; ++y) {
        // Stored row order: bottom-up unless the height is negative.
        const unsigned char* in = source.PointerToBits() + rowBytes * (source.Height() > 0 ? height - 1 - y : y);
        unsigned char* o = out.row(y);
        for (int x = 0; x < width; ++x, o += 3) {
            if (bits <= 8) {
                // Example at 4 bits: two pixels per byte, and pixel 3 is the low nibble of byte 1
                // (shift (2 - 1 - 1) * 4 = 0). At 1 bit, pixel 0 is the top bit of byte 0.
                const int perByte = 8 / bits;
                const int index = (in[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1);
                // Table entries are stored blue, green, red, reserved, so the low byte is blue.
                const std::uint32_t bgr = palette[size_t(index)];
                o[0] = static_cast<unsigned char>(bgr), o[1] = static_cast<unsigned char>(bgr >> 8),
                o[2] = static_cast<unsigned char>(bgr >> 16);
                continue;
            }
            // 16-bit pixels are two little-endian bytes and 32-bit pixels four; the masks then
            // pick out each channel.
            const std::uint32_t pixel = bits == 16 ? std::uint32_t(in[2 * x] | (in[2 * x + 1] << 8)) : readLe32(in + 4 * x);
            o[0] = blue(pixel), o[1] = green(pixel), o[2] = red(pixel);
        }
    }
    return true;
}

}  // namespace kestrova
