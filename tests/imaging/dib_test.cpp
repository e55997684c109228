/*
 * Checks the bitmap classes against files assembled byte by byte. bitmapFile builds the 14-byte
 * file header, the 40-byte info header and an optional colour table from a FileLayout, and fills
 * pixel byte i with i * 7 so offsets can be read back from values. The Bitmaps fixture writes
 * those bytes to a temporary path. The tests load them through cDib, BitmapFileView or
 * CreateFromBytes and compare header fields, rows and load errors, and the two path loaders must
 * agree. cDIBSection is tested on its own for row padding, bottom-up storage, region copies and
 * round trips, and WriteBitmapFile for writing a picture view straight to disk.
 */
#include "imaging/dib.h"
#include "imaging/dib_section.h"
#include "platform/image_view.h"

#include "kestrova_test.h"

#include <QFile>
#include <QImage>

#include <cstring>

using namespace kestrova;
using kestrova::test::KestrovaTest;

namespace {

// Fields for bitmapFile. The defaults make a 4 x 2, 24-bit file of 54 + 24 = 78 bytes, and the -1
// fields are worked out from the others.
struct FileLayout {
    int width = 4;
    int height = 2;
    int bitCount = 24;
    int colours = 0;       // entries of the colour table
    long long sizeImage = -1;  // -1: the right size
    long long offBits = -1;    // -1: right after the colour table
    int pixelBytes = -1;       // bytes of pixel data actually present; -1: sizeImage
    // Written to bytes 0 and 1; changing either byte gives the bad-magic case.
    char magic[2] = {'B', 'M'};
};

// Writes the low size bytes of value little-endian at offset, the way the bitmap headers store
// their fields. For example, 0x1234 with size 2 puts 0x34 and then 0x12.
void put(QByteArray& bytes, int offset, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// A bitmap file as a writer would lay it out, with any field overridden.
QByteArray bitmapFile(const FileLayout& layout) {
    const long long rowBytes = cDib::RowBytes(layout.width, layout.bitCount);
    const auto right = [&] { return rowBytes * std::abs(layout.height); };
    const long long sizeImage = layout.sizeImage < 0 ? right() : layout.sizeImage;
    // By default the pixels start right after the headers and the colour table: for 256 colours,
    // 54 + 1024 = 1078.
    const long long offBits = layout.offBits < 0 ? 54 + 4LL * layout.colours : layout.offBits;
    // The pixel bytes actually written are pixelBytes when given, else biSizeImage, else, when
    // biSizeImage is 0, the size the dimensions need. For the 3 x -5 layout with biSizeImage 0
    // that is 12 * 5 = 60.
    const long long present = layout.pixelBytes >= 0 ? layout.pixelBytes : sizeImage ? sizeImage : right();
    QByteArray bytes(54 + 4 * layout.colours, '\0');
    bytes[0] = layout.magic[0];
    bytes[1] = layout.magic[1];
    // Field offsets: bfSize at 2 and bfOffBits at 10, then the info header from 14, with width at
    // 18, height at 22, planes at 26, bit count at 28, compression at 30, biSizeImage at 34 and
    // colours used at 46.
    put(bytes, 2, std::uint32_t(offBits + present), 4);
    put(bytes, 10, std::uint32_t(offBits), 4);
    put(bytes, 14, 40, 4);
    put(bytes, 18, std::uint32_t(layout.width), 4);
    put(bytes, 22, std::uint32_t(layout.height), 4);
    put(bytes, 26, 1, 2);
    put(bytes, 28, std::uint32_t(layout.bitCount), 2);
    put(bytes, 34, std::uint32_t(sizeImage), 4);
    put(bytes, 46, std::uint32_t(layout.colours), 4);
    // Colour table entry i has blue, green and red all equal to i and a zero fourth byte, so
    // palette index i maps to grey i.
    for (int i = 0; i < layout.colours; ++i) put(bytes, 54 + 4 * i, std::uint32_t(i * 0x010101), 4);
    // Resizing to offBits pads with zeros when the offset lies past the table. It cuts the headers
    // short when the offset is below 54, which the low-offset case relies on.
    bytes.resize(qsizetype(offBits), '\0');
    // Pixel byte i holds i * 7 truncated to a char, so a byte's position can be read from its
    // value: byte 1 is 7 and byte 7 is 49.
    for (long long i = 0; i < present; ++i) bytes.append(char(i * 7));
    return bytes;
}

}  // namespace

class Bitmaps : public KestrovaTest {
protected:
    // Writes bytes to a temporary file, failing the test if it cannot be opened. Opening
    // write-only truncates, so reusing a name replaces the earlier contents.
    QString write(const QByteArray& bytes, const QString& name = "in.bmp") {
        const QString path = tempPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST_F(Bitmaps, ScanLinesArePaddedToFourBytes) {
    // Three bytes a pixel, rounded up to a multiple of four. Width 1 needs 3 bytes and gets 4, and
    // 321 needs 963 and gets 964. Widths 4 and 320 already fit.
    const int widths[] = {1, 2, 3, 4, 320, 321};
    const int expected[] = {4, 8, 12, 12, 960, 964};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cDIBSection::BytesPerScanLineOf(widths[i]), expected[i]) << widths[i];
}

// A 5 x 3 picture needs 15 bytes a row, padded to 16, so biSizeImage is 16 * 3 = 48 and the view's
// stride is 16.
TEST_F(Bitmaps, SectionStoresRowsBottomUpAndRoundTripsAPicture) {
    QImage picture(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) picture.setPixel(x, y, qRgb(10 * x, 50 * y, 7));
    cDIBSection dib;
    ASSERT_TRUE(dib.CreateFromPicture(picture));
    EXPECT_EQ(dib.Header().biSizeImage, 16u * 3);
    EXPECT_NE(dib.hdc(), 0u);
    // The first stored row is the bottom row; bytes are blue, green, red.
    const unsigned char* first = dib.DIBSectionBitsPtr();
    // The first stored row is y = 2, so pixel x = 2 has red 20, green 100 and blue 7, stored blue
    // first.
    EXPECT_EQ(first[3 * 2 + 0], 7);
    EXPECT_EQ(first[3 * 2 + 1], 100);
    EXPECT_EQ(first[3 * 2 + 2], 20);
    const PictureView view = dib.view();
    EXPECT_EQ(view.bits, dib.DIBSectionBitsPtr());  // no copy
    EXPECT_EQ(view.stride, 16);
    EXPECT_EQ(dib.ToImage().convertToFormat(QImage::Format_RGB32), picture);

    // After ClearUp both the device context and the bits read empty. Create then refuses a zero
    // width as well as a 100000 x 100000 request.
    dib.ClearUp();
    EXPECT_EQ(dib.hdc(), 0u);
    EXPECT_EQ(dib.DIBSectionBitsPtr(), nullptr);
    EXPECT_FALSE(dib.Create(0, 10));
    EXPECT_FALSE(dib.Create(100000, 100000));  // refused, not allocated
}

// The 4 x 4 white section is painted into a 6 x 6 black target at (3, 3), size 2 x 2. Pixels 3 and
// 4 on each axis turn white, while (2, 2) before the region and (5, 5) after it stay black.
TEST_F(Bitmaps, PaintPictureCopiesARegion) {
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(4, 4));
    QImage white(4, 4, QImage::Format_BGR888);
    white.fill(Qt::white);
    dib.LoadPictureBlt(white);
    QImage target(6, 6, QImage::Format_BGR888);
    target.fill(Qt::black);
    dib.PaintPicture(target, 3, 3, 2, 2);
    EXPECT_EQ(target.pixel(3, 3), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(4, 4), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(2, 2), qRgb(0, 0, 0));
}

// In the default file, the magic bytes 'B', 'M' read little-endian give 0x4D42, and the 24 pixel
// bytes start at 54. The second pixel byte is 1 * 7. With two rows stored bottom up, view row 1
// starts where the bits start.
TEST_F(Bitmaps, ReadsA24BitFile) {
    cDib dib;
    ASSERT_TRUE(dib.CreateFromFile(write(bitmapFile({}))));
    EXPECT_EQ(dib.FileType(), 0x4D42);
    EXPECT_EQ(dib.Width(), 4);
    EXPECT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.BitCount(), 24);
    EXPECT_EQ(dib.SizeImage(), 24);
    EXPECT_EQ(dib.BitOffset(), 54);
    EXPECT_EQ(dib.SizeBitmapInfo(), 40);
    EXPECT_EQ(dib.PointerToBits()[1], 7);
    const PictureView view = dib.view();
    ASSERT_TRUE(view.isValid());
    EXPECT_EQ(view.row(1), dib.PointerToBits());  // bottom row first
}

