/*
 * Lists the ids of the parameters whose change refreshes the inspector, and answers whether a name
 * is one of them. refreshes compares the whole name against each entry of the fixed list in turn.
 */
#include "instance/inspector_controllers.hpp"

#include <algorithm>

#include "param_ids.hpp"

namespace ot::inspector {

// Exactly 49 ids. More initializers fail to compile; fewer would leave empty entries at the end.
const std::array<std::string_view, 49> kControllers{
    pid::inspectorWorkspace, pid::inspectorDetail, pid::projection,     pid::flyActive,       pid::frameCountry,
    pid::regionSource,       pid::pixelEnabled,    pid::regionCustomColours, pid::landStyle,  pid::landGradient,
    pid::landOutline,        pid::drawLakes,       pid::lakesOwnColour,  pid::drawBorders,     pid::borderGlow,
    pid::statesShow,         pid::gridMode,        pid::gridAspect,      pid::graticuleSpecial, pid::showLabels,
    pid::infoShow,           pid::labelOutline,    pid::labelBoxes,      pid::placesShow,      pid::placesNames,
    pid::markGlow,           pid::glowPulse,       pid::pointerShow,     pid::pointerStyle,    pid::pointerGlow,
    pid::routeShow,          pid::routeLineStyle,  pid::routeGlow,       pid::routeMarker,     pid::routeStops,
    pid::routeMode,          pid::routeFollow,     pid::routeHud,        pid::flyCustomCurve,  pid::routeCustomCurve,
    pid::depthBlur,          pid::vignette,        pid::vignetteShape,   pid::landShadow,      pid::dayNight,
    pid::starsShow,          pid::sunShow,         pid::grain,           pid::anaglyph};

// True only for an exact match, e.g. the routeMode id. A name that only begins like a listed one
// gives false.
bool refreshes(std::string_view name) {
    return std::find(kControllers.begin(), kControllers.end(), name) != kControllers.end();
}

}  // namespace ot::inspector
