// Many threads making the same calls at once, each result compared with the call made alone.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvxtest {

inline std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// EPS files carry the day they were written; two runs either side of midnight would differ.
inline std::string WithoutDate(std::string eps) {
    const size_t at = eps.find("%%CreationDate:");
    if (at != std::string::npos) eps.erase(at, eps.find('\n', at) - at);
    return eps;
}

constexpr int kThreadsAtOnce = 8;

// Makes call(i, serial) for i below expected.size() on kThreadsAtOnce threads at once: each
// thread starts on another call and goes round all of them, at least once, then on until
// KVX_STRESS_SECONDS (3 by default) have passed; serial is never the same twice. Returns the
// indices of the results that were not expected[i]; *made counts the calls.
inline std::vector<size_t> CallsThatDiffer(const std::vector<std::string>& expected,
                                           const std::function<std::string(size_t, int)>& call, int* made) {
    const char* env = std::getenv("KVX_STRESS_SECONDS");
    const double seconds = env ? std::atof(env) : 3.0;
    const auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const size_t count = expected.size();
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::vector<size_t> differ;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreadsAtOnce; ++t) {
        threads.emplace_back([&, t] {
            int serial = t * 1000000;
            for (size_t i = static_cast<size_t>(t);; ++i) {
                // At least one round, so that every call ran on every thread.
                if (i >= static_cast<size_t>(t) + count && std::chrono::steady_clock::now() >= stop) break;
                if (call(i % count, serial++) != expected[i % count]) {
                    std::lock_guard lock(mutex);
                    differ.push_back(i % count);
                }
                ++calls;
            }
        });
    }
    for (std::thread& th : threads) th.join();
    *made = calls.load();
    return differ;
}

}  // namespace kvxtest
