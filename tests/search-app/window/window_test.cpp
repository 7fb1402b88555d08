// The window over fakes, on Qt's offscreen platform, with a private home folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextLayout>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <mutex>
#include <thread>

#include "otui/catalog.hpp"
#include "support.hpp"
#include "window.hpp"
#include "window_parts.hpp"

namespace fs = std::filesystem;

namespace {

TempDir* home = nullptr;

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    home = new TempDir();
    setenv("HOME", home->path().c_str(), 1);
    // Everything here runs before the QApplication exists, because the platform plugin is chosen
    // when the application is built. HOME then points at the shared temporary folder, so the
    // language tests' preference files land there and never in a real home.
    setenv("LANGUAGE", "de", 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because QApplication keeps using argc and argv for as long as it lives, so
    // they must outlive this function.
    static int argc = 1;
    static char name[] = "search_app_window_tests";
    static char* argv[] = {name, nullptr};
    application_ = new QApplication(argc, argv);
    // The pixel tests count pixels brighter than a chosen grey as text. That only works on the
    // dark look applied here, where the background is darker than the text.
    OTApplyDarkLook();
  }
  // The application is deleted before the home folder object, so nothing in Qt still refers to the
  // folder when it goes.
  void TearDown() override {
    delete application_;
    delete home;
  }

 private:
  QApplication* application_ = nullptr;
};

// The registration runs during static initialization, before any test. Google Test owns the
// environment; the returned pointer is kept only so the call has a variable to initialize.
const auto* registered = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Polls `done` in 5 ms steps and processes events each time, so signals queued by worker threads
// reach the window. With the default 10000 this makes up to 2000 rounds. The real wait is longer,
// because event processing adds to each sleep. One last round after the loop catches a condition
// that became true during the final sleep.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
  for (int waited = 0; waited < timeoutMs; waited += 5) {
    QApplication::processEvents();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  QApplication::processEvents();
  return done();
}

// Runs `act` on the next modal widget named `name` once it shows.
void whenModalShows(const char* name, std::function<void(QWidget*)> act) {
  // The timer is needed because the click that opens a modal dialog blocks in the dialog's own
  // event loop. The timer still fires inside that loop and finds the dialog there. `name` is held
  // as a pointer, so it must stay valid until the modal shows; string literals do.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->objectName() == name) {
      // The timer is stopped and released before `act` runs. If `act` opens a nested modal, this
      // timer therefore cannot fire a second time while it waits.
      timer->stop();
      timer->deleteLater();
      act(modal);
    }
  });
  timer->start(10);
}

// Each test gets a fresh folder for application support and temporary files. `window` holds the
// window under test, and `revealed` collects the paths that the finder button would have shown in
// a file manager.
struct WindowFixture : ::testing::Test {
  TempDir dir;
  std::unique_ptr<OTWindow> window;
  std::vector<QString> revealed;

  // The environment points the window at the fake curl and the fake runtime, and at folders inside
  // the test's own folder. The tmp folder is created first so the window can write into it at
  // once.
  OTEnvironment fakeEnvironment() {
    fs::create_directories(dir / "tmp");
    OTEnvironment env;
    env.scheduler = std::make_shared<OTTimerThread>();
    env.curlPath = FAKE_CURL_PATH;
    env.geocoderBase = "https://photon.test/api/";
    env.runtimePath = FAKE_RUNTIME_PATH;
    // The hand-over file that the place job test reads lies below this folder.
    env.applicationSupport = dir / "home/Library/Application Support";
    env.tempFolder = dir / "tmp";
    return env;
  }
  // The German texts are chosen before the window is built, because the tests compare its texts
  // with German strings. The reveal handler is replaced so a click on the finder button records
  // the path instead of opening anything.
  void open(bool routeMode) {
    useGermanTexts();
    window = std::make_unique<OTWindow>(fakeEnvironment(), routeMode);
    window->setRevealHandler([this](const QString& path) { revealed.push_back(path); });
    window->show();
    // Lets the first show and layout finish before a test looks at sizes or visibility.
    QApplication::processEvents();
  }
  // Looks a child up by object name. A missing child records a failure naming it, and null is
  // returned in that case.
  template <class T>
  T* find(const char* name) {
    T* widget = window->findChild<T*>(name);
    EXPECT_TRUE(widget) << name;
    return widget;
  }
  // Compared as a #rrggbb name, so two colours count as equal whenever their RGB values match.
  QString statusColour() { return find<QLabel>("status")->palette().color(QPalette::WindowText).name(); }
  // Types the query and presses the search button; the fake curl answers.
  void searchFor(const QString& query, const std::string& answer) {
    // The fake answer is the given text followed by a line holding 200. The variable naming this
    // file stays set until searchFor returns, which is after the search has finished.
    writeText(dir / "curl-output", answer + "\n200");
    ScopedEnv output("FAKE_CURL_OUTPUT", dir / "curl-output");
    QLineEdit* field = find<QLineEdit>("query");
    // The field is cleared so the typed query replaces any earlier one instead of being appended
    // to it.
    field->clear();
    QTest::keyClicks(field, query);
    QTest::mouseClick(find<QPushButton>("searchButton"), Qt::LeftButton);
    // An ASSERT inside a helper only leaves the helper. The calling test goes on, but it is
    // already marked as failed.
    ASSERT_TRUE(waitFor([&] { return !window->app()->searching(); }));
    // The new rows are laid out.
    QApplication::processEvents();
  }
  // A place whose title and detail are both too long for half the window.
  static OTJson longPlace() {
    return pointFeature(-77.0365, 38.8977,
                        {{"name", "Weißes Haus, Amtssitz des Präsidenten der Vereinigten Staaten von Amerika"},
                         {"street", "Pennsylvania Avenue Northwest"},
                         {"housenumber", "1600"},
                         {"postcode", "20500"},
                         {"state", "District of Columbia"},
                         {"country", "Vereinigte Staaten von Amerika"}});
  }
  // Row 0 is Hamburg and row 1 is Berlin. The tests pick rows by these positions.
  std::string twoPlaces() {
    return answerOf({pointFeature(9.99, 53.55, {{"name", "Hamburg"}, {"country", "Deutschland"}}),
                     pointFeature(13.405, 52.52, {{"name", "Berlin"}, {"country", "Deutschland"}})});
  }
};

}  // namespace

