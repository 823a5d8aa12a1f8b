// The dispatch of the engine: one row per family of symbologies. A new encoder replaces the
// null draw of its row (and adds its hooks); the codes of a row without a draw are refused
// with error 2 until then.
#include "engine/branch.h"
#include "params/symbology_codes.h"
#include "symbologies/databar/databar.h"
#include "symbologies/linear/codabar.h"
#include "symbologies/linear/code11.h"
#include "symbologies/linear/code128.h"
#include "symbologies/linear/code39.h"
#include "symbologies/linear/code93.h"
#include "symbologies/linear/code_b.h"
#include "symbologies/linear/ean_branch.h"
#include "symbologies/linear/gs1_128.h"
#include "symbologies/linear/itf.h"
#include "symbologies/linear/msi.h"
#include "symbologies/linear/plessey.h"
#include "symbologies/linear/publication_branch.h"
#include "symbologies/linear/telepen.h"
#include "symbologies/linear/two_of_five.h"
#include "symbologies/postal/australia_post.h"
#include "symbologies/postal/four_state_codes.h"
#include "symbologies/postal/height_modulated.h"
#include "symbologies/postal/infomail.h"
#include "symbologies/postal/one_code.h"

namespace kvx {

namespace {

// codes, draw, prepare hook, catalogue hook
const BranchRow kBranchRows[] = {
    {{kEan13, kEan8, kEan13Plus2, kEan13Plus5, kUpcA, kUpcE, kUpcAPlus2, kUpcAPlus5, kEan8Plus2, kEan8Plus5,
      kUpcEPlus2, kUpcEPlus5, kUpcE0, kUpcE1},
     DrawEanFamily, nullptr, nullptr},
    // Book numbers, redirected to EAN-13 forms.
    {{kIsbn, kIssn, kIsmn, kIsbnPlus2, kIsbnPlus5, kIssnPlus2, kIssnPlus5}, DrawEanFamily, PrepareBookNumber, nullptr},
    // The two-of-five family.
    {{kItf14, kItf6}, DrawItf, PrepareItf, nullptr},
    {{kInterleaved25, kDeutschePost, kPosteItaliane25}, DrawInterleaved25, nullptr, nullptr},
    {{kTwoOfFive, kIata25}, DrawIndustrial25, nullptr, nullptr},
    {{kMatrix25, kChinaPostal}, DrawThreeBar25, nullptr, nullptr},
    {{kCode39, kThreeOfNine, kExtCode39, kPosteItaliane39, kPzn}, DrawCode39Family, nullptr, nullptr},
    {{kCode128, kCode128A, kCode128B}, DrawCode128, nullptr, Code128NominalCharacters},
    {{kGs1128, kSici, kEan14, kSscc}, DrawGs1Family, nullptr, Code128NominalCharacters},
    // Other discrete codes.
    {{kCodeB}, DrawCodeB, nullptr, nullptr},
    {{kCode11}, DrawCode11, nullptr, nullptr},
    {{kCodabar}, DrawCodabar, nullptr, nullptr},
    {{kMsi}, DrawMsi, nullptr, nullptr},
    {{kPlessey}, DrawPlessey, nullptr, nullptr},
    {{kTelepen, kTelepenA, kTelepenN}, DrawTelepen, nullptr, nullptr},
    {{kPostNetA, kPostNetC, kPostNetCp, kFimA, kFimB, kFimC, kSwiss, kPlanet12, kPlanet14, kKoreanPost},
     DrawHeightModulatedFamily, nullptr, nullptr},  // height-modulated codes and marks
    {{kRm4scc, kFourState, kJapanPost}, DrawFourStateFamily, nullptr, nullptr},  // four-state codes
    {{kInfoMailA}, DrawInfoMail, nullptr, nullptr},
    {{kAustraliaPost}, DrawAustraliaPost, nullptr, nullptr},
    {{kOneCode}, DrawOneCode, nullptr, nullptr},
    {{kCode93, kExtCode93}, DrawCode93Family, nullptr, nullptr},
    {{kDataBarOmni, kDataBarTruncated, kDataBarLimited, kDataBarExpanded}, DrawDataBar, nullptr, nullptr},  // GS1 DataBar
};

}  // namespace

std::span<const BranchRow> BranchRows() { return kBranchRows; }

}  // namespace kvx
