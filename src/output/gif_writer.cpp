#include "output/gif_writer.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "output/dib.h"

namespace kvx {
namespace {

constexpr uint32_t kClearCode = 4;
constexpr uint32_t kEndCode = 5;
constexpr uint32_t kResetBlock = 9999;
constexpr uint32_t kMaxCodeWidth = 12;
constexpr uint32_t kStartCodeWidth = 3;
constexpr uint32_t kMaxString = 96;
constexpr uint32_t kMaxCodeBeforeClear = 4093;
constexpr uint32_t kMaxEntriesBeforeClear = 3335;
constexpr uint32_t kMaxStoreOffsetBeforeClear = 63895;  // the string store of 65000 bytes
constexpr size_t kBlockBuffer = 266;
constexpr uint32_t kBlockFlushAt = 251;
constexpr size_t kCodes = 4096;

// The string table: a string is its prefix's code and one more pixel, and the pixels are 0 or 1,
// so the table is a binary tree of codes, child[code][pixel] the code of the longer string (0:
// not in the table). A string is found exactly when it was stored, as with a hash table of the
// strings themselves, but in one step whatever the table holds: the time is linear in the pixels.
// The string store is kept as its byte count only (an entry takes its length and three bytes),
// for the table to be cleared where the store would be full.
struct WorkArea {
    uint16_t child[kCodes][2];
};

class GifLzwEncoder {
public:
    GifLzwEncoder(ByteWriter& out, WorkArea& work) : out_(out), child_(work.child) {
        GifPutCode(kResetBlock);
        GifResetTable();
    }

    void Pixel(uint8_t p) {
        const uint32_t n = ++length_;
        if (n == 1) {
            w_ = p;
            return;
        }
        const uint32_t entry = child_[w_][p];
        const bool found = entry != 0;
        if (found && n <= kMaxString) {
            w_ = entry;
            return;
        }

        GifPutCode(w_);
        ++codes_;
        if (!found) {
            const uint32_t code = codes_ + 5;
            child_[w_][p] = static_cast<uint16_t>(code);
            highest_ = code;
            freeOffset_ += n + 3;
            ++entries_;
        }
        length_ = 1;
        w_ = p;
        if (codes_ + 5 == (1u << codeWidth_) && codeWidth_ < kMaxCodeWidth) ++codeWidth_;
        if (codes_ + 5 > kMaxCodeBeforeClear || entries_ > kMaxEntriesBeforeClear ||
            freeOffset_ > kMaxStoreOffsetBeforeClear) {
            PutUncountedCode(p);
            GifResetTable();
        }
    }

    void Finish() {
        // After a clear on the very last pixel that pixel has been written already.
        if (length_ > 0) PutUncountedCode(w_);
        GifPutCode(kEndCode);
    }

private:
    // A code that adds no entry here still makes a decoder count one, and a decoder widens its
    // codes on that count: the clear or end code that follows must use the width it expects.
    void PutUncountedCode(uint32_t code) {
        GifPutCode(code);
        if (codes_ + 1 + 5 == (1u << codeWidth_) && codeWidth_ < kMaxCodeWidth) ++codeWidth_;
    }

    void GifPutCode(uint32_t code) {
        if (code == kResetBlock) {
            byteIndex_ = 0;
            bitOffset_ = 0;
            block_.fill(0);
            return;
        }
        const uint32_t bits = code << bitOffset_;
        block_[byteIndex_] |= static_cast<uint8_t>(bits);
        block_[byteIndex_ + 1] |= static_cast<uint8_t>(bits >> 8);
        block_[byteIndex_ + 2] |= static_cast<uint8_t>(bits >> 16);
        bitOffset_ += codeWidth_;
        if (bitOffset_ >= 8) {
            byteIndex_ += bitOffset_ / 8;
            bitOffset_ %= 8;
        }
        if (byteIndex_ < kBlockFlushAt && code != kEndCode) return;
        if (code == kEndCode && bitOffset_ > 0) ++byteIndex_;
        out_.writeByte(static_cast<uint8_t>(byteIndex_));
        out_.write(block_.data(), byteIndex_);
        // The bytes after the sub-block start the next one (a partial byte among them).
        std::memmove(block_.data(), block_.data() + byteIndex_, 5);
        std::memset(block_.data() + 5, 0, kBlockBuffer - 5);
        byteIndex_ = 0;
    }

    void GifResetTable() {
        GifPutCode(kClearCode);
        codes_ = 0;
        entries_ = 0;
        length_ = 0;
        freeOffset_ = 1;
        codeWidth_ = kStartCodeWidth;
        std::memset(child_, 0, sizeof child_[0] * (highest_ + 1));  // the codes given out since the last clear
        highest_ = 1;
    }

    ByteWriter& out_;
    uint16_t (*child_)[2];
    std::array<uint8_t, kBlockBuffer> block_{};
    uint32_t byteIndex_ = 0;
    uint32_t bitOffset_ = 0;
    uint32_t codeWidth_ = kStartCodeWidth;
    uint32_t length_ = 0;   // pixels of the current string
    uint32_t w_ = 0;        // code of the current string less its last pixel
    uint32_t highest_ = kCodes - 1;  // the highest code with children (all, before the first clear)
    uint32_t codes_ = 0;
    uint32_t entries_ = 0;
    uint32_t freeOffset_ = 1;
};

void PutRgb(ByteWriter& out, COLORREF c) {
    const uint8_t rgb[3] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16)};
    out.write(rgb, sizeof rgb);
}

}  // namespace

bool EncodeGif(const uint8_t* dib, size_t size, COLORREF bar, COLORREF background, ByteWriter& out) {
    auto image = MonoDib::From(dib, size);
    if (!image || image->width() > 0xFFFF || image->height() > 0xFFFF) return false;
    std::unique_ptr<WorkArea> work(new (std::nothrow) WorkArea{});
    if (!work) return false;

    const uint32_t width = image->width();
    const uint32_t height = image->height();
    out.write("GIF87a", 6);
    out.writeLe16(width);
    out.writeLe16(height);
    out.writeByte(0x90);  // global table of two entries, colour resolution field 1
    out.writeByte(0);     // background colour index
    out.writeByte(0);     // pixel aspect ratio
    PutRgb(out, bar);
    PutRgb(out, background);
    out.writeByte(0x2C);
    out.writeLe16(0);
    out.writeLe16(0);
    out.writeLe16(width);
    out.writeLe16(height);
    out.writeByte(0);  // no local table, not interlaced
    out.writeByte(2);  // LZW minimum code size

    GifLzwEncoder encoder(out, *work);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = image->row(y);
        for (uint32_t x = 0; x < width; ++x) encoder.Pixel((row[x >> 3] >> (7 - (x & 7))) & 1);
    }
    encoder.Finish();
    out.writeByte(0);     // block terminator
    out.writeByte(0x3B);  // trailer
    return true;
}

int32_t WriteGifDib(const char* path, const uint8_t* dib, size_t size, COLORREF bar, COLORREF background) {
    return WriteEncodedFile(path, 1, [&](ByteWriter& out) { return EncodeGif(dib, size, bar, background, out); });
}

}  // namespace kvx