// Only the exact argument "--route" switches modes, wherever it stands after the program name. Any
// other arguments before it, such as "-psn_0", are passed over. A different case, no dashes, or an
// attached value all leave place mode.
TEST(WindowCommandLine, OnlyAnExactRouteArgumentSelectsRouteMode) {
  struct Case {
    std::vector<const char*> argv;
    bool route;
  } cases[] = {{{"app"}, false},
               {{"app", "--route"}, true},
               {{"app", "-psn_0", "--route"}, true},
               {{"app", "--Route"}, false},
               {{"app", "route"}, false},
               {{"app", "--route=1"}, false}};
  for (const Case& c : cases) {
    // The trace is the argument count, so it tells the one-argument case apart from the two- and
    // three-argument cases.
    SCOPED_TRACE(c.argv.size());
    EXPECT_EQ(OTWantsRouteMode(static_cast<int>(c.argv.size()), c.argv.data()), c.route);
  }
}

// Each round builds a fresh window and destroys it at the end, so the two modes never share
// widgets. The download button starts disabled because no place is chosen yet.
TEST_F(WindowFixture, StartsInEachMode) {
  for (bool route : {false, true}) {
    SCOPED_TRACE(route);
    open(route);
    EXPECT_EQ(find<QWidget>("routePane")->isVisible(), route);
    EXPECT_EQ(find<QWidget>("routeOptions")->isVisible(), route);
    EXPECT_EQ(find<QWidget>("mapOptions")->isVisible(), !route);
    EXPECT_EQ(find<QWidget>("endpointField")->isVisible(), !route);
    EXPECT_EQ(find<QPushButton>("downloadButton")->text(), route ? "Route berechnen" : "Ortsdaten laden");
    EXPECT_FALSE(find<QPushButton>("downloadButton")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("cancelButton")->isVisible());
    EXPECT_FALSE(find<QPushButton>("finderButton")->isVisible());
    EXPECT_EQ(find<QLabel>("placeholder")->text(), "Ergebnisse erscheinen nach der Suche");
    // The first radius entry, "800 m", is the default selection.
    EXPECT_EQ(find<QComboBox>("radius")->currentText(), "800 m");
    EXPECT_EQ(find<QLineEdit>("endpointField")->text(), "https://api.openstreetmap.org/api/0.6/map");
    EXPECT_TRUE(find<QLineEdit>("endpointField")->isReadOnly());
    EXPECT_GE(window->centralWidget()->minimumWidth(), 780);
    window.reset();
  }
}

// Runs a place job from search to finished import. Index 3 of the radius list ends up as "2.0" in
// import-choice.json, that is 2 km.
TEST_F(WindowFixture, PlaceJobRunsToSuccessAndHandsOver) {
  open(false);
  searchFor("Hamburg", twoPlaces());
  QListWidget* table = find<QListWidget>("table");
  ASSERT_EQ(table->count(), 2);
  EXPECT_FALSE(find<QLabel>("placeholder")->isVisible());
  table->setCurrentRow(0);
  EXPECT_EQ(find<QLabel>("status")->text(), "Ort ausgewählt. Umkreis festlegen und Ortsdaten laden.");
  find<QComboBox>("radius")->setCurrentIndex(3);
  QTest::mouseClick(find<QPushButton>("downloadButton"), Qt::LeftButton);
  // The button label changes as soon as it is clicked, before the job has done any work.
  EXPECT_EQ(find<QPushButton>("downloadButton")->text(), "Lädt …");
  ASSERT_TRUE(waitFor([&] { return !window->app()->importing(); }));
  EXPECT_EQ(find<QLabel>("status")->text(), "Fertig – im Plugin »Letzten Import laden« wählen.");
  EXPECT_NE(statusColour(), QColor(otcolour::red).name());
  EXPECT_TRUE(find<QPushButton>("finderButton")->isVisible());
  std::string handOver = readText(dir / "home/Library/Application Support/Orbiterra/last-import.txt");
  // The hand-over file names the finished folder, whose name starts with the lowercased place
  // name.
  EXPECT_NE(handOver.find("/Ortsdaten/hamburg-"), std::string::npos);
  EXPECT_EQ(OTJson::parse(readText(window->app()->completedDirectory() + "/import-choice.json"))["radius_km"], "2.0");
  QTest::mouseClick(find<QPushButton>("finderButton"), Qt::LeftButton);
  ASSERT_EQ(revealed.size(), 1u);
  EXPECT_TRUE(revealed[0].endsWith("/origin.otd"));
}

// The fake runtime writes this log, and the job fails with it. The tags in the log check that the
// status label shows markup as plain text, and that the sheet keeps the tags as literal text.
TEST_F(WindowFixture, FailedPlaceJobShowsASheetAndARedStatus) {
  open(false);
  searchFor("Hamburg", twoPlaces());
  find<QListWidget>("table")->setCurrentRow(1);
  writeText(dir / "log", "FEHLER: <b>Zeitüberschreitung</b>\n");
  ScopedEnv mode("FAKE_RUNTIME_MODE", "log");
  ScopedEnv log("FAKE_RUNTIME_LOG", dir / "log");
  QTest::mouseClick(find<QPushButton>("downloadButton"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !window->app()->importing(); }));
  EXPECT_EQ(statusColour(), QColor(otcolour::red).name());
  EXPECT_EQ(find<QLabel>("status")->textFormat(), Qt::PlainText);
  auto* sheet = window->findChild<QMessageBox*>("failureSheet");
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->text(), "Ortsdaten konnten nicht geladen werden");
  EXPECT_TRUE(sheet->informativeText().contains("<b>Zeitüberschreitung</b>"));
  sheet->close();
}

// In "hang" mode the fake runtime never finishes on its own. The job ends only through the cancel
// button, and while it runs the search controls stay disabled.
TEST_F(WindowFixture, CancelStopsAJobWithoutASheet) {
  open(false);
  searchFor("Hamburg", twoPlaces());
  find<QListWidget>("table")->setCurrentRow(0);
  ScopedEnv mode("FAKE_RUNTIME_MODE", "hang");
  QTest::mouseClick(find<QPushButton>("downloadButton"), Qt::LeftButton);
  ASSERT_TRUE(find<QPushButton>("cancelButton")->isVisible());
  EXPECT_FALSE(find<QPushButton>("searchButton")->isEnabled());
  EXPECT_FALSE(find<QLineEdit>("query")->isEnabled());
  QTest::mouseClick(find<QPushButton>("cancelButton"), Qt::LeftButton);
  // This text is shown straight after the click, while the job is still stopping.
  EXPECT_EQ(find<QLabel>("status")->text(), "Import wird beendet …");
  ASSERT_TRUE(waitFor([&] { return !window->app()->importing(); }));
  // A cancelled job gives a neutral status: no red colour and no failure sheet.
  EXPECT_EQ(find<QLabel>("status")->text(), "Import abgebrochen. Du kannst einen anderen Ort oder Umkreis wählen.");
  EXPECT_NE(statusColour(), QColor(otcolour::red).name());
  EXPECT_FALSE(window->findChild<QMessageBox*>("failureSheet"));
  EXPECT_FALSE(find<QPushButton>("cancelButton")->isVisible());
}

