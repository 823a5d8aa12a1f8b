// The documentation pictures of the EAN/UPC family: each must read back; with KVX_PICTURE_DIR
// set they are also written there as PNG (scripts/make_pictures_ean.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "korvexa.h"
#include "support/symbol_image.h"

namespace {

TEST(EanPictures, ReadBackAndWrittenOnRequest) {
    if (!kvxtest::HaveDecoder()) GTEST_SKIP() << "ZXing-C++ not built in";
    struct Picture {
        const char* file;
        int32_t code;
        const char* data;
        RECT rect;  // the nominal size, 0.01 mm
        const char* format;
        const char* expected;
        int32_t flags = 0;
    } pictures[] = {
        {"ean13.png", 0, "590123412345", {0, 0, 3900, 2700}, "EAN-13", "5901234123457"},
        {"upca.png", 4, "03600029145", {0, 0, 3900, 2700}, "UPC-A", "036000291452"},
        // Horizontal UPC-E shows its number system and check digit with the margin indicators on.
        {"upce.png", 5, "425261", {0, 0, 2400, 2700}, "UPC-E", "04252614", KVX_FLAG_MARGI},
        {"ean8-addon5.png", 22, "963850786104", {0, 0, 4700, 2200}, "EAN-8", "96385074"},
        {"isbn.png", 38, "0-306-40615-2", {0, 0, 3900, 2700}, "EAN-13", "9780306406157"},
    };
    const char* dir = std::getenv("KVX_PICTURE_DIR");
    for (const Picture& pic : pictures) {
        SCOPED_TRACE(pic.file);
        BarParams p;
        std::memset(&p, 0, sizeof p);
        BarInit(&p);
        p.code = pic.code;
        p.achk = pic.code == 38 ? 0 : 1;
        p.flags = pic.flags;
        std::strncpy(p.data, pic.data, sizeof p.data - 1);
        LOGFONTA font = kvxtest::TestFont(9);
        // Five pixels per 0.1 mm and a white margin.
        const kvxtest::GreyImage image =
            kvxtest::RenderSymbol(p, font, pic.rect, pic.rect.right / 5 + 40, pic.rect.bottom / 5 + 40, 20);
        ASSERT_EQ(p.errcode, 0);
        ASSERT_FALSE(image.empty());
        const kvxtest::Decoded d = kvxtest::DecodeLinear(image, pic.format);
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.text, pic.expected);
        if (dir) EXPECT_TRUE(kvxtest::WritePng(image, std::string(dir) + "/" + pic.file));
    }
}

}  // namespace
