// draw --whole-pixels: bitmap files at label printer resolutions that zbarimg reads, the pixel
// size the tool reports being the file's; vector files as without it; not with --size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cli_fixture.h"
#include "support/image_readers.h"

namespace {

class WholePixelsCli : public kvxtest::CliFolder {};

// The width and height in a PNG file's header.
std::string PngSize(const std::string& png) {
    const auto number = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
        return std::to_string(v);
    };
    return png.size() < 24 ? "" : number(16) + "x" + number(20);
}

TEST_F(WholePixelsCli, LabelPrinterResolutionsDecode) {
    if (std::system("command -v zbarimg >/dev/null 2>&1") != 0) GTEST_SKIP() << "zbarimg not installed";
    const struct {
        const char* code;
        const char* data;
        const char* options;
        const char* read;  // what zbarimg reads
    } symbols[] = {
        {"EAN-13", "590123412345", "--achk --rect 0,0,3900,2700", "5901234123457"},
        {"'Code 128'", "'Korvexa 128'", "--rect 0,0,6000,1500", "Korvexa 128"},  // 2 pixels a module at 150 dpi
        {"ITF-14", "1540014128876", "--achk --rect 0,0,15400,4200", "15400141288763"},  // with its bearer box
    };
    for (const auto& s : symbols)
        for (const char* dpi : {"150", "203", "300"}) {
            SCOPED_TRACE(std::string(s.code) + " at " + dpi + " dpi");
            const auto r = Shell(std::string("$K draw ") + s.code + " " + s.data + " " + s.options +
                                 " --whole-pixels --dpi " + dpi + " -o w.png");
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out, "PNG " + PngSize(Read("w.png")) + " pixels at " + dpi + " dpi: w.png\n");
            EXPECT_EQ(ReadsBack("w.png", r.out), "");
            EXPECT_EQ(Shell("zbarimg -q --raw w.png").out, std::string(s.read) + "\n");
        }
}

TEST_F(WholePixelsCli, TwoWidthSymbolsKeepTheirSize) {
    if (std::system("command -v zbarimg >/dev/null 2>&1") != 0) GTEST_SKIP() << "zbarimg not installed";
    const auto width = [this](const std::string& options) {
        const auto r = Shell("$K draw " + options + " --whole-pixels -o w.png");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadsBack("w.png", r.out), "") << options;
        const std::string size = PngSize(Read("w.png"));
        return std::atoi(size.substr(0, size.find('x')).c_str());
    };
    // I-2/5 in 25 mm at 203 dpi, narrow elements of 2 pixels: the image grows with the ratio,
    // never beyond the width a ratio of 3.0 gives.
    const std::string i25 = "12 1234567890 --dpi 203 --rect 0,0,2500,1500 --msize -10 --ratio ";
    const int widest = width(i25 + "30");
    int previous = width(i25 + "20");
    for (int ratio = 21; ratio <= 30; ++ratio) {
        SCOPED_TRACE("ratio " + std::to_string(ratio));
        const int w = width(i25 + std::to_string(ratio));
        EXPECT_GE(w, previous);
        EXPECT_LE(w, widest);
        EXPECT_EQ(Shell("zbarimg -q --raw w.png").out, "1234567890\n");
        previous = w;
    }
    // ITF-6 in 20 mm at 150 dpi, 118 pixels stretched: whole pixels give the narrow element at
    // most half a pixel more or less than its share.
    const int itf6 = width("7 123456 --dpi 150 --msize -10 --rect 0,0,2000,1500");
    EXPECT_GE(itf6, 118 / 2);
    EXPECT_LE(itf6, 118 * 3 / 2);
    EXPECT_EQ(Shell("zbarimg -q --raw w.png").out, "123456\n");
}