// A close request while a job runs leaves the window on screen at first. The window goes away by
// itself only after the job has ended, and no failure sheet is shown.
TEST_F(WindowFixture, ClosingDuringAJobWaitsForIt) {
  open(false);
  searchFor("Hamburg", twoPlaces());
  find<QListWidget>("table")->setCurrentRow(0);
  ScopedEnv mode("FAKE_RUNTIME_MODE", "hang");
  QTest::mouseClick(find<QPushButton>("downloadButton"), Qt::LeftButton);
  window->close();
  EXPECT_TRUE(window->isVisible());
  ASSERT_TRUE(waitFor([&] { return !window->isVisible(); }));
  EXPECT_FALSE(window->app()->importing());
  EXPECT_FALSE(window->findChild<QMessageBox*>("failureSheet"));
}

// Adding both results makes two stations, and the last one added becomes current. Titles are
// numbered "n · " with the name set between the isolate marks U+2068 and U+2069. After the first
// station is removed, Berlin is renumbered to 1. With one station left, the download button turns
// off.
TEST_F(WindowFixture, StationsAreAddedAndRemovedInRouteMode) {
  open(true);
  searchFor("Ort", twoPlaces());
  QListWidget* table = find<QListWidget>("table");
  QListWidget* stations = find<QListWidget>("stationTable");
  for (int row = 0; row < 2; ++row) {
    table->setCurrentRow(row);
    QTest::mouseClick(find<QPushButton>("addStationButton"), Qt::LeftButton);
  }
  ASSERT_EQ(stations->count(), 2);
  EXPECT_EQ(stations->currentRow(), 1);
  EXPECT_EQ(stations->itemWidget(stations->item(1))->findChild<QLabel*>("title")->text(), "2 · \u2068Berlin\u2069");
  EXPECT_TRUE(find<QPushButton>("downloadButton")->isEnabled());
  stations->setCurrentRow(0);
  QTest::mouseClick(find<QPushButton>("removeStationButton"), Qt::LeftButton);
  ASSERT_EQ(stations->count(), 1);
  EXPECT_EQ(stations->itemWidget(stations->item(0))->findChild<QLabel*>("title")->text(), "1 · \u2068Berlin\u2069");
  EXPECT_EQ(find<QLabel>("status")->text(), "Station entfernt. Mindestens zwei Stationen bilden eine Route.");
  EXPECT_FALSE(find<QPushButton>("downloadButton")->isEnabled());
}

TEST_F(WindowFixture, ADeselectedResultCountsAsNoSelection) {
  open(false);
  searchFor("Hamburg", twoPlaces());
  QListWidget* table = find<QListWidget>("table");
  table->setCurrentRow(1);
  // A Ctrl-click removes the selection while the row stays current. The chosen result follows the
  // selection, not the current row, so it reads -1 and the download button turns off.
  EXPECT_TRUE(find<QPushButton>("downloadButton")->isEnabled());
  // A Ctrl-click takes the selection away while the row stays current.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, table->visualItemRect(table->item(1)).center());
  EXPECT_TRUE(table->selectedItems().isEmpty());
  EXPECT_EQ(window->app()->selectedResult(), -1);
  EXPECT_FALSE(find<QPushButton>("downloadButton")->isEnabled());
  // Selecting it again brings the place job back.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualItemRect(table->item(0)).center());
  EXPECT_EQ(window->app()->selectedResult(), 0);
  EXPECT_TRUE(find<QPushButton>("downloadButton")->isEnabled());
}

// The translator repeats every key five times, which makes even the credit line long enough to
// wrap. The status height must be at least 48 and at most the larger of 48 and three lines. With a
// 17 px line spacing the cap is 51; with 15 px, three lines are 45, so the cap is 48. The tooltip
// keeps the whole text. Only EXPECTs are used here, so the German texts are always restored at the
// end.
TEST_F(WindowFixture, StatusAndCreditShowAtMostThreeLines) {
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "Eine sehr lange Meldung, die viele Zeilen füllen würde. ";
  // Every text comes back five times as long, the credit line included.
  OTSetTranslator([](std::string_view key) {
    std::string text;
    for (int i = 0; i < 5; ++i) text += std::string(key) + " ";
    return text;
  });
  window = std::make_unique<OTWindow>(fakeEnvironment(), false);
  window->show();
  window->app()->setStatus(longText, true);
  QApplication::processEvents();
  QLabel* status = find<QLabel>("status");
  QLabel* credit = find<QLabel>("credit");
  EXPECT_GE(status->height(), 48);
  EXPECT_LE(status->height(), std::max(48, 3 * status->fontMetrics().lineSpacing()));
  EXPECT_EQ(status->toolTip().toStdString(), longText);
  EXPECT_GT(credit->height(), 0);
  EXPECT_LE(credit->height(), 3 * credit->fontMetrics().lineSpacing());
  useGermanTexts();
}

