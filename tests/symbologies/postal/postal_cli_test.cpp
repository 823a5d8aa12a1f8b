// The command-line tool on the postal codes: pattern prints one character per bar, draw writes
// them, at their nominal sizes when asked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_cli.h"

namespace {

using kvxtest::RunCli;

TEST(PostalCli, PatternPrintsTheBars) {
    const struct {
        std::initializer_list<std::string> args;
        const char* out;
    } rows[] = {
        {{"pattern", "One Code", "01234-56709-49876-54321"},
         "20032001002102200101020012311321313033333020322220133012213031010\n"},
        {{"pattern", "PostNet-A", "12345"}, "10001100101001100100101010010101\n"},
        {{"pattern", "AustraliaP", "39987520"}, "2032322303031112213133003121202303120\n"},
        {{"pattern", "InfoMail A", "1,0,0,0101,0,0"}, "001002011002011002001022001002001002001002001002001\n"},
        {{"pattern", "FIM A", ""}, "0101000001000001010\n"},
    };
    for (const auto& r : rows) {
        const auto result = RunCli(KVX_CLI, r.args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, r.out);
    }
    const auto bad = RunCli(KVX_CLI, {"pattern", "PostNet-A", "1234"});
    EXPECT_NE(bad.status, 0);
    EXPECT_EQ(bad.err, "korvexa: PostNet-A takes 5 digits; this has 4\n");
}

TEST(PostalCli, DrawsAtTheNominalSize) {
    char dir[] = "/tmp/kvx-postal-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string eps = std::string(dir) + "/onecode.eps";
    const auto vector = RunCli(KVX_CLI, {"draw", "One Code", "01234567094987654321", "--nompc", "100", "-o", eps});
    EXPECT_EQ(vector.status, 0) << vector.err;
    EXPECT_NE(vector.out.find("EPS 75.00x3.68 mm"), std::string::npos) << vector.out;
    EXPECT_EQ(kvxtest::ToolFileReadsBack(eps, vector.out), "");
    std::ifstream in(eps, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    size_t bars = 0;
    for (size_t at = text.str().find(" rectfill"); at != std::string::npos; at = text.str().find(" rectfill", at + 1))
        ++bars;
    EXPECT_EQ(bars, 65u);
    const auto png = RunCli(KVX_CLI, {"draw", "AustraliaP", "39987520", "--nompc", "100", "--dpi", "300", "--exact-size", "-o",
                                      std::string(dir) + "/auspost.png"});
    EXPECT_EQ(png.status, 0) << png.err;
    EXPECT_NE(png.out.find("PNG 528x61 pixels"), std::string::npos) << png.out;  // 44.08 x 5.2 mm
    EXPECT_EQ(kvxtest::ToolFileReadsBack(std::string(dir) + "/auspost.png", png.out), "");
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}

}  // namespace
