// Bitmap, DIB, clipboard and file exports, checked through the exported functions and by
// the standard tools that open the files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "output/file_dispatch.h"
#include "platform/win.h"
#include "support/image_readers.h"
#include "support/symbol_image.h"

namespace {

// The raw status of std::system is 0 only when the shell ran and found the name. The name goes
// into the command unquoted, so it must be a single plain word.
bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The exit status of the command is dropped: callers judge by the text returned or by the files
// left behind. The appended redirection mixes error output into that text. A pipe that cannot be
// opened gives an empty string.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        // Waits for the command to end, so files that a tool writes are complete when Shell
        // returns.
        pclose(p);
    }
    return out;
}

// A file that cannot be opened gives an empty vector, so check the size before indexing.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The top byte is made unsigned before the shift, since a byte of 0x80 or more shifted by 24 as an
// int would run into the sign bit. Example: 46 5C 00 00 reads as 0x5C46, which is 23622.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Gives each test a prepared parameter block, a font, a rectangle and a directory of its own. A
// test must release each handle it is given, because TearDown compares the count of live objects
// with the one taken in SetUp.
class ImageExports : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the test draws, so that the comparison in TearDown sees just what this test
        // left.
        live_ = KvxLiveObjects();
        BarInit(&p_);
        std::strcpy(p_.data, "CODE39");
        std::memset(&font_, 0, sizeof font_);
        font_.lfHeight = 10;
        std::strcpy(font_.lfFaceName, "Arial");
        // A writable array, because mkdtemp replaces the X characters in place.
        char dir[] = "/tmp/kvx-images-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    void TearDown() override {
        std::system(("rm -rf '" + dir_ + "'").c_str());
        // The resolution belongs to the library, not to the block, so a test that changed it would
        // otherwise pass it on to the next one.
        SetDpi(600, 600);
        EXPECT_EQ(KvxLiveObjects(), live_) << "a call left handles alive";
    }
    std::string Path(const char* name) const { return dir_ + "/" + name; }

    BarParams p_;
    LOGFONTA font_;
    // In hundredths of a millimetre, 2540 to the inch: 35 x 15 mm.
    RECT rect_{0, 0, 3500, 1500};
    std::string dir_;
    int live_ = 0;
};

TEST(FileTypes, ExtensionsAndList) {
    using kvx::ImageFormat;
    EXPECT_EQ(kvx::FormatOfFileName("LABEL.WMF"), ImageFormat::Wmf);
    EXPECT_EQ(kvx::FormatOfFileName("label.wmf"), ImageFormat::Wmf);
    EXPECT_EQ(kvx::FormatOfFileName("a.b/label.Png"), ImageFormat::Png);
    // Only the last extension counts, so a listed one further left does not make the file a WMF.
    EXPECT_EQ(kvx::FormatOfFileName("label.wmf.txt"), ImageFormat::None);
    EXPECT_EQ(kvx::FormatOfFileName("label"), ImageFormat::None);
    char description[64], pattern[16];
    EXPECT_EQ(Barfinf(3, description, pattern), 3);
    EXPECT_STREQ(description, "Encapsulated Postscript (*.eps)");
    EXPECT_STREQ(pattern, "*.eps");
    // A marker: the two refused indexes below must leave the caller's buffer as it was.
    std::strcpy(description, "untouched");
    EXPECT_EQ(Barfinf(6, description, pattern), -1);
    EXPECT_EQ(Barfinf(-1, description, pattern), -1);
    EXPECT_STREQ(description, "untouched");
}

