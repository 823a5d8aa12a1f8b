// EAN/UPC module strings read back by an independent reader (ZXing-C++), add-ons included.
#ifdef KVX_HAVE_ZXING

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "symbologies/linear/ean_check.h"
#include "symbologies/linear/ean_encoder.h"

namespace kvx {
namespace {

// Three pixels per module; the module string brings its own quiet zones.
std::string Read(const std::string& modules, ZXing::BarcodeFormats formats, bool addOn) {
    constexpr int kPixels = 3, kHeight = 60, kPad = 12;
    const int width = (static_cast<int>(modules.size()) + 2 * kPad) * kPixels;
    std::vector<uint8_t> image(static_cast<size_t>(width * kHeight), 255);
    for (int y = 0; y < kHeight; ++y)
        for (size_t m = 0; m < modules.size(); ++m)
            if (modules[m] == '1')
                for (int p = 0; p < kPixels; ++p)
                    image[static_cast<size_t>(y * width + (kPad + static_cast<int>(m)) * kPixels + p)] = 0;
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setEanAddOnSymbol(addOn ? ZXing::EanAddOnSymbol::Require : ZXing::EanAddOnSymbol::Ignore);
    const ZXing::Result result = ZXing::ReadBarcode({image.data(), width, kHeight, ZXing::ImageFormat::Lum}, hints);
    return result.isValid() ? result.text() : std::string("<no read>");
}

TEST(EanModuleDecode, MainSymbolsAndAddOns) {
    using F = ZXing::BarcodeFormat;
    struct Case {
        int32_t code;
        int addon;
        bool ex1;
        const char* data;  // without check digit
        ZXing::BarcodeFormats format;
        const char* read;
    } cases[] = {
        {0, 0, false, "590123412345", F::EAN13, "5901234123457"},
        {0, 0, false, "978030640615", F::EAN13, "9780306406157"},  // ISBN 0-306-40615-2
        {1, 0, false, "9638507", F::EAN8, "96385074"},
        {4, 0, false, "03600029145", F::UPCA, "036000291452"},
        {5, 0, false, "425261", F::UPCE, "04252614"},
        {5, 0, true, "425261", F::UPCE, "14252611"},                 // number system 1
        {64, 0, false, "01230000045", F::UPCE, "01234531"},          // suppressed by m3 above 2
        {65, 0, false, "11200000045", F::UPCE, "11204501"},          // UPC-E1, m3 0
        {2, 2, false, "59012341234512", F::EAN13, "5901234123457 12"},
        {3, 5, false, "59012341234586104", F::EAN13, "5901234123457 86104"},
        {3, 5, false, "97803064061551234", F::EAN13, "9780306406157 51234"},
        {19, 2, false, "0360002914599", F::UPCA, "036000291452 99"},
        {21, 2, false, "963850705", F::EAN8, "96385074 05"},
        {24, 5, false, "42526152495", F::UPCE, "04252614 52495"},
    };
    for (const Case& c : cases) {
        const int mainLength = static_cast<int>(std::string(c.data).size()) - c.addon;
        const EanCheckResult checked =
            RunEanCheckStep({c.code, c.addon, true, true, c.ex1, mainLength + c.addon}, c.data);
        ASSERT_EQ(checked.errcode, 0) << c.data;
        const EanSymbol s = BuildEanSymbol(c.code, c.addon, checked, true, c.ex1);
        ASSERT_EQ(s.errcode, 0) << c.data;
        EXPECT_EQ(Read(s.modules, c.format, c.addon > 0), c.read) << c.code << " " << c.data;
    }
}

}  // namespace
}  // namespace kvx

#endif  // KVX_HAVE_ZXING
