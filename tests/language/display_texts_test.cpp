// The German display texts that differ from their keys, and what the other languages say for them.
// A display text corrects a key's spelling or, for some rows, its meaning; the translations must
// follow the text a German user reads, not the key. The table below was checked by hand, row by
// row, against all fourteen columns; a new or changed display text must be checked and added here.

#include "otui/catalog.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>

namespace {

// One hand-checked row: key is the catalog key exactly as written in the source, often with "ae",
// "oe", "ue" or "ss" where the display text has "ä", "ö", "ü" or "ß"; german is the exact text
// expected in the entry's german field, and english the exact text expected in texts[0].
struct DisplayRow {
    const char* key;
    const char* german;
    const char* english;
};

// Every key here must exist in otui::catalog, and the set of keys must equal the set of catalog
// entries whose german differs from the key. Most rows only fix spelling, e.g. "waermer" shows
// "wärmer"; others change the wording or the meaning, e.g. "Papierkorn" shows "Papierstruktur" and
// "genaue Inselküste" becomes "erfundene Inselküste". For "Equirectangular" and "Orthographic" the
// English text stays equal to the key while the German text is a full German name of the
// projection.
const DisplayRow kDisplayRows[] = {
    {"0 = ruhiges Glühen. 1 = schwingt bis auf null herunter. Laeuft von selbst mit der Zeit, es braucht keine Keyframes.",
     "0 = ruhiges Glühen. 1 = schwingt bis auf null herunter. Läuft von selbst mit der Zeit, es braucht keine Keyframes.",
     "0 = steady glow. 1 = pulses all the way down to zero. Runs by itself over time, no keyframes needed."},
    {"0 bis 24. Diesen Regler keyframen laesst die Erde sich unter der Sonne wegdrehen — ein Tag im Zeitraffer.",
     "0 bis 24. Diesen Regler keyframen lässt die Erde sich unter der Sonne wegdrehen — ein Tag im Zeitraffer.",
     "0 to 24. Keyframe this control to let the Earth turn away beneath the sun — a day in time-lapse."},
    {"Beim Globus die Farbe der Kugel; ausserhalb bleibt es durchsichtig.",
     "Beim Globus die Farbe der Kugel; außerhalb bleibt es durchsichtig.",
     "On the globe, the colour of the sphere; outside it stays transparent."},
    {"Bitte origin.otd aus einem Orbiterra-Ortspaket waehlen.",
     "Bitte origin.otd aus einem Orbiterra-Ortspaket wählen.",
     "Please choose origin.otd from an Orbiterra place package."},
    {"Breite des Uebergangs in Grad. 0 gibt eine harte Kante.",
     "Breite des Übergangs in Grad. 0 gibt eine harte Kante.",
     "Width of the transition in degrees. 0 gives a hard edge."},
    {"Das Ortsfenster konnte nicht geöffnet werden. Bitte Pluginpaket prüfen.",
     "Das Suchfenster konnte nicht geöffnet werden. Bitte Pluginpaket prüfen.",
     "The search window could not be opened. Please check the plug-in package."},
    {"Der mitgelieferte Ortsimporter fehlt. Bitte das vollständige Pluginpaket installieren.",
     "Das mitgelieferte Suchfenster Orbiterra-Orte fehlt. Bitte das vollständige Pluginpaket installieren.",
     "The bundled search window Orbiterra-Orte is missing. Please install the complete plug-in package."},
    {"Equirectangular",
     "Abstandstreue Zylinderprojektion",
     "Equirectangular"},
    {"Faehrt von einem Land zum anderen. Überschreibt Längengrad, Breitengrad und Zoom.",
     "Fährt von einem Land oder einer Stadt zu einem anderen Ort. Überschreibt Längengrad, Breitengrad und Zoom.",
     "Travels from a country or city to another place. Overrides longitude, latitude and zoom."},
    {"Farbverlauf statt Flaechenfarbe fuers Land, von oben nach unten. Nimmt der Flaeche das Pappige. Wirkt nur im Stil 'Einfarbig'.",
     "Farbverlauf statt Flächenfarbe fürs Land, von oben nach unten. Nimmt der Fläche das Pappige. Wirkt nur im Stil 'Einfarbig'.",
     "Gradient instead of a flat land colour, from top to bottom. Takes away the cardboard feel. Only works in the 'Single colour' style."},
    {"Feines Rauschen ueber allem. Macht aus glatten Flaechen sofort etwas Gedrucktes. Der Zufall ist fest, es flimmert also nicht.",
     "Feines Rauschen über allem. Macht aus glatten Flächen sofort etwas Gedrucktes. Der Zufall ist fest, es flimmert also nicht.",
     "Fine noise over everything. Instantly turns smooth areas into something printed. The randomness is fixed, so it does not flicker."},
    {"Feinjustierung für 'Auf Land zoomen'. 1 = das Land fuellt das Bild, kleiner zeigt mehr Umgebung, größer geht näher heran.",
     "Feinjustierung für 'Auf Land zoomen'. 1 = das Land füllt das Bild, kleiner zeigt mehr Umgebung, größer geht näher heran.",
     "Fine-tuning for 'Zoom to country'. 1 = the country fills the image, smaller shows more surroundings, larger goes closer."},
    {"Form JJJJ-MM-TT, zum Beispiel 2026-06-21. Der Tag bestimmt, wie schraeg die Grenze steht: zur Sonnenwende am schraegsten, zur Tagundnachtgleiche fast senkrecht.",
     "Form JJJJ-MM-TT, zum Beispiel 2026-06-21. Der Tag bestimmt, wie schräg die Grenze steht: zur Sonnenwende am schrägsten, zur Tagundnachtgleiche fast senkrecht.",
     "Format YYYY-MM-DD, for example 2026-06-21. The day decides how slanted the line is: most slanted at the solstice, almost vertical at the equinox."},
    {"Fuer Vergleichsgrafiken: 'Deutschland:rot, Frankreich:blau'. Erlaubt sind deutsche Farbnamen (rot, blau, gruen, gelb, orange, violett, tuerkis, grau, weiss, schwarz, jeweils auch hell- und dunkel-) und Hex-Angaben wie #3366ff. Kontinente gehen auch: 'Europa:blau'.",
     "Für Vergleichsgrafiken: 'Deutschland:rot, Frankreich:blau'. Erlaubt sind deutsche Farbnamen (rot, blau, grün, gelb, orange, violett, türkis, grau, weiß, schwarz, jeweils auch hell- und dunkel-) und Hex-Angaben wie #3366ff. Kontinente gehen auch: 'Europa:blau'.",
     "For comparison graphics: 'Germany:rot, France:blau'. Allowed are German colour names (rot, blau, gruen, gelb, orange, violett, tuerkis, grau, weiss, schwarz, each also with hell- and dunkel-) and hex values such as #3366ff. Continents work too: 'Europa:blau'."},
    {"Grad je Sekunde. Der Globus dreht sich von selbst, ohne Keyframes. 6 Grad je Sekunde ist eine Umdrehung in einer Minute. Negative Werte drehen rueckwaerts.",
     "Grad je Sekunde. Der Globus dreht sich von selbst, ohne Keyframes. 6 Grad je Sekunde ist eine Umdrehung in einer Minute. Negative Werte drehen rückwärts.",
     "Degrees per second. The globe turns by itself, without keyframes. 6 degrees per second is one turn per minute. Negative values turn backwards."},
    {"Gruen / Magenta",
     "Grün / Magenta",
     "Green / magenta"},
    {"Größenkonstant: die Schrift bleibt gleich gross, kleine Länder verschwinden beim Herauszoomen. Mitskalierend: die Schrift ist Teil der Karte und waechst mit.",
     "Größenkonstant: die Schrift bleibt gleich groß, kleine Länder verschwinden beim Herauszoomen. Mitskalierend: die Schrift ist Teil der Karte und wächst mit.",
     "Constant size: the text stays the same size, small countries disappear when zooming out. Scaling: the text is part of the map and grows with it."},
    {"Kantenlaenge eines Korns in Pixeln bei 1080p.",
     "Kantenlänge eines Korns in Pixeln bei 1080p.",
     "Edge length of a grain in pixels at 1080p."},
    {"Kreis dunkelt gleichmaessig zum Rand ab. Lichtkegel zieht denselben Verlauf in die Laenge und dreht ihn — daraus wird ein Scheinwerfer, der quer durchs Bild leuchtet.",
     "Kreis dunkelt gleichmäßig zum Rand ab. Lichtkegel zieht denselben Verlauf in die Länge und dreht ihn — daraus wird ein Scheinwerfer, der quer durchs Bild leuchtet.",
     "Circle darkens evenly towards the edge. Light cone stretches the same falloff and rotates it — it becomes a spotlight shining across the image."},
    {"Laengen- und Breitengrade",
     "Längen- und Breitengrade",
     "Lines of longitude and latitude"},
    {"Legt die Nachtseite der Erde ueber die Karte, gerechnet aus Datum und Uhrzeit. Braucht keine Daten und keine Verbindung. Auf dem Globus das staerkste Einzelbild hier.",
     "Legt die Nachtseite der Erde über die Karte, gerechnet aus Datum und Uhrzeit. Braucht keine Daten und keine Verbindung. Auf dem Globus das stärkste Einzelbild hier.",
     "Lays the night side of the Earth over the map, computed from date and time. Needs no data and no connection. On the globe, the strongest single image here."},
    {"Legt einen weichen Schatten unter die Landmassen. Der billigste Weg zu Tiefe — kostet aber Rechenzeit.",
     "Legt einen weichen Schatten unter die Landmassen. Der einfachste Weg zu Tiefe — kostet aber Rechenzeit.",
     "Lays a soft shadow under the land masses. The simplest way to depth — but it costs render time."},
    {"Mittelpunkt der Karte, Nord/Sued.",
     "Mittelpunkt der Karte, Nord/Süd.",
     "Centre of the map, north/south."},
    {"Noch keine Route vorhanden. Route planen öffnen, Stationen wählen und berechnen.",
     "Noch keine Route vorhanden. „Ort und Route suchen …“ öffnen, Stationen wählen und berechnen.",
     "No route yet. Open Search place and route, choose stops and calculate."},
    {"Nur beim Lichtkegel. Wie lang der Strahl gegenueber seiner Breite ist.",
     "Nur beim Lichtkegel. Wie lang der Strahl gegenüber seiner Breite ist.",
     "Light cone only. How long the beam is compared with its width."},
    {"Orthographic",
     "Orthografische Projektion",
     "Orthographic"},
    {"Ortsdetails und genaue Inselküste",
     "Ortsdetails und erfundene Inselküste",
     "Place details and an invented island coast"},
    {"Papierkorn",
     "Papierstruktur",
     "Paper grain"},
    {"Papierkorn: Körnung",
     "Papierstruktur: Körnung",
     "Paper grain: coarseness"},
    {"Plattkarte ist laengentreu, zieht aber die Pole breit. Mercator ist winkeltreu und sieht aus wie eine gewohnte Weltkarte. Globus zeigt eine Halbkugel.",
     "Plattkarte ist längentreu, zieht aber die Pole breit. Mercator ist winkeltreu und sieht aus wie eine gewohnte Weltkarte. Globus zeigt eine Halbkugel.",
     "Plate carrée keeps distances along meridians but stretches the poles. Mercator keeps angles and looks like a familiar world map. Globe shows a hemisphere."},
    {"Route planen öffnen, Stationen auswählen und berechnen. Internet erforderlich. Danach Letzte Route laden.",
     "„Ort und Route suchen …“ öffnen, Stationen auswählen und berechnen. Internet erforderlich. Danach Letzte Route laden.",
     "Open Search place and route, select stops and calculate. Internet required. Then Load last route."},
    {"Schwingungen je Sekunde. Unabhaengig von der Bildrate.",
     "Schwingungen je Sekunde. Unabhängig von der Bildrate.",
     "Oscillations per second. Independent of the frame rate."},
    {"Umläufe je Sekunde. Laeuft ohne Keyframes.",
     "Umläufe je Sekunde. Läuft ohne Keyframes.",
     "Cycles per second. Runs without keyframes."},
    {"Vorbereitete Online-Straßenkarte für die Beispielroute",
     "Von Orbiterra erzeugte Straßenkarte der Beispielroute",
     "Road map of the example route, generated by Orbiterra"},
    {"Wie sich die Fahrt anfuehlt. Den Fortschritt einfach von 0 auf 1 keyframen, die Bewegung macht die Kurve.",
     "Wie sich die Fahrt anfühlt. Den Fortschritt einfach von 0 auf 1 keyframen, die Bewegung macht die Kurve.",
     "How the move feels. Simply keyframe the progress from 0 to 1; the curve makes the motion."},
    {"Wie weit die Fahrt unterwegs herauszoomt. 0 schwenkt nur, 1 zeigt die ganze Strecke, mehr übertreibt.",
     "Wie weit die Fahrt unterwegs herauszoomt. 0 schwenkt nur. Bei 1 zeigt sie auf halber Strecke den weitesten Ausschnitt aus Start, Ziel und Entfernung; mehr geht weiter hinaus. Zwischen nahen Städten zoomt sie kaum heraus.",
     "How far the move zooms out on the way. 0 only pans. At 1, halfway, it shows the widest of the views of the start, the end and the distance; more goes further out. Between nearby cities it hardly zooms out."},
    {"Woelbung im Bild. Der Weg selbst ist immer ein Großkreis.",
     "Wölbung im Bild. Der Weg selbst ist immer ein Großkreis.",
     "Curvature in the image. The path itself is always a great circle."},
    {"Zeichnet die Sonne dort, wo sie zum eingestellten Zeitpunkt wirklich steht. Ohne Tag-und-Nacht-Grenze steht sie ueber der Bildmitte. Steht sie hinter der Erde, ist sie nicht zu sehen.",
     "Zeichnet die Sonne dort, wo sie zum eingestellten Zeitpunkt wirklich steht. Ohne Tag-und-Nacht-Grenze steht sie über der Bildmitte. Steht sie hinter der Erde, ist sie nicht zu sehen.",
     "Draws the sun where it really stands at the set time. Without the day–night line it stands above the image centre. If it is behind the Earth, it cannot be seen."},
    {"Zieht alles, was weder markiert noch eigens eingefaerbt ist, in Richtung Wasserfarbe. Lenkt den Blick, ohne den Zusammenhang zu verlieren.",
     "Zieht alles, was weder markiert noch eigens eingefärbt ist, in Richtung Wasserfarbe. Lenkt den Blick, ohne den Zusammenhang zu verlieren.",
     "Pulls everything that is neither marked nor specially coloured towards the water colour. Guides the eye without losing the context."},
    {"gleichmaessig zum Rand",
     "gleichmäßig zum Rand",
     "evenly towards the edge"},
    {"origin.otd aus einem lokal vorbereiteten Orbiterra-Ortspaket wählen. Straßen, Wasser, Parks und Gebäude entstehen aus OpenStreetMap; das Plugin rendert danach vollständig offline. Weltweite Ortsnamen lassen sich mit dem Orbiterra-Importhelfer suchen.",
     "origin.otd aus einem lokal vorbereiteten Orbiterra-Ortspaket wählen. Straßen, Wasser, Parks und Gebäude entstehen aus OpenStreetMap; das Plugin rendert danach vollständig offline. Weltweite Ortsnamen lassen sich mit dem Suchfenster Orbiterra-Orte suchen.",
     "Choose origin.otd from a locally prepared Orbiterra place package. Roads, water, parks and buildings come from OpenStreetMap; the plug-in then renders completely offline. Worldwide place names can be searched with the search window Orbiterra-Orte."},
    {"waermer",
     "wärmer",
     "warmer"},
    {"Äquator, Wende- und Polarkreise staerker zeichnen.",
     "Äquator, Wende- und Polarkreise stärker zeichnen.",
     "Draw the equator, tropics and polar circles more strongly."},
    {"Öffnet den mitgelieferten Ortsimporter. Bewusste Suche und Download benötigen Internet; das Rendern bleibt offline.",
     "Öffnet das mitgelieferte Suchfenster Orbiterra-Orte. Suche und Download benötigen Internet; das Rendern bleibt offline.",
     "Opens the bundled search window Orbiterra-Orte. Search and download need internet; rendering stays offline."},
};

// Column order of the catalog's texts array, so kTranslationCodes[i] names the language of
// texts[i]; "en" comes first, matching the check of the English text against texts[0]. The
// static_assert in the meaning test ties the length, thirteen, to otui::languageCount minus one.
const char* const kTranslationCodes[] = {"en", "ru", "es", "fr", "pt", "it", "pl",
                                         "tr", "zh-Hans", "ja", "ko", "ar", "hi"};

// A word that one row's translation must carry in each language, in column order.
struct MeaningRow {
    // Must name an entry of otui::catalog; if rowOf finds none, the meaning test stops at this
    // row.
    const char* key;
    // words[i] must occur in texts[i] as an exact, case-sensitive byte substring, so each is
    // written in the form the translation uses in that sentence: Turkish needs "Arama penceresi"
    // in one row and "arama penceresini" or "arama penceresiyle" in others, Polish "okna", "okno"
    // or "oknie", Russian "окно" or "окне". The fixed size of thirteen matches the number of
    // translation codes, and the road-map row asks for the same word in every column.
    const char* words[13];
};

// The rows whose display text changed their meaning: the search window (not a place importer or
// helper), a flight that may start at a city, a pull-out that stays close between nearby cities,
// and the example's road map made by this system.
const MeaningRow kMeaningRows[] = {
    {"Das Ortsfenster konnte nicht geöffnet werden. Bitte Pluginpaket prüfen.",
     {"search window", "окно поиска", "ventana de búsqueda", "fenêtre de recherche", "janela de busca",
      "finestra di ricerca", "okna wyszukiwania", "Arama penceresi", "搜索窗口", "検索ウィンドウ", "검색 창",
      "نافذة البحث", "खोज विंडो"}},
    {"Der mitgelieferte Ortsimporter fehlt. Bitte das vollständige Pluginpaket installieren.",
     {"search window", "окно поиска", "ventana de búsqueda", "fenêtre de recherche", "janela de busca",
      "finestra di ricerca", "okna wyszukiwania", "arama penceresi", "搜索窗口", "検索ウィンドウ", "검색 창",
      "نافذة البحث", "खोज विंडो"}},
    {"Öffnet den mitgelieferten Ortsimporter. Bewusste Suche und Download benötigen Internet; das Rendern bleibt offline.",
     {"search window", "окно поиска", "ventana de búsqueda", "fenêtre de recherche", "janela de busca",
      "finestra di ricerca", "okno wyszukiwania", "arama penceresini", "搜索窗口", "検索ウィンドウ", "검색 창",
      "نافذة البحث", "खोज विंडो"}},
    {"origin.otd aus einem lokal vorbereiteten Orbiterra-Ortspaket wählen. Straßen, Wasser, Parks und Gebäude "
     "entstehen aus OpenStreetMap; das Plugin rendert danach vollständig offline. Weltweite Ortsnamen lassen sich "
     "mit dem Orbiterra-Importhelfer suchen.",
     {"search window", "окне поиска", "ventana de búsqueda", "fenêtre de recherche", "janela de busca",
      "finestra di ricerca", "oknie wyszukiwania", "arama penceresiyle", "搜索窗口", "検索ウィンドウ", "검색 창",
      "نافذة البحث", "खोज विंडो"}},
    {"Faehrt von einem Land zum anderen. Überschreibt Längengrad, Breitengrad und Zoom.",
     {"city", "города", "ciudad", "ville", "cidade", "città", "miasta", "şehir", "城市", "都市", "도시", "مدينة",
      "शहर"}},
    {"Wie weit die Fahrt unterwegs herauszoomt. 0 schwenkt nur, 1 zeigt die ganze Strecke, mehr übertreibt.",
     {"cities", "городами", "ciudades", "villes", "cidades", "città", "miastami", "şehirler", "城市", "都市", "도시",
      "المدن", "शहरों"}},
    {"Vorbereitete Online-Straßenkarte für die Beispielroute",
     {"Orbiterra", "Orbiterra", "Orbiterra", "Orbiterra", "Orbiterra", "Orbiterra", "Orbiterra", "Orbiterra",
      "Orbiterra", "Orbiterra", "Orbiterra", "Orbiterra", "Orbiterra"}},
};

// What the old meaning said, which no translation of these rows may say any more.
const char* const kOldMeaning[] = {"importer", "import helper", "Deliberate", "one country to another",
                                   "импорт", "importador", "importateur", "importatore", "içe aktarıcı",
                                   "导入器", "インポーター", "가져오기 도구", "استيراد", "आयातक", "online", "Online",
                                   "whole distance", "весь путь", "todo el trayecto", "tout le trajet",
                                   "trajeto inteiro", "tutto il tragitto", "całą trasę", "tüm mesafeyi", "整段距离",
                                   "全行程", "전체 거리", "المسافة كلها", "पूरी दूरी"};

// Linear scan of the whole catalog comparing keys with strcmp; returns a pointer to the first
// entry whose key matches, or nullptr when none does, which each caller asserts against before
// dereferencing.
const otui::CatalogEntry* rowOf(const char* key)
{
    for (const auto& row : otui::catalog)
        if (std::strcmp(row.key, key) == 0)
            return &row;
    return nullptr;
}

// Catches drift in both directions: a display text added or changed in the catalog without a row
// in kDisplayRows, and a row in kDisplayRows whose catalog entry no longer has a german text that
// differs from its key.
TEST(DisplayTexts, EveryCorrectedRowIsInTheCheckedTable)
{
    // Keys of the hand-checked table; a key listed twice is counted once here.
    std::set<std::string> checked;
    for (const DisplayRow& row : kDisplayRows)
        checked.insert(row.key);
    // An entry counts as corrected only when german is non-null, non-empty and not equal to the
    // key; a null or empty german is treated like one equal to the key, so such entries need no
    // row in the table. Example: key "Equirectangular" with german "Abstandstreue
    // Zylinderprojektion" is corrected, while an entry whose german repeats its key is not.
    std::set<std::string> corrected;
    for (const auto& row : otui::catalog)
        if (row.german != nullptr && row.german[0] != '\0' && std::strcmp(row.german, row.key) != 0)
            corrected.insert(row.key);
    // Comparing whole sets makes a failure print both sets, so every key that is on only one side
    // shows up in the message.
    EXPECT_EQ(corrected, checked);
}

// Compares each hand-checked row byte for byte with the catalog, so any change to the German
// display text or to the English translation of one of these entries must be made in the table as
// well.
TEST(DisplayTexts, GermanAndEnglishAreTheCheckedTexts)
{
    for (const DisplayRow& expected : kDisplayRows) {
        SCOPED_TRACE(expected.key);
        // ASSERT_NE returns from the whole test body, so a key missing from the catalog ends the
        // check of all later rows; the scoped trace names the key that failed.
        const otui::CatalogEntry* row = rowOf(expected.key);
        ASSERT_NE(row, nullptr);
        // EXPECT_STREQ compares the contents of the C strings, not their pointers; a null german
        // fails against the non-null expected text.
        EXPECT_STREQ(row->german, expected.german);
        EXPECT_STREQ(row->texts[0], expected.english);
    }
}

// For each row whose meaning changed, every translated column must contain its required word and
// none of the old phrases. Example: for the row starting "Faehrt", the pl text must contain
// "miasta" and must contain neither "całą trasę" nor any other phrase of kOldMeaning.
TEST(DisplayTexts, TranslationsCarryTheMeaningOfTheDisplayText)
{
    // Checked at compile time, so a change in the number of catalog languages breaks the build
    // until kTranslationCodes, and with it the words of every MeaningRow, is brought to the same
    // count.
    static_assert(std::size(kTranslationCodes) == otui::languageCount - 1);
    for (const MeaningRow& meaning : kMeaningRows) {
        // As in the test above, a missing key ends the whole test at the first such row.
        const otui::CatalogEntry* row = rowOf(meaning.key);
        ASSERT_NE(row, nullptr) << meaning.key;
        // col indexes kTranslationCodes, texts and words together; the trace shows language code
        // and key, e.g. "pl: Faehrt von einem Land zum anderen. …".
        for (std::size_t col = 0; col < std::size(kTranslationCodes); ++col) {
            SCOPED_TRACE(std::string(kTranslationCodes[col]) + ": " + meaning.key);
            const std::string text = row->texts[col];
            // A plain std::string::find, byte-wise and case-sensitive, anywhere in the text: for
            // the "Faehrt" row the ja text must contain "都市" and the en text "city".
            EXPECT_NE(text.find(meaning.words[col]), std::string::npos) << text;
            // Every old phrase is checked in every column, not only in its own language, so
            // "online" and "Online" are barred from all thirteen texts of each row, and "whole
            // distance" from the Russian text as well; a hit prints the phrase together with the
            // whole text.
            for (const char* old : kOldMeaning)
                EXPECT_EQ(text.find(old), std::string::npos) << old << " in " << text;
        }
    }
}

}  // namespace
