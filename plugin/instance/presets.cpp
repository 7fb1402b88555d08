// Looks: a common reset of the effects any look may have switched on, then the look's own values,
// each written once through its handle in table order.

#include <ot/log.hpp>

#include <span>
#include <variant>

#include "instance/orbiterra_plugin.hpp"

namespace {

using Plugin = OrbiterraPlugin;

// One parameter write of a look: the handle member and the value (a colour uses all four
// channels; a switch, choice, whole number or number only the first).
struct Setting {
    // Each alternative is a pointer to a handle member, not a handle, so the tables can be built
    // without touching any handle; the alternative held picks the setValue overload in `write`
    // further down, and choice and whole-number members share its integer branch.
    std::variant<OFX::BooleanParam* Plugin::*, OFX::ChoiceParam* Plugin::*, OFX::IntParam* Plugin::*,
                 OFX::DoubleParam* Plugin::*, OFX::RGBAParam* Plugin::*>
        param;
    // Channels a setting does not use hold 0. Choice options and whole numbers are kept as doubles
    // and turned back into int on writing, which gives back the same value for any int these
    // tables hold.
    double value[4];
};

// A switch is stored as 1 or 0 in the first channel; `write` turns any non-zero first channel into
// true.
Setting on(OFX::BooleanParam* Plugin::*param) { return {param, {1, 0, 0, 0}}; }
Setting off(OFX::BooleanParam* Plugin::*param) { return {param, {0, 0, 0, 0}}; }
// The option index goes in as a double and comes back out as the same int:
// pick(&Plugin::landStyleParam, 3) stores 3.0 and `write` sets option 3.
Setting pick(OFX::ChoiceParam* Plugin::*param, int option) { return {param, {double(option), 0, 0, 0}}; }
Setting whole(OFX::IntParam* Plugin::*param, int value) { return {param, {double(value), 0, 0, 0}}; }
Setting num(OFX::DoubleParam* Plugin::*param, double value) { return {param, {value, 0, 0, 0}}; }
Setting rgba(OFX::RGBAParam* Plugin::*param, double r, double g, double b, double a) { return {param, {r, g, b, a}}; }

}  // namespace

