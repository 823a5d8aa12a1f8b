// The dispatch of the engine: one row per family of symbologies. A new encoder replaces the
// null draw of its row (and adds its hooks); the codes of a row without a draw are refused
// with error 2 until then.
#include "engine/branch.h"
#include "params/symbology_codes.h"
#include "symbologies/databar/databar.h"
#include "symbologies/linear/code128.h"
#include "symbologies/linear/code39.h"
#include "symbologies/linear/ean_branch.h"
#include "symbologies/linear/gs1_128.h"
#include "symbologies/linear/publication_branch.h"

namespace kvx {

namespace {

// codes, draw, prepare hook, catalogue hook
const BranchRow kBranchRows[] = {
    {{kEan13, kEan8, kEan13Plus2, kEan13Plus5, kUpcA, kUpcE, kUpcAPlus2, kUpcAPlus5, kEan8Plus2, kEan8Plus5,
      kUpcEPlus2, kUpcEPlus5, kUpcE0, kUpcE1},
     DrawEanFamily, nullptr, nullptr},
    // Book numbers, redirected to EAN-13 forms.
    {{kIsbn, kIssn, kIsmn, kIsbnPlus2, kIsbnPlus5, kIssnPlus2, kIssnPlus5}, DrawEanFamily, PrepareBookNumber, nullptr},
    {{kItf14, kItf6, kTwoOfFive, kInterleaved25, kMatrix25, kDeutschePost, kPosteItaliane25, kIata25, kChinaPostal},
     nullptr, nullptr, nullptr},  // two-of-five family
    {{kCode39, kThreeOfNine, kExtCode39, kPosteItaliane39, kPzn}, DrawCode39Family, nullptr, nullptr},
    {{kCode128, kCode128A, kCode128B}, DrawCode128, nullptr, Code128NominalCharacters},
    {{kGs1128, kSici, kEan14, kSscc}, DrawGs1Family, nullptr, Code128NominalCharacters},
    {{kCodeB, kCode11, kCodabar, kMsi, kTelepen, kTelepenA, kTelepenN, kPlessey}, nullptr, nullptr,
     nullptr},  // other discrete codes
    {{kPostNetA, kPostNetC, kPostNetCp, kFimA, kFimB, kFimC, kSwiss, kPlanet12, kPlanet14, kKoreanPost}, nullptr,
     nullptr, nullptr},  // height-modulated codes and marks
    {{kRm4scc, kFourState, kJapanPost}, nullptr, nullptr, nullptr},  // four-state codes
    {{kInfoMailA}, nullptr, nullptr, nullptr},
    {{kAustraliaPost}, nullptr, nullptr, nullptr},
    {{kOneCode}, nullptr, nullptr, nullptr},
    {{kCode93, kExtCode93}, nullptr, nullptr, nullptr},  // Code 93 family
    {{kDataBarOmni, kDataBarTruncated, kDataBarLimited, kDataBarExpanded}, DrawDataBar, nullptr, nullptr},  // GS1 DataBar
};

}  // namespace

std::span<const BranchRow> BranchRows() { return kBranchRows; }

}  // namespace kvx
