/*
 * Builds the constant description of the map-style parameters and publishes it as styleGroup,
 * titled "Karte". Option arrays supply label and description pairs for the choice rows. kRows
 * lists every parameter through the toggle, number, integer, colour, text and choice helpers, and
 * each row is keyed by a pid constant. The tables sit in an anonymous namespace, so they have
 * internal linkage and do not clash with the equally named kRows of view_params.cpp. Only
 * styleGroup is visible to other files.
 */
#include "params/param_table.hpp"
#include "param_ids.hpp"

namespace params {
namespace {

// Shared hint of the six pixel-look number rows, from block size through glow radius, so their
// help texts stay identical.
constexpr const char* kPixelSizeHint =
    "Pixelmaße beziehen sich auf 1080 Pixel der kurzen Bildkante und skalieren mit der Auflösung.";

// Each Option is a label followed by a description. This array backs gridMode, whose default 0 is
// the position of "Aus".
constexpr Option kGridModeOptions[] = {
    {"Aus", "Kein Gitter"},
    {"Gradnetz", "Laengen- und Breitengrade"},
    {"Bildschirmraster", "Bildschirmfest"},
};

// Backs gridStyle; the row's default 0 is the position of "Linien".
constexpr Option kGridStyleOptions[] = {
    {"Linien", "Durchgezogen"},
    {"Punkte", "Nur an den Kreuzungen"},
    {"Kreuze", "Kleine Kreuze an den Kreuzungen"},
};

// Backs gridAspect, whose default 1 is the position of "1:1". The last entry, "Frei", refers to
// the gridAspectFree row, whose default 1.777778 is 16/9 rounded, the same ratio as the first
// entry.
constexpr Option kGridAspectOptions[] = {
    {"16:9", "Breitbild"},
    {"1:1", "Quadratisch"},
    {"4:3", "Klassisch"},
    {"21:9", "Cinemascope"},
    {"9:16", "Hochformat"},
    {"Frei", "Wert unten benutzen"},
};

// Backs landStyle; an empty second string means the entry has no description. The landGradient
// hint limits that option to "Einfarbig", which is position 0 and also landStyle's default.
constexpr Option kLandStyleOptions[] = {
    {"Einfarbig", ""},
    {"Schattierungen", "Helligkeit nach einem Attribut"},
    {"Punktraster", ""},
    {"Nachtlichter", ""},
    {"Triangulation", "geometrische Linien"},
    {"Erhöht (3D)", "mit Seitenwand"},
};

// Backs shadeBy; all six entries have an empty description.
constexpr Option kShadeByOptions[] = {
    {"Bevölkerung", ""},
    {"BIP", ""},
    {"Kontinent", ""},
    {"Region", ""},
    {"Einkommen", ""},
    {"Wirtschaft", ""},
};

constexpr Row kRows[] = {
    toggle(pid::pixelEnabled, "Pixel-/Radar-Look", nullptr, false),
    number(pid::pixelBlockSize, "Pixelgröße", kPixelSizeHint, 2, {1, 12}, {1, 12}),
    number(pid::pixelDotSpacing, "Raster: Abstand", kPixelSizeHint, 6, {2, 24}, {2, 24}),
    number(pid::pixelDotRadius, "Raster: Punktgröße", kPixelSizeHint, 0.65, {0, 4}, {0, 4}),
    number(pid::pixelScanline, "Scanlines", kPixelSizeHint, 0.1, {0, 1}, {0, 1}),
    number(pid::pixelGlow, "Pixel: Leuchten", kPixelSizeHint, 0.6, {0, 2}, {0, 2}),
    number(pid::pixelGlowRadius, "Pixel: Leuchtradius", kPixelSizeHint, 6, {0, 24}, {0, 24}),
    colour(pid::pixelRasterColour, "Rasterfarbe", nullptr, 0.15, 0.65, 0.9, 0.24),
    colour(pid::landColour, "Landfarbe", nullptr, 0.753, 0.224, 0.169, 1),
    toggle(pid::fillWater, "Wasser füllen", "Aus: Hintergrund bleibt durchsichtig.", true),
    colour(pid::waterColour, "Wasserfarbe",
        "Beim Globus die Farbe der Kugel; ausserhalb bleibt es durchsichtig.",
        0.118, 0.125, 0.137, 1),
    toggle(pid::landOutline, "Landkontur",
        "Linie um die Küsten. Anders als die Grenzen zeichnet sie keine Innengrenzen.",
        false),
    number(pid::landOutlineWidth, "Konturstärke", nullptr, 1.5, {0.1, 20}, {0.3, 6}),
    colour(pid::landOutlineColour, "Konturfarbe", nullptr, 0, 0, 0, 0.6),
    toggle(pid::landGradient, "Landverlauf",
        "Farbverlauf statt Flaechenfarbe fuers Land, von oben nach unten. Nimmt der Flaeche das Pappige. Wirkt nur im Stil 'Einfarbig'.",
        false),
    colour(pid::landColour2, "Landverlauf: zweite Farbe",
        "Die Farbe am unteren Bildrand. Oben gilt die Landfarbe.",
        0.55, 0.58, 0.62, 1),
    text(pid::countryColours, "Eigene Farben je Land",
        "Fuer Vergleichsgrafiken: 'Deutschland:rot, Frankreich:blau'. Erlaubt sind deutsche Farbnamen (rot, blau, gruen, gelb, orange, violett, tuerkis, grau, weiss, schwarz, jeweils auch hell- und dunkel-) und Hex-Angaben wie #3366ff. Kontinente gehen auch: 'Europa:blau'.",
        StringType::SingleLine),
    text(pid::countryValues, "Eigene Werte je Land",
        "'Deutschland:84, Frankreich:68, Spanien:48'. Die Zahlen werden auf eine Farbskala zwischen den beiden Farben darunter abgebildet. Damit lassen sich eigene Statistiken darstellen.",
        StringType::SingleLine),
    colour(pid::valueLowColour, "Werte: Farbe niedrig", nullptr, 0.15, 0.25, 0.45, 1),
    colour(pid::valueHighColour, "Werte: Farbe hoch", nullptr, 0.95, 0.35, 0.25, 1),
    number(pid::valueMin, "Werte: Skala von",
        "Untere Skalengrenze. Stehen 'von' und 'bis' auf demselben Wert, bestimmt das Plugin die Skala aus den eingegebenen Zahlen selbst.",
        0, {-1000000000, 1000000000}, {0, 100}),
    number(pid::valueMax, "Werte: Skala bis", nullptr, 0, {-1000000000, 1000000000}, {0, 100}),
    number(pid::dimOthers, "Übrige abschwächen",
        "Zieht alles, was weder markiert noch eigens eingefaerbt ist, in Richtung Wasserfarbe. Lenkt den Blick, ohne den Zusammenhang zu verlieren.",
        0, {0, 1}, {0, 1}, 0.01),
    toggle(pid::drawLakes, "Seen zeichnen", nullptr, true),
    choice(pid::gridMode, "Gitter: Art",
        "Gradnetz folgt der Projektion und wandert beim Schwenken mit. Bildschirmraster steht still, egal was die Karte tut.",
        0, kGridModeOptions),
    choice(pid::gridStyle, "Gitter: Stil", nullptr, 0, kGridStyleOptions),
    toggle(pid::gridAboveLand, "Gitter: über Land",
        "Gilt für das Gradnetz. Aus: es liegt unter dem Land und endet an der Küste, wie auf einem klassischen Globus. Ein: es liegt über allem. Das Bildschirmraster liegt immer oben, sonst wäre es unsichtbar.",
        false),
    integer(pid::gridDivisions, "Gitter: Zellen je Breite", "Nur beim Bildschirmraster.", 16, {1, 400}, {2, 48}),
    choice(pid::gridAspect, "Gitter: Zellenverhältnis",
        "Breite zu Höhe einer Rasterzelle. Nur beim Bildschirmraster.",
        1, kGridAspectOptions),
    number(pid::gridAspectFree, "Gitter: Verhältnis frei",
        "Breite geteilt durch Höhe. 1,85 ist Kinoformat.",
        1.777778, {0.05, 20}, {0.25, 4}, 0.01),
    number(pid::graticuleSpacing, "Gitter: Netzabstand",
        "In Grad. Nur beim Gradnetz. 10, 15, 20 und 30 sind die üblichen Werte.",
        20, {1, 90}, {5, 45}),
    number(pid::graticuleWidth, "Gitter: Netzstärke", nullptr, 1, {0.1, 10}, {0.25, 4}),
    colour(pid::graticuleColour, "Gitter: Netzfarbe", nullptr, 1, 1, 1, 0.18),
    toggle(pid::lakesOwnColour, "Seen eigene Farbe",
        "Aus: Seen bekommen die Wasserfarbe. Ein: den Wert darunter.",
        false),
    colour(pid::lakeColour, "Seenfarbe", nullptr, 0.118, 0.125, 0.137, 1),
    toggle(pid::graticuleSpecial, "Gitter: Wendekreise betonen",
        "Äquator, Wende- und Polarkreise staerker zeichnen.",
        false),
    colour(pid::graticuleSpecialColour, "Gitter: Farbe Wendekreise", nullptr, 1, 1, 1, 0.38),
    choice(pid::landStyle, "Land-Stil", nullptr, 0, kLandStyleOptions),
    choice(pid::shadeBy, "Land-Stil: Schattieren nach", nullptr, 0, kShadeByOptions),
    number(pid::shadeContrast, "Land-Stil: Kontrast", nullptr, 0.7, {0, 1}, {0, 1}),
    number(pid::extrudeHeight, "Land-Stil: Höhe", "Nur beim erhöhten Stil. Pixel bei 1080p.", 18, {0, 120}, {0, 60}),
    number(pid::sidewallBrightness, "Land-Stil: Seitenwand", nullptr, 0.45, {0, 1}, {0, 1}),
    number(pid::dotSpacing, "Land-Stil: Punktabstand", nullptr, 11, {2, 80}, {4, 30}),
    number(pid::dotSize, "Land-Stil: Punktgröße", nullptr, 2.6, {0.2, 30}, {0.5, 10}),
    integer(pid::lightsPerCountry, "Land-Stil: Lichter", "Dichte der Nachtlichter.", 40, {1, 400}, {5, 150}),
    colour(pid::lightColour, "Land-Stil: Lichtfarbe", nullptr, 1, 0.85, 0.55, 0.95),
    integer(pid::meshDensity, "Land-Stil: Netzdichte",
        "Kleiner = feineres Netz bei der Triangulation.",
        7, {2, 60}, {2, 25}),
    toggle(pid::drawBorders, "Grenzen zeichnen", nullptr, false),
    number(pid::borderWidth, "Grenzstärke", "In Pixeln, bezogen auf 1080p.", 1.2, {0.05, 20}, {0.25, 6}),
    colour(pid::borderColour, "Grenzfarbe", nullptr, 1, 1, 1, 0.55),
    toggle(pid::borderGlow, "Grenzen glühen", "Wirkt am stärksten bei dunklem Land und heller Grenzfarbe.", false),
    number(pid::borderGlowSize, "Grenzen: Glühgröße", nullptr, 18, {0, 200}, {0, 60}),
    number(pid::borderGlowGain, "Grenzen: Glühstärke", nullptr, 1, {0, 4}, {0, 3}),
    toggle(pid::statesShow, "Bundesländer-Grenzen", "Innengrenzen: Bundesländer, Provinzen, US-Staaten.", false),
    number(pid::statesWidth, "Bundesländer: Stärke", nullptr, 0.7, {0.05, 10}, {0.2, 3}),
    colour(pid::statesColour, "Bundesländer: Farbe", nullptr, 0.5, 0.5, 0.5, 0.4),
};

} // namespace

// Covers all of kRows with id pid::styleGroup and Flag::Unset. kRows has static storage, so
// whatever Group keeps of it stays valid for the whole run.
const Group styleGroup = {pid::styleGroup, "Karte", Flag::Unset, kRows};

} // namespace params
