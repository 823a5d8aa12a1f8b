// Whole-pixel files into memory: KvxBarCodeToMemoryWholePixels gives the bytes
// KvxBarCodefWholePixels writes, with the same results in the block, and nothing when it fails.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "support/image_readers.h"
#include "support/symbol_image.h"

namespace {

struct Symbol {
    const char* name;
    int32_t code;
    const char* data;
    RECT rect;
    int32_t dpi;
    int32_t orien = 0;
    int32_t flags = 0;
    COLORREF fcolour = 0x000000, bcolour = 0xFFFFFF;
};

const Symbol kSymbols[] = {
    {"EAN-13 at 300 dpi", 0, "5901234123457", {0, 0, 3900, 2700}, 300},
    {"I-2/5, two widths, at 203 dpi", 12, "12345670", {0, 0, 5000, 1500}, 203},
    {"Code 128 turned, in colour, at 150 dpi", 9, "Korvexa 128", {0, 0, 1500, 5000}, 150, 1, 0, 0x0000C0, 0x80FFFF},
    {"Code 39 without background", 8, "CODE39", {0, 0, 3500, 1500}, 600, 0, KVX_FLAG_TRANSP},
};

const char* const kFormats[] = {"png", "bmp", "gif", "pcx", "eps", "wmf", "svg", "pdf"};

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WholePixelMemory : public kvxtest::LiveHandleTest {
protected:
    void SetUp() override {
        LiveHandleTest::SetUp();
        char folder[] = "/tmp/kvx-whole-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override {
        for (const char* format : kFormats) std::remove(File(format).c_str());
        rmdir(folder_.c_str());
        SetDpi(600, 600);
        LiveHandleTest::TearDown();
    }
    std::string File(const char* format) const { return folder_ + "/symbol." + format; }

    static BarParams Params(const Symbol& s) {
        BarParams p = kvxtest::Block(s.code, s.data);
        p.orien = s.orien;
        p.flags = s.flags;
        p.fcolour = s.fcolour;
        p.bcolour = s.bcolour;
        return p;
    }

    std::string folder_;
    LOGFONTA font_ = kvxtest::TestFont();
};

TEST_F(WholePixelMemory, AreTheBytesOfTheFileWithTheSameResults) {
    for (const Symbol& s : kSymbols) {
        SetDpi(s.dpi, s.dpi);
        for (const char* format : kFormats) {
            SCOPED_TRACE(std::string(s.name) + " " + format);
            BarParams toFile = Params(s), toMemory = Params(s);
            RECT fileRect = s.rect, memoryRect = s.rect;
            ASSERT_NE(KvxBarCodefWholePixels(nullptr, &fileRect, &font_, &toFile, File(format).c_str()), 0)
                << "errcode " << toFile.errcode;
            void* data = nullptr;
            size_t size = 0;
            ASSERT_EQ(KvxBarCodeToMemoryWholePixels(nullptr, &memoryRect, &font_, &toMemory, format, &data, &size), 1);
            ASSERT_NE(data, nullptr);
            std::vector<uint8_t> memory(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            KvxFreeMemory(data);
            std::vector<uint8_t> file = ReadFile(File(format));
            kvxtest::MaskCreationDates(memory);
            kvxtest::MaskCreationDates(file);
            EXPECT_EQ(memory, file);
            EXPECT_EQ(std::memcmp(&toMemory, &toFile, sizeof toFile), 0) << "the block's results differ";
            EXPECT_EQ(std::memcmp(&memoryRect, &fileRect, sizeof fileRect), 0);
        }
    }
}

// The bitmaps are not the stretched drawing of the same rectangle (KvxBarCodeToMemory's), where
// I-2/5's modules of 0.25 mm fall on fractions of a pixel at 203 dpi; the vector files are.
TEST_F(WholePixelMemory, BitmapsAreNotTheStretchedDrawing) {
    const Symbol& itf = kSymbols[1];
    SetDpi(itf.dpi, itf.dpi);
    auto bytes = [&](const char* format, bool whole) {
        BarParams p = Params(itf);
        RECT r = itf.rect;
        void* data = nullptr;
        size_t size = 0;
        const int32_t made = whole ? KvxBarCodeToMemoryWholePixels(nullptr, &r, &font_, &p, format, &data, &size)
                                   : KvxBarCodeToMemory(nullptr, &r, &font_, &p, format, &data, &size);
        EXPECT_EQ(made, 1);
        std::vector<uint8_t> out(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        KvxFreeMemory(data);
        kvxtest::MaskCreationDates(out);
        return out;
    };
    for (const char* format : kFormats) {
        const bool bitmap = std::string("png bmp gif pcx").find(format) != std::string::npos;
        EXPECT_EQ(bytes(format, true) == bytes(format, false), !bitmap) << format;
    }
}

TEST_F(WholePixelMemory, FailuresSayWhyAndGiveNothing) {
    const Symbol& ean = kSymbols[0];
    const struct {
        const char* name;
        const char* format;
        int32_t code;
        bool rect;
        int32_t errcode;
    } rows[] = {
        {"a format the library does not write", "jpg", 0, true, KVX_ERR_FILE},
        {"the DIB of BarCodef2", "dib", 0, true, KVX_ERR_FILE},
        {"no format", nullptr, 0, true, KVX_ERR_FILE},
        {"the engine's error", "png", 72, true, KVX_ERR_CODE},
        {"the engine's error, as a vector file", "svg", 72, true, KVX_ERR_CODE},
        {"no rectangle", "gif", 0, false, KVX_ERR_LINEWIDTH},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BarParams p = Params(ean);
        p.code = row.code;
        RECT r = ean.rect;
        void* data = &p;
        size_t size = 99;
        EXPECT_EQ(KvxBarCodeToMemoryWholePixels(nullptr, row.rect ? &r : nullptr, &font_, &p, row.format, &data, &size),
                  0);
        EXPECT_EQ(p.errcode, row.errcode);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
    }
    BarParams p = Params(ean);
    RECT r = ean.rect;
    size_t size = 0;
    void* data = nullptr;
    EXPECT_EQ(KvxBarCodeToMemoryWholePixels(nullptr, &r, &font_, &p, "png", nullptr, &size), 0);
    EXPECT_EQ(p.errcode, KVX_ERR_PARAMS);
    EXPECT_EQ(KvxBarCodeToMemoryWholePixels(nullptr, &r, &font_, &p, "png", &data, nullptr), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(KvxBarCodeToMemoryWholePixels(nullptr, &r, &font_, nullptr, "png", &data, &size), 0);
}

}  // namespace
