/*
 * Builds the controls that several parameter groups share: the easing options of a choice, a
 * custom Bézier switch with its four control-point numbers, and a read-only multi-line help text.
 * Each control is built as a row by the params helpers and handed to params::defineControl. The
 * same curvePoints table also feeds the declared ranges, so each point's id suffix and range are
 * defined in one place.
 */
#include "params/builders.hpp"

#include "ot/easing.hpp"
#include "params/param_definer.hpp"
#include "params/param_table.hpp"
#include "resources/ui_text.hpp"

#include <ofxsImageEffect.h>

#include <string>

void appendEasings(OFX::ChoiceParamDescriptor* choice) {
    // Options are appended in enum order, so an option's index equals the easing's value when the
    // choice is read back.
    for (int i = 0; i < ot::easingCount; ++i) {
        choice->appendOption(uiText(ot::easingName(static_cast<ot::Easing>(i))), uiText(""), OFX::kNoOptionOrder);
    }
}

// Returns a span over a static table, so callers may keep it for the life of the program.
std::span<const CurvePoint> curvePoints() {
    // Y may overshoot for anticipation and bounce; the slider still shows 0 to 1.
    static constexpr CurvePoint kPoints[] = {
        {"BezierX1", "Bézier: Eingang X", 0.42, {0, 1}},
        {"BezierY1", "Bézier: Eingang Y", 0, {-2, 3}},
        {"BezierX2", "Bézier: Ausgang X", 0.58, {0, 1}},
        {"BezierY2", "Bézier: Ausgang Y", 1, {-2, 3}},
    };
    return kPoints;
}

void customCurveControls(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor* page,
                         OFX::GroupParamDescriptor* group, const char* prefix, const char* labelPrefix) {
    static constexpr const char* kSwitchHint =
        "Überschreibt die Kurvenauswahl. Zwei Kontrollpunkte bestimmen Anlauf und Abbremsen. Fortschritt linear "
        "von 0 auf 1 keyframen, damit keine zweite Kurve darüberliegt.";
    static constexpr const char* kPointHint =
        "X: Zeitpunkt von 0 bis 1. Y: Stärke des Kontrollpunkts. Anfang und Ende der Reise bleiben auf 0 bis 1 "
        "begrenzt.";
    // The label is joined before it is translated: the catalog key is the whole text.
    const std::string switchId = std::string(prefix) + "CustomCurve";
    const std::string switchLabel = std::string(labelPrefix) + ": Eigene Bézier-Kurve";
    // page and group are dereferenced here and in the loop below, so both must be non-null.
    params::defineControl(desc, *page, *group, params::toggle(switchId.c_str(), switchLabel.c_str(), kSwitchHint, false));
    for (const CurvePoint& point : curvePoints()) {
        const std::string id = std::string(prefix) + point.suffix;
        // Each point keeps its own declared range, such as -2 to 3 for Y. The slider always spans
        // 0 to 1 in steps of 0.01, and the values are not animated.
        params::defineControl(
            desc, *page, *group,
            params::number(id.c_str(), point.label, kPointHint, point.def, point.range, {0, 1}, 0.01).notAnimated());
    }
}

void helpLine(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* group,
              const char* name, const char* label, const char* text) {
    const params::Row row = params::text(name, label, nullptr, params::StringType::MultiLine, text)
                                .translatedText()
                                .persistentFlag(false)
                                .noUndo()
                                .noEvaluateOnChange();
    params::defineControl(desc, *page, *group, row);
}
