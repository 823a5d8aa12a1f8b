#include "output/byte_writer.h"

#include "platform/kernel/output_file.h"
#include "platform/kernel/per_thread.h"

namespace kvx {
namespace {

// Beyond this a vector is not kept for the thread's next image (a 1200 dpi label is far below).
constexpr size_t kKeptCapacity = size_t{8} << 20;

struct ThreadScratch {
    std::vector<uint8_t> vectors[2];
    bool busy[2] = {false, false};
};

}  // namespace

bool WriteBytesToFile(const char* path, const std::vector<uint8_t>& bytes) {
    OutputFile out;
    return out.open(path) && out.write(bytes.data(), bytes.size()) && out.commit();
}

ScratchVector::ScratchVector(Scratch use) {
    const auto slot = static_cast<size_t>(use);
    ThreadScratch* kept = PerThread<ThreadScratch>();
    if (kept != nullptr && !kept->busy[slot]) {
        bytes_ = &kept->vectors[slot];
        busy_ = &kept->busy[slot];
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

}  // namespace kvx
