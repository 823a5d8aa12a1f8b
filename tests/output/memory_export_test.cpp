// Files into memory: KvxBarCodeToMemory gives the bytes BarCodef writes, with the same results
// in the block, and says why when it gives none.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "output/writer_support.h"
#include "support/image_readers.h"
#include "support/symbol_image.h"

namespace {

using kvx::test::ScratchDir;

struct Symbol {
    const char* name;
    int32_t code;
    const char* data;
    RECT rect;
    int32_t orien = 0;
    COLORREF fcolour = 0x000000, bcolour = 0xFFFFFF;
    int32_t flags = 0;
};

const Symbol kSymbols[] = {
    {"EAN-13", 0, "590123412345", {0, 0, 3900, 2700}},
    {"Code 128 in colour, turned", 9, "Korvexa 128", {0, 0, 1500, 4000}, 1, 0x0000C0, 0x80FFFF},
    {"Code 39 without background", 8, "CODE39", {0, 0, 3500, 1500}, 0, 0x000000, 0xFFFFFF, KVX_FLAG_TRANSP},
};

const char* const kFormats[] = {"png", "bmp", "gif", "pcx", "eps", "wmf", "svg", "pdf"};

class MemoryFiles : public kvxtest::LiveHandleTest {
protected:
    BarParams Params(const Symbol& s) const {
        BarParams p = kvxtest::Block(s.code, s.data);
        p.achk = s.code == 0 ? 1 : 0;
        p.orien = s.orien;
        p.fcolour = s.fcolour;
        p.bcolour = s.bcolour;
        p.flags = s.flags;
        return p;
    }

    ScratchDir dir_;
    LOGFONTA font_ = kvxtest::TestFont();
};

TEST_F(MemoryFiles, AreTheBytesOfTheFileWithTheSameResults) {
    SetDpi(300, 300);
    for (const Symbol& s : kSymbols) {
        for (const char* format : kFormats) {
            SCOPED_TRACE(std::string(s.name) + " " + format);
            BarParams toFile = Params(s), toMemory = Params(s);
            RECT fileRect = s.rect, memoryRect = s.rect;
            const std::string path = dir_.file(std::string("symbol.") + format);
            const int32_t written = BarCodef(nullptr, &fileRect, &font_, &toFile, path.c_str());
            ASSERT_NE(written, 0) << "errcode " << toFile.errcode;
            void* data = nullptr;
            size_t size = 0;
            ASSERT_EQ(KvxBarCodeToMemory(nullptr, &memoryRect, &font_, &toMemory, format, &data, &size), 1);
            ASSERT_NE(data, nullptr);
            std::vector<uint8_t> memory(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            KvxFreeMemory(data);
            std::vector<uint8_t> file = kvx::test::ReadBytes(path);
            EXPECT_EQ(kvxtest::CheckDrawnBytes(format, file, kvxtest::BarCodefDrawing(s.rect, font_, Params(s))), "");
            kvxtest::MaskCreationDates(memory);
            kvxtest::MaskCreationDates(file);
            EXPECT_EQ(memory, file);
            EXPECT_EQ(std::memcmp(&toMemory, &toFile, sizeof toFile), 0) << "the block's results differ";
            EXPECT_EQ(std::memcmp(&memoryRect, &fileRect, sizeof fileRect), 0);
        }
    }
    SetDpi(600, 600);
}

TEST_F(MemoryFiles, FailuresSayWhyAndGiveNothing) {
    const Symbol& ean = kSymbols[0];
    struct Row {
        const char* name;
        const char* format;
        int32_t code;
        int32_t errcode;
    } rows[] = {
        {"a format the library does not write", "jpg", 0, KVX_ERR_FILE},
        {"a file name, not a format", "label.png", 0, KVX_ERR_FILE},
        {"the DIB of BarCodef2", "dib", 0, KVX_ERR_FILE},
        {"no format", nullptr, 0, KVX_ERR_FILE},
        {"the engine's error", "png", 72, KVX_ERR_CODE},
        {"the engine's error, as a vector file", "svg", 72, KVX_ERR_CODE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BarParams p = Params(ean);
        p.code = row.code;
        RECT r = ean.rect;
        void* data = &p;
        size_t size = 99;
        EXPECT_EQ(KvxBarCodeToMemory(nullptr, &r, &font_, &p, row.format, &data, &size), 0);
        EXPECT_EQ(p.errcode, row.errcode);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
    }
    // Nowhere to put the bytes: invalid parameters, nothing drawn.
    BarParams p = Params(ean);
    RECT r = ean.rect;
    size_t size = 0;
    void* data = nullptr;
    EXPECT_EQ(KvxBarCodeToMemory(nullptr, &r, &font_, &p, "png", nullptr, &size), 0);
    EXPECT_EQ(p.errcode, KVX_ERR_PARAMS);
    EXPECT_EQ(KvxBarCodeToMemory(nullptr, &r, &font_, &p, "png", &data, nullptr), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(KvxBarCodeToMemory(nullptr, &r, &font_, nullptr, "png", &data, &size), 0);
    KvxFreeMemory(nullptr);  // as free: nothing to release
}

// Eight threads at once get the bytes one thread gets alone, call after call: the buffers a
// thread keeps are its own, and nothing in a document depends on what other calls made before.
TEST_F(MemoryFiles, ThreadsGiveTheBytesOfOneThread) {
    const Symbol& s = kSymbols[1];
    auto bytesOf = [&](const char* format) {
        BarParams p = Params(s);
        RECT r = s.rect;
        LOGFONTA font = kvxtest::TestFont();
        void* data = nullptr;
        size_t size = 0;
        if (KvxBarCodeToMemory(nullptr, &r, &font, &p, format, &data, &size) != 1) return std::vector<uint8_t>();
        std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        KvxFreeMemory(data);
        kvxtest::MaskCreationDates(bytes);
        return bytes;
    };
    std::vector<std::vector<uint8_t>> alone;
    for (const char* format : kFormats) {
        alone.push_back(bytesOf(format));
        const kvxtest::FileDrawing drawing = kvxtest::BarCodefDrawing(s.rect, font_, Params(s));
        EXPECT_EQ(kvxtest::CheckDrawnBytes(format, alone.back(), drawing), "") << format;
    }
    std::vector<int> differing(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 4; ++round)
                for (size_t f = 0; f < std::size(kFormats); ++f)
                    if (bytesOf(kFormats[(f + t) % std::size(kFormats)]) != alone[(f + t) % std::size(kFormats)])
                        ++differing[t];
        });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(differing[t], 0) << "thread " << t;
}

}  // namespace
