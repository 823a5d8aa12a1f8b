// The PostScript recording behind the vector EPS file never grows past its capacity: once an
// append does not fit, recording stops and a drawing that recorded ends with error 10.
#include <gtest/gtest.h>

#include <string>

#include "engine/postscript.h"

namespace kvx {
namespace {

TEST(EpsRecording, StopsAtTheCapacityAndKeepsWhatFitted) {
    ResetPostScript();
    const std::string line(1000, 'x');
    for (size_t i = 0; i < kPostScriptCapacity / line.size() + 5; ++i) AppendPostScript(line);
    EXPECT_TRUE(PostScriptOverflowed());
    EXPECT_LT(PostScriptBuffer().size(), kPostScriptCapacity);
    EXPECT_EQ(PostScriptBuffer().size() % line.size(), 0u) << "no line is cut";
    const size_t kept = PostScriptBuffer().size();
    AppendPostScript("y");
    EXPECT_EQ(PostScriptBuffer().size(), kept) << "nothing is recorded after the stop";
    ResetPostScript();
    EXPECT_FALSE(PostScriptOverflowed());
    EXPECT_TRUE(PostScriptBuffer().empty());
}

}  // namespace
}  // namespace kvx
