/*
 * Writes a picture, held as rows of three-byte BGR pixels, to a file, and picks the encoder by the
 * file's lower-case suffix. JPEG goes to the JPEG encoder. JP2, GIF, TIFF, PNG, PCX and TGA go to
 * ImageMagick, which is loaded only on first need. Every other suffix becomes a bitmap built here
 * byte by byte. ImageMagick and bitmap output come back as a byte array; an empty array means
 * failure and nothing is written. ReadPicture works the other way: Qt's readers are tried first,
 * and ImageMagick only when they give a null image.
 */
#include "picture_writer.h"

#include "core/text_files.h"
#include "platform/bitmap_headers.h"
#include "platform/jpeg_encoder.h"

#include "core/lazy_library.h"

#include <wand/MagickWand.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstring>
#include <optional>

namespace kestrova {

namespace {

// Any depth other than 1, 8 or 32 becomes 24, so 4 or 16 gives 24 and later code only ever meets
// these four values.
int normalDepth(int bitDepth) {
    return bitDepth == 1 || bitDepth == 8 || bitDepth == 32 ? bitDepth : 24;
}

// QImage pads each scan line to a multiple of four bytes, so the rows are copied one at a time,
// width * 3 bytes each, and the padding is left alone.
QImage imageOf(const PictureView& picture) {
    QImage image(picture.width, picture.height, QImage::Format_BGR888);
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(image.scanLine(y), picture.row(y), size_t(picture.width) * 3);
    }
    return image;
}

// ImageMagick's functions, from the library loaded the first time a format needs it (JPEG and
// bitmaps never do): most runs of the programs never pay for loading it.
struct Magick {
    // Each member has the exact type of the ImageMagick function it is named after. magick() hands
    // out the struct only after every lookup succeeded.
    decltype(&NewMagickWand) create;
    decltype(&DestroyMagickWand) destroy;
    decltype(&MagickConstituteImage) constitute;
    decltype(&MagickSetImageFormat) setFormat;
    decltype(&MagickSetCompressionQuality) setQuality;
    decltype(&MagickSetImageCompressionQuality) setImageQuality;
    decltype(&MagickSetType) setType;
    decltype(&MagickSetImageType) setImageType;
    decltype(&MagickSetImageAlphaChannel) setAlphaChannel;
    decltype(&MagickGetImageBlob) blob;
    decltype(&MagickRelinquishMemory) relinquish;
    decltype(&MagickReadImage) read;
    decltype(&MagickSetFirstIterator) first;
    decltype(&MagickGetImageWidth) width;
    decltype(&MagickGetImageHeight) height;
    decltype(&MagickExportImagePixels) exportPixels;
};

// Null when the library cannot be loaded.
const Magick* magick() {
    // The lambda runs once, on the first call, under C++'s thread-safe static initialisation. A
    // failed load is remembered too, so later calls return null without trying again.
    static const std::optional<Magick> loaded = []() -> std::optional<Magick> {
        // Static, so the library stays loaded for as long as the function pointers are in use.
        static LazyLibrary library("libMagickWand-6.Q16.so.6");
#define KESTROVA_MAGICK(name) library.find<decltype(name)>(#name)
        // MagickWandGenesis is looked up but not kept. It is called once, and only after every
        // lookup succeeded, before any wand can be created.
        const auto genesis = KESTROVA_MAGICK(MagickWandGenesis);
        const Magick functions{KESTROVA_MAGICK(NewMagickWand), KESTROVA_MAGICK(DestroyMagickWand),
                               KESTROVA_MAGICK(MagickConstituteImage), KESTROVA_MAGICK(MagickSetImageFormat),
                               KESTROVA_MAGICK(MagickSetCompressionQuality), KESTROVA_MAGICK(MagickSetImageCompressionQuality),
                               KESTROVA_MAGICK(MagickSetType), KESTROVA_MAGICK(MagickSetImageType),
                               KESTROVA_MAGICK(MagickSetImageAlphaChannel), KESTROVA_MAGICK(MagickGetImageBlob),
                               KESTROVA_MAGICK(MagickRelinquishMemory), KESTROVA_MAGICK(MagickReadImage),
                               KESTROVA_MAGICK(MagickSetFirstIterator), KESTROVA_MAGICK(MagickGetImageWidth),
                               KESTROVA_MAGICK(MagickGetImageHeight), KESTROVA_MAGICK(MagickExportImagePixels)};
#undef KESTROVA_MAGICK
        if (!library.foundAll()) return std::nullopt;
        genesis();
        return functions;
    }();
    return loaded ? &*loaded : nullptr;
}

// One image of ImageMagick's, destroyed with its wand.
class Wand {
public:
    // The wand is created here and destroyed by the destructor. Copying is deleted, so each wand
    // is destroyed exactly once.
    explicit Wand(const Magick& magick) : magick_(magick), wand_(magick.create()) {}
    ~Wand() { magick_.destroy(wand_); }
    Wand(const Wand&) = delete;
    Wand& operator=(const Wand&) = delete;
    MagickWand* get() const { return wand_; }

private:
    const Magick& magick_;
    MagickWand* wand_;
};

// Null means ImageMagick is not used for this suffix, and WritePicture writes a bitmap instead.
const char* magickFormat(const QString& suffix) {
    if (suffix == u"jp2") return "JP2";
    if (suffix == u"gif") return "GIF";
    if (suffix == u"tif" || suffix == u"tiff") return "TIFF";
    if (suffix == u"png") return "PNG";
    if (suffix == u"pcx") return "PCX";
    if (suffix == u"tga") return "TGA";
    return nullptr;
}

// Returns the whole encoded file as bytes. The result is empty when ImageMagick cannot be loaded
// or any step that is checked fails.
QByteArray magickBytes(const PictureView& picture, const char* format, int quality, int bitDepth) {
    const Magick* im = magick();
    if (im == nullptr) return {};
    // MagickConstituteImage reads one contiguous buffer, so the rows are packed with no padding.
    // For example, width 5 and height 2 give 30 bytes.
    std::vector<unsigned char> packed(size_t(picture.width) * 3 * size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(packed.data() + size_t(y) * picture.width * 3, picture.row(y), size_t(picture.width) * 3);
    }
    const Wand wand(*im);
    MagickWand* image = wand.get();
    // "BGR" with CharPixel matches the byte order of the view's rows.
    if (!im->constitute(image, size_t(picture.width), size_t(picture.height), "BGR", CharPixel, packed.data()) ||
        !im->setFormat(image, format)) {
        return {};
    }
    // Quality is clamped to 1..100 and set on both the wand and the image, so 0 becomes 1 and 150
    // becomes 100.
    const size_t clamped = size_t(std::clamp(quality, 1, 100));
    im->setQuality(image, clamped);
    im->setImageQuality(image, clamped);
    // Depth picks the image type: 1 gives bilevel, 8 gives palette, 32 gives true colour with an
    // opaque alpha channel, and anything else gives true colour.
    ImageType type = TrueColorType;
    if (bitDepth == 1) type = BilevelType;
    if (bitDepth == 8) type = PaletteType;
    if (bitDepth == 32) {
        im->setAlphaChannel(image, OpaqueAlphaChannel);
        type = TrueColorMatteType;
    }
    im->setType(image, type);
    // Only the image-level type setting decides failure; the result of the wand-level call above
    // is not checked.
    if (!im->setImageType(image, type)) return {};
    size_t length = 0;
    unsigned char* bytes = im->blob(image, &length);
    if (bytes == nullptr) return {};
    // The blob is copied into the QByteArray before the memory goes back to ImageMagick through
    // relinquish.
    QByteArray written(reinterpret_cast<const char*>(bytes), qsizetype(length));
    im->relinquish(bytes);
    return written;
}

}  // namespace