// First and last column of a widget's picture, inside a margin, that hold pixels brighter than `grey`.
std::pair<int, int> inkColumns(QWidget* widget, int grey, int margin = 0) {
  QImage image = widget->grab().toImage();
  int first = -1;
  int last = -1;
  for (int x = margin; x < image.width() - margin; ++x) {
    for (int y = margin; y < image.height() - margin; ++y) {
      if (qGray(image.pixel(x, y)) > grey) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

// The title and detail labels of one row.
std::pair<OTCutLabel*, OTCutLabel*> rowLabels(QListWidget* table, int row) {
  QWidget* cell = table->itemWidget(table->item(row));
  return {cell->findChild<OTCutLabel*>("title"), cell->findChild<OTCutLabel*>("detail")};
}

// The horizontal ellipsis, U+2026.
constexpr QChar ellipsis(0x2026);

// The shown text without the direction mark that follows a cut, and without the closing marks of
// isolated names that a cut keeps after its "…" (they draw nothing).
QString withoutMark(QString text) {
  auto invisible = [](QChar c) { return c == QChar(0x200E) || c == QChar(0x200F) || (c >= QChar(0x2066) && c <= QChar(0x2069)); };
  while (!text.isEmpty() && invisible(text.back())) text.chop(1);
  return text;
}

// A row's label spans the row inside the visible part of the list, 10 pixels in from either edge,
// and shows its text whole when it fits, else the longest start of it that fits followed by "…".
void expectFitted(QListWidget* table, OTCutLabel* label) {
  QWidget* viewport = table->viewport();
  const int left = label->mapTo(viewport, QPoint(0, 0)).x();
  EXPECT_GE(left, 10);
  EXPECT_LE(left + label->width(), viewport->width() - 10);
  EXPECT_GE(label->width(), viewport->width() - 2 * table->spacing() - 20 - 4);
  QString full = label->fullText();
  QString shown = withoutMark(label->text());
  // The check measures the text without the trailing marks, because those draw nothing.
  EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
  if (label->fontMetrics().horizontalAdvance(full) <= label->contentsRect().width()) {
    EXPECT_EQ(shown, full);
  } else {
    ASSERT_TRUE(shown.endsWith(ellipsis)) << shown.toStdString();
    EXPECT_TRUE(full.startsWith(shown.chopped(1)));
    // One more letter would not have fitted.
    QString longer = full.left(shown.size()) + ellipsis;
    EXPECT_GT(label->fontMetrics().horizontalAdvance(longer), label->contentsRect().width());
  }
}

// Checks the title and detail of every row. A failed ASSERT leaves only this helper, not the
// calling test.
void expectRowsFitted(QListWidget* table) {
  for (int row = 0; row < table->count(); ++row) {
    SCOPED_TRACE(row);
    auto [title, detail] = rowLabels(table, row);
    ASSERT_TRUE(title && detail);
    expectFitted(table, title);
    expectFitted(table, detail);
  }
}

// In route mode the results table takes half the window, so both lines of the long place are cut.
// Text lengths are counted before and after switching to place mode; the full-width table must
// show more of both lines.
TEST_F(WindowFixture, ResultRowsAreCutForTheTablesWidthOfTheMoment) {
  open(true);
  searchFor("Weißes Haus", answerOf({longPlace()}));
  QListWidget* table = find<QListWidget>("table");
  ASSERT_EQ(table->count(), 1);
  auto [title, detail] = rowLabels(table, 0);
  ASSERT_TRUE(title && detail);
  const QString fullTitle = "Weißes Haus, Amtssitz des Präsidenten der Vereinigten Staaten von Amerika";
  const QString fullDetail = "\u2068Pennsylvania Avenue Northwest 1600\u2069, \u206820500\u2069, "
                             "\u2068District of Columbia\u2069, \u2068Vereinigte Staaten von Amerika\u2069 · 38.8977, -77.0365";
  EXPECT_EQ(title->fullText(), fullTitle);
  EXPECT_EQ(detail->fullText(), fullDetail);
  // Half the window: both lines are cut.
  EXPECT_TRUE(withoutMark(title->text()).endsWith(ellipsis));
  EXPECT_TRUE(withoutMark(detail->text()).endsWith(ellipsis));
  expectRowsFitted(table);

  // The place map's table spans the window: both lines show more of their text.
  const int routeTitle = title->text().size();
  const int routeDetail = detail->text().size();
  QTest::mouseClick(find<QPushButton>("placeModeSegment"), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_FALSE(window->app()->routeMode());
  ASSERT_EQ(table->count(), 1);
  std::tie(title, detail) = rowLabels(table, 0);
  EXPECT_GT(title->text().size(), routeTitle);
  EXPECT_GT(detail->text().size(), routeDetail);
  expectRowsFitted(table);

  // Narrower, wider, and back: every width gets its own cut; at 1200 pixels both lines are whole.
  for (int width : {780, 1000, 820, 1200}) {
    SCOPED_TRACE(width);
    // Every width gets its own cut. The loop ends at 1200, which is wide enough for both lines to
    // show whole.
    window->resize(width, window->height());
    QApplication::processEvents();
    expectRowsFitted(table);
  }
  std::tie(title, detail) = rowLabels(table, 0);
  EXPECT_EQ(title->text(), fullTitle);
  EXPECT_EQ(detail->text(), fullDetail);

  // Back in route mode the rows are cut for half the window again.
  window->resize(820, window->height());
  QTest::mouseClick(find<QPushButton>("routeModeSegment"), Qt::LeftButton);
  QApplication::processEvents();
  std::tie(title, detail) = rowLabels(table, 0);
  EXPECT_TRUE(withoutMark(detail->text()).endsWith(ellipsis));
  expectRowsFitted(table);
}

// A label sets its line in the direction of the first strong letter outside an isolate. In the
// German window the lines of an Arabic place stay left-to-right: "30.0400, 31.2400" reads latitude
// first, and the station's number stands before its name.
TEST_F(WindowFixture, ARightToLeftPlaceKeepsTheWindowsDirection) {
  open(true);
  const std::string cairo = "القاهرة";
  searchFor("Kairo", answerOf({pointFeature(31.24, 30.04, {{"name", cairo}, {"country", "مصر"}})}));
  QListWidget* table = find<QListWidget>("table");
  ASSERT_EQ(table->count(), 1);
  auto [title, detail] = rowLabels(table, 0);
  ASSERT_TRUE(title && detail);
  EXPECT_TRUE(detail->text().endsWith(" · 30.0400, 31.2400"));
  EXPECT_FALSE(detail->text().isRightToLeft());
  table->setCurrentRow(0);
  QTest::mouseClick(find<QPushButton>("addStationButton"), Qt::LeftButton);
  QListWidget* stations = find<QListWidget>("stationTable");
  ASSERT_EQ(stations->count(), 1);
  const QString stationTitle = stations->itemWidget(stations->item(0))->findChild<QLabel*>("title")->text();
  EXPECT_TRUE(stationTitle.startsWith("1 · "));
  EXPECT_FALSE(stationTitle.isRightToLeft());
}

// Eight rows are more than the list can show, so the vertical scroll bar takes width from the
// viewport. The cut must then follow the viewport, not the list. The steps alternate between
// growing and shrinking and switch modes on the way. The segment is only clicked when the wanted
// mode differs from the current one.
TEST_F(WindowFixture, RowsAreCutAgainAfterShrinkingAndAfterAModeSwitch) {
  open(false);
  // Eight rows: more than the list shows, so its scroll bar is up.
  searchFor("Weißes Haus", answerOf(std::vector<OTJson>(8, longPlace())));
  QListWidget* table = find<QListWidget>("table");
  ASSERT_EQ(table->count(), 8);
  ASSERT_TRUE(table->verticalScrollBar()->isVisible());
  struct Step {
    const char* what;
    QSize size;
    bool route;
  } steps[] = {{"grown", {1400, 900}, false},     {"shrunk", {820, 779}, false}, {"grown again", {1400, 900}, false},
               {"route mode", {1400, 900}, true}, {"route, shrunk", {820, 779}, true},
               {"place mode", {820, 779}, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    window->resize(step.size);
    if (step.route != window->app()->routeMode())
      QTest::mouseClick(find<QPushButton>(step.route ? "routeModeSegment" : "placeModeSegment"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(window->app()->routeMode(), step.route);
    expectRowsFitted(table);
  }
  // At the last, narrow width the long details are cut.
  EXPECT_TRUE(withoutMark(rowLabels(table, 0).second->text()).endsWith(ellipsis));
}

// Pixels that differ clearly, by at least 80 in one channel, between two pictures of one widget.
int clearlyChangedPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int changed = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      QColor p = a.pixelColor(x, y);
      QColor q = b.pixelColor(x, y);
      // Only the largest difference over the three channels is compared with 80. A pixel counts as
      // changed when that difference is 80 or more.
      int d = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
      if (d >= 80) ++changed;
    }
  }
  return changed;
}

// Walks the Tab order in each mode. The list repeats its first stop at the end, so the last Tab
// must wrap around to the top.
TEST_F(WindowFixture, TabGoesFromTopToBottomAndEveryStopShowsTheFocus) {
  struct Case {
    bool route;
    std::vector<QString> order;
  } cases[] = {{false,
                {"placeModeSegment", "query", "searchButton", "table", "radius", "endpoint", "endpointField",
                 "languageButton", "downloadButton"}},
               {true,
                {"routeModeSegment", "query", "searchButton", "table", "addStationButton", "stationTable",
                 "removeStationButton", "moveStationUpButton", "routeMapCheckbox", "routeEndpointField",
                 "languageButton", "downloadButton"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    open(c.route);
    searchFor("Ort", twoPlaces());
    QListWidget* table = find<QListWidget>("table");
    // In place mode only row 0 is chosen. In route mode both rows are added, so two stations exist
    // and the last one is current.
    for (int row = 0; row < (c.route ? 2 : 1); ++row) {
      table->setCurrentRow(row);
      if (c.route) {
        QTest::mouseClick(find<QPushButton>("addStationButton"), Qt::LeftButton);
      }
    }
    // The last station is selected: "Hoch" is enabled, "Runter" is not; the main button is enabled.
    ASSERT_TRUE(find<QPushButton>("downloadButton")->isEnabled());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // With no focus in the window, the first Tab goes to the window's first stop, at its top.
    QApplication::focusWidget()->clearFocus();
    ASSERT_FALSE(QApplication::focusWidget());
    std::vector<std::string> seen;
    // The loop runs one more time than there are stops. In the extra round, `i` wraps to 0 and the
    // first stop is expected again.
    for (std::size_t i = 0; i <= c.order.size(); ++i) {
      QWidget* expected = find<QWidget>(c.order[i % c.order.size()].toUtf8());
      // The stop is captured before the Tab. Afterwards at least 40 of its pixels must change
      // clearly, which shows a visible focus mark.
      QImage unfocused = expected->grab().toImage();
      QWidget* from = QApplication::focusWidget();
      // The first Tab has no focused widget to receive it, so it is sent to the window itself.
      QTest::keyClick(from ? from : window.get(), Qt::Key_Tab);
      QWidget* focused = QApplication::focusWidget();
      ASSERT_TRUE(focused);
      seen.push_back(focused->objectName().toStdString());
      if (focused == expected) {
        EXPECT_GE(clearlyChangedPixels(unfocused, focused->grab().toImage()), 40) << focused->objectName().toStdString();
      }
    }
    std::vector<std::string> expected;
    for (const QString& name : c.order) expected.push_back(name.toStdString());
    expected.push_back(expected.front());
    EXPECT_EQ(seen, expected);
    // Each stop lies at or below the one before it.
    for (std::size_t i = 1; i < c.order.size(); ++i) {
      SCOPED_TRACE(c.order[i].toStdString());
      auto top = [&](const QString& name) { return find<QWidget>(name.toUtf8())->mapTo(window.get(), QPoint(0, 0)).y(); };
      EXPECT_GE(top(c.order[i]), top(c.order[i - 1]) - 2);
    }
    window.reset();
  }
}

// A Tab from the search button reaches the table. Focus alone selects nothing, so the chosen
// result is -1 at that point.
TEST_F(WindowFixture, ArrowKeysSelectResultRows) {
  open(false);
  searchFor("Hamburg", twoPlaces());
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  find<QPushButton>("searchButton")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QListWidget* table = find<QListWidget>("table");
  ASSERT_EQ(QApplication::focusWidget(), table);
  EXPECT_EQ(window->app()->selectedResult(), -1);
  // The first arrow selects the first row; later ones move the selection and stop at the ends.
  struct Step {
    Qt::Key key;
    int row;
  } steps[] = {{Qt::Key_Down, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 1}, {Qt::Key_Up, 0}, {Qt::Key_Up, 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.row);
    QTest::keyClick(table, step.key);
    EXPECT_EQ(window->app()->selectedResult(), step.row);
    ASSERT_EQ(table->selectedItems().size(), 1);
    EXPECT_EQ(table->row(table->selectedItems().first()), step.row);
  }
  EXPECT_EQ(find<QLabel>("status")->text(), "Ort ausgewählt. Umkreis festlegen und Ortsdaten laden.");
  EXPECT_TRUE(find<QPushButton>("downloadButton")->isEnabled());

  // On the mode switch the arrows choose the neighbouring segment, which keeps the focus.
  find<QPushButton>("placeModeSegment")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_TRUE(window->app()->routeMode());
  EXPECT_EQ(QApplication::focusWidget(), find<QPushButton>("routeModeSegment"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  EXPECT_FALSE(window->app()->routeMode());
  EXPECT_EQ(QApplication::focusWidget(), find<QPushButton>("placeModeSegment"));
}

TEST_F(WindowFixture, AFailedSearchSaysSoOverTheList) {
  open(false);
  // The fake curl exits with a non-zero code and gives an empty answer. The search fails, the
  // placeholder reports it, and the status turns red.
  ScopedEnv unreachable("FAKE_CURL_EXIT", "6");
  searchFor("Hamburg", "");
  QLabel* placeholder = find<QLabel>("placeholder");
  EXPECT_TRUE(placeholder->isVisible());
  EXPECT_EQ(placeholder->text(), "Suche konnte nicht ausgeführt werden");
  EXPECT_EQ(statusColour(), QColor(otcolour::red).name());
}

// With Japanese texts, letters come from a fallback font whose lines are taller than the interface
// font's. Heights must therefore follow OTLineSpacing and OTLineHeight, not the label's own font
// metrics. The first ASSERT stops the test where no such font is installed.
TEST_F(WindowFixture, JapaneseCreditAndStatusLinesAreWhole) {
  OTSetTranslator([](std::string_view key) { return otui::translate(std::string(key), "ja"); });
  // In route mode the Japanese credit line wraps to a third line.
  window = std::make_unique<OTWindow>(fakeEnvironment(), true);
  window->show();
  QApplication::processEvents();
  QLabel* credit = find<QLabel>("credit");
  // Japanese letters come from a fallback font whose lines are taller than the interface font's.
  ASSERT_GT(OTLineSpacing(credit->font(), credit->text()), credit->fontMetrics().lineSpacing())
      << "needs a CJK font with taller lines, such as Noto Sans CJK (fonts-noto-cjk)";
  // The credit needs more than two of the taller lines at its width, and it must be given the
  // whole height it asks for.
  ASSERT_GT(credit->heightForWidth(credit->width()), 2 * OTLineSpacing(credit->font(), credit->text()));
  EXPECT_GE(credit->height(), credit->heightForWidth(credit->width()));

  // A long status keeps three whole lines, and no more.
  std::string longText;
  // Eight copies of one translated sentence are far more than three lines. The status must then be
  // exactly three of the taller lines high.
  for (int i = 0; i < 8; ++i) longText += otui::translate("Wähle einen Treffer aus. Gleichnamige Orte stehen mit Region und Land in der Liste.", "ja");
  window->app()->setStatus(longText, false);
  QApplication::processEvents();
  QLabel* status = find<QLabel>("status");
  EXPECT_EQ(status->height(), 3 * OTLineSpacing(status->font(), status->text()));

  // Rows with Japanese names grow so that both of their lines are whole.
  QListWidget* table = find<QListWidget>("table");
  searchFor("Tokyo", answerOf({pointFeature(139.69, 35.69, {{"name", "東京都庁第一本庁舎"}, {"city", "新宿区"}, {"country", "日本"}}),
                               pointFeature(139.70, 35.69, {{"name", "Tokio"}, {"country", "Japan"}})}));
  ASSERT_EQ(table->count(), 2);
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    QWidget* cell = table->itemWidget(table->item(row));
    // Each label must be at least one full line of its own text high and must stay inside its
    // row's widget, so nothing is clipped.
    for (OTCutLabel* label : {rowLabels(table, row).first, rowLabels(table, row).second}) {
      EXPECT_GE(label->height(), OTLineHeight(label->font(), label->fullText()));
      QRect inCell(label->mapTo(cell, QPoint(0, 0)), label->size());
      EXPECT_TRUE(cell->rect().contains(inCell)) << label->objectName().toStdString();
    }
  }
  window.reset();
  useGermanTexts();
}

// An Arabic window with a long Latin name. The name must still read from its own start on the
// left, with the "…" at its right end.
TEST_F(WindowFixture, RightToLeftRowsAndMeasuresKeepTheirOwnOrder) {
  OTSetTranslator([](std::string_view key) { return otui::translate(std::string(key), "ar"); });
  QApplication::setLayoutDirection(Qt::RightToLeft);
  window = std::make_unique<OTWindow>(fakeEnvironment(), true);
  window->show();
  // A Latin name that begins with a stem and is cut in half the window.
  searchFor("Hamburg", answerOf({pointFeature(10.006, 53.553,
                                              {{"name", "Hamburg Hauptbahnhof, Nordausgang am Steintorwall gegenüber dem "
                                                        "Museum für Kunst und Gewerbe"}})}));
  OTCutLabel* title = rowLabels(find<QListWidget>("table"), 0).first;
  ASSERT_TRUE(withoutMark(title->text()).endsWith(ellipsis));
  // The name reads from its own start on the left; the "…" ends it on the right. Measured over the
  // outermost ink columns at either end: a stem of the H is tall, the dots are short.
  QImage picture = title->grab().toImage();
  auto [first, last] = inkColumns(title, 110);
  ASSERT_GE(first, 0);
  auto inkHeight = [&](int from, int to) {
    int top = picture.height();
    int bottom = -1;
    for (int x = from; x <= to; ++x) {
      for (int y = 0; y < picture.height(); ++y) {
        if (qGray(picture.pixel(x, y)) > 110) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    return bottom - top + 1;
  };
  const int capHeight = title->fontMetrics().capHeight();
  EXPECT_GT(inkHeight(first, first + 1), capHeight * 3 / 4);
  EXPECT_LT(inkHeight(last - 1, last), capHeight / 2);

  // "800 m" and "1.2 km" keep their digits before the unit in the right-to-left window.
  window.reset();
  // The radius list exists only in place mode, so a place-mode window is built.
  window = std::make_unique<OTWindow>(fakeEnvironment(), false);
  QComboBox* radius = find<QComboBox>("radius");
  for (int item : {0, 1, 2, 3}) {
    QString text = radius->itemText(item);
    SCOPED_TRACE(text.toStdString());
    // Each radius text is laid out right to left, as the window would set it.
    QTextLayout layout(text, radius->font());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    // Cursor positions inside the measure, where no change of direction makes them ambiguous: after
    // its first digit and before its last letter.
    qsizetype digit = text.indexOf(QRegularExpression(QStringLiteral("\\d")));
    qsizetype unit = text.lastIndexOf(QLatin1Char('m'));
    ASSERT_GE(digit, 0);
    ASSERT_GT(unit, digit + 1);
    EXPECT_LT(line.cursorToX(digit + 1), line.cursorToX(unit));
  }
  window.reset();
  // Direction and texts are restored, so later tests start in the German left-to-right window.
  QApplication::setLayoutDirection(Qt::LeftToRight);
  useGermanTexts();
}

// Rows of a picture that hold pixels brighter than `grey`, as [first, last] bands of touching rows.
std::vector<std::pair<int, int>> inkBands(const QImage& image, int grey) {
  std::vector<std::pair<int, int>> bands;
  for (int y = 0; y < image.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < image.width() && !ink; ++x) ink = qGray(image.pixel(x, y)) > grey;
    if (!ink) continue;
    if (!bands.empty() && bands.back().second == y - 1) bands.back().second = y;
    else bands.push_back({y, y});
  }
  return bands;
}

// The empty table shows one grey line, centred both ways. The single ink band must be no taller
// than the font, and its centre must be within 4 px of the viewport's centre.
TEST_F(WindowFixture, EmptyTablePlaceholderIsOneTertiaryLine) {
  open(false);
  QListWidget* table = find<QListWidget>("table");
  QLabel* placeholder = find<QLabel>("placeholder");
  ASSERT_TRUE(placeholder->isVisible());
  ASSERT_EQ(placeholder->text(), "Ergebnisse erscheinen nach der Suche");
  EXPECT_GE(table->width(), 770);
  EXPECT_LE(table->width(), 780);
  EXPECT_EQ(placeholder->palette().color(placeholder->foregroundRole()).name(), QColor(otcolour::tertiary).name());
  QImage picture = table->viewport()->grab().toImage();
  // The background is darker than the text's grey; anti-aliasing only lightens the background.
  const int background = qGray(picture.pixel(2, 2));
  const int tertiary = qGray(QColor(otcolour::tertiary).rgb());
  ASSERT_LT(background + 30, tertiary);
  std::vector<std::pair<int, int>> bands = inkBands(picture, background + 30);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_LE(bands[0].second - bands[0].first + 1, placeholder->fontMetrics().height());
  // The line is centred in the table.
  EXPECT_NEAR((bands[0].first + bands[0].second) / 2.0, picture.height() / 2.0, 4);
  auto [left, right] = inkColumns(table->viewport(), background + 30);
  EXPECT_NEAR((left + right) / 2.0, picture.width() / 2.0, 4);
  // The text's own colour is the tertiary grey: its fullest pixels have it, none is lighter.
  int brightest = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) brightest = std::max(brightest, qGray(picture.pixel(x, y)));
  EXPECT_NEAR(brightest, tertiary, 6);
}

// The window opens centred on the available screen area. A frame may shift it, hence the 8 px
// allowance. Its content is 820 by 760.
TEST_F(WindowFixture, OpensCentredWithItsContentSize) {
  open(false);
  QRect screen = window->screen()->availableGeometry();
  // The window frame may shift it by a few pixels.
  EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 8);
  EXPECT_EQ(window->centralWidget()->size(), QSize(820, 760));
}

TEST_F(WindowFixture, RightToLeftWindowLinesUpAtTheRight) {
  OTSetTranslator([](std::string_view key) { return otui::translate(std::string(key), "ar"); });
  QApplication::setLayoutDirection(Qt::RightToLeft);
  window = std::make_unique<OTWindow>(fakeEnvironment(), false);
  window->show();
  // A Latin text in an Arabic window starts at the right edge.
  window->app()->setStatus("Hamburg", false);
  QApplication::processEvents();
  QLabel* status = find<QLabel>("status");
  auto [first, last] = inkColumns(status, 110);
  EXPECT_GT(first, status->width() / 2);
  EXPECT_GE(last, status->width() - 4);
  // Such a line reads from the right too: its full stop ends it on the left, where a stem of the H
  // would stand in a left-to-right line.
  window->app()->setStatus("Hamburg.", false);
  QApplication::processEvents();
  QImage picture = status->grab().toImage();
  int leftmost = inkColumns(status, 110).first;
  ASSERT_GE(leftmost, 0);
  int top = picture.height();
  int bottom = -1;
  for (int y = 0; y < picture.height(); ++y) {
    if (qGray(picture.pixel(leftmost, y)) > 110) {
      top = std::min(top, y);
      bottom = y;
    }
  }
  EXPECT_LT(bottom - top + 1, status->fontMetrics().capHeight() / 2);
  // The magnifier and the title stay centred together on the search button.
  QPushButton* search = find<QPushButton>("searchButton");
  // A 4 px margin leaves out the button frame, and 180 grey picks out only the icon and title.
  // Their combined centre must be within 6 px of the button's centre.
  auto [left, right] = inkColumns(search, 180, 4);
  ASSERT_GE(left, 0);
  EXPECT_NEAR((left + right) / 2.0, search->width() / 2.0, 6);
  window.reset();
  QApplication::setLayoutDirection(Qt::LeftToRight);
  useGermanTexts();
}

// A file manager on a private session bus that records what it was asked to show. D-Bus calls it
// on its own thread.
class FileManagerStandIn : public QDBusVirtualObject {
 public:
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1String("ShowItems")) return false;
    {
      std::lock_guard lock(mutex_);
      shown_ = message.arguments().value(0).toStringList();
    }
    connection.send(message.createReply());
    return true;
  }
  QString introspect(const QString&) const override { return {}; }
  QStringList shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  mutable std::mutex mutex_;
  QStringList shown_;
};

TEST(WindowReveal, SelectsTheFileInTheFileManagerOrOpensItsFolder) {
  // The test is skipped when no bus daemon can be started.
  if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
  QProcess daemon;
  // The daemon prints its address as the first line on standard output, and the test waits for
  // that line.
  daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
  ASSERT_TRUE(daemon.waitForReadyRead(10000));
  QString address = QString::fromUtf8(daemon.readLine()).trimmed();
  {
    // Two named connections to the private bus, one serving and one calling. They are closed by
    // name once the scope has destroyed these handles.
    QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("reveal-service"));
    QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("reveal-client"));
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(client.isConnected());
    QObject context;
    std::vector<QString> opened;
    auto openFolder = [&](const QString& folder) { opened.push_back(folder); };
    // Posted deferred deletes are delivered first, so watchers released after their reply leave
    // `context`. No watcher left means the reveal has finished.
    auto watchersDone = [&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return context.findChildren<QDBusPendingCallWatcher*>().isEmpty();
    };

    // No file manager on the bus: the folder opens.
    OTRevealInFileManager("/tmp/paket/origin.otd", &context, client, openFolder);
    ASSERT_TRUE(waitFor(watchersDone));
    EXPECT_EQ(opened, std::vector<QString>{"/tmp/paket"});

    // A file manager shows the file itself.
    FileManagerStandIn standIn;
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &standIn));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    OTRevealInFileManager("/tmp/paket/route.otd", &context, client, openFolder);
    ASSERT_TRUE(waitFor(watchersDone));
    // With a file manager on the bus, it is asked to show the file as a file URL, and the folder
    // fallback is not used again.
    EXPECT_EQ(standIn.shown(), QStringList{"file:///tmp/paket/route.otd"});
    EXPECT_EQ(opened.size(), 1u);
    service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("reveal-service"));
  QDBusConnection::disconnectFromBus(QStringLiteral("reveal-client"));
  daemon.terminate();
  daemon.waitForFinished();
}