// 256 colours of 4 bytes each put the pixels at 54 + 1024 = 1078 and make the info block 40 + 1024
// = 1064. Colour 3's blue byte follows the 40-byte header at index 52.
TEST_F(Bitmaps, ColourTableIsPartOfTheFormatBlock) {
    FileLayout layout;
    layout.bitCount = 8;
    layout.colours = 256;
    cDib dib;
    ASSERT_TRUE(dib.CreateFromFile(write(bitmapFile(layout))));
    EXPECT_EQ(dib.BitOffset(), 1078);
    EXPECT_EQ(dib.SizeBitmapInfo(), 1064);
    EXPECT_EQ(dib.PointerToBitmapInfo()[40 + 4 * 3], 3);  // blue of colour 3
    EXPECT_FALSE(dib.view().isValid());                 // not a 24-bit picture
}

TEST_F(Bitmaps, PalettePicturesBecomeTrueColour) {
    FileLayout layout;
    layout.bitCount = 8;
    layout.colours = 256;
    cDib file, picture;
    ASSERT_TRUE(file.CreateFromFile(write(bitmapFile(layout))));
    ASSERT_TRUE(ToTrueColour(file, picture));
    ASSERT_TRUE(picture.view().isValid());
    // Pixel bytes are i * 7 and colour i is (i, i, i); the first stored row is the bottom one.
    EXPECT_EQ(picture.view().row(1)[3 * 2], 14);
    EXPECT_EQ(picture.view().row(0)[3 * 3 + 1], 7 * 7);

    // Reuses file and picture for a 1-bit file. A 4-pixel row fits in one byte padded to 4, so the
    // top row is stored starting at byte 4.
    layout.bitCount = 1;
    layout.colours = 2;
    ASSERT_TRUE(file.CreateFromFile(write(bitmapFile(layout))));
    ASSERT_TRUE(ToTrueColour(file, picture));
    // First byte 0 (black), row of the top: byte 4 * 7 = 28 = 0b00011100, pixels 3 and 4 are colour 1.
    EXPECT_EQ(picture.view().row(0)[3 * 3], 1);
    EXPECT_EQ(picture.view().row(0)[3 * 2], 0);
}

