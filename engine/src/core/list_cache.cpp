#include "core/list_cache.hpp"

namespace ot {

std::atomic<uint64_t>& listNamesLookedUp() {
    static std::atomic<uint64_t> count{0};
    return count;
}

}  // namespace ot
