#include "messages.h"

#include "cli.h"
#include "korvexa_platform.h"
#include "windows1252.h"

namespace kvxcli {

std::string DrawingError(const BarParams& failed) {
    BarParams block = failed;
    if (block.errcode <= 0) block.errcode = KVX_ERR_FILE;  // a file the tool could not write
    char message[512];
    KvxDescribeError(&block, message, sizeof message);
    // The library names the block's field; the tool's option is --achk.
    std::string text = Windows1252ToUtf8(message);
    const size_t field = text.find("with achk");
    if (field != std::string::npos) text.replace(field, 9, "with --achk");
    return text;
}

}  // namespace kvxcli