// The stored language file is removed first, so the chooser opens on the language in effect,
// German, at index 1. Choosing index 2 and applying writes "en". The confirmation arrives in
// English, but the window keeps its German texts.
TEST_F(WindowFixture, LanguageChoiceIsStoredAndConfirmedInTheNewLanguage) {
  open(false);
  std::string prefs = home->path() + "/Library/Application Support/Orbiterra/Preferences/2d-language.txt";
  fs::remove(prefs);
  QString title;
  QString info;
  int preselected = -1;
  whenModalShows("languageChooser", [&](QWidget* dialog) {
    auto* popup = dialog->findChild<QComboBox*>("languagePopup");
    preselected = popup->currentIndex();
    EXPECT_EQ(popup->count(), 15);
    EXPECT_EQ(popup->itemText(13), "العربية");
    popup->setCurrentIndex(2);  // English
    // The confirmation box is modal too, so its handler is armed before the apply click opens it.
    whenModalShows("languageSaved", [&](QWidget* box) {
      title = static_cast<QMessageBox*>(box)->text();
      info = static_cast<QMessageBox*>(box)->informativeText();
      static_cast<QMessageBox*>(box)->accept();
    });
    dialog->findChild<QPushButton*>("applyLanguage")->click();
  });
  QTest::mouseClick(find<QPushButton>("languageButton"), Qt::LeftButton);
  EXPECT_EQ(preselected, 1);  // nothing stored: the language in effect, German
  EXPECT_EQ(readText(prefs), "en\n");
  EXPECT_EQ(title.toStdString(), otui::translate("Sprache gespeichert", "en"));
  EXPECT_EQ(info.toStdString(),
            otui::translate("Die neue Sprache ist gespeichert. Dieses Suchfenster wird beim nächsten Öffnen aktualisiert. Bitte DaVinci Resolve neu starten.", "en"));
  // The window keeps its German texts until the next start.
  EXPECT_EQ(find<QPushButton>("languageButton")->text(), "Sprache");

  // "Abbrechen" stores nothing; the stored language is preselected.
  whenModalShows("languageChooser", [&](QWidget* dialog) {
    preselected = dialog->findChild<QComboBox*>("languagePopup")->currentIndex();
    dialog->findChild<QComboBox*>("languagePopup")->setCurrentIndex(11);
    dialog->findChild<QPushButton*>("cancelLanguage")->click();
  });
  QTest::mouseClick(find<QPushButton>("languageButton"), Qt::LeftButton);
  EXPECT_EQ(preselected, 2);
  EXPECT_EQ(readText(prefs), "en\n");
}