// Builds a complete bitmap in memory: file header, info header, a colour table for 1 and 8 bits,
// then the pixel rows bottom-up. The result is empty for an invalid picture or for a file larger
// than 2^31 bytes.
QByteArray BitmapFileBytes(const PictureView& picture, int bitDepth) {
    if (!picture.isValid()) return {};
    bitDepth = normalDepth(bitDepth);
    QImage indexed;
    QList<QRgb> colours;
    if (bitDepth == 1 || bitDepth == 8) {
        // For 1 and 8 bits, Qt reduces the colours, and the colour table it chose becomes the
        // bitmap's palette.
        indexed = ConvertColourDepth(imageOf(picture), bitDepth);
        colours = indexed.colorTable();
    }
    // Each row is padded to four bytes. Width 10 at 24 bits gives (240 + 31) / 32 * 4 = 32 bytes;
    // at 1 bit it gives (10 + 31) / 32 * 4 = 4 bytes.
    const long long rowBytes = ((static_cast<long long>(picture.width) * bitDepth + 31) / 32) * 4;
    const long long imageSize = rowBytes * picture.height;
    // The pixel data starts after both headers and four bytes for each palette entry.
    const long long offBits = FileHeaderSize + InfoHeaderSize + 4LL * colours.size();
    // The sizes are computed in 64 bits, so a huge picture is refused here rather than wrapping in
    // the 32-bit header fields.
    if (offBits + imageSize > (1LL << 31)) return {};
    // The buffer is zero-filled, so the padding at the end of each row is already zero.
    QByteArray bytes(qsizetype(offBits + imageSize), '\0');
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    WriteFileHeader(BitmapFileHeader{BitmapMagic, std::uint32_t(offBits + imageSize), 0, 0, std::uint32_t(offBits)},
                    out);
    WriteInfoHeader(BitmapInfoHeader{InfoHeaderSize, picture.width, picture.height, 1, std::uint16_t(bitDepth), 0,
                                     std::uint32_t(imageSize), 2835, 2835, std::uint32_t(colours.size()), 0},
                    out + FileHeaderSize);
    unsigned char* table = out + FileHeaderSize + InfoHeaderSize;
    // Each palette entry is stored as blue, green, red, then a zero byte.
    for (QRgb colour : colours) {
        *table++ = static_cast<unsigned char>(qBlue(colour));
        *table++ = static_cast<unsigned char>(qGreen(colour));
        *table++ = static_cast<unsigned char>(qRed(colour));
        *table++ = 0;
    }
    for (int y = 0; y < picture.height; ++y) {
        // A bitmap with a positive height stores its bottom row first, so picture row y goes to
        // file row height - 1 - y.
        unsigned char* row = out + offBits + rowBytes * (picture.height - 1 - y);
        if (!indexed.isNull()) {
            // Qt's scan lines are padded as well, so the copy takes the shorter of the two
            // lengths.
            std::memcpy(row, indexed.constScanLine(y), size_t(std::min<long long>(rowBytes, indexed.bytesPerLine())));
        } else if (bitDepth == 24) {
            // 24-bit rows are already BGR and are copied as they stand.
            std::memcpy(row, picture.row(y), size_t(picture.width) * 3);
        } else {
            // At 32 bits, each pixel keeps its blue, green and red bytes and gains 255 as its
            // fourth byte.
            const unsigned char* in = picture.row(y);
            for (int x = 0; x < picture.width; ++x, in += 3, row += 4) {
                row[0] = in[0];
                row[1] = in[1];
                row[2] = in[2];
                row[3] = 255;
            }
        }
    }
    return bytes;
}

