/*
 * Lists the ten groups in the order definePage walks them, so reordering this array moves whole
 * groups on the page.
 */
#include "params/param_table.hpp"

namespace params {

std::span<const Group* const> pageGroups() {
    static const Group* const groups[] = {&presetGroup, &regionGroup, &viewGroup,  &styleGroup, &placesGroup,
                                          &markGroup,   &routeGroup,  &infoGroup, &depthGroup, &helpGroup};
    return groups;
}

} // namespace params
