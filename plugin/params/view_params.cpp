/*
 * Builds the constant description of the view parameters, published as viewGroup and titled
 * "Ansicht". It covers projection and detail choices, map centre, zoom, rotation, tilt, offset and
 * opacity, plus the rows of a camera flight between two named places. It follows the layout of
 * style_params.cpp: option arrays and kRows sit in an anonymous namespace, so only viewGroup is
 * visible outside.
 */
#include "params/param_table.hpp"
#include "param_ids.hpp"

namespace params {
namespace {

// Backs the projection row, whose default 1 is the position of "Mercator"; each description is the
// projection's usual English name.
constexpr Option kProjectionOptions[] = {
    {"Plattkarte", "Equirectangular"},
    {"Mercator", "Mercator"},
    {"Globus", "Orthographic"},
};

// Backs detailLevel, whose default 0 is "Automatisch", the entry that ties the level to zoom.
constexpr Option kDetailLevelOptions[] = {
    {"Automatisch", "Nach Zoom"},
    {"Grob (110m)", "Weltansichten"},
    {"Mittel (50m)", "Mittlere Zooms"},
    {"Fein (10m)", "Nahe Zooms"},
};

// Latitude stops at ±85 rather than ±90, where the Mercator y coordinate grows without bound. By
// the zoom hint each whole step halves the shown width. The hard limit -3 therefore spans 2³ = 8
// world widths, while the second range starts at -1, which is 2 widths. offsetX and offsetY accept
// -1 to 1, but their second range is ±0.5. The last element comes from curveControls instead of a
// row helper.
constexpr Row kRows[] = {
    choice(pid::projection, "Projektion",
        "Plattkarte ist laengentreu, zieht aber die Pole breit. Mercator ist winkeltreu und sieht aus wie eine gewohnte Weltkarte. Globus zeigt eine Halbkugel.",
        1, kProjectionOptions),
    number(pid::lon, "Längengrad", "Mittelpunkt der Karte, Ost/West.", 0, {-180, 180}, {-180, 180}),
    number(pid::lat, "Breitengrad", "Mittelpunkt der Karte, Nord/Sued.", 0, {-85, 85}, {-85, 85}),
    number(pid::zoom, "Zoom",
        "Verdopplung je ganzer Schritt: 0 zeigt die ganze Welt, 1 die halbe, 2 ein Viertel. Negative Werte zoomen heraus.",
        0, {-3, 14}, {-1, 14}, 0.01),
    choice(pid::detailLevel, "Detailstufe",
        "Automatisch wählt nach Zoom: grob für Weltansichten, fein beim Hineinzoomen. Fest einstellen nur, wenn das Ergebnis nicht passt — fein kostet das Sechsfache an Punkten.",
        0, kDetailLevelOptions),
    number(pid::rotation, "Rotation", "Dreht die Ansicht um die Bildmitte.", 0, {-180, 180}, {-180, 180}),
    number(pid::tiltX, "3D-Neigung nach hinten",
        "Kippt die obere Bildkante nach hinten. Das ist der Regler, an dem auch die Tiefenschärfe hängt.",
        0, {-1, 1}, {-1, 1}, 0.01),
    number(pid::offsetX, "Versatz X",
        "Verschiebt die Karte im Bild. Nützlich, wenn links Text stehen soll.",
        0, {-1, 1}, {-0.5, 0.5}, 0.01),
    number(pid::offsetY, "Versatz Y", nullptr, 0, {-1, 1}, {-0.5, 0.5}, 0.01),
    number(pid::opacity, "Deckkraft", "Deckkraft der ganzen Karte. Zum Ein- und Ausblenden.", 1, {0, 1}, {0, 1}),
    number(pid::tiltY, "3D-Neigung seitlich", nullptr, 0, {-1, 1}, {-1, 1}, 0.01),
    toggle(pid::flyActive, "Kamerafahrt aktiv",
        "Faehrt von einem Land zum anderen. Überschreibt Längengrad, Breitengrad und Zoom.",
        false),
    text(pid::flyFrom, "Fahrt: Von (Land oder Stadt)",
        "Land oder Stadt. Berlin, Deutschland, Tokyo — alles geht.",
        StringType::SingleLine),
    text(pid::flyTo, "Fahrt: Nach (Land oder Stadt)",
        "Land oder Stadt. Auch gemischt: von Berlin nach Japan.",
        StringType::SingleLine),
    number(pid::flyProgress, "Fahrt: Fortschritt",
        "Der einzige Regler, den es zu keyframen lohnt: 0 am Start, 1 am Ziel. Alles andere ist Stil.",
        0, {0, 1}, {0, 1}),
    number(pid::flyPullOut, "Fahrt: Herauszoomen",
        "Wie weit die Fahrt unterwegs herauszoomt. 0 schwenkt nur, 1 zeigt die ganze Strecke, mehr übertreibt.",
        1, {0, 3}, {0, 2}, 0.05),
    number(pid::flyMinZoom, "Fahrt: Nicht weiter raus als",
        "Deckelt, wie weit die Fahrt unterwegs herauszoomt. Bei zwei großen Ländern ginge sie sonst fast auf Weltansicht zurück. Höher = die Fahrt bleibt näher dran.",
        1.2, {0.2, 40}, {0.5, 8}, 0.05),
    number(pid::flyZoomAdjust, "Fahrt: Zoom an den Enden",
        "Wie nah Start und Ziel herangehen. Über 1 näher dran, unter 1 mehr Umgebung. Bei großen Ländern wie Russland lohnt ein Wert über 1.",
        1, {0.1, 10}, {0.3, 4}, 0.05),
    number(pid::flyCityZoom, "Fahrt: Zoom bei Städten",
        "Städte haben keine Fläche, deshalb legst du hier fest, wie nah die Fahrt an einen Ort herangeht.",
        24, {1, 200}, {5, 80}),
    easingChoice(pid::flyEasing, "Fahrt: Kurve",
        "Wie sich die Fahrt anfuehlt. Den Fortschritt einfach von 0 auf 1 keyframen, die Bewegung macht die Kurve.",
        10),
    curveControls("fly", "Fahrt"),
};

} // namespace

// Covers all of kRows with id pid::viewGroup and Flag::Unset. The table has static storage
// duration.
const Group viewGroup = {pid::viewGroup, "Ansicht", Flag::Unset, kRows};

} // namespace params
