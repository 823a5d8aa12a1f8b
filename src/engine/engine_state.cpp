#include "engine/engine_state.h"

namespace kvx {

EngineState& Engine() {
    static EngineState state;
    return state;
}

}  // namespace kvx
