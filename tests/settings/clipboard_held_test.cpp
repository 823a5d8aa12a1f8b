// The clipboard exports while another thread keeps the clipboard open: each waits for it a
// while, then reports error 8 ("Error creating image") instead of a success that put nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "korvexa.h"
#include "korvexa_platform.h"
#include "settings/settings_fixture.h"

namespace {

class ClipboardHeld : public kvxtest::SettingsTest {};

int32_t StoredErrcode() {
    BarParams p{};
    BarCdrd(&p, nullptr);
    return p.errcode;
}

TEST_F(ClipboardHeld, EveryClipboardExportSaysItPutNothing) {
    BarParams stored = kvxtest::Block(8, "HELD");
    LOGFONTA font = kvxtest::TestFont();
    BarCdin(&stored, &font);
    const struct {
        const char* name;
        std::function<int32_t()> call;
    } rows[] = {
        {"BarCodec", [] {
             BarParams p = kvxtest::Block(8, "HELD");
             LOGFONTA f = kvxtest::TestFont();
             RECT r{0, 0, 3500, 1500};
             return BarCodec(&r, &f, &p);
         }},
        {"BarCdc", [] { RECT r{0, 0, 3500, 1500}; return BarCdc("HELD", &r, 0); }},
        {"BarCdcb", [] { RECT r{0, 0, 3500, 1500}; return BarCdcb("HELD", &r, 0); }},
        {"BarCdcd", [] { RECT r{0, 0, 3500, 1500}; return BarCdcd("HELD", &r, 0); }},
    };
    // All at once, so that the wait is one wait.
    ASSERT_TRUE(KvxOpenClipboard(nullptr));
    std::vector<int32_t> results(std::size(rows), -1);
    std::vector<std::thread> callers;
    for (size_t i = 0; i < std::size(rows); ++i) callers.emplace_back([&, i] { results[i] = rows[i].call(); });
    for (std::thread& t : callers) t.join();
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(results[i], KVX_ERR_IMAGE) << rows[i].name;
    EXPECT_EQ(StoredErrcode(), KVX_ERR_IMAGE);
    for (UINT format : {KVX_CF_METAFILEPICT, KVX_CF_ENHMETAFILE, KVX_CF_BITMAP, KVX_CF_DIB})
        EXPECT_EQ(KvxGetClipboardData(format), nullptr) << "format " << format;
    KvxCloseClipboard();
    // With the clipboard free the same calls put their pictures and succeed.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.call(), 0);
    }
    EmptyClipboard();
}

}  // namespace