// Width 3 needs 9 bytes padded to 12, and five rows make 60. The reader computes this size itself
// instead of using the 0 written, and the negative height marks the rows as stored top first.
TEST_F(Bitmaps, ZeroSizeImageIsComputedForUncompressedPictures) {
    FileLayout layout;
    layout.width = 3;
    layout.height = -5;  // top-down
    layout.sizeImage = 0;
    cDib dib;
    ASSERT_TRUE(dib.CreateFromFile(write(bitmapFile(layout))));
    EXPECT_EQ(dib.SizeImage(), 60);
    EXPECT_EQ(dib.PixelBytes(), 60u);
    EXPECT_FALSE(dib.view().bottomUp);
}

TEST_F(Bitmaps, RejectsBadFiles) {
    struct Case {
        const char* what;
        FileLayout layout;
        int cut = 0;  // bytes taken off the end
        const char* reason = "";  // part of the message that names what is wrong
    };
    FileLayout badMagic;
    badMagic.magic[0] = 'M';
    // An offset of 20 makes bitmapFile cut the file inside the headers before the pixels are
    // appended.
    FileLayout lowOffset;
    lowOffset.offBits = 20;
    // The header is zero-padded up to offset 5000, with no pixel bytes after it.
    FileLayout offsetPastEnd;
    offsetPastEnd.offBits = 5000;
    offsetPastEnd.pixelBytes = 0;
    FileLayout hugeSize;
    // biSizeImage just under 4 GiB while only 24 pixel bytes follow.
    hugeSize.sizeImage = 0xFFFFFFF0;
    hugeSize.pixelBytes = 24;
    FileLayout hugeDimensions;
    // 2^30 x 2^30 pixels need far more than the 24 bytes present, although biSizeImage claims 24.
    hugeDimensions.width = 1 << 30;
    hugeDimensions.height = 1 << 30;
    hugeDimensions.sizeImage = 24;
    hugeDimensions.pixelBytes = 24;
    FileLayout overflowingDimensions;  // width x height overflows 64 bits
    overflowingDimensions.width = 0x78787878;
    overflowingDimensions.height = 0x78787878;
    overflowingDimensions.sizeImage = 24;
    overflowingDimensions.pixelBytes = 24;
    FileLayout smallSize;  // width x height need more than biSizeImage says
    smallSize.sizeImage = 12;
    smallSize.pixelBytes = 24;
    FileLayout oddBits;
    oddBits.bitCount = 7;
    // Each reason is matched as a substring of LoadError. FileLayout{0} sets only the first
    // member, width, to 0.
    const Case cases[] = {
        {"bad magic", badMagic, 0, "does not begin with \"BM\""},
        {"bfOffBits below the headers", lowOffset, 0, "cut off"},
        {"bfOffBits past the end", offsetPastEnd, 0, "truncated"},
        {"huge biSizeImage", hugeSize, 0, "truncated"},
        {"dimensions beyond the data", hugeDimensions, 0, "truncated"},
        {"overflowing dimensions", overflowingDimensions, 0, "truncated"},
        {"biSizeImage too small for the dimensions", smallSize, 0, "image size 12"},
        {"unknown bit count", oddBits, 0, "bit depth 7"},
        {"zero width", FileLayout{0}, 0, "dimensions 0 x 2"},
        {"truncated pixels", FileLayout{}, 1, "truncated"},
        {"truncated header", FileLayout{}, 40, "header is cut off"},
        {"file header only", FileLayout{}, 50, "header is cut off"},
    };
    // Every bad file goes through three loaders: cDib from a path, BitmapFileView from a path,
    // which must give the same message, and cDib from memory, which must also refuse.
    for (const Case& c : cases) {
        QByteArray bytes = bitmapFile(c.layout);
        // cut takes bytes off the end. 1 removes the last pixel byte, while 40 and 50 leave 38 and
        // 28 bytes, both short of the 54 header bytes.
        bytes.chop(c.cut);
        cDib dib;
        EXPECT_FALSE(dib.CreateFromFile(write(bytes))) << c.what;
        EXPECT_TRUE(dib.LoadError().contains(QLatin1String(c.reason))) << c.what << ": " << dib.LoadError().toStdString();
        BitmapFileView mapped;
        EXPECT_FALSE(mapped.open(write(bytes))) << c.what;
        EXPECT_EQ(mapped.LoadError(), dib.LoadError()) << c.what;
        EXPECT_FALSE(dib.CreateFromBytes(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                         size_t(bytes.size())))
            << c.what;
    }
    FileLayout compressed;
    compressed.sizeImage = 0;
    QByteArray bytes = bitmapFile(compressed);
    // biSizeImage is 0 and the compression field is set to 1, and the message must name that
    // compression value.
    bytes[30] = 1;  // run-length encoded, without saying how long
    cDib rle;
    EXPECT_FALSE(rle.CreateFromBytes(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size())));
    EXPECT_TRUE(rle.LoadError().contains("compressed bitmap (compression 1)")) << rle.LoadError().toStdString();
    cDib dib;
    // A missing path fails with the system's reason, and an empty file fails as too short.
    EXPECT_FALSE(dib.CreateFromFile(tempPath("missing.bmp")));
    EXPECT_FALSE(dib.LoadError().isEmpty()) << "the system's reason";
    EXPECT_FALSE(dib.CreateFromFile(write(QByteArray(), "empty.bmp")));
    EXPECT_TRUE(dib.LoadError().contains("too short")) << dib.LoadError().toStdString();
}