// Returns true only when the file was written. why gets the JPEG encoder's reason, or whatever
// WriteFileAtomically reports. An invalid picture returns false and leaves why untouched.
bool WritePicture(const PictureView& picture, const QString& fileName, int quality, int bitDepth, QString* why) {
    if (!picture.isValid()) return false;
    bitDepth = normalDepth(bitDepth);
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"jpg" || suffix == u"jpeg") {
        const JpegResult result = EncodeJpegFile(picture, fileName, quality);
        if (why) *why = result.reason;
        return result.status == JpegResult::Ok;
    }
    QByteArray bytes;
    if (const char* format = magickFormat(suffix)) {
        bytes = magickBytes(picture, format, quality, bitDepth);
    } else {
        // bmp, dib and every unknown extension: a plain bitmap, 24 bits for the unknown ones.
        bytes = BitmapFileBytes(picture, suffix == u"bmp" || suffix == u"dib" ? bitDepth : 24);
    }
    // The && short-circuits, so a failed encode never reaches the file.
    return !bytes.isEmpty() && WriteFileAtomically(fileName, bytes, false, why);
}

// 1 bit uses mono with threshold dithering, 8 bits uses indexed with diffusion, 32 uses ARGB32,
// and every other depth uses RGB888.
QImage ConvertColourDepth(const QImage& picture, int bitDepth) {
    switch (normalDepth(bitDepth)) {
    case 1: return picture.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
    case 8: return picture.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    case 32: return picture.convertToFormat(QImage::Format_ARGB32);
    default: return picture.convertToFormat(QImage::Format_RGB888);
    }
}

// Returns an empty image when neither Qt nor ImageMagick can read the file. The ImageMagick path
// gives BGR888.
QImage ReadPicture(const QString& fileName) {
    QImageReader reader(fileName);
    QImage image = reader.read();
    if (!image.isNull()) return image;
    const Magick* im = magick();
    if (im == nullptr) return {};
    const Wand wand(*im);
    if (!im->read(wand.get(), QFile::encodeName(fileName).constData())) return {};
    // For a file holding several images, the iterator is moved to the first one so that its size
    // and pixels are read.
    im->first(wand.get());
    QImage bgr(int(im->width(wand.get())), int(im->height(wand.get())), QImage::Format_BGR888);
    for (int y = 0; y < bgr.height(); ++y) {
        // Pixels are exported one row at a time straight into each scan line, because QImage's
        // rows are padded and one export for the whole image would not match them.
        if (!im->exportPixels(wand.get(), 0, y, size_t(bgr.width()), 1, "BGR", CharPixel, bgr.scanLine(y))) return {};
    }
    return bgr;
}

}  // namespace kestrova
