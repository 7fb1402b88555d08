/*
 * Declares the rows of the Licht und Tiefe group: depth blur, vignette, drop shadow, the day-night
 * line, globe stars and sun, globe spin, paper grain and colour separation. Each number row gives
 * a default, then the range the value may hold, then the slider's span, and optionally a step.
 * declaredRange holds reads to the first of these two ranges, not to the slider. The table is
 * constexpr, and the group at the end only refers to it.
 */
#include "params/param_table.hpp"
#include "param_ids.hpp"

namespace params {
namespace {

// Option order is the stored value: 0 is the circle and the choice's default, 1 is the cone.
constexpr Option kVignetteShapeOptions[] = {
    {"Kreis", "gleichmaessig zum Rand"},
    {"Lichtkegel", "gerichteter Strahl"},
};

// Index 0 is the off entry and the choice's default. The three colour pairs follow, and index 4
// selects all of them at once.
constexpr Option kAnaglyphOptions[] = {
    {"Aus", ""},
    {"Rot / Cyan", "der klassische, für übliche 3D-Brillen"},
    {"Gelb / Blau", "waermer"},
    {"Gruen / Magenta", "am wenigsten anstrengend"},
    {"Alle drei", "in drei Richtungen zugleich"},
};

// Worked cases: the day-night hour may hold -24 to 48 while its slider shows 0 to 24, so values a
// full day past either end are accepted. Globe spin at 6 degrees per second turns once a minute,
// since 360 / 60 = 6, and its slider spans ±30. The vignette direction may hold ±180 but slides
// only ±90. Grain size is not animated. Each colour row ends in four default components: black for
// the vignette and the shadow, a light tone for the stars and the sun.
constexpr Row kRows[] = {
    toggle(pid::depthBlur, "Tiefenschärfe",
        "Wirkt nur zusammen mit der 3D-Neigung. Eine flach liegende Karte hat keine Tiefe, die unscharf werden könnte.",
        false),
    number(pid::depthBlurAmount, "Tiefenschärfe: Stärke", nullptr, 0.6, {0, 1}, {0, 1}),
    number(pid::focusPlane, "Tiefenschärfe: Schärfeebene",
        "Wo die Karte scharf bleibt. 0 ist die Bildmitte.",
        0, {-1, 1}, {-1, 1}, 0.01),
    toggle(pid::vignette, "Vignette", "Dunkelt die Ränder ab und zieht den Blick zur Bildmitte.", false),
    number(pid::vignetteAmount, "Vignette: Stärke", nullptr, 0.75, {0, 1}, {0, 1}),
    number(pid::vignetteWidth, "Vignette: Kegelbreite",
        "Anteil des Bildes, der hell bleibt. Klein = enger Kegel.",
        0.5, {0, 1}, {0.05, 0.95}),
    number(pid::vignetteSoftness, "Vignette: Weichheit", nullptr, 0.6, {0, 1}, {0, 1}),
    choice(pid::vignetteShape, "Vignette: Form",
        "Kreis dunkelt gleichmaessig zum Rand ab. Lichtkegel zieht denselben Verlauf in die Laenge und dreht ihn — daraus wird ein Scheinwerfer, der quer durchs Bild leuchtet.",
        0, kVignetteShapeOptions),
    number(pid::vignetteAngle, "Vignette: Richtung",
        "Nur beim Lichtkegel. 0 ist waagerecht.",
        20, {-180, 180}, {-90, 90}),
    number(pid::vignetteLength, "Vignette: Kegellänge",
        "Nur beim Lichtkegel. Wie lang der Strahl gegenueber seiner Breite ist.",
        2.5, {0.2, 8}, {1, 5}, 0.05),
    colour(pid::vignetteColour, "Vignette: Farbe",
        "Muss nicht Schwarz sein. In Papierfarbe wirkt es wie ein alter Druck.",
        0, 0, 0, 1),
    toggle(pid::landShadow, "Schlagschatten",
        "Legt einen weichen Schatten unter die Landmassen. Der billigste Weg zu Tiefe — kostet aber Rechenzeit.",
        false),
    number(pid::shadowSize, "Schatten: Größe", "In Pixeln, bezogen auf 1080p.", 24, {0, 200}, {0, 80}),
    number(pid::shadowOffsetY, "Schatten: Versatz Y",
        "Nach unten, in Pixeln bezogen auf 1080p.",
        14, {-100, 100}, {-40, 40}),
    number(pid::shadowOpacity, "Schatten: Stärke", nullptr, 0.55, {0, 1}, {0, 1}),
    number(pid::shadowOffsetX, "Schatten: Versatz X", "Nach rechts, in Pixeln bei 1080p.", 0, {-100, 100}, {-40, 40}),
    colour(pid::shadowColour, "Schatten: Farbe", nullptr, 0, 0, 0, 1),
    toggle(pid::dayNight, "Tag-und-Nacht-Grenze",
        "Legt die Nachtseite der Erde ueber die Karte, gerechnet aus Datum und Uhrzeit. Braucht keine Daten und keine Verbindung. Auf dem Globus das staerkste Einzelbild hier.",
        false),
    text(pid::dnDate, "Tag/Nacht: Datum",
        "Form JJJJ-MM-TT, zum Beispiel 2026-06-21. Der Tag bestimmt, wie schraeg die Grenze steht: zur Sonnenwende am schraegsten, zur Tagundnachtgleiche fast senkrecht.",
        StringType::SingleLine, "2026-06-21"),
    number(pid::dnHour, "Tag/Nacht: Uhrzeit UTC",
        "0 bis 24. Diesen Regler keyframen laesst die Erde sich unter der Sonne wegdrehen — ein Tag im Zeitraffer.",
        12, {-24, 48}, {0, 24}, 0.05),
    number(pid::dnDarkness, "Tag/Nacht: Dunkelheit", nullptr, 0.6, {0, 1}, {0, 1}, 0.01),
    number(pid::dnTwilight, "Tag/Nacht: Dämmerung",
        "Breite des Uebergangs in Grad. 0 gibt eine harte Kante.",
        8, {0, 40}, {0, 25}),
    colour(pid::dnColour, "Tag/Nacht: Farbe", nullptr, 0.01, 0.03, 0.1, 1),
    toggle(pid::starsShow, "Globus: Sterne", "Sternenfeld hinter der Kugel. Nur bei der Projektion Globus.", false),
    integer(pid::starCount, "Globus: Sternzahl", nullptr, 400, {0, 5000}, {0, 2000}),
    colour(pid::starColour, "Globus: Sternfarbe", nullptr, 1, 1, 1, 0.9),
    toggle(pid::sunShow, "Globus: Sonne",
        "Zeichnet die Sonne dort, wo sie zum eingestellten Zeitpunkt wirklich steht. Ohne Tag-und-Nacht-Grenze steht sie ueber der Bildmitte. Steht sie hinter der Erde, ist sie nicht zu sehen.",
        false),
    colour(pid::sunColour, "Globus: Sonnenfarbe", nullptr, 1, 0.92, 0.7, 1),
    number(pid::sunSize, "Globus: Sonnengröße", nullptr, 60, {4, 400}, {10, 150}),
    number(pid::globeSpin, "Globus: Eigendrehung",
        "Grad je Sekunde. Der Globus dreht sich von selbst, ohne Keyframes. 6 Grad je Sekunde ist eine Umdrehung in einer Minute. Negative Werte drehen rueckwaerts.",
        0, {-180, 180}, {-30, 30}, 0.1),
    number(pid::grain, "Papierkorn",
        "Feines Rauschen ueber allem. Macht aus glatten Flaechen sofort etwas Gedrucktes. Der Zufall ist fest, es flimmert also nicht.",
        0, {0, 1}, {0, 0.6}, 0.01),
    number(pid::grainSize, "Papierkorn: Körnung",
        "Kantenlaenge eines Korns in Pixeln bei 1080p.",
        1, {1, 12}, {1, 6}).notAnimated(),
    choice(pid::anaglyph, "3D-Farbtrennung",
        "Verschiebt die Farbkanäle gegeneinander. Mit passender Brille echte Tiefe, ohne Brille ein Stilmittel.",
        0, kAnaglyphOptions),
    number(pid::anaglyphOffset, "3D: Stärke", "Versatz in Pixeln, bezogen auf 1080p.", 6, {0, 60}, {0, 20}, 0.5),
};

} // namespace

// The group binds kRows to its id and its title; its flag is Unset, where the help group's is Off.
const Group depthGroup = {pid::depthGroup, "Licht und Tiefe", Flag::Unset, kRows};

} // namespace params