// A 24-bit file is read in place, any other depth through a 24-bit copy: the same picture as cDib's.
TEST_F(Bitmaps, AFileViewReadsA24BitFileInPlaceAndConvertsOtherDepths) {
    FileLayout topDown;
    topDown.height = -3;
    FileLayout palette;
    palette.bitCount = 8;
    palette.colours = 256;
    FileLayout compressed;
    compressed.sizeImage = 8;
    // Bottom-up 24-bit, top-down 24-bit and 8-bit palette files are each opened by BitmapFileView.
    // Each is compared, row by row and 3 bytes a pixel without padding, with cDib's true-colour
    // copy.
    for (const FileLayout& layout : {FileLayout{}, topDown, palette}) {
        const QString path = write(bitmapFile(layout));
        cDib file, expected;
        ASSERT_TRUE(file.CreateFromFile(path));
        ASSERT_TRUE(ToTrueColour(file, expected));
        BitmapFileView mapped;
        ASSERT_TRUE(mapped.open(path)) << mapped.LoadError().toStdString();
        const PictureView view = mapped.view();
        ASSERT_TRUE(view.isValid()) << layout.bitCount;
        ASSERT_EQ(view.width, expected.Width());
        ASSERT_EQ(view.height, std::abs(expected.Height()));
        for (int y = 0; y < view.height; ++y) {
            EXPECT_EQ(std::memcmp(view.row(y), expected.view().row(y), size_t(view.width) * 3), 0) << layout.bitCount << " row " << y;
        }
    }
    QByteArray rle = bitmapFile(compressed);
    rle[30] = 1;
    BitmapFileView mapped;
    // With biSizeImage 8 and compression 1, the view refuses with its own wording, which differs
    // from cDib's message for the same field.
    EXPECT_FALSE(mapped.open(write(rle)));
    EXPECT_EQ(mapped.LoadError(), "compressed bitmaps are not supported");
}