TEST_F(ImageExports, MonochromeBitmapAtTheLibraryResolution) {
    HBITMAP bitmap = nullptr;
    // Success is reported by handing back the caller's own output pointer, not the bitmap.
    ASSERT_EQ(BarCodeb(nullptr, &rect_, &font_, &p_, &bitmap, nullptr), &bitmap);
    BITMAP bm;
    ASSERT_NE(KvxGetObjectA(bitmap, sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 832);  // 600 x 3500 / 2540 = 826, rounded up to 16
    // 600 x 1500 / 2540 = 354.3, cut to 354. Unlike the width, the height is not rounded up to 16.
    EXPECT_EQ(bm.bmHeight, 354);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    KvxDeleteObject(bitmap);
}

TEST_F(ImageExports, FailedDrawingGivesNoBitmap) {
    p_.code = 72;
    // Starts as a non-null value that is no bitmap, so the test can tell an output set to null
    // from one left untouched.
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(&p_);
    EXPECT_EQ(BarCodeb(nullptr, &rect_, &font_, &p_, &bitmap, nullptr), nullptr);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(p_.errcode, KVX_ERR_CODE);
    HGLOBAL dib = &p_;
    EXPECT_EQ(BarCoded(nullptr, &rect_, &font_, &p_, &dib, nullptr), nullptr);
    EXPECT_EQ(dib, nullptr);
}

TEST_F(ImageExports, DibCarriesTheCallersColours) {
    // The colours are in COLORREF order, 0x00BBGGRR: the bars are red, and the background is blue
    // plus green, cyan.
    p_.fcolour = 0x0000FF;
    p_.bcolour = 0x00FFFF00;
    HBITMAP bitmap = nullptr;
    ASSERT_NE(BarCodeb(nullptr, &rect_, &font_, &p_, &bitmap, nullptr), nullptr);
    // The monochrome drawing must leave the block's colours as they were, since BarCoded below
    // draws from the same block.
    EXPECT_EQ(p_.fcolour, 0x0000FFu);
    EXPECT_EQ(p_.bcolour, 0x00FFFF00u);
    KvxDeleteObject(bitmap);
    HGLOBAL dib = nullptr;
    // BarCoded draws with the block's colours, into a monochrome bitmap: the table keeps them.
    ASSERT_NE(BarCoded(nullptr, &rect_, &font_, &p_, &dib, nullptr), nullptr);
    // The pointer holds only until KvxGlobalUnlock, so all reads of the header and colour table
    // come before it.
    const auto* bytes = static_cast<const uint8_t*>(KvxGlobalLock(dib));
    EXPECT_EQ(Le32(bytes), 40u);
    EXPECT_EQ(Le16(bytes + 14), 1u);  // bits per pixel
    // Pixels per metre: 600 / 0.0254 = 23622.05, cut to a whole number.
    EXPECT_EQ(Le32(bytes + 24), 23622u);
    EXPECT_EQ(Le32(bytes + 32), 2u);
    // Table entries are stored blue, green, red, zero, the reverse of COLORREF. Red bars become 00
    // 00 FF 00 as entry 0, and the cyan background FF FF 00 00 as entry 1.
    const uint8_t colours[8] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(bytes + 40, colours, 8), 0);
    const uint32_t imageSize = Le32(bytes + 20);
    // Rows are padded to 32 bits: 832 pixels take 26 words, 104 bytes, and 354 rows make 36816.
    EXPECT_EQ(imageSize, ((832 + 31) / 32) * 4 * 354u);
    // The 48 bytes ahead of the pixels are the 40-byte header and two colour entries of 4 bytes.
    EXPECT_EQ(KvxGlobalSize(dib), 48u + imageSize);
    KvxGlobalUnlock(dib);
    KvxGlobalFree(dib);
}

TEST_F(ImageExports, DibAtAGivenResolutionRestoresTheLibraryResolution) {
    HGLOBAL dib = nullptr;
    // The 300 applies to this one call: the header must show 300 / 0.0254 = 11811 while GetDpi
    // afterwards still gives 600.
    ASSERT_EQ(BarCoded3(nullptr, &rect_, 300, &p_, &font_, &dib), &dib);
    const auto* bytes = static_cast<const uint8_t*>(KvxGlobalLock(dib));
    EXPECT_EQ(Le32(bytes + 24), 11811u);
    EXPECT_EQ(Le32(bytes + 28), 11811u);
    KvxGlobalUnlock(dib);
    KvxGlobalFree(dib);
    int32_t x = 0, y = 0;
    GetDpi(&x, &y);
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 600);
}

TEST_F(ImageExports, SizedBitmaps) {
    const struct {
        SIZE size;
        int32_t w, h;
    } rows[] = {{{200, 50}, 200, 50}, {{0, 0}, 144, 64}};  // the screen's 96 dpi: 133 x 57, rounded up to 16
    // A size of 0 x 0 asks for one worked out from the rectangle. A size that is given is kept
    // exactly: 200 is not raised to a multiple of 16.
    for (const auto& row : rows) {
        HBITMAP bitmap = nullptr;
        SIZE size = row.size;
        RECT r = rect_;
        ASSERT_NE(BarCodeb2(nullptr, nullptr, &r, &font_, &size, &p_, &bitmap, nullptr), nullptr);
        BITMAP bm;
        KvxGetObjectA(bitmap, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, row.w);
        EXPECT_EQ(bm.bmHeight, row.h);
        KvxDeleteObject(bitmap);
    }
}

