#include "params/globals.h"

namespace kvx {

LibraryGlobals& Globals() {
    static LibraryGlobals globals;
    return globals;
}

}  // namespace kvx