// Writes the reset tables, then one look, in that order, so a look's entry overrides the reset of
// the same handle: nightShot's landStyleParam 3 replaces the reset's 0. Handles named in neither
// the resets nor the chosen look keep their current values; glowSizeParam after switching from
// nightShot to standard stays at 55. A preset below 1 or above 10 applies standard.
void OrbiterraPlugin::applyPreset(int preset) {
    // Effects that any look may have switched on; tiltX is reset only by the plain looks.
    const Setting resetBeforeTilt[] = {
        off(&Plugin::pixelEnabledParam), off(&Plugin::labelBoxesParam), off(&Plugin::regionCustomColoursParam),
        pick(&Plugin::landStyleParam, 0), pick(&Plugin::regionStyleParam, 0), off(&Plugin::routeHudParam),
        off(&Plugin::markGlowParam),     num(&Plugin::glowPulseParam, 0),  off(&Plugin::vignetteParam),
        off(&Plugin::landShadowParam),   off(&Plugin::depthBlurParam),
    };
    // Kept in its own table so that the looks with index 8 to 10 can skip it and keep the current
    // tilt; any preset of 7 or less, negative ones included, sets it to 0 first.
    const Setting resetTilt[] = {num(&Plugin::tiltXParam, 0)};
    // Written after the tilt, whatever the preset, so every look starts from these values as well
    // as from those of resetBeforeTilt.
    const Setting resetAfterTilt[] = {
        pick(&Plugin::gridModeParam, 0), off(&Plugin::borderGlowParam),   off(&Plugin::landOutlineParam),
        off(&Plugin::routeGlowParam),    off(&Plugin::drawBordersParam),  off(&Plugin::showLabelsParam),
        pick(&Plugin::anaglyphParam, 0), off(&Plugin::dayNightParam),     off(&Plugin::starsShowParam),
        off(&Plugin::sunShowParam),      off(&Plugin::landGradientParam), num(&Plugin::grainParam, 0),
        num(&Plugin::dimOthersParam, 0), pick(&Plugin::vignetteShapeParam, 0),
    };

    // Index 0, and the look applied for any preset outside 1 to 10. It sets only the three
    // colours; every other effect is what the resets left.
    const Setting standard[] = {
        rgba(&Plugin::waterColourParam, 0.118, 0.125, 0.137, 1),
        rgba(&Plugin::landColourParam, 0.929, 0.918, 0.898, 1),
        rgba(&Plugin::markColourParam, 0.91, 0.137, 0.102, 1),
    };
    // Index 1. Its glow and vignette switches were turned off by the reset and are turned back on
    // here, with sizes and amounts that the reset never touches.
    const Setting nightShot[] = {
        rgba(&Plugin::waterColourParam, 0.02, 0.025, 0.04, 1), rgba(&Plugin::landColourParam, 0.06, 0.07, 0.1, 1),
        rgba(&Plugin::markColourParam, 1, 0.62, 0.2, 1),       pick(&Plugin::landStyleParam, 3),
        on(&Plugin::markGlowParam),                            num(&Plugin::glowSizeParam, 55),
        num(&Plugin::glowGainParam, 2),                        on(&Plugin::vignetteParam),
        num(&Plugin::vignetteAmountParam, 0.8),
    };
    // Index 2. Turns on borders, labels and the grid mode that the resets switched off, and sets
    // their colours and spacing.
    const Setting atlas[] = {
        rgba(&Plugin::waterColourParam, 0.82, 0.86, 0.89, 1),
        rgba(&Plugin::landColourParam, 0.97, 0.96, 0.93, 1),
        rgba(&Plugin::markColourParam, 0.78, 0.28, 0.2, 1),
        on(&Plugin::drawBordersParam),
        rgba(&Plugin::borderColourParam, 0.35, 0.35, 0.33, 0.7),
        num(&Plugin::borderWidthParam, 0.9),
        on(&Plugin::showLabelsParam),
        pick(&Plugin::labelFontParam, 2),
        rgba(&Plugin::labelColourParam, 0.15, 0.14, 0.12, 0.95),
        rgba(&Plugin::placesTextColourParam, 0.15, 0.14, 0.12, 0.95),
        rgba(&Plugin::placesOutlineColourParam, 0.97, 0.96, 0.93, 0.9),
        pick(&Plugin::gridModeParam, 1),
        num(&Plugin::graticuleSpacingParam, 15),
        rgba(&Plugin::graticuleColourParam, 0.4, 0.4, 0.38, 0.25),
    };
    // Index 3. glowPulseParam is reset to 0 for every other look, so its pulse only lasts while
    // this look is the last one applied.
    const Setting signal[] = {
        rgba(&Plugin::waterColourParam, 0.118, 0.125, 0.137, 1),
        rgba(&Plugin::landColourParam, 0.929, 0.918, 0.898, 1),
        rgba(&Plugin::markColourParam, 0.91, 0.137, 0.102, 1),
        on(&Plugin::markGlowParam),
        num(&Plugin::glowSizeParam, 45),
        num(&Plugin::glowGainParam, 1.6),
        num(&Plugin::glowPulseParam, 0.45),
        on(&Plugin::vignetteParam),
        num(&Plugin::vignetteAmountParam, 0.7),
        on(&Plugin::landShadowParam),
    };
    // Index 4.
    const Setting dotRaster[] = {
        rgba(&Plugin::waterColourParam, 0.09, 0.1, 0.12, 1), rgba(&Plugin::landColourParam, 0.85, 0.87, 0.9, 1),
        rgba(&Plugin::markColourParam, 0.95, 0.25, 0.2, 1),  pick(&Plugin::landStyleParam, 2),
        num(&Plugin::dotSpacingParam, 10),                   num(&Plugin::dotSizeParam, 2.6),
        on(&Plugin::vignetteParam),                          num(&Plugin::vignetteAmountParam, 0.6),
    };
    // Index 5. The only table that sets tiltXParam; since 5 is at most 7, the reset writes 0 first
    // and this 0.55 follows it.
    const Setting studio[] = {
        rgba(&Plugin::waterColourParam, 0.1, 0.11, 0.13, 1), rgba(&Plugin::landColourParam, 0.93, 0.92, 0.9, 1),
        num(&Plugin::tiltXParam, 0.55),                       on(&Plugin::depthBlurParam),
        num(&Plugin::depthBlurAmountParam, 0.65),             on(&Plugin::landShadowParam),
        on(&Plugin::vignetteParam),                           num(&Plugin::vignetteAmountParam, 0.6),
        on(&Plugin::drawBordersParam),                        num(&Plugin::borderWidthParam, 1),
    };
    // Index 6. The projection choice is not in either reset table, so it stays at option 2 after a
    // later switch to any other look.
    const Setting nightSide[] = {
        pick(&Plugin::projectionParam, 2),
        rgba(&Plugin::waterColourParam, 0.05, 0.09, 0.16, 1),
        rgba(&Plugin::landColourParam, 0.72, 0.74, 0.76, 1),
        on(&Plugin::landGradientParam),
        rgba(&Plugin::landColour2Param, 0.42, 0.45, 0.5, 1),
        on(&Plugin::dayNightParam),
        num(&Plugin::dnDarknessParam, 0.78),
        num(&Plugin::dnTwilightParam, 12),
        on(&Plugin::starsShowParam),
        on(&Plugin::sunShowParam),
        num(&Plugin::grainParam, 0.18),
        on(&Plugin::vignetteParam),
        num(&Plugin::vignetteAmountParam, 0.5),
    };
    // Index 7, the last index whose writes are preceded by the tilt reset.
    const Setting comparison[] = {
        rgba(&Plugin::waterColourParam, 0.1, 0.11, 0.13, 1),
        rgba(&Plugin::landColourParam, 0.8, 0.8, 0.82, 1),
        num(&Plugin::dimOthersParam, 0.55),
        on(&Plugin::drawBordersParam),
        num(&Plugin::borderWidthParam, 0.8),
        rgba(&Plugin::borderColourParam, 0.25, 0.26, 0.28, 0.8),
        on(&Plugin::showLabelsParam),
        on(&Plugin::vignetteParam),
        num(&Plugin::vignetteAmountParam, 0.35),
    };
    // Index 8. Without the tilt reset, a tilt left by studio (0.55) is still in place after this
    // look. vignetteAmountParam is set to 0 while vignetteParam keeps the off value the reset gave
    // it.
    const Setting studioMap[] = {
        on(&Plugin::routeHudParam),
        on(&Plugin::fillWaterParam),
        pick(&Plugin::regionStyleParam, 1),
        rgba(&Plugin::waterColourParam, 0.078, 0.165, 0.227, 1),
        rgba(&Plugin::landColourParam, 0.145, 0.2, 0.259, 1),
        rgba(&Plugin::markColourParam, 0.039, 0.478, 1, 1),
        rgba(&Plugin::pointerColourParam, 0.039, 0.478, 1, 1),
        pick(&Plugin::pointerStyleParam, 3),
        on(&Plugin::drawBordersParam),
        num(&Plugin::borderWidthParam, 0.65),
        rgba(&Plugin::borderColourParam, 0.28, 0.32, 0.36, 0.65),
        on(&Plugin::landOutlineParam),
        num(&Plugin::landOutlineWidthParam, 0.8),
        rgba(&Plugin::landOutlineColourParam, 0.23, 0.3, 0.37, 0.75),
        on(&Plugin::showLabelsParam),
        pick(&Plugin::labelFontParam, 0),
        pick(&Plugin::labelModeParam, 0),
        off(&Plugin::labelUpperParam),
        num(&Plugin::labelSizeParam, 1),
        rgba(&Plugin::labelColourParam, 0.91, 0.94, 0.97, 1),
        num(&Plugin::labelOutlineParam, 0.85),
        rgba(&Plugin::labelOutlineColourParam, 0.035, 0.051, 0.071, 0.95),
        rgba(&Plugin::placesDotColourParam, 0.6, 0.76, 0.94, 1),
        rgba(&Plugin::placesTextColourParam, 0.91, 0.94, 0.97, 1),
        num(&Plugin::placesOutlineParam, 1.2),
        rgba(&Plugin::placesOutlineColourParam, 0.035, 0.051, 0.071, 0.95),
        rgba(&Plugin::routeColourParam, 0.039, 0.478, 1, 1),
        rgba(&Plugin::routeMarkerColourParam, 0.92, 0.97, 1, 1),
        rgba(&Plugin::routeStopColourParam, 0.31, 0.67, 1, 1),
        off(&Plugin::pointerGlowParam),
        num(&Plugin::routeWidthParam, 6),
        num(&Plugin::routeArcParam, 0),
        num(&Plugin::vignetteAmountParam, 0),
        num(&Plugin::vignetteWidthParam, 1.5),
        num(&Plugin::vignetteSoftnessParam, 0.85),
        rgba(&Plugin::vignetteColourParam, 0.012, 0.022, 0.039, 1),
    };
    // Index 9. Like studioMap, it keeps the current tilt; it also sets lightsPerCountryParam, the
    // only whole-number setting in these tables.
    const Setting studioNight[] = {
        on(&Plugin::routeHudParam),
        on(&Plugin::fillWaterParam),
        pick(&Plugin::regionStyleParam, 1),
        rgba(&Plugin::waterColourParam, 0.012, 0.027, 0.051, 1),
        rgba(&Plugin::landColourParam, 0.055, 0.078, 0.106, 1),
        rgba(&Plugin::markColourParam, 0.039, 0.478, 1, 1),
        rgba(&Plugin::pointerColourParam, 0.039, 0.478, 1, 1),
        pick(&Plugin::landStyleParam, 3),
        whole(&Plugin::lightsPerCountryParam, 45),
        rgba(&Plugin::lightColourParam, 0.92, 0.81, 0.59, 0.7),
        on(&Plugin::drawBordersParam),
        num(&Plugin::borderWidthParam, 0.65),
        rgba(&Plugin::borderColourParam, 0.16, 0.22, 0.28, 0.7),
        on(&Plugin::landOutlineParam),
        num(&Plugin::landOutlineWidthParam, 0.8),
        rgba(&Plugin::landOutlineColourParam, 0.19, 0.29, 0.39, 0.75),
        on(&Plugin::showLabelsParam),
        pick(&Plugin::labelFontParam, 0),
        pick(&Plugin::labelModeParam, 0),
        off(&Plugin::labelUpperParam),
        num(&Plugin::labelSizeParam, 1),
        rgba(&Plugin::labelColourParam, 0.86, 0.91, 0.96, 1),
        num(&Plugin::labelOutlineParam, 0.9),
        rgba(&Plugin::labelOutlineColourParam, 0.012, 0.027, 0.051, 0.95),
        rgba(&Plugin::placesDotColourParam, 0.6, 0.76, 0.94, 1),
        rgba(&Plugin::placesTextColourParam, 0.86, 0.91, 0.96, 1),
        num(&Plugin::placesOutlineParam, 1.2),
        rgba(&Plugin::placesOutlineColourParam, 0.012, 0.027, 0.051, 0.95),
        rgba(&Plugin::routeColourParam, 0.039, 0.478, 1, 1),
        rgba(&Plugin::routeMarkerColourParam, 0.92, 0.97, 1, 1),
        rgba(&Plugin::routeStopColourParam, 0.31, 0.67, 1, 1),
        off(&Plugin::pointerGlowParam),
        on(&Plugin::markGlowParam),
        num(&Plugin::glowSizeParam, 18),
        num(&Plugin::glowGainParam, 0.8),
        on(&Plugin::vignetteParam),
        num(&Plugin::vignetteAmountParam, 0.28),
        num(&Plugin::vignetteWidthParam, 1.5),
        num(&Plugin::vignetteSoftnessParam, 0.85),
        rgba(&Plugin::vignetteColourParam, 0.006, 0.014, 0.028, 1),
    };
    // Index 10, and it keeps the current tilt. It turns on pixelEnabledParam, labelBoxesParam and
    // regionCustomColoursParam, which resetBeforeTilt turns off, so applying any other look
    // afterwards switches them off again.
    const Setting pixelRadar[] = {
        on(&Plugin::pixelEnabledParam),
        num(&Plugin::pixelBlockSizeParam, 2),
        num(&Plugin::pixelDotSpacingParam, 6),
        num(&Plugin::pixelDotRadiusParam, 0.65),
        num(&Plugin::pixelScanlineParam, 0.1),
        num(&Plugin::pixelGlowParam, 0.6),
        num(&Plugin::pixelGlowRadiusParam, 6),
        rgba(&Plugin::pixelRasterColourParam, 0.15, 0.65, 0.9, 0.24),
        on(&Plugin::fillWaterParam),
        pick(&Plugin::regionStyleParam, 1),
        rgba(&Plugin::waterColourParam, 0.006, 0.027, 0.055, 1),
        rgba(&Plugin::landColourParam, 0.013, 0.055, 0.082, 1),
        rgba(&Plugin::markColourParam, 0.035, 0.22, 0.3, 1),
        on(&Plugin::drawBordersParam),
        num(&Plugin::borderWidthParam, 1.3),
        rgba(&Plugin::borderColourParam, 0.24, 0.78, 1, 1),
        on(&Plugin::borderGlowParam),
        num(&Plugin::borderGlowSizeParam, 9),
        num(&Plugin::borderGlowGainParam, 1.1),
        on(&Plugin::landOutlineParam),
        num(&Plugin::landOutlineWidthParam, 1.3),
        rgba(&Plugin::landOutlineColourParam, 0.24, 0.78, 1, 1),
        on(&Plugin::markGlowParam),
        num(&Plugin::glowSizeParam, 15),
        num(&Plugin::glowGainParam, 0.8),
        on(&Plugin::showLabelsParam),
        on(&Plugin::labelBoxesParam),
        on(&Plugin::labelUpperParam),
        pick(&Plugin::labelFontParam, 4),
        pick(&Plugin::labelModeParam, 0),
        num(&Plugin::labelSizeParam, 1.05),
        rgba(&Plugin::labelColourParam, 0.35, 0.84, 1, 1),
        num(&Plugin::labelOutlineParam, 0.5),
        rgba(&Plugin::labelOutlineColourParam, 0.006, 0.027, 0.055, 0.9),
        rgba(&Plugin::placesTextColourParam, 0.35, 0.84, 1, 1),
        rgba(&Plugin::placesDotColourParam, 0.35, 0.84, 1, 1),
        rgba(&Plugin::placesOutlineColourParam, 0.006, 0.027, 0.055, 0.9),
        rgba(&Plugin::routeColourParam, 0.2, 0.8, 1, 1),
        rgba(&Plugin::routeMarkerColourParam, 0.74, 0.96, 1, 1),
        rgba(&Plugin::routeStopColourParam, 0.3, 0.84, 1, 1),
        num(&Plugin::routeWidthParam, 3),
        on(&Plugin::routeGlowParam),
        num(&Plugin::routeGlowSizeParam, 10),
        num(&Plugin::routeGlowGainParam, 1),
        num(&Plugin::routeArcParam, 0.18),
        on(&Plugin::regionCustomColoursParam),
        rgba(&Plugin::regionRoadColourParam, 0.18, 0.55, 0.72, 1),
        rgba(&Plugin::regionCasingColourParam, 0.006, 0.027, 0.055, 1),
        rgba(&Plugin::regionParkColourParam, 0.02, 0.12, 0.15, 1),
        rgba(&Plugin::regionBuildingColourParam, 0.04, 0.18, 0.23, 1),
        rgba(&Plugin::regionUrbanColourParam, 0.014, 0.065, 0.095, 1),
        rgba(&Plugin::regionAgriculturalColourParam, 0.015, 0.08, 0.095, 1),
    };
    // The position in this array is the preset number, so the order of the entries fixes which
    // look each preset gives.
    const std::span<const Setting> looks[] = {standard, nightShot, atlas,       signal,      dotRaster, studio,
                                              nightSide, comparison, studioMap, studioNight, pixelRadar};
    // The range test in the final write allows indexes 0 to 10, so adding or removing a look means
    // changing this count and that test together.
    static_assert(std::size(looks) == 11);

    // Captures `this` because each setting names a member of the plugin, and the handle is read
    // from it only at the time of the write.
    auto write = [this](std::span<const Setting> settings) {
        // Settings are written in table order, so if one table named the same handle twice, the
        // later entry would be the value left.
        for (const Setting& s : settings) {
            std::visit(
                [&](auto member) {
                    // Takes the handle that the member currently holds.
                    auto* handle = this->*member;
                    // A null handle skips only this setting; the rest of the table is still
                    // written.
                    if (handle == nullptr) return;
                    using Handle = std::remove_pointer_t<decltype(handle)>;
                    // Any non-zero first channel gives true: on() stores 1, off() stores 0.
                    if constexpr (std::is_same_v<Handle, OFX::BooleanParam>) {
                        handle->setValue(s.value[0] != 0.0);
                    } else if constexpr (std::is_same_v<Handle, OFX::RGBAParam>) {
                        // A colour is the only kind that writes all four channels.
                        handle->setValue(s.value[0], s.value[1], s.value[2], s.value[3]);
                    } else if constexpr (std::is_same_v<Handle, OFX::DoubleParam>) {
                        handle->setValue(s.value[0]);
                    } else {
                        // Reached for ChoiceParam and IntParam. The cast drops any fraction, and
                        // the tables hold whole values only, so options and counts arrive
                        // unchanged.
                        handle->setValue(static_cast<int>(s.value[0]));
                    }
                },
                s.param);
        }
    };

    // The order here is the precedence: the before-tilt reset, the tilt reset when it applies, the
    // after-tilt reset, then the look, with each later write overriding an earlier one.
    write(resetBeforeTilt);
    if (preset <= 7) write(resetTilt);
    write(resetAfterTilt);
    write(looks[preset >= 1 && preset <= 10 ? preset : 0]);
    // Called once, after every write, with time 0.
    updateVisibility(0.0);
    ot::logWrite(ot::kLogInfo, "Preset %d angewandt", preset);
}