TEST_F(ImageExports, ClipboardHoldsThePicturesItOwns) {
    ASSERT_EQ(BarCodec(&rect_, &font_, &p_), 0);
    ASSERT_TRUE(KvxOpenClipboard(nullptr));
    // The handle stays the clipboard's, so the test locks and unlocks it but does not free it.
    HANDLE picture = KvxGetClipboardData(CF_METAFILEPICT);
    ASSERT_NE(picture, nullptr);
    const auto* pict = static_cast<const METAFILEPICT*>(KvxGlobalLock(picture));
    EXPECT_EQ(pict->mm, MM_ANISOTROPIC);
    // For this mapping mode the extents are in hundredths of a millimetre, so they equal the
    // rectangle's sides.
    EXPECT_EQ(pict->xExt, 3500);
    EXPECT_EQ(pict->yExt, 1500);
    EXPECT_NE(pict->hMF, nullptr);
    KvxGlobalUnlock(picture);
    EXPECT_NE(KvxGetClipboardData(CF_ENHMETAFILE), nullptr);
    EXPECT_EQ(KvxGetClipboardData(CF_BITMAP), nullptr);
    KvxCloseClipboard();
    // The clipboard keeps what it was given; emptying it releases everything.
    ASSERT_TRUE(KvxOpenClipboard(nullptr));
    // Needed before TearDown, whose count would otherwise still include the pictures.
    kvx::win::EmptyClipboard();
    KvxCloseClipboard();
}

struct FileRow {
    const char* name;
    // What BarCodef returns on success, 1 or -1 depending on the format. Zero means that no file
    // was written.
    int32_t result;
    // Also used to choose the rows that skip the identify check.
    const char* identify;  // what ImageMagick calls the format
};

const FileRow kFiles[] = {
    {"label.png", 1, "PNG"}, {"label.bmp", 1, "BMP"}, {"label.gif", 1, "GIF"},
    {"label.pcx", -1, "PCX"}, {"label.eps", -1, "EPS"}, {"LABEL.WMF", -1, "WMF"},
    {"label.svg", 1, "SVG"},  {"label.pdf", 1, "PDF"},
};

// A PCX through the test's own reader into a PGM. ImageMagick's own PCX reader shows one-bit
// images with bit 1 black whatever the palette says, so the reader sees the file through it.
bool PcxToPgm(const std::string& pcx, const std::string& pgm) {
    const kvxtest::DecodedImage image = kvxtest::DecodePcx(kvxtest::ReadFileBytes(pcx));
    return image.ok() && kvxtest::WritePgm(kvxtest::GreyImage{image.width, image.height, kvxtest::GreyPixels(image)}, pgm);
}

// Symbols of each landed symbology, with what a reader gives back.
struct SymbolRow {
    int32_t code;
    const char* data;
    const char* decoded;
    RECT rect;
    int32_t shtext = 1;
};

// The decoded text differs where the symbology adds or expands digits. UPC-E 4252614 becomes 0
// 42100 00526 4 with a zero in front, and the ISBN gets the prefix 978 and a new check digit, 7.
// The GS1-128 literal is split after \x1d because the digits 21 would otherwise be read as part of
// the escape.
const SymbolRow kSymbols[] = {
    {8, "CODE39", "CODE39", {0, 0, 3500, 1500}},
    {9, "Korvexa 128", "Korvexa 128", {0, 0, 4000, 1500}},
    {0, "5901234123457", "5901234123457", {0, 0, 3900, 2700}},
    {1, "96385074", "96385074", {0, 0, 2700, 2200}},
    {4, "036000291452", "0036000291452", {0, 0, 3900, 2700}},      // UPC-A, read as EAN-13
    {5, "4252614", "0042100005264", {0, 0, 2400, 2700}},           // UPC-E, read expanded
    {38, "0-306-40615-2", "9780306406157", {0, 0, 3900, 2700}},    // ISBN
    // GS1-128: GS after a variable field. Without text: libwmf widens metafile text with the
    // picture's aspect ratio, and this long line would squeeze its picture of the bars.
    {10, "(01)09501101530003(17)250101(10)AB12(21)XYZ", "01095011015300031725010110AB12\x1d" "21XYZ",
     {0, 0, 9000, 2000}, 0},
    {67, "1234562", "-1234562", {0, 0, 3500, 1500}},               // PZN
};

