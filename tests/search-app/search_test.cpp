/*
 * Tests the geocoder search: OTParseGeocoderAnswer turns FeatureCollection text into result rows,
 * and OTGeocoderUrl builds the request address. The flow tests drive the whole OTImportApp through
 * AppHarness. search() starts a curl task, and its answer reaches the app as work posted to the
 * loop that the test drains. The curl program is steered by FAKE_CURL_OUTPUT, FAKE_CURL_EXIT and
 * FAKE_CURL_HANG, which ScopedEnv sets only around search(). Later tests check that cancel, typing
 * or a newer search stops or drops an older task, using searchTask and searchGeneration.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "otsearch/results.hpp"
#include "support.hpp"

TEST(SearchAnswer, BuildsRowsWithNameAndDetail) {
  std::vector<OTJson> features = {
      pointFeature(13.405, 52.52, {{"name", "Rathaus"}, {"street", "Hauptstraße"}, {"housenumber", "5"}, {"city", "Berlin"},
                                   {"country", "Deutschland"}}),
      pointFeature(9.99, 53.55, {{"name", "Hamburg"}, {"city", "Hamburg"}, {"county", "Hamburg"}, {"state", "Hamburg"}}),
      pointFeature(1, 2, OTJson::object()),
      pointFeature(1, 2, {{"name", "X"}, {"street", "Weg"}, {"housenumber", 7}, {"city", "A"}, {"county", "A"}}),
  };
  // "Suche" is the fallback name: the third feature has no properties, so its row takes this query
  // text as its name.
  OTParsedAnswer parsed = OTParseGeocoderAnswer(answerOf(features), "Suche");
  ASSERT_TRUE(parsed.ok);
  ASSERT_EQ(parsed.rows.size(), 4u);
  // Each part from the geocoder stands between U+2068 and U+2069.
  EXPECT_EQ(parsed.rows[0].detail,
            "\u2068Hauptstraße 5\u2069, \u2068Berlin\u2069, \u2068Deutschland\u2069 · 52.5200, 13.4050");
  // City, county and state all equal the name "Hamburg", so none of them is shown and only the
  // coordinates remain, as latitude then longitude with four decimals: (9.99, 53.55) gives
  // "53.5500, 9.9900".
  EXPECT_EQ(parsed.rows[1].detail, "53.5500, 9.9900");
  EXPECT_EQ(parsed.rows[2].name, "Suche");
  EXPECT_EQ(parsed.rows[2].detail, "2.0000, 1.0000");
  // The housenumber 7 is a number, not a string, so the street stands alone; county "A" repeats
  // city "A" and appears only once.
  EXPECT_EQ(parsed.rows[3].detail, "\u2068Weg\u2069, \u2068A\u2069 · 2.0000, 1.0000");
  // The row keeps the geocoder's feature as it came, so later steps can read its geometry.
  EXPECT_EQ(parsed.rows[0].feature, features[0]);
}

// A right-to-left name must not turn the line around: without the isolates the first strong
// letter (Arabic) would make the whole line right-to-left and read "31.2400 ,30.0400".
TEST(SearchAnswer, RightToLeftNamesAreIsolatedInDetailAndStationTitle) {
  const std::string cairo = "القاهرة";
  const std::string egypt = "مصر";
  AppHarness h(true);
  ASSERT_TRUE(h.searchWithAnswer(
      "Kairo", answerOf({pointFeature(31.24, 30.04, {{"name", cairo}, {"city", cairo}, {"country", egypt}})})));
  ASSERT_EQ(h.app->results().size(), 1u);
  // Name and city are the same text, so only the country is left before the coordinates.
  EXPECT_EQ(h.app->results()[0].detail, "\u2068" + egypt + "\u2069 · 30.0400, 31.2400");
  h.app->selectResult(0);
  h.app->addStation();
  ASSERT_EQ(h.app->stations().size(), 1u);
  EXPECT_EQ(h.app->stations()[0].name, cairo);  // the stored name stays as the geocoder gave it
  // The title numbers stations from 1 and isolates only the displayed name, not the stored one.
  EXPECT_EQ(h.app->stationTitle(0), "1 · \u2068" + cairo + "\u2069");
}

TEST(SearchAnswer, SkipsUnusableFeaturesAndKeepsTheFirstEight) {
  std::vector<OTJson> features = {
      OTJson("kein Objekt"),
      OTJson{{"geometry", {{"type", "LineString"}, {"coordinates", {1, 2}}}}},
      OTJson{{"geometry", {{"type", "Point"}, {"coordinates", {1}}}}},
      OTJson{{"geometry", {{"type", "Point"}, {"coordinates", {"1", "2"}}}}},
      pointFeature(10, 91, {}),
      pointFeature(181, 10, {}),
  };
  // Twenty usable points follow the six unusable ones: a non-object, a LineString, one coordinate,
  // string coordinates, latitude 91 and longitude 181.
  for (int i = 0; i < 20; ++i) features.push_back(pointFeature(i, 0, {{"name", std::to_string(i)}}));
  OTParsedAnswer parsed = OTParseGeocoderAnswer(answerOf(features), "q");
  // Only the first eight usable features become rows, which matches limit=8 in the request
  // address.
  ASSERT_EQ(parsed.rows.size(), 8u);
  EXPECT_EQ(parsed.rows.front().name, "0");
  EXPECT_EQ(parsed.rows.back().name, "7");
}

TEST(SearchAnswer, RefusesUnreadableAndTooDeepAnswers) {
  // 100000 nested arrays inside features must end in the same refusal as plain unreadable text.
  std::string deep = "{\"features\":[" + std::string(100000, '[') + std::string(100000, ']') + "]}";
  for (std::string answer : {std::string(), std::string("[]"), std::string("{\"features\":{}}"), std::string("{nope"), deep}) {
    SCOPED_TRACE(answer.substr(0, 40));
    OTParsedAnswer parsed = OTParseGeocoderAnswer(answer, "q");
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.failure, "Die Ortssuche hat eine unlesbare Antwort geliefert.");
  }
}

TEST(SearchAnswer, UrlEncodesTheQueryStrictly) {
  // Strict encoding: '&' becomes %26, '+' becomes %2B, space becomes %20, and 'ü' becomes its two
  // UTF-8 bytes %C3%BC; limit=8 and lang=de follow the query.
  EXPECT_EQ(OTGeocoderUrl("https://photon.komoot.io/api/", "A&B+C ü"),
            "https://photon.komoot.io/api/?q=A%26B%2BC%20%C3%BC&limit=8&lang=de");
}

TEST(SearchFlow, QueryLimitsAreCountedInUtf16Units) {
  AppHarness h;
  struct Case {
    std::string query;
    bool accepted;
  } cases[] = {{std::string(300, 'a'), true}, {std::string(301, 'a'), false}, {"   ", false}, {std::string(150, 'a') + "😀", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query.size());
    h.app->setQueryText(c.query);
    h.app->search();
    EXPECT_EQ(h.app->searching(), c.accepted);
    if (!c.accepted) {
      EXPECT_TRUE(h.app->statusIsError());
      EXPECT_EQ(h.app->statusText(), "Bitte einen Ortsnamen mit höchstens 300 Zeichen eingeben.");
    }
    // Cancelling after each case means the next case never starts while a search is still running.
    h.app->cancel();
  }
}

TEST(SearchFlow, AppliesAnswerAndKeepsItForThePlaceJob) {
  AppHarness h;
  std::string answer = answerOf({pointFeature(9.99, 53.55, {{"name", "Hamburg"}})});
  // The spaces around the query are trimmed before it is stored as searchedQuery.
  ASSERT_TRUE(h.searchWithAnswer(" Hamburg ", answer));
  ASSERT_EQ(h.app->results().size(), 1u);
  // The raw answer is kept whole, not rebuilt from the rows.
  EXPECT_EQ(h.app->photonResponse(), answer);
  EXPECT_EQ(h.app->searchedQuery(), "Hamburg");
  EXPECT_EQ(h.app->hint(), "1 Treffer · bitte den richtigen Ort auswählen");
  EXPECT_FALSE(h.app->placeholderVisible());
  EXPECT_FALSE(h.app->statusIsError());
  EXPECT_EQ(h.app->statusText(), "Wähle einen Treffer aus. Gleichnamige Orte stehen mit Region und Land in der Liste.");
  EXPECT_FALSE(h.app->controls().spinnerRunning);

  ASSERT_TRUE(h.searchWithAnswer("Nirgendwo", answerOf({})));
  EXPECT_TRUE(h.app->results().empty());
  // An answer with no features clears the stored response, so a later place job cannot use the
  // previous search's answer.
  EXPECT_FALSE(h.app->photonResponse().has_value());
  EXPECT_EQ(h.app->placeholder(), "Keine passenden Orte gefunden");
  EXPECT_EQ(h.app->statusText(), "Kein Ort gefunden. Ergänze den Namen um Land oder Region.");

  // Here curl succeeds (exit 0 by default), but the text is not JSON.
  ASSERT_TRUE(h.searchWithAnswer("Kaputt", "nicht json"));
  EXPECT_TRUE(h.app->statusIsError());
  EXPECT_EQ(h.app->statusText(), "Die Ortssuche hat eine unlesbare Antwort geliefert.");
}

TEST(SearchFlow, AFailedSearchSaysItCouldNotRun) {
  AppHarness h;
  // A network failure (curl's exit 6: host not found), an HTTP error, and an unreadable answer.
  struct Case {
    const char* exit;
    std::string answer;
    const char* status;
  } cases[] = {{"6", "", "Die Ortssuche ist nicht erreichbar. Prüfe die Verbindung und versuche es erneut."},
               {"22", "", "Die Ortssuche antwortet gerade nicht. Bitte später erneut versuchen."},
               {"0", "nicht json", "Die Ortssuche hat eine unlesbare Antwort geliefert."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // ScopedEnv restores the variable at the end of each pass, so the last search after the loop
    // runs with it unset.
    ScopedEnv exit("FAKE_CURL_EXIT", c.exit);
    ASSERT_TRUE(h.searchWithAnswer("Hamburg", c.answer));
    EXPECT_TRUE(h.app->results().empty());
    EXPECT_TRUE(h.app->placeholderVisible());
    // All three failures share this placeholder and differ only in the status text.
    EXPECT_EQ(h.app->placeholder(), "Suche konnte nicht ausgeführt werden");
    EXPECT_TRUE(h.app->statusIsError());
    EXPECT_EQ(h.app->statusText(), c.status);
  }
  // A search that ran and found nothing still says so.
  ASSERT_TRUE(h.searchWithAnswer("Nirgendwo", answerOf({})));
  EXPECT_EQ(h.app->placeholder(), "Keine passenden Orte gefunden");
}

TEST(SearchFlow, ALateAnswerOfAnOlderSearchIsDropped) {
  AppHarness h;
  std::string first = h.dir / "first";
  std::string second = h.dir / "second";
  // Each file holds one answer followed by a line with 200, the layout searchWithAnswer also
  // writes.
  writeText(first, answerOf({pointFeature(1, 1, {{"name", "Alt"}})}) + "\n200");
  writeText(second, answerOf({pointFeature(2, 2, {{"name", "Neu"}})}) + "\n200");
  {
    ScopedEnv output("FAKE_CURL_OUTPUT", first);
    h.app->setQueryText("Alt");
    h.app->search();
  }
  // The first task is kept so the test can wait until its curl has finished and its answer has
  // been posted.
  auto older = h.app->searchTask();
  // The first answer is posted to the main queue, but not handled, before the second search starts.
  for (int i = 0; i < 20000 && !older->completed(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(older->completed());
  {
    ScopedEnv output("FAKE_CURL_OUTPUT", second);
    // The second search starts while the first answer is still waiting in the queue.
    h.app->search();
  }
  // Draining runs the old answer too, which must not replace the rows of the newer search.
  ASSERT_TRUE(h.loop.runUntil([&] { return !h.app->searching(); }));
  // Work still queued after searching() turns false also runs before the rows are checked.
  h.loop.drain();
  ASSERT_EQ(h.app->results().size(), 1u);
  EXPECT_EQ(h.app->results()[0].name, "Neu");
}

TEST(SearchFlow, TypingDuringASearchCancelsIt) {
  AppHarness h;
  // With FAKE_CURL_HANG set, curl keeps running until it is stopped.
  ScopedEnv hang("FAKE_CURL_HANG", "1");
  h.app->setQueryText("Berlin");
  h.app->search();
  auto task = h.app->searchTask();
  ASSERT_TRUE(task);
  // Editing the query text alone stops the running search.
  h.app->setQueryText("Berli");
  EXPECT_FALSE(h.app->searching());
  EXPECT_TRUE(task->cancelled());
  EXPECT_EQ(h.app->placeholder(), "Ergebnisse erscheinen nach der Suche");
  EXPECT_FALSE(h.app->controls().spinnerRunning);
  ASSERT_TRUE(task->task());
  // The low seven bits of the exit status hold the signal number, so SIGTERM shows the process was
  // terminated and did not exit on its own.
  EXPECT_EQ(task->task()->waitForExit() & 0x7f, SIGTERM);
}

TEST(SearchFlow, CancelStopsTheSearchAndAllowsANewOne) {
  AppHarness h;
  {
    ScopedEnv hang("FAKE_CURL_HANG", "1");
    h.app->setQueryText("Berlin");
    h.app->search();
  }
  std::uint64_t generation = h.app->searchGeneration();
  h.app->cancel();
  // Cancel advances the generation by exactly one.
  EXPECT_EQ(h.app->searchGeneration(), generation + 1);
  EXPECT_FALSE(h.app->searching());
  EXPECT_EQ(h.app->placeholder(), "Suche abgebrochen");
  EXPECT_EQ(h.app->statusText(), "Suche abgebrochen.");
  EXPECT_TRUE(h.app->controls().searchEnabled);
  // After a cancel, the next search runs and applies normally.
  ASSERT_TRUE(h.searchWithAnswer("Berlin", answerOf({pointFeature(13.4, 52.5, {{"name", "Berlin"}})})));
  EXPECT_EQ(h.app->results().size(), 1u);
}
