// SVG and PDF files: the drawing's physical size, and symbols a reader decodes once the file is
// rasterised (rsvg-convert, pdftoppm) as a viewer would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>

#include "cli_fixture.h"

namespace {

class VectorCli : public kvxtest::CliFolder {
protected:
    // The text zbarimg reads from a picture, without its symbology prefix; empty for none.
    std::string Decode(const std::string& picture) {
        const auto r = Shell("zbarimg -q --raw " + picture + " 2>/dev/null");
        std::string text = r.out;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
};

constexpr double kPointsPer100thMm = 72.0 / 2540.0;

TEST_F(VectorCli, FilesHaveTheDrawingsPhysicalSizeAndDecode) {
    const struct {
        const char* symbology;
        const char* data;
        const char* options;
        double width, height;  // 0.01 mm
        const char* decoded;
    } rows[] = {
        {"code39", "KORVEXA", "--achk --msize -10 --rect 0,0,6000,2000", 6000, 2000, "KORVEXAU"},  // check character read too
        {"code128", "Korvexa 128", "--msize -10 --rect 0,0,5000,1500", 5000, 1500, "Korvexa 128"},
        {"ean13", "590123412345", "--achk --rect 0,0,3900,2700", 3900, 2700, "5901234123457"},
        {"ean13", "590123412345", "--achk --nompc 50 --rect 0,0,9999,9999", 1950, 1350, "5901234123457"},  // resized
        {"code39", "TURNED", "--orien 1 --msize -10 --rect 0,0,2000,6000", 2000, 6000, "TURNED"},  // vertical
    };
    for (const auto& row : rows) {
        for (const char* ext : {"svg", "pdf"}) {
            const std::string file = std::string("s.") + ext;
            const auto drawn = Shell(std::string("$K draw ") + row.symbology + " '" + row.data + "' " + row.options +
                                     " -o " + file);
            ASSERT_EQ(drawn.status, 0) << row.data << " " << ext << ": " << drawn.err;
            EXPECT_EQ(ReadsBack(file, drawn.out), "") << row.data;
            double w = 0, h = 0;
            if (ext[0] == 's') {
                std::smatch m;
                const std::string svg = Read(file);
                ASSERT_TRUE(std::regex_search(svg, m, std::regex("width=\"([0-9.]+)pt\" height=\"([0-9.]+)pt\"")))
                    << svg.substr(0, 300);
                w = std::stod(m[1]);
                h = std::stod(m[2]);
                ASSERT_EQ(Shell("rsvg-convert --dpi-x 300 --dpi-y 300 -b white s.svg -o page.png").status, 0);
            } else {
                std::smatch m;
                const std::string info = Shell("pdfinfo s.pdf").out;
                ASSERT_TRUE(std::regex_search(info, m, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts"))) << info;
                w = std::stod(m[1]);
                h = std::stod(m[2]);
                ASSERT_EQ(Shell("pdftoppm -r 300 -png -singlefile s.pdf page").status, 0);
            }
            EXPECT_NEAR(w, row.width * kPointsPer100thMm, 0.01) << row.data << " " << ext;
            EXPECT_NEAR(h, row.height * kPointsPer100thMm, 0.01) << row.data << " " << ext;
            EXPECT_EQ(Decode("page.png"), row.decoded) << row.data << " " << ext << " " << row.options;
        }
    }
}

}  // namespace
