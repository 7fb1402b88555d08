/*
 * Lets any MapStyle field be set from text by its name. kFields pairs each name with a pointer to
 * its member, held in a variant of the five field types. setStyleField searches that table by
 * exact name and then visits the variant, so the member's type decides which parser writes
 * straight into the style. Numbers and integers use the parsers from command_line; booleans and
 * colours are parsed here. styleFieldNames returns the names in table order for --list-fields.
 */
#include "style_fields.hpp"

#include "command_line.hpp"
#include <variant>

namespace ot::tool {

namespace {

using Member = std::variant<int32_t MapStyle::*, double MapStyle::*, bool MapStyle::*, std::string MapStyle::*,
                            Rgba MapStyle::*>;

// One table entry: the name that is matched exactly, and the member it sets.
struct Field {
    const char* name;
    // The variant's active type is the member's type, and it alone selects the parser in
    // setStyleField.
    Member member;
};

// Every field of the style record, settable by its own name.
const Field kFields[] = {
    {"landStyle", &MapStyle::landStyle},
    {"shadeBy", &MapStyle::shadeBy},
    {"shadeContrast", &MapStyle::shadeContrast},
    {"extrudeHeight", &MapStyle::extrudeHeight},
    {"sidewallBrightness", &MapStyle::sidewallBrightness},
    {"dotSpacing", &MapStyle::dotSpacing},
    {"dotSize", &MapStyle::dotSize},
    {"lightsPerCountry", &MapStyle::lightsPerCountry},
    {"lightColour", &MapStyle::lightColour},
    {"meshDensity", &MapStyle::meshDensity},
    {"waterColour", &MapStyle::waterColour},
    {"landColour", &MapStyle::landColour},
    {"markColour", &MapStyle::markColour},
    {"fillWater", &MapStyle::fillWater},
    {"markCountry", &MapStyle::markCountry},
    {"onlyHighlighted", &MapStyle::onlyHighlighted},
    {"markGlow", &MapStyle::markGlow},
    {"glowSize", &MapStyle::glowSize},
    {"glowGain", &MapStyle::glowGain},
    {"glowPulse", &MapStyle::glowPulse},
    {"glowPulseSpeed", &MapStyle::glowPulseSpeed},
    {"time", &MapStyle::time},
    {"vignette", &MapStyle::vignette},
    {"vignetteAmount", &MapStyle::vignetteAmount},
    {"vignetteWidth", &MapStyle::vignetteWidth},
    {"vignetteSoftness", &MapStyle::vignetteSoftness},
    {"vignetteColour", &MapStyle::vignetteColour},
    {"countryColours", &MapStyle::countryColours},
    {"countryValues", &MapStyle::countryValues},
    {"valueLowColour", &MapStyle::valueLowColour},
    {"valueHighColour", &MapStyle::valueHighColour},
    {"valueMin", &MapStyle::valueMin},
    {"valueMax", &MapStyle::valueMax},
    {"dimOthers", &MapStyle::dimOthers},
    {"dayNight", &MapStyle::dayNight},
    {"dnYear", &MapStyle::dnYear},
    {"dnMonth", &MapStyle::dnMonth},
    {"dnDay", &MapStyle::dnDay},
    {"dnHour", &MapStyle::dnHour},
    {"dnDarkness", &MapStyle::dnDarkness},
    {"dnTwilight", &MapStyle::dnTwilight},
    {"dnColour", &MapStyle::dnColour},
    {"starsShow", &MapStyle::starsShow},
    {"starCount", &MapStyle::starCount},
    {"starColour", &MapStyle::starColour},
    {"sunShow", &MapStyle::sunShow},
    {"sunColour", &MapStyle::sunColour},
    {"sunSize", &MapStyle::sunSize},
    {"landGradient", &MapStyle::landGradient},
    {"landColour2", &MapStyle::landColour2},
    {"grain", &MapStyle::grain},
    {"grainSize", &MapStyle::grainSize},
    {"vignetteShape", &MapStyle::vignetteShape},
    {"vignetteAngle", &MapStyle::vignetteAngle},
    {"vignetteLength", &MapStyle::vignetteLength},
    {"depthBlur", &MapStyle::depthBlur},
    {"depthBlurAmount", &MapStyle::depthBlurAmount},
    {"focusPlane", &MapStyle::focusPlane},
    {"landShadow", &MapStyle::landShadow},
    {"shadowSize", &MapStyle::shadowSize},
    {"shadowOffsetX", &MapStyle::shadowOffsetX},
    {"shadowOffsetY", &MapStyle::shadowOffsetY},
    {"shadowOpacity", &MapStyle::shadowOpacity},
    {"shadowColour", &MapStyle::shadowColour},
    {"gridMode", &MapStyle::gridMode},
    {"gridStyle", &MapStyle::gridStyle},
    {"graticuleSpacing", &MapStyle::graticuleSpacing},
    {"gridDivisions", &MapStyle::gridDivisions},
    {"gridAspect", &MapStyle::gridAspect},
    {"graticuleWidth", &MapStyle::graticuleWidth},
    {"graticuleColour", &MapStyle::graticuleColour},
    {"graticuleSpecial", &MapStyle::graticuleSpecial},
    {"graticuleSpecialColour", &MapStyle::graticuleSpecialColour},
    {"gridAboveLand", &MapStyle::gridAboveLand},
    {"drawBorders", &MapStyle::drawBorders},
    {"borderWidth", &MapStyle::borderWidth},
    {"borderColour", &MapStyle::borderColour},
    {"borderGlow", &MapStyle::borderGlow},
    {"borderGlowSize", &MapStyle::borderGlowSize},
    {"borderGlowGain", &MapStyle::borderGlowGain},
    {"landOutline", &MapStyle::landOutline},
    {"landOutlineWidth", &MapStyle::landOutlineWidth},
    {"landOutlineColour", &MapStyle::landOutlineColour},
    {"opacity", &MapStyle::opacity},
    {"anaglyph", &MapStyle::anaglyph},
    {"anaglyphOffset", &MapStyle::anaglyphOffset},
    {"drawLakes", &MapStyle::drawLakes},
    {"lakesUseWaterColour", &MapStyle::lakesUseWaterColour},
    {"lakeColour", &MapStyle::lakeColour},
};

// Case-sensitive and exact: "TRUE", "yes" or " 1" return false, and *out is not written.
bool parseBool(std::string_view text, bool* out) {
    if (text == "1" || text == "true" || text == "on") {
        *out = true;
        return true;
    }
    if (text == "0" || text == "false" || text == "off") {
        *out = false;
        return true;
    }
    return false;
}

// "r,g,b" or "r,g,b,a", channels 0..1.
bool parseRgba(std::string_view text, Rgba* out) {
    // Alpha starts at 1, so a three-channel colour such as "1,0.5,0" comes out opaque.
    double c[4] = {0, 0, 0, 1};
    int n = 0;
    while (n < 4) {
        const size_t comma = text.find(',');
        // On the last part comma is npos, and substr(0, npos) takes all the text that is left.
        if (!parseNumber(text.substr(0, comma), &c[n])) return false;
        ++n;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // One or two channels are rejected: "1,0" stops with n at 2. *out is written only after this
    // check, so a failed colour leaves it as it was. The 0..1 range is not checked here.
    if (n < 3) return false;
    *out = Rgba{c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace

// Searches the table linearly and stops at the first entry whose name matches; an unknown name
// falls through and returns false. In the visit, auto member is the member pointer, style->*member
// is a reference to the field, and for each alternative the if constexpr branches keep only the
// one parser that matches its type.
bool setStyleField(MapStyle* style, std::string_view name, std::string_view value) {
    for (const Field& field : kFields) {
        if (name != field.name) continue;
        return std::visit(
            [&](auto member) {
                auto& target = style->*member;
                using T = std::remove_reference_t<decltype(target)>;
                if constexpr (std::is_same_v<T, double>) return parseNumber(value, &target);
                if constexpr (std::is_same_v<T, int32_t>) return parseInteger(value, &target);
                if constexpr (std::is_same_v<T, bool>) return parseBool(value, &target);
                if constexpr (std::is_same_v<T, Rgba>) return parseRgba(value, &target);
                if constexpr (std::is_same_v<T, std::string>) {
                    // Texts are taken as they are, the empty text included, and never fail.
                    target.assign(value);
                    return true;
                }
            },
            field.member);
    }
    return false;
}

// The names come back in table order, one for each entry of kFields.
std::vector<std::string> styleFieldNames() {
    std::vector<std::string> names;
    for (const Field& field : kFields) names.emplace_back(field.name);
    return names;
}

}  // namespace ot::tool