TEST_F(ImageExports, EveryFormatOpensInTheStandardTools) {
    for (const char* tool : {"identify", "zbarimg", "gs", "wmf2gd", "pngcheck", "rsvg-convert", "pdftoppm"})
        ASSERT_TRUE(HaveTool(tool)) << tool;
    for (const SymbolRow& symbol : kSymbols) {
        SCOPED_TRACE(symbol.data);
        p_.code = symbol.code;
        p_.shtext = symbol.shtext;
        std::strcpy(p_.data, symbol.data);
        for (const FileRow& row : kFiles) {
            SCOPED_TRACE(row.name);
            const std::string path = Path(row.name);
            RECT r = symbol.rect;
            const kvxtest::FileDrawing drawing = kvxtest::BarCodefDrawing(r, font_, p_);
            ASSERT_EQ(BarCodef(nullptr, &r, &font_, &p_, path.c_str()), row.result);
            EXPECT_EQ(p_.errcode, 0);
            EXPECT_EQ(kvxtest::CheckDrawnFile(path, drawing), "");
            struct stat st;
            ASSERT_EQ(stat(path.c_str(), &st), 0);
            EXPECT_GT(st.st_size, 100);
            // ImageMagick here has no WMF reader and may not run Ghostscript: the vector files go to their own tools.
            if (std::string("WMF EPS SVG PDF").find(row.identify) == std::string::npos) {
                const std::string out = Shell("identify '" + path + "'");
                EXPECT_NE(out.find(row.identify), std::string::npos) << out;
            }
        }
        // Every file, rendered by its standard tool where the reader cannot open it, decodes to the data.
        const std::string eps = Path("label.eps"), wmf = Path("LABEL.WMF");
        Shell("gs -q -dBATCH -dNOPAUSE -dSAFER -dEPSCrop -r600 -sDEVICE=pnggray -sOutputFile='" + eps + ".png' '" + eps + "'");
        Shell("wmf2gd -t png --maxwidth=2400 --maxheight=2400 --maxpect -o '" + wmf + ".png' '" + wmf + "'");
        Shell("rsvg-convert -d 600 -p 600 -b white -o '" + Path("label.svg.png") + "' '" + Path("label.svg") + "'");
        Shell("pdftoppm -r 600 -png -singlefile '" + Path("label.pdf") + "' '" + Path("label.pdf") + "'");
        ASSERT_TRUE(PcxToPgm(Path("label.pcx"), Path("label.pcx.pgm")));
        for (const char* name : {"label.png", "label.bmp", "label.gif", "label.pcx.pgm", "label.eps.png", "LABEL.WMF.png",
                                 "label.svg.png", "label.pdf.png"}) {
            EXPECT_EQ(access(Path(name).c_str(), F_OK), 0) << name;
            const std::string out = Shell("(zbarimg -q --raw '" + Path(name) + "' 2>/dev/null)");
            EXPECT_EQ(out, std::string(symbol.decoded) + "\n") << name;
        }
        const std::string out = Shell("pngcheck '" + Path("label.png") + "'");
        EXPECT_NE(out.find("OK"), std::string::npos) << out;
    }
}

TEST_F(ImageExports, PngCarriesTheResolutionItWasDrawnAt) {
    const struct {
        int32_t dpi;
        int perMetre;
    } rows[] = {{600, 23622}, {300, 11811}, {203, 7992}, {150, 5905}};  // 150 dpi is no longer said to be 200
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dpi);
        SetDpi(row.dpi, row.dpi);
        const std::string path = Path("label.png");
        RECT r = rect_;
        const kvxtest::FileDrawing drawing = kvxtest::BarCodefDrawing(r, font_, p_);
        ASSERT_EQ(BarCodef(nullptr, &r, &font_, &p_, path.c_str()), 1);
        EXPECT_EQ(kvxtest::CheckDrawnFile(path, drawing), "");
        const auto bytes = ReadFile(path);
        const std::string text(bytes.begin(), bytes.end());
        const size_t phys = text.find("pHYs");
        ASSERT_NE(phys, std::string::npos);
        const uint8_t* d = bytes.data() + phys + 4;
        EXPECT_EQ((d[0] << 24 | d[1] << 16 | d[2] << 8 | d[3]), row.perMetre);
        EXPECT_EQ((d[4] << 24 | d[5] << 16 | d[6] << 8 | d[7]), row.perMetre);
    }
}

