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
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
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
    setenv("LANGUAGE", "de", 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "search_app_window_tests";
    static char* argv[] = {name, nullptr};
    application_ = new QApplication(argc, argv);
    OTApplyDarkLook();
  }
  void TearDown() override {
    delete application_;
    delete home;
  }

 private:
  QApplication* application_ = nullptr;
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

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
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->objectName() == name) {
      timer->stop();
      timer->deleteLater();
      act(modal);
    }
  });
  timer->start(10);
}

struct WindowFixture : ::testing::Test {
  TempDir dir;
  std::unique_ptr<OTWindow> window;
  std::vector<QString> revealed;

  OTEnvironment fakeEnvironment() {
    fs::create_directories(dir / "tmp");
    OTEnvironment env;
    env.scheduler = std::make_shared<OTTimerThread>();
    env.curlPath = FAKE_CURL_PATH;
    env.geocoderBase = "https://photon.test/api/";
    env.runtimePath = FAKE_RUNTIME_PATH;
    env.applicationSupport = dir / "home/Library/Application Support";
    env.tempFolder = dir / "tmp";
    return env;
  }
  void open(bool routeMode) {
    useGermanTexts();
    window = std::make_unique<OTWindow>(fakeEnvironment(), routeMode);
    window->setRevealHandler([this](const QString& path) { revealed.push_back(path); });
    window->show();
    QApplication::processEvents();
  }
  template <class T>
  T* find(const char* name) {
    T* widget = window->findChild<T*>(name);
    EXPECT_TRUE(widget) << name;
    return widget;
  }
  QString statusColour() { return find<QLabel>("status")->palette().color(QPalette::WindowText).name(); }
  // Types the query and presses the search button; the fake curl answers.
  void searchFor(const QString& query, const std::string& answer) {
    writeText(dir / "curl-output", answer + "\n200");
    ScopedEnv output("FAKE_CURL_OUTPUT", dir / "curl-output");
    QLineEdit* field = find<QLineEdit>("query");
    field->clear();
    QTest::keyClicks(field, query);
    QTest::mouseClick(find<QPushButton>("searchButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !window->app()->searching(); }));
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
  std::string twoPlaces() {
    return answerOf({pointFeature(9.99, 53.55, {{"name", "Hamburg"}, {"country", "Deutschland"}}),
                     pointFeature(13.405, 52.52, {{"name", "Berlin"}, {"country", "Deutschland"}})});
  }
};

}  // namespace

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
    SCOPED_TRACE(c.argv.size());
    EXPECT_EQ(OTWantsRouteMode(static_cast<int>(c.argv.size()), c.argv.data()), c.route);
  }
}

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
    EXPECT_EQ(find<QComboBox>("radius")->currentText(), "800 m");
    EXPECT_EQ(find<QLineEdit>("endpointField")->text(), "https://api.openstreetmap.org/api/0.6/map");
    EXPECT_TRUE(find<QLineEdit>("endpointField")->isReadOnly());
    EXPECT_GE(window->centralWidget()->minimumWidth(), 780);
    window.reset();
  }
}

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
  EXPECT_EQ(find<QPushButton>("downloadButton")->text(), "Lädt …");
  ASSERT_TRUE(waitFor([&] { return !window->app()->importing(); }));
  EXPECT_EQ(find<QLabel>("status")->text(), "Fertig – im Plugin »Letzten Import laden« wählen.");
  EXPECT_NE(statusColour(), QColor(otcolour::red).name());
  EXPECT_TRUE(find<QPushButton>("finderButton")->isVisible());
  std::string handOver = readText(dir / "home/Library/Application Support/Orbiterra/last-import.txt");
  EXPECT_NE(handOver.find("/Ortsdaten/hamburg-"), std::string::npos);
  EXPECT_EQ(OTJson::parse(readText(window->app()->completedDirectory() + "/import-choice.json"))["radius_km"], "2.0");
  QTest::mouseClick(find<QPushButton>("finderButton"), Qt::LeftButton);
  ASSERT_EQ(revealed.size(), 1u);
  EXPECT_TRUE(revealed[0].endsWith("/origin.otd"));
}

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
  EXPECT_EQ(find<QLabel>("status")->text(), "Import wird beendet …");
  ASSERT_TRUE(waitFor([&] { return !window->app()->importing(); }));
  EXPECT_EQ(find<QLabel>("status")->text(), "Import abgebrochen. Du kannst einen anderen Ort oder Umkreis wählen.");
  EXPECT_NE(statusColour(), QColor(otcolour::red).name());
  EXPECT_FALSE(window->findChild<QMessageBox*>("failureSheet"));
  EXPECT_FALSE(find<QPushButton>("cancelButton")->isVisible());
}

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
  EXPECT_EQ(stations->itemWidget(stations->item(1))->findChild<QLabel*>("title")->text(), "2 · Berlin");
  EXPECT_TRUE(find<QPushButton>("downloadButton")->isEnabled());
  stations->setCurrentRow(0);
  QTest::mouseClick(find<QPushButton>("removeStationButton"), Qt::LeftButton);
  ASSERT_EQ(stations->count(), 1);
  EXPECT_EQ(stations->itemWidget(stations->item(0))->findChild<QLabel*>("title")->text(), "1 · Berlin");
  EXPECT_EQ(find<QLabel>("status")->text(), "Station entfernt. Mindestens zwei Stationen bilden eine Route.");
  EXPECT_FALSE(find<QPushButton>("downloadButton")->isEnabled());
}

