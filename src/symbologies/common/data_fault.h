// What a data check found: the library's error code of the fault's kind and a message that says
// how to mend it. errcode 0: nothing found.
#pragma once

#include <cstdint>
#include <string>

namespace kvx {

struct DataFault {
    int32_t errcode = 0;
    std::string message;

    explicit operator bool() const { return errcode != 0; }
};

}  // namespace kvx