TEST_F(ImageExports, FormatsTheCallDoesNotWriteAreErrorTenAndWriteNothing) {
    SIZE size{200, 50};
    const struct {
        const char* name;
        const char* file;  // null: no file name at all
        int call;          // 0 BarCodef, 1 BarCodef2, 2 whole pixels
    } rows[] = {
        {"an unlisted extension", "label.txt", 0},
        {"a name without an extension", "label", 0},
        {"no file name", nullptr, 0},
        {"a DIB is written at a pixel size only", "label.dib", 0},
        {"a metafile is not written at a pixel size", "label.wmf", 1},
        {"nor is an SVG", "label.svg", 1},
        {"an unlisted extension at a pixel size", "label.jpg", 1},
        {"an unlisted extension in whole pixels", "label.tif", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = row.file != nullptr ? Path(row.file) : std::string();
        const char* name = row.file != nullptr ? path.c_str() : nullptr;
        RECT r = rect_;
        p_.errcode = 0;
        p_.width = -7;
        const int32_t result = row.call == 0   ? BarCodef(nullptr, &r, &font_, &p_, name)
                               : row.call == 1 ? BarCodef2(nullptr, nullptr, &r, &font_, &size, &p_, name)
                                               : KvxBarCodefWholePixels(nullptr, &r, &font_, &p_, name);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(p_.errcode, KVX_ERR_FILE);
        EXPECT_EQ(p_.width, -7) << "nothing was drawn";
    }
    EXPECT_EQ(Shell("ls -A '" + dir_ + "'"), "");
}

TEST_F(ImageExports, UnwritableFileIsErrorTenAndLeavesNothing) {
    for (const FileRow& row : kFiles) {
        SCOPED_TRACE(row.name);
        // The subdirectory is never created, so no format can open its file.
        const std::string path = Path("missing/") + row.name;
        RECT r = rect_;
        // Cleared so that each row shows the error of its own call, not the one before.
        p_.errcode = 0;
        EXPECT_EQ(BarCodef(nullptr, &r, &font_, &p_, path.c_str()), 0);
        EXPECT_EQ(p_.errcode, KVX_ERR_FILE);
    }
    // Nothing was left in the directory either.
    EXPECT_EQ(Shell("ls -A '" + dir_ + "'"), "");
}

TEST_F(ImageExports, SizedFilesHaveTheirPixelSize) {
    SIZE size{320, 96};
    const std::string path = Path("sized.png");
    RECT r = rect_;
    const kvxtest::FileDrawing drawing = kvxtest::BarCodef2Drawing(nullptr, r, font_, size, p_);
    ASSERT_EQ(BarCodef2(nullptr, nullptr, &r, &font_, &size, &p_, path.c_str()), 1);
    EXPECT_EQ(kvxtest::CheckDrawnFile(path, drawing), "");
    const auto bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes[18] << 8 | bytes[19], 320);  // IHDR width
    EXPECT_EQ(bytes[22] << 8 | bytes[23], 96);
    const std::string wmf = Path("sized.wmf");
    EXPECT_EQ(BarCodef2(nullptr, nullptr, &r, &font_, &size, &p_, wmf.c_str()), 0);
}

TEST_F(ImageExports, VectorEpsWrapsTheRecording) {
    const struct {
        int32_t shtext;
        int32_t brdr;
    } rows[] = {{1, 0}, {0, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shtext);
        p_.shtext = row.shtext;
        p_.brdr = row.brdr;
        RECT r{0, 0, 4000, 1500};
        const std::string path = Path("v.eps");
        const kvxtest::FileDrawing drawing = kvxtest::BarCodefDrawing(r, font_, p_);
        ASSERT_EQ(BarCodef(nullptr, &r, &font_, &p_, path.c_str()), -1);
        EXPECT_EQ(kvxtest::CheckDrawnFile(path, drawing), "");
        EXPECT_EQ(p_.brdr, row.brdr) << "the border is the caller's again";
        const auto bytes = ReadFile(path);
        const std::string eps(bytes.begin(), bytes.end());
        EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0. 0. 113.38583 42.519684\r\n", 0), 0u);
        EXPECT_NE(eps.find("\r\n0. 0. 113.38583 42.519684 RW\r\n"), std::string::npos);
        EXPECT_EQ(eps.find("/SH {") != std::string::npos, row.shtext > 0);
        ASSERT_GE(eps.size(), 7u);
        EXPECT_EQ(eps.substr(eps.size() - 7), "%%EOF\r\n");
        // One rectangle per bar of the element string: Code 39 "CODE39" has 6 + 2 characters of 5 bars.
        size_t bars = 0;
        for (size_t at = eps.find("rectfill"); at != std::string::npos; at = eps.find("rectfill", at + 1)) ++bars;
        EXPECT_EQ(bars, 40u);
    }
}

