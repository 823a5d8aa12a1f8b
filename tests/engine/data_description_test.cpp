// The characters KvxDescribeError names as ones a symbology cannot encode are the ones its
// drawing refuses: every byte at one place of a datum the symbology draws.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "korvexa.h"
#include "korvexa_platform.h"

namespace {

int32_t DrawingError(int32_t code, const std::string& data) {
    BarParams p;
    BarInit(&p);
    p.code = code;
    p.achk = 1;
    std::memcpy(p.data, data.c_str(), data.size() + 1);
    p.units = -1;
    BarCodep(nullptr, &p);
    return p.errcode;
}

// The message for the datum as if its drawing had refused a character.
std::string CharacterMessage(int32_t code, const std::string& data) {
    BarParams p;
    BarInit(&p);
    p.code = code;
    p.achk = 1;
    std::memcpy(p.data, data.c_str(), data.size() + 1);
    p.errcode = KVX_ERR_CHAR;
    char message[256];
    KvxDescribeError(&p, message, sizeof message);
    return message;
}

TEST(DescribedCharacters, AreTheOnesTheDrawingRefuses) {
    const struct {
        int32_t code;
        const char* data;  // draws with achk; position 3 is probed
    } cases[] = {
        {0, "123456789012"},  {1, "1234567"},       {2, "12345678901234"}, {4, "12345678901"},
        {5, "123456"},        {6, "1234567890123"}, {7, "123456"},         {8, "12345"},
        {11, "12345"},        {13, "12345"},        {14, "12345"},         {15, "12345"},
        {17, "12345"},        {18, "12345"},        {21, "123456789"},     {23, "12345678"},
        {28, "12345"},        {29, "123456789"},    {36, "12345"},         {37, "12345"},
        {39, "12345"},        {40, "12345"},        {45, "1234567890123"}, {46, "12345678901"},
        {50, "12345678901234567"}, {51, "123456"},  {52, "1234567890"},    {53, "12345678901"},
        {59, "12345"},        {60, "12345"},
    };
    int namedCount = 0;
    for (const auto& c : cases) {
        ASSERT_EQ(DrawingError(c.code, c.data), KVX_OK) << c.code;
        for (int b = 1; b < 256; ++b) {
            std::string data = c.data;
            data[2] = static_cast<char>(b);
            const int32_t error = DrawingError(c.code, data);
            if (error != KVX_OK && error != KVX_ERR_CHAR) continue;  // refused for another reason
            const bool named = CharacterMessage(c.code, data).find("at position 3;") != std::string::npos;
            // Control bytes the EAN/UPC digit encoder passes over are still named: they are no digit.
            if (error == KVX_OK && b < 0x20 && named) continue;
            EXPECT_EQ(named, error == KVX_ERR_CHAR) << "code " << c.code << " byte 0x" << std::hex << b;
            if (named) ++namedCount;
        }
    }
    EXPECT_GT(namedCount, 3000);  // most bytes are refused somewhere: the loop reached the drawings
}

}  // namespace