TEST_F(WindowFixture, ADeselectedResultCountsAsNoSelection) {
  open(false);
  searchFor("Hamburg", twoPlaces());
  QListWidget* table = find<QListWidget>("table");
  table->setCurrentRow(1);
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

TEST_F(WindowFixture, ResultRowsAreCutForTheTablesWidthOfTheMoment) {
  open(true);
  searchFor("Weißes Haus", answerOf({longPlace()}));
  QListWidget* table = find<QListWidget>("table");
  ASSERT_EQ(table->count(), 1);
  auto [title, detail] = rowLabels(table, 0);
  ASSERT_TRUE(title && detail);
  const QString fullTitle = "Weißes Haus, Amtssitz des Präsidenten der Vereinigten Staaten von Amerika";
  const QString fullDetail = "Pennsylvania Avenue Northwest 1600, 20500, District of Columbia, "
                             "Vereinigte Staaten von Amerika · 38.8977, -77.0365";
  EXPECT_EQ(title->fullText(), fullTitle);
  EXPECT_EQ(detail->fullText(), fullDetail);
  // A row shows its text whole when it fits, else the longest start of it that fits followed by "…".
  auto expectFitted = [&](OTCutLabel* label) {
    QString full = label->fullText();
    QString shown = label->text();
    // The labels span the row, 10 pixels in from either edge of the table's viewport.
    EXPECT_GE(label->width(), table->viewport()->width() - 2 * table->spacing() - 20 - 2);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    if (label->fontMetrics().horizontalAdvance(full) <= label->contentsRect().width()) {
      EXPECT_EQ(shown, full);
    } else {
      ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
      EXPECT_TRUE(full.startsWith(shown.chopped(1)));
      // One more letter would not have fitted.
      QString longer = full.left(shown.size()) + QChar(0x2026);
      EXPECT_GT(label->fontMetrics().horizontalAdvance(longer), label->contentsRect().width());
    }
  };
  // Half the window: both lines are cut.
  EXPECT_TRUE(title->text().endsWith(QChar(0x2026)));
  EXPECT_TRUE(detail->text().endsWith(QChar(0x2026)));
  expectFitted(title);
  expectFitted(detail);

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
  expectFitted(title);
  expectFitted(detail);

  // Narrower, wider, and back: every width gets its own cut; at 1200 pixels both lines are whole.
  for (int width : {780, 1000, 820, 1200}) {
    SCOPED_TRACE(width);
    window->resize(width, window->height());
    QApplication::processEvents();
    std::tie(title, detail) = rowLabels(table, 0);
    expectFitted(title);
    expectFitted(detail);
  }
  EXPECT_EQ(title->text(), fullTitle);
  EXPECT_EQ(detail->text(), fullDetail);

  // Back in route mode the rows are cut for half the window again.
  window->resize(820, window->height());
  QTest::mouseClick(find<QPushButton>("routeModeSegment"), Qt::LeftButton);
  QApplication::processEvents();
  std::tie(title, detail) = rowLabels(table, 0);
  EXPECT_TRUE(detail->text().endsWith(QChar(0x2026)));
  expectFitted(title);
  expectFitted(detail);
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
  if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
  QProcess daemon;
  daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
  ASSERT_TRUE(daemon.waitForReadyRead(10000));
  QString address = QString::fromUtf8(daemon.readLine()).trimmed();
  {
    QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("reveal-service"));
    QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("reveal-client"));
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(client.isConnected());
    QObject context;
    std::vector<QString> opened;
    auto openFolder = [&](const QString& folder) { opened.push_back(folder); };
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
    EXPECT_EQ(standIn.shown(), QStringList{"file:///tmp/paket/route.otd"});
    EXPECT_EQ(opened.size(), 1u);
    service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("reveal-service"));
  QDBusConnection::disconnectFromBus(QStringLiteral("reveal-client"));
  daemon.terminate();
  daemon.waitForFinished();
}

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
      QPoint centre = download->mapTo(window.get(), QPoint(6, download->height() / 2));
      QColor pixel = image.pixelColor(centre);
      EXPECT_GT(pixel.blue(), pixel.red() + 60) << path;
      window.reset();
    }
  }
  useGermanTexts();
  QApplication::setLayoutDirection(Qt::LeftToRight);
}
