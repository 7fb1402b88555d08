#pragma once
// The effect's parameters as data: one row per control, one table per group.
// The description walks these tables in page order; the rows hold only what
// departs from the conventions of their kind, which the definer applies.

#include <cstdint>
#include <span>

namespace params {

enum class Kind : std::uint8_t {
    Double,
    Boolean,
    Rgba,
    String,
    Choice,
    PushButton,
    Integer,
    // Places where a builder defines controls in the row's stead.
    LanguageControl, // uiLanguage, defined by the interface language
    CurveControls,   // custom Bézier switch and its four values; id and label are the prefixes
    HelpLine,        // one read-only help text; `text` is the help text
};

enum class StringType : std::uint8_t { None, SingleLine, MultiLine, FilePath };

// A flag that a row sets explicitly, or leaves to the host.
enum class Flag : std::uint8_t { Unset, On, Off };

// Animation: the kind's convention, explicitly on or off, or left to the host.
enum class Animation : std::uint8_t { ByKind, On, Off, LeftToHost };

struct Option {
    const char* text;
    const char* hint; // "" when the option has none
};

struct Range {
    double min;
    double max;
};

struct Row {
    const char* id;
    Kind kind;
    const char* label = nullptr; // nullptr: no label at all
    const char* hint = nullptr;  // nullptr: no hint of its own
    double value[4] = {0, 0, 0, 0}; // number, 0/1, option index, or red, green, blue, alpha
    const char* text = "";          // string default, or the help text
    Range range = {0, 0};
    Range display = {0, 0};
    double increment = 0; // 0: no increment set
    std::span<const Option> options = {};
    bool easingOptions = false; // options are the 32 easing curves
    StringType stringType = StringType::None;
    Animation animation = Animation::ByKind;
    Flag persistent = Flag::Unset;
    Flag canUndo = Flag::Unset;
    Flag evaluateOnChange = Flag::Unset;
    bool secret = false;
    bool filePathExists = false;
    bool translatedDefault = false; // string defaults stay untranslated unless set

    constexpr Row notAnimated() const { return withAnimation(Animation::Off); }
    constexpr Row animated() const { return withAnimation(Animation::On); }
    constexpr Row animationLeftToHost() const { return withAnimation(Animation::LeftToHost); }
    constexpr Row persistentFlag(bool on) const { Row r = *this; r.persistent = on ? Flag::On : Flag::Off; return r; }
    constexpr Row noUndo() const { Row r = *this; r.canUndo = Flag::Off; return r; }
    constexpr Row noEvaluateOnChange() const { Row r = *this; r.evaluateOnChange = Flag::Off; return r; }
    constexpr Row hidden() const { Row r = *this; r.secret = true; return r; }
    constexpr Row fileMustExist() const { Row r = *this; r.filePathExists = true; return r; }
    constexpr Row translatedText() const { Row r = *this; r.translatedDefault = true; return r; }

private:
    constexpr Row withAnimation(Animation a) const { Row r = *this; r.animation = a; return r; }
};

struct Group {
    const char* id;
    const char* label;
    Flag open;
    std::span<const Row> rows;
};

// Row makers, one per kind.
constexpr Row number(const char* id, const char* label, const char* hint, double def, Range range,
                     Range display, double increment = 0) {
    return {.id = id, .kind = Kind::Double, .label = label, .hint = hint, .value = {def, 0, 0, 0},
            .range = range, .display = display, .increment = increment};
}
constexpr Row integer(const char* id, const char* label, const char* hint, int def, Range range, Range display) {
    return {.id = id, .kind = Kind::Integer, .label = label, .hint = hint, .value = {double(def), 0, 0, 0},
            .range = range, .display = display};
}
constexpr Row toggle(const char* id, const char* label, const char* hint, bool def) {
    return {.id = id, .kind = Kind::Boolean, .label = label, .hint = hint, .value = {def ? 1.0 : 0.0, 0, 0, 0}};
}
constexpr Row colour(const char* id, const char* label, const char* hint, double r, double g, double b, double a) {
    return {.id = id, .kind = Kind::Rgba, .label = label, .hint = hint, .value = {r, g, b, a}};
}
constexpr Row text(const char* id, const char* label, const char* hint, StringType type, const char* def = "") {
    return {.id = id, .kind = Kind::String, .label = label, .hint = hint, .text = def, .stringType = type};
}
constexpr Row choice(const char* id, const char* label, const char* hint, int def, std::span<const Option> options) {
    return {.id = id, .kind = Kind::Choice, .label = label, .hint = hint, .value = {double(def), 0, 0, 0},
            .options = options};
}
constexpr Row easingChoice(const char* id, const char* label, const char* hint, int def) {
    return {.id = id, .kind = Kind::Choice, .label = label, .hint = hint, .value = {double(def), 0, 0, 0},
            .easingOptions = true};
}
constexpr Row button(const char* id, const char* label, const char* hint = nullptr) {
    return {.id = id, .kind = Kind::PushButton, .label = label, .hint = hint};
}
constexpr Row languageControl() { return {.id = "uiLanguage", .kind = Kind::LanguageControl}; }
constexpr Row curveControls(const char* idPrefix, const char* labelPrefix) {
    return {.id = idPrefix, .kind = Kind::CurveControls, .label = labelPrefix};
}
constexpr Row helpText(const char* id, const char* label, const char* helpText) {
    return {.id = id, .kind = Kind::HelpLine, .label = label, .text = helpText};
}

// The ten groups in page order.
extern const Group presetGroup;
extern const Group regionGroup;
extern const Group viewGroup;
extern const Group styleGroup;
extern const Group placesGroup;
extern const Group markGroup;
extern const Group routeGroup;
extern const Group infoGroup;
extern const Group depthGroup;
extern const Group helpGroup;

std::span<const Group* const> pageGroups();

} // namespace params
