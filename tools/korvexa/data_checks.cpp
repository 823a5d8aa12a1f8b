#include "data_checks.h"

#include <cstring>
#include <string>

#include "cli.h"
#include "korvexa_platform.h"
#include "windows1252.h"

namespace kvxcli {
namespace {

// The symbologies whose data is GS1 element strings (or the number of one): GS1-128, EAN-14,
// SSCC and the DataBar codes.
bool IsGs1Data(int32_t code) { return code == 10 || code == 45 || code == 50 || (code >= 68 && code <= 71); }

}  // namespace

void DataChecks::AddTo(Arguments& a) {
    a.Flag("gs1-nocheck", 0,
           "draw GS1 data that breaks the GS1 rules (AIs, lengths, characters, check digits, dates); "
           "by default such data is refused",
           [this] { gs1_ = false; });
}

void DataChecks::Apply(const BarParams& block) const {
    if (!gs1_ && IsGs1Data(block.code)) return;
    BarParams undrawn = block;
    undrawn.errcode = 0;  // the standard checks, not a drawing's failure
    char message[512];
    const int32_t errcode = KvxDescribeError(&undrawn, message, sizeof message);
    if (errcode == 0) return;
    // The characters are CheckFaithful's to check, which the tool's escapes and Windows-1252
    // bytes concern: after the standards, the library's description ends in its check.
    char characters[512];
    if (KvxCheckCharacters(&undrawn, characters, sizeof characters) == errcode &&
        std::strcmp(characters, message) == 0)
        return;
    std::string text = Windows1252ToUtf8(message);
    if (IsGs1Data(block.code)) text += " (--gs1-nocheck draws it anyway)";
    throw Failure{text};
}

}  // namespace kvxcli
