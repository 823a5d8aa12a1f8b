// The DataBar branch through the exports: modules, quiet zone, text, errors, any bytes of data;
// and the encoders on many threads at once.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "korvexa.h"
#include "support/symbol_image.h"
#include "symbologies/databar/databar.h"

namespace kvx {
namespace {

// BarCodep's element string; empty with errcode set.
std::string Pattern(BarParams p) {
    char out[4096] = {};
    BarCodep(out, &p);
    return p.errcode == 0 ? std::string(out) : std::string();
}

struct Drawn {
    int32_t errcode;
    int32_t nmod;
    std::string text;
    bool drawn;
};

Drawn Draw(BarParams p) {
    LOGFONTA font = kvxtest::TestFont(8);
    RECT rect{0, 0, 9000, 1500};
    HMETAFILE mf = nullptr;
    BarCodem(nullptr, &rect, &font, &p, &mf, nullptr);
    // A drawing that failed holds no bars: the metafile has no filled rectangle.
    const bool drawn = mf && !kvxtest::FillRecords(mf).empty();
    if (mf) KvxDeleteMetaFile(mf);
    return {p.errcode, p.nmod, p.text, drawn};
}

class DataBarBranch : public kvxtest::LiveHandleTest {};

TEST_F(DataBarBranch, ModulesAndTextAsTheHostWroteTheData) {
    struct Case {
        int32_t code;
        const char* data;
        int32_t msize;
        int32_t nmod;
        const char* text;
        const char* why;
    } cases[] = {
        {68, "0001234567890", 0, 100, "0001234567890", "two light modules each side of 96"},
        {69, "(01)00012345678905", 0, 100, "(01)00012345678905", "the identifier stays in the text"},
        {70, "1234567890123", 0, 78, "1234567890123", "Limited: 74 and four"},
        {70, "15012345678907", -10, 98, "15012345678907", "ten quiet-zone modules each side"},
        {71, "(10)12A", 0, 106, "(10)12A", "three data characters, two finders: 4 + 4 x 17 + 2 x 15"},
        {71, "(10)AB#(21)C\tD", 0, 0, "", "a tab has no value"},
        {71, "(10)AB#(21)CD", 0, 155, "(10)AB#(21)CD",
         "the host's FNC1 shown as written; five characters, three finders"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BarParams p = kvxtest::Block(c.code, c.data);
        p.msize = c.msize;
        const Drawn d = Draw(p);
        if (c.nmod == 0) {
            EXPECT_EQ(d.errcode, KVX_ERR_CHAR);
            continue;
        }
        ASSERT_EQ(d.errcode, 0);
        EXPECT_EQ(d.nmod, c.nmod);
        EXPECT_EQ(d.text, c.text);
        EXPECT_TRUE(d.drawn);
        const std::string modules = Pattern(p);
        ASSERT_EQ(modules.size(), static_cast<size_t>(c.nmod));
        EXPECT_EQ(modules.find_first_not_of("01"), std::string::npos);
    }
}

TEST_F(DataBarBranch, ErrorsDrawNothing) {
    struct Case {
        int32_t code;
        const char* data;
        int32_t errcode;
    } cases[] = {
        {68, "000123456789", KVX_ERR_LENGTH},
        {69, "000123456789051", KVX_ERR_LENGTH},
        {68, "00012A4567890", KVX_ERR_CHAR},
        {70, "2500000000000", KVX_ERR_LENGTH},
        {70, "", KVX_ERR_LENGTH},
        {71, "(01)12345", KVX_ERR_LENGTH},
        {71, "(21)A$B", KVX_ERR_CHAR},
        {71, "", KVX_ERR_LENGTH},
    };
    for (const Case& c : cases) {
        BarParams p = kvxtest::Block(c.code, c.data);
        std::strcpy(p.text, "before");
        const Drawn d = Draw(p);
        EXPECT_EQ(d.errcode, c.errcode) << c.code << " " << c.data;
        EXPECT_FALSE(d.drawn) << c.code << " " << c.data;
        EXPECT_EQ(d.text, "before") << "no text drawn";
    }
}

TEST_F(DataBarBranch, AnyBytesOfDataAreEncodedOrRefused) {
    std::mt19937 rng(80);
    for (int round = 0; round < 2000; ++round) {
        const int32_t code = 68 + round % 4;
        std::string data;
        const size_t length = rng() % 81;
        // Bytes of every value, or the characters these codes take.
        static const std::string kLikely = "0123456789()#ABCZaz+-.!_ ";
        for (size_t i = 0; i < length; ++i)
            data += round % 3 == 0 ? static_cast<char>(1 + rng() % 255) : kLikely[rng() % kLikely.size()];
        BarParams p = kvxtest::Block(code, data);
        char out[4096];
        BarCodep(out, &p);
        SCOPED_TRACE(::testing::Message() << "code " << code << " data " << ::testing::PrintToString(data));
        EXPECT_TRUE(p.errcode == 0 || p.errcode == KVX_ERR_LENGTH || p.errcode == KVX_ERR_CHAR ||
                    p.errcode == KVX_ERR_DATA)
            << p.errcode;
        if (p.errcode == 0) EXPECT_EQ(std::string(out).find_first_not_of("01"), std::string::npos);
        if (HasFailure()) return;
    }
}

TEST(DataBarEncoders, EncodingsOnManyThreadsGiveTheirOwnWidths) {
    struct Job {
        DataBarKind kind;
        const char* data;
    } jobs[] = {
        {DataBarKind::kOmnidirectional, "0001234567890"},
        {DataBarKind::kLimited, "1234567890123"},
        {DataBarKind::kExpanded, "(01)90012345678908(3103)001750"},
        {DataBarKind::kExpanded, "(01)00012345678905(10)abc+def(21)XYZ"},
    };
    std::vector<std::string> alone;
    for (const Job& j : jobs) {
        std::string w;
        ASSERT_EQ(EncodeDataBar(static_cast<int32_t>(j.kind), j.data, w), 0);
        alone.push_back(w);
    }
    std::vector<int> mixed(8, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < mixed.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const size_t k = (t + static_cast<size_t>(i)) % std::size(jobs);
                std::string w;
                EncodeDataBar(static_cast<int32_t>(jobs[k].kind), jobs[k].data, w);
                mixed[t] += w != alone[k];
            }
        });
    for (std::thread& t : threads) t.join();
    for (int m : mixed) EXPECT_EQ(m, 0);
}

}  // namespace
}  // namespace kvx
