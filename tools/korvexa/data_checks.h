// The tool checks data against the standards it follows before drawing it: GS1 syntax and
// check digits typed. The library's drawing exports draw without these checks.
#pragma once

#include "arguments.h"
#include "korvexa.h"

namespace kvxcli {

class DataChecks {
public:
    // Registers --gs1-nocheck.
    void AddTo(Arguments& arguments);

    // Throws Failure with the library's message (KvxDescribeError) when the data breaks its
    // standard: a GS1 rule (unless --gs1-nocheck), or a check digit typed that does not match.
    // Characters that would not scan as themselves are CheckFaithful's (faithful.h).
    void Apply(const BarParams& block) const;

private:
    bool gs1_ = true;
};

}  // namespace kvxcli
