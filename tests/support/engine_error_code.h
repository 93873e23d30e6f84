// The engine error code an action raises, for tests of failure paths.
#pragma once

#include <functional>

#include "engine/files/engine_error.h"

namespace larch::test_support {

// The code of the ELarchEngineError `action` raises; 0 when it raises none.
inline int CodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ELarchEngineError& e) {
        return e.ErrorCode();
    }
    return 0;
}

// The context of the ELarchEngineError `action` raises; empty when none.
inline TErrorContext ContextOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ELarchEngineError& e) {
        return e.Context();
    }
    return {};
}

}  // namespace larch::test_support