TEST_F(ImageExports, VectorEpsOfAFailedDrawingWritesNothing) {
    // Code 39 has no lower-case letters, so the data is refused before there is a picture to
    // write.
    std::strcpy(p_.data, "lower");
    RECT r = rect_;
    const std::string path = Path("bad.eps");
    EXPECT_EQ(BarCodef(nullptr, &r, &font_, &p_, path.c_str()), 0);
    EXPECT_EQ(p_.errcode, 4) << "the engine's error stands";
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST_F(ImageExports, MissingArgumentsDrawNothingAndCrashNothing) {
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(&p_);
    HGLOBAL dib = &p_;
    SIZE size{100, 40};
    EXPECT_EQ(BarCodeb(nullptr, &rect_, &font_, nullptr, &bitmap, nullptr), nullptr);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(BarCodebc(nullptr, &rect_, &font_, &p_, nullptr, nullptr), nullptr);
    // Set again because the call before it, two lines up, had already been checked to null it.
    bitmap = reinterpret_cast<HBITMAP>(&p_);
    EXPECT_EQ(BarCodeb2(nullptr, nullptr, &rect_, &font_, nullptr, &p_, &bitmap, nullptr), nullptr);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(BarCodeb2(nullptr, nullptr, &rect_, &font_, &size, nullptr, nullptr, nullptr), nullptr);
    // Unlike the calls above, this one hands back the output pointer even without a block, so only
    // the null bitmap shows the failure.
    EXPECT_EQ(BarCodeb3(nullptr, &rect_, 300, nullptr, &font_, &bitmap), &bitmap);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(BarCoded(nullptr, &rect_, &font_, nullptr, &dib, nullptr), nullptr);
    EXPECT_EQ(dib, nullptr);
    EXPECT_EQ(BarCodedc(nullptr, &rect_, &font_, &p_, nullptr, nullptr), nullptr);
    EXPECT_EQ(BarCoded3(nullptr, &rect_, 300, &p_, &font_, nullptr), nullptr);
    // With no block to hold an errcode, the error comes back as the result.
    EXPECT_EQ(BarCodec(&rect_, &font_, nullptr), KVX_ERR_PARAMS);
    EXPECT_EQ(BarCodec(nullptr, &font_, &p_), KVX_ERR_LINEWIDTH);
    EXPECT_EQ(p_.errcode, KVX_ERR_LINEWIDTH);
    const std::string path = Path("x.png");
    EXPECT_EQ(BarCodef(nullptr, &rect_, &font_, nullptr, path.c_str()), 0);
    EXPECT_EQ(BarCodef2(nullptr, nullptr, &rect_, &font_, nullptr, &p_, path.c_str()), 0);
    EXPECT_EQ(BarCodef(nullptr, &rect_, &font_, &p_, nullptr), 0);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    int32_t x = 0, y = 0;
    GetDpi(&x, &y);
    EXPECT_EQ(x, 600) << "a refused call leaves the resolution alone";
}

}  // namespace

namespace {

// A font far wider than high, under modules of 8.8 inches, on the vector documents' surfaces:
// the text is measured within what FreeType draws, so the files open and nothing is lost (the
// sanitizer build checks that).
TEST_F(ImageExports, VectorFilesOfAHugeFont) {
    font_.lfWidth = 11008;
    p_.code = 7;  // ITF-6, whose digits are drawn in the font
    std::strcpy(p_.data, "905906");
    p_.xmils = 8800;
    for (const char* name : {"wide.svg", "wide.pdf"}) {
        SCOPED_TRACE(name);
        RECT r{0, 0, 8800, 4200};
        const kvxtest::FileDrawing drawing = kvxtest::BarCodefDrawing(r, font_, p_);
        ASSERT_EQ(BarCodef(nullptr, &r, &font_, &p_, Path(name).c_str()), 1) << p_.errcode;
        EXPECT_EQ(kvxtest::CheckDrawnFile(Path(name), drawing), "");
        // Once more, into memory: the thread's fonts drawn again.
        void* data = nullptr;
        size_t bytesMade = 0;
        RECT again{0, 0, 8800, 4200};
        ASSERT_EQ(KvxBarCodeToMemory(nullptr, &again, &font_, &p_, name + 5, &data, &bytesMade), 1);
        const std::vector<uint8_t> memory(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + bytesMade);
        KvxFreeMemory(data);
        EXPECT_EQ(kvxtest::CheckDrawnBytes(name + 5, memory, drawing), "");
    }
}

}  // namespace
