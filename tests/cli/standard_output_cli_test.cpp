// Standard output that cannot be written (a full disk, /dev/full) is a failure of the command:
// exit status 1 and the system's reason, for every command that prints.
#include <gtest/gtest.h>

#include <string>

#include "cli_fixture.h"

namespace {

class StandardOutputCli : public kvxtest::CliFolder {};

TEST_F(StandardOutputCli, OutputThatCannotBeWrittenIsAFailure) {
    for (const char* command : {"pattern code39 ABC", "list", "settings show", "info ean13", "error 4", "--help",
                                "--version", "draw code39 ABC --format png -o -"}) {
        const auto r = ConfigShell(std::string("$K ") + command + " > /dev/full");
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << command << ": " << r.err;
        const auto good = ConfigShell(std::string("$K ") + command + " > /dev/null");
        EXPECT_EQ(good.status, 0) << command << ": " << good.err;
    }
}

}  // namespace
