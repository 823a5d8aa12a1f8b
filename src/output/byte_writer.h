// The bytes of an image file as a writer makes them, in memory: a file or a host's memory
// block takes them afterwards, so that both get the same bytes from one writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace kvx {

// Appends to a byte vector. Appending may throw std::bad_alloc; the file dispatch turns that
// into a writer failure.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    void write(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    void write(std::string_view text) { write(text.data(), text.size()); }
    void writeByte(uint8_t byte) { bytes_.push_back(byte); }
    void writeLe16(uint32_t value) {
        const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        write(b, sizeof b);
    }
    void writeLe32(uint32_t value) {
        writeLe16(value & 0xFFFF);
        writeLe16(value >> 16);
    }
    void writeBe32(uint32_t value) {
        const uint8_t b[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
        write(b, sizeof b);
    }
    size_t size() const { return bytes_.size(); }

private:
    std::vector<uint8_t>& bytes_;
};

// Writes bytes as an image file: complete under its name or not at all. False when the file
// could not be created or written.
bool WriteBytesToFile(const char* path, const std::vector<uint8_t>& bytes);

// What a scratch vector holds: the bytes of a file, or the bitmap rows a writer reads.
enum class Scratch { kFileBytes, kBitmapRows };

// A byte vector of the calling thread, empty, kept from one image to the next so that a large
// image needs no fresh heap block (whose pages the system would have to give again); one that
// grew beyond a few megabytes is released afterwards. A thread that is ending, or one that holds
// that vector already, gets one of its own.
class ScratchVector {
public:
    explicit ScratchVector(Scratch use);
    ~ScratchVector();
    ScratchVector(const ScratchVector&) = delete;
    ScratchVector& operator=(const ScratchVector&) = delete;
    std::vector<uint8_t>& get() { return *bytes_; }

private:
    std::unique_ptr<std::vector<uint8_t>> own_;
    std::vector<uint8_t>* bytes_ = nullptr;
    bool* busy_ = nullptr;
};

// The file of a writer's bytes: encode(ByteWriter&) makes them (false: it cannot) and the file
// is written from them; `written` when both succeeded, else 0 (no memory for the bytes included).
template <typename Encode>
int32_t WriteEncodedFile(const char* path, int32_t written, Encode&& encode) {
    try {
        ScratchVector bytes(Scratch::kFileBytes);
        ByteWriter out(bytes.get());
        return encode(out) && WriteBytesToFile(path, bytes.get()) ? written : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

}  // namespace kvx
