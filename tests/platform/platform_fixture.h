// Shared fixtures of the platform suite: a live-handle check and a small drawing canvas.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win.h"

namespace kvxtest {

// Every test ends with the live-handle count it started with.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override { live_ = kvx::win::LiveObjects(); }
    void TearDown() override { EXPECT_EQ(kvx::win::LiveObjects(), live_) << "handles left behind"; }

private:
    int live_ = 0;
};

// A memory DC holding a bitmap of w x h pixels, painted white; monochrome or 32-bit colour.
class Canvas {
public:
    Canvas(int w, int h, bool colour = false) : w_(w), h_(h) {
        using namespace kvx::win;
        dc_ = CreateCompatibleDC(nullptr);
        if (colour) {
            HDC screen = GetDC(nullptr);
            bmp_ = CreateCompatibleBitmap(screen, w, h);
            ReleaseDC(nullptr, screen);
        } else {
            bmp_ = CreateCompatibleBitmap(dc_, w, h);
        }
        old_ = SelectObject(dc_, bmp_);
        PatBlt(dc_, 0, 0, w, h, WHITENESS);
    }
    ~Canvas() {
        using namespace kvx::win;
        SelectObject(dc_, old_);
        DeleteObject(bmp_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bmp_; }
    int width() const { return w_; }
    int height() const { return h_; }

    // Device pixel colour, read from the bitmap's bits (independent of the DC's mapping).
    COLORREF At(int x, int y) const {
        BITMAP bm{};
        kvx::win::GetObjectA(bmp_, sizeof bm, &bm);
        std::vector<uint8_t> bits(static_cast<size_t>(bm.bmWidthBytes) * bm.bmHeight);
        kvx::win::GetBitmapBits(bmp_, static_cast<LONG>(bits.size()), bits.data());
        const uint8_t* row = bits.data() + static_cast<size_t>(y) * bm.bmWidthBytes;
        if (bm.bmBitsPixel == 1) return (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0x000000;
        uint32_t px;
        memcpy(&px, row + 4 * x, 4);
        return ((px & 0xFF) << 16) | (px & 0xFF00) | ((px >> 16) & 0xFF);
    }
    // Rows of the picture: '#' for any non-white pixel, '.' for white.
    std::vector<std::string> Rows() const {
        BITMAP bm{};
        kvx::win::GetObjectA(bmp_, sizeof bm, &bm);
        std::vector<uint8_t> bits(static_cast<size_t>(bm.bmWidthBytes) * bm.bmHeight);
        kvx::win::GetBitmapBits(bmp_, static_cast<LONG>(bits.size()), bits.data());
        std::vector<std::string> rows;
        for (int y = 0; y < h_; ++y) {
            std::string s;
            const uint8_t* row = bits.data() + static_cast<size_t>(y) * bm.bmWidthBytes;
            for (int x = 0; x < w_; ++x) {
                bool white;
                if (bm.bmBitsPixel == 1) {
                    white = (row[x >> 3] & (0x80 >> (x & 7))) != 0;
                } else {
                    uint32_t px;
                    memcpy(&px, row + 4 * x, 4);
                    white = (px & 0xFFFFFF) == 0xFFFFFF;
                }
                s += white ? '.' : '#';
            }
            rows.push_back(s);
        }
        return rows;
    }
    int CountDark() const {
        int n = 0;
        for (const std::string& r : Rows())
            for (char c : r) n += c == '#';
        return n;
    }

private:
    int w_, h_;
    HDC dc_ = nullptr;
    HBITMAP bmp_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

}  // namespace kvxtest