TEST_F(Bitmaps, PackedDibOf24BitsBecomesAFile) {
    // A packed DIB is the 40-byte info header followed directly by pixels: 320 x 240 x 3 = 230400
    // bytes. Loading it adds the 14-byte file header, so the file size becomes 54 + 230400 =
    // 230454.
    QByteArray packed(40 + 230400, '\0');
    put(packed, 0, 40, 4);
    put(packed, 4, 320, 4);
    put(packed, 8, 240, 4);
    put(packed, 12, 1, 2);
    put(packed, 14, 24, 2);
    put(packed, 20, 230400, 4);
    const auto* data = reinterpret_cast<const unsigned char*>(packed.constData());
    cDib dib;
    ASSERT_TRUE(dib.CreateFromPackedDIBPointer(data, size_t(packed.size())));
    EXPECT_EQ(dib.SizeFileHeader(), 230454);
    EXPECT_EQ(dib.BitOffset(), 54);
    EXPECT_EQ(dib.SizeBitmapInfo(), 40);
    EXPECT_FALSE(dib.CreateFromPackedDIBPointer(data, size_t(packed.size()) - 1));  // shorter than it claims

    // WriteToFile replaces a longer file whole.
    const QString path = write(QByteArray(300000, 'x'), "out.bmp");
    ASSERT_TRUE(dib.WriteToFile(path));
    EXPECT_EQ(QFile(path).size(), 230454);
    cDib back;
    // Reading the written file back gives the 320 width from the packed header.
    ASSERT_TRUE(back.CreateFromFile(path));
    EXPECT_EQ(back.Width(), 320);

    // Changing only the bit count to 8, at offset 14 of the info header, makes the same bytes fail
    // to load.
    put(packed, 14, 8, 2);
    EXPECT_FALSE(dib.CreateFromPackedDIBPointer(data, size_t(packed.size())));
    EXPECT_EQ(dib.BitCount(), 8);  // the header was taken, the buffers kept
    EXPECT_EQ(dib.SizeBitmapInfo(), 40);
    // Writing into a folder that does not exist fails.
    EXPECT_FALSE(dib.WriteToFile(tempPath("no/such/folder/out.bmp")));
}

TEST_F(Bitmaps, APictureIsWrittenStraightFromItsRows) {
    // Five pixels a row need a byte of padding; the picture is top-down, the file bottom-up.
    QImage picture(5, 3, QImage::Format_BGR888);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) picture.setPixelColor(x, y, QColor(40 * x, 80 * y, 7));
    }
    // Both durability settings must write 54 + 3 * 16 = 102 bytes. Each row read back must match
    // the picture's 15 meaningful bytes, even though the file stores the rows in the opposite
    // order.
    for (const Durability durability : {Durability::Synced, Durability::Unsynced}) {
        const QString path = tempPath("frame.bmp");
        QString why;
        ASSERT_TRUE(WriteBitmapFile(ViewOf(picture), path, &why, durability)) << why.toStdString();
        EXPECT_EQ(QFile(path).size(), 54 + 16 * 3);
        cDib back;
        ASSERT_TRUE(back.CreateFromFile(path)) << back.LoadError().toStdString();
        const PictureView read = back.view();
        for (int y = 0; y < 3; ++y) {
            EXPECT_EQ(std::memcmp(read.row(y), ViewOf(picture).row(y), 15), 0) << "row " << y;
        }
    }
    QString why;
    EXPECT_FALSE(WriteBitmapFile(ViewOf(picture), tempPath("no/such/folder/frame.bmp"), &why));
    EXPECT_FALSE(why.isEmpty());
    // An empty PictureView is refused and leaves no file behind.
    EXPECT_FALSE(WriteBitmapFile(PictureView{}, tempPath("empty.bmp"), &why));
    EXPECT_FALSE(QFile::exists(tempPath("empty.bmp")));
}