TEST_F(WindowFixture, LanguageStoreFailureIsReportedInRed) {
  open(false);
  // HOME is empty for this test, so the preference file cannot be written. The status reports the
  // failure in red.
  ScopedEnv noHome("HOME", "");
  whenModalShows("languageChooser", [&](QWidget* dialog) { dialog->findChild<QPushButton*>("applyLanguage")->click(); });
  QTest::mouseClick(find<QPushButton>("languageButton"), Qt::LeftButton);
  EXPECT_EQ(find<QLabel>("status")->text(), "Die Sprache konnte nicht lokal gespeichert werden.");
  EXPECT_EQ(statusColour(), QColor(otcolour::red).name());
}

// Screenshots of the empty window and of both modes in German, English, Japanese and Arabic, when
// ORBITERRA_SCREENSHOT_DIR names a folder.
TEST_F(WindowFixture, Screenshots) {
  const char* folder = std::getenv("ORBITERRA_SCREENSHOT_DIR");
  if (!folder) GTEST_SKIP() << "ORBITERRA_SCREENSHOT_DIR not set";
  for (const char* lang : {"de", "en", "ja", "ar"}) {
    std::string code = lang;
    OTSetTranslator([code](std::string_view key) { return otui::translate(std::string(key), code); });
    // Arabic gets a right-to-left layout. Each language first shows the empty window.
    QApplication::setLayoutDirection(code == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
    window = std::make_unique<OTWindow>(fakeEnvironment(), false);
    window->show();
    QApplication::processEvents();
    ASSERT_TRUE(window->grab().toImage().save(QString::fromStdString(std::string(folder) + "/orte-" + code + "-empty.png")));
    for (bool route : {false, true}) {
      window = std::make_unique<OTWindow>(fakeEnvironment(), route);
      window->show();
      searchFor("Hamburg", answerOf({pointFeature(9.99, 53.55, {{"name", "Hamburg"}, {"country", "Deutschland"}}),
                                     pointFeature(13.405, 52.52, {{"name", "Berlin"}, {"country", "Deutschland"}}),
                                     longPlace()}));
      find<QListWidget>("table")->setCurrentRow(1);
      // In route mode all three results are added as stations. In place mode only the chosen row 1
      // stays selected.
      if (route) {
        for (int row = 0; row < 3; ++row) {
          find<QListWidget>("table")->setCurrentRow(row);
          QTest::mouseClick(find<QPushButton>("addStationButton"), Qt::LeftButton);
        }
      }
      QApplication::processEvents();
      QImage image = window->grab().toImage();
      std::string path = std::string(folder) + "/orte-" + code + (route ? "-route" : "-place") + ".png";
      ASSERT_TRUE(image.save(QString::fromStdString(path)));
      // The main button is drawn in the accent blue.
      QPushButton* download = find<QPushButton>("downloadButton");
      // The pixel is taken 6 px in from the button's left edge at half its height, inside the
      // button's fill. Blue must exceed red by more than 60.
      QPoint centre = download->mapTo(window.get(), QPoint(6, download->height() / 2));
      QColor pixel = image.pixelColor(centre);
      EXPECT_GT(pixel.blue(), pixel.red() + 60) << path;
      window.reset();
    }
  }
  // Texts and direction are restored for the tests that follow.
  useGermanTexts();
  QApplication::setLayoutDirection(Qt::LeftToRight);
}