TEST_F(WholePixelsCli, EveryBitmapFormatAndStandardOutput) {
    const char* const draw = "$K draw EAN-13 590123412345 --achk --whole-pixels --dpi 203 ";
    const auto png = Shell(std::string(draw) + "-o w.png");
    ASSERT_EQ(png.status, 0);
    EXPECT_EQ(ReadsBack("w.png", png.out), "");
    const std::string size = PngSize(Read("w.png"));
    for (const char* file : {"w.bmp", "w.gif", "w.pcx"}) {
        const auto r = Shell(std::string(draw) + "-o " + file);
        EXPECT_EQ(r.status, 0) << file << ": " << r.err;
        EXPECT_EQ(r.out.substr(4), size + " pixels at 203 dpi: " + file + "\n") << "the same image, " << file;
        // Each read back by a reader of its own shows the PNG's picture, pixel for pixel.
        const kvxtest::DecodedImage picture = kvxtest::ReadBackFile(Path(file)).image;
        EXPECT_EQ(kvxtest::CompareImages(picture, kvxtest::ReadBackFile(Path("w.png")).image), "") << file;
    }
    const auto out = Shell(std::string(draw) + "--format png -o -");
    EXPECT_EQ(out.out, Read("w.png"));
    const auto stretched = Shell("$K draw EAN-13 590123412345 --achk --dpi 203 --exact-size -o s.png");
    EXPECT_NE(stretched.out, "PNG " + size + " pixels at 203 dpi: s.png\n") << "without it the image is stretched over the rectangle";
    EXPECT_EQ(ReadsBack("s.png", stretched.out), "");
}

// Standard output gets the file's bytes made in memory: no scratch file, so a TMPDIR that
// cannot be written to changes nothing (the default drawing of a bitmap is in whole pixels).
TEST_F(WholePixelsCli, StandardOutputIsMadeInMemory) {
    for (const char* format : {"png", "bmp", "gif", "pcx"}) {
        const std::string draw = std::string("$K draw I-2/5 12345670 --dpi 203 ");
        ASSERT_EQ(Shell(draw + "-o w." + format).status, 0) << format;
        const auto out = Shell("TMPDIR=/nonexistent " + draw + "--format " + format + " -o -");
        EXPECT_EQ(out.status, 0) << format << ": " << out.err;
        EXPECT_EQ(out.out, Read(std::string("w.") + format)) << format;
    }
}

TEST_F(WholePixelsCli, VectorFilesAreUnchangedAndSizeIsRefused) {
    for (const char* file : {"v.wmf", "v.svg"}) {
        ASSERT_EQ(Shell(std::string("$K draw code39 HELLO --whole-pixels -o whole-") + file).status, 0) << file;
        ASSERT_EQ(Shell(std::string("$K draw code39 HELLO -o ") + file).status, 0) << file;
        EXPECT_TRUE(Read(file) == Read(std::string("whole-") + file)) << file;
        EXPECT_EQ(ReadsBack(file), "") << file;
    }
    const auto sized = Shell("$K draw code39 HELLO --whole-pixels --size 400x100 -o s.png");
    EXPECT_EQ(sized.status, 2);
    EXPECT_EQ(sized.err, "korvexa: --whole-pixels makes the image as large as the symbol needs: it cannot be combined "
                         "with --size\n");
    EXPECT_FALSE(Exists("s.png"));
}

TEST_F(WholePixelsCli, HelpSaysWhatItDoes) {
    std::string help = Shell("$K draw --help").out;
    // The help is wrapped: compared with single spaces.
    std::string flat;
    for (char c : help) {
        if (c == '\n') c = ' ';
        if (c != ' ' || flat.empty() || flat.back() != ' ') flat += c;
    }
    EXPECT_NE(flat.find("--whole-pixels bitmap files (.png .bmp .gif .pcx) with every module the same whole number of "
                        "pixels at --dpi (default 600); the image is as large as the symbol needs, and the rectangle "
                        "gives the module size. .wmf and .eps are unchanged."),
              std::string::npos)
        << help;
}

}  // namespace
