#include "output/byte_writer.h"

#include <new>

#include "platform/kernel/output_file.h"
#include "platform/kernel/per_thread.h"

namespace kvx {
namespace {

// Beyond this a vector is not kept for the thread's next image (a 1200 dpi label is far below).
constexpr size_t kKeptCapacity = size_t{8} << 20;

struct ThreadScratch {
    std::vector<uint8_t> bytes;
    bool bytesBusy = false;
    std::unique_ptr<uint8_t[]> block;
    size_t blockSize = 0;
    bool blockBusy = false;
};

}  // namespace

bool WriteBytesToFile(const char* path, const std::vector<uint8_t>& bytes) {
    OutputFile out;
    return out.open(path) && out.write(bytes.data(), bytes.size()) && out.commit();
}

ScratchVector::ScratchVector() {
    ThreadScratch* kept = PerThread<ThreadScratch>();
    if (kept != nullptr && !kept->bytesBusy) {
        bytes_ = &kept->bytes;
        busy_ = &kept->bytesBusy;
        *busy_ = true;
        bytes_->clear();
        return;
    }
    own_ = std::make_unique<std::vector<uint8_t>>();
    bytes_ = own_.get();
}

ScratchVector::~ScratchVector() {
    if (busy_ == nullptr) return;
    if (bytes_->capacity() > kKeptCapacity) std::vector<uint8_t>().swap(*bytes_);
    *busy_ = false;
}

ScratchBlock::ScratchBlock(size_t size) {
    ThreadScratch* kept = PerThread<ThreadScratch>();
    if (kept == nullptr || kept->blockBusy) {
        own_.reset(new (std::nothrow) uint8_t[size]);
        data_ = own_.get();
        return;
    }
    if (kept->blockSize < size) {
        kept->block.reset();
        kept->blockSize = 0;
        kept->block.reset(new (std::nothrow) uint8_t[size]);
        if (kept->block == nullptr) return;
        kept->blockSize = size;
    }
    data_ = kept->block.get();
    busy_ = &kept->blockBusy;
    *busy_ = true;
}

ScratchBlock::~ScratchBlock() {
    if (busy_ == nullptr) return;
    ThreadScratch* kept = PerThread<ThreadScratch>();
    if (kept != nullptr && kept->blockSize > kKeptCapacity) {
        kept->block.reset();
        kept->blockSize = 0;
    }
    *busy_ = false;
}

}  // namespace kvx
