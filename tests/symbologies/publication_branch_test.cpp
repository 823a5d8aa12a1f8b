// The book-number redirection in the engine frame: working code, block fields and rectangle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/branch.h"
#include "engine/draw_context.h"
#include "korvexa.h"
#include "params/catalogue.h"
#include "symbologies/linear/publication_branch.h"

namespace kvx {
namespace {

// Runs PrepareBookNumber on a hand-built branch context and then reads back what it changed in the
// parameter block, the working data, the drawing context and the caller's rectangle. Prepared owns
// all of these, so the results outlive the BranchContext local to Prepare. Each case starts from a
// new Prepared, so no flag or widened rectangle carries over.
struct Prepared {
    BarParams params{};
    std::string data;
    RECT rect{0, 0, 3900, 2700};
    DrawContext ctx;
};

void Prepare(Prepared& w, int32_t code, const char* data, int32_t nompc, int32_t achk = 0) {
    w.params.code = code;
    w.params.achk = achk;
    w.params.nompc = nompc;
    // params is zero-initialised and the copy stops one byte short, so the text stays terminated
    // even when it fills the field.
    std::strncpy(w.params.data, data, sizeof w.params.data - 1);
    w.data = data;
    w.ctx.engine.workingCode = code;
    SymbologyDescriptor sym{};
    // A failed ASSERT leaves only this helper; the test body goes on with an unconverted Prepared.
    ASSERT_TRUE(LookupSymbology(nullptr, code, &sym));
    std::string elements;
    BranchContext b{w.ctx, nullptr, nullptr, &w.params, sym, w.data, elements, RECT{}, w.rect, 0};
    PrepareBookNumber(b);
}

TEST(PrepareBookNumber, RedirectsToEan13Forms) {
    struct Case {
        int32_t code;
        const char* data;
        int32_t nompc;
        int32_t workingCode, dlen;
        const char* workingData;
        const char* line;
        int32_t addonDigits;
        int32_t right;  // the caller rectangle's right edge afterwards
    } cases[] = {
        {38, "0-306-40615-2", 100, 0, 12, "978030640615", "ISBN 978-0-306-40615-7", 0, 3900},
        {38, "0-306-40615-2/12", 100, 2, 14, "97803064061512", "ISBN 978-0-306-40615-7", 2, 4900},  // x 49/39
        {38, "0-306-40615-2/51234", 100, 3, 17, "97803064061551234", "ISBN 978-0-306-40615-7", 5, 5800},
        {38, "0-306-40615-2/12", 0, 2, 14, "97803064061512", "ISBN 978-0-306-40615-7", 2, 3900},  // stretched
        {55, "9780306406157 51234", 100, 3, 17, "97803064061551234", "ISBN 9780306406157 ", 5, 3900},
        {48, "0317-8471", 100, 0, 12, "977031784700", "ISSN 0317-8471", 0, 3900},
        {49, "M-2306-7118-7", 100, 0, 12, "979023067118", "ISMN M-2306-7118-7", 0, 3900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        Prepared w;
        Prepare(w, c.code, c.data, c.nompc);
        EXPECT_EQ(w.params.errcode, 0);
        EXPECT_EQ(w.params.achk, 1);
        // Twelve EAN digits without the check digit, plus 2 or 5 for an add-on: 12, 14 or 17.
        EXPECT_EQ(w.params.dlen, c.dlen);
        EXPECT_EQ(w.ctx.engine.workingCode, c.workingCode);
        EXPECT_EQ(w.ctx.engine.requestedCode, c.code);
        EXPECT_TRUE(w.ctx.engine.bookNumberMode);
        EXPECT_EQ(w.data, c.workingData);
        EXPECT_EQ(w.ctx.book.line, c.line);
        EXPECT_EQ(w.ctx.book.addonDigits, c.addonDigits);
        // 3900 * 49 / 39 = 4900 and 3900 * 58 / 39 = 5800; nompc 0 or an add-on requested through
        // code 55 leaves 3900.
        EXPECT_EQ(w.rect.right, c.right);
        EXPECT_EQ(std::string(w.params.data), c.data) << "the host's data is left as typed";
    }
}

// Five characters are too few for an ISSN; workingCode keeps the 48 that Prepare stored, so a
// failed conversion is not redirected.
TEST(PrepareBookNumber, ShortIssnFailsButLeavesAchkAndDlenChanged) {
    Prepared w;
    Prepare(w, 48, "12345", 100);
    EXPECT_EQ(w.params.errcode, KVX_ERR_LENGTH);
    EXPECT_EQ(w.params.achk, 1);
    EXPECT_EQ(w.params.dlen, 12);
    EXPECT_FALSE(w.ctx.engine.bookNumberMode);
    EXPECT_EQ(w.ctx.engine.workingCode, 48);
}

}  // namespace
}  // namespace kvx
