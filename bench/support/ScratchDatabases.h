// One scratch database per back end for a benchmark program, made on first use and kept for all
// its benchmarks. runWithRatios drops them before main returns: dropping a server's database
// connects to the server again, which a static destructor cannot do safely once the client
// libraries' own exit handlers (libpq's TLS in libcrypto) have run.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "TestBackends.h"

namespace quillet::bench {

using quillet::test::Backend;
using quillet::test::BackendKind;

inline std::map<BackendKind, std::unique_ptr<Backend>>& scratchDatabases() {
    static std::map<BackendKind, std::unique_ptr<Backend>> made;
    return made;
}

// The back end's scratch database, given its content by setup when it is made. Throws
// std::runtime_error when the back end's server is not configured.
inline Backend& scratchDatabase(BackendKind kind, const std::function<void(Backend&)>& setup) {
    std::unique_ptr<Backend>& slot = scratchDatabases()[kind];
    if (slot)
        return *slot;
    std::string reason;
    slot = Backend::create(kind, &reason);
    if (!slot)
        throw std::runtime_error(reason);
    setup(*slot);
    return *slot;
}

inline void releaseScratchDatabases() {
    scratchDatabases().clear();
}

}  // namespace quillet::bench
