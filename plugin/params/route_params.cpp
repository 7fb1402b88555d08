/*
 * Defines the route controls as the row table exported as routeGroup, listed in page order. Most
 * rows are plain values that animate when they are doubles or colours. Around them sit the
 * planning buttons, a route file path, a hidden multi-line text and a translated status text. The
 * table ends with an easing choice and the curve builder's controls under the prefix route.
 */
#include "params/param_table.hpp"
#include "param_ids.hpp"

namespace params {
namespace {

// routeMode stores an index into this list, and the default 0 is the first entry.
constexpr Option kRouteModeOptions[] = {
    {"Luftlinie", "Geografische Verbindung für Reise- und Flugkarten"},
    {"Straßenverlauf · Ortskarte", "Echte Linien der geladenen Straßenkarte; ohne Verkehrs- oder Fahrregeln"},
    {"Online-Route · weltweit", "Gespeicherter echter Straßenverlauf aus dem weltweiten Routenfenster"},
};

// routeLineStyle defaults to index 0, the first entry. The dash rows apply to the second entry and
// the dot gap row to the third.
constexpr Option kRouteLineStyleOptions[] = {
    {"Durchgezogen", ""},
    {"Gestrichelt", ""},
    {"Gepunktet", ""},
};

// routeEmbedded has no label or hint and is marked secret, so it is defined but hidden. routeInfo
// translates its default and turns off evaluate-on-change and persistence, but unlike regionInfo
// it keeps undo. routeEasing's options come from appendEasings, with default index 10. routeArc
// allows -1 to 1, but its slider covers only 0 to 0.6, and routeFollowSmoothing steps by 10. The
// last row is not a parameter: the definer hands "route" and "Route" to customCurveControls as
// prefixes.
constexpr Row kRows[] = {
    toggle(pid::routeShow, "Route zeigen", nullptr, false),
    text(pid::routeStations, "Stationen (Länder oder Städte)",
        "Länder ODER Städte, kommagetrennt: Berlin, Rom, Tokyo — oder Deutschland, Italien, Japan. Auch gemischt. Luftlinie überspringt unbekannte Namen; Straßenverlauf verlangt alle Stationen und ein verbundenes Ortsnetz.",
        StringType::SingleLine),
    choice(pid::routeMode, "Streckenart", nullptr, 0, kRouteModeOptions),
    button(pid::routePlan, "Ort und Route suchen …",
        "Zusatzfenster: Städte und Adressen suchen, als Station hinzufügen und echte Straßenroute berechnen. Internet erforderlich."),
    button(pid::routeExample, "Beispiel HafenCity → Uetersen",
        "Lädt die mitgelieferte Straßenroute mit Kartenstudio-Look. Neue Routen werden im Suchfenster online berechnet."),
    button(pid::routeUseImport, "Letzte Route laden"),
    button(pid::routeFit, "Ganze Route zeigen"),
    text(pid::routeFile, "Routenpaket",
        "route.otd aus einem vorbereiteten Routenpaket. Beim Laden wird die Geometrie in diesem Projekt gespeichert.",
        StringType::FilePath),
    text(pid::routeEmbedded, nullptr, nullptr, StringType::MultiLine).hidden(),
    toggle(pid::routeHud, "Karten-HUD",
        "Kompass und Kartenmitte im Film. Das linke Routenfenster lässt sich separat einschalten. Nur für gültigen Straßenverlauf.",
        false),
    toggle(pid::routePanel, "Routenfenster oben links",
        "Optionales Fenster mit Stationen, Entfernung und Fortschritt. Standardmäßig aus; benötigt Karten-HUD.",
        false),
    toggle(pid::routeFollow, "Kamera folgt Route",
        "Der Mittelpunkt fährt auf einer geglätteten Bahn entlang der Route. Zum freien Positionieren ausschalten. Zoom, Neigung und Drehung bleiben frei.",
        false),
    number(pid::routeFollowSmoothing, "Kamera: Glättung (m)",
        "Glättet nur die Kamerabahn um Straßenknicke. Größer = ruhigere Bögen. 0 übernimmt den ursprünglichen Verlauf. Nahansichten begrenzen das Fenster automatisch; Route und Positionspunkt bleiben auf der Straße.",
        250, {0, 10000}, {0, 1000}, 10),
    text(pid::routeInfo, "Routenstatus",
        nullptr,
        StringType::MultiLine, "Luftlinie: geografischer Bogen zwischen Stationen.").translatedText().noEvaluateOnChange().persistentFlag(false),
    number(pid::routeProgress, "Fortschritt",
        "Der Regler zum Keyframen. 0 nichts, 1 die ganze Strecke.",
        1, {0, 1}, {0, 1}),
    number(pid::routeArc, "Bogenhöhe",
        "Woelbung im Bild. Der Weg selbst ist immer ein Großkreis.",
        0.18, {-1, 1}, {0, 0.6}, 0.01),
    colour(pid::routeColour, "Linienfarbe", nullptr, 0.95, 0.35, 0.25, 1),
    number(pid::routeWidth, "Linienstärke", nullptr, 2.5, {0.1, 20}, {0.5, 8}),
    choice(pid::routeLineStyle, "Linienart", nullptr, 0, kRouteLineStyleOptions),
    toggle(pid::routeGlow, "Route glühen", nullptr, false),
    number(pid::routeGlowSize, "Glühgröße", nullptr, 16, {0, 100}, {0, 40}),
    toggle(pid::routeMarker, "Marker an der Spitze", "Pfeil, der sich in Bewegungsrichtung dreht.", true),
    number(pid::routeGlowGain, "Glühstärke", nullptr, 1.2, {0, 4}, {0, 3}),
    toggle(pid::routeStops, "Punkte an Stationen", nullptr, true),
    number(pid::routeStopSize, "Stationsgröße", nullptr, 1, {0.1, 8}, {0.3, 3}),
    colour(pid::routeStopColour, "Stationsfarbe", nullptr, 0.95, 0.35, 0.25, 1),
    number(pid::routeMarkerSize, "Markergröße", nullptr, 1, {0.1, 8}, {0.3, 3}),
    colour(pid::routeMarkerColour, "Markerfarbe", nullptr, 1, 1, 1, 1),
    number(pid::routeDashLength, "Strichlänge",
        "In Vielfachen der Linienstärke. Nur bei gestrichelt.",
        4, {0.5, 30}, {1, 12}),
    number(pid::routeDashGap, "Strichlücke", nullptr, 3, {0.5, 30}, {1, 12}),
    number(pid::routeDotGap, "Punktabstand", "Nur bei gepunktet.", 2.8, {0.5, 30}, {1, 12}),
    easingChoice(pid::routeEasing, "Kurve", "Beschleunigung des Fortschritts.", 10),
    curveControls("route", "Route"),
};

} // namespace

// Flag::Unset leaves the group's open state to the host.
const Group routeGroup = {pid::routeGroup, "Reiserouten", Flag::Unset, kRows};

} // namespace params
