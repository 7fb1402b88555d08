/*
 * Tests the search object that runs curl for one geocoder request. SearchRun starts it with a loop
 * poster and a manual scheduler and collects each delivered outcome. FAKE_CURL_* variables choose
 * what the launched curl prints, how it exits, whether it hangs and where it records its
 * arguments. The cases cover how output and exit codes map to an answer or a failure text, the
 * fixed command line, and the address checks that keep curl from starting. Others cover the
 * watchdog, cancel, and releasing the search or its timer thread while work is still pending.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include "otsearch/photon_search.hpp"
#include "otsearch/text.hpp"
#include "support.hpp"

namespace {

// Outcomes arrive through the loop, so wait runs it until one is delivered. Tests keep the
// returned pointer, because destroying the search ends curl.
struct SearchRun {
  TempDir dir;
  TestLoop loop;
  std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
  std::vector<OTSearchOutcome> outcomes;

  std::shared_ptr<OTPhotonSearch> start(const std::string& url = "https://photon.test/api/?q=x") {
    auto search = std::make_shared<OTPhotonSearch>(FAKE_CURL_PATH, loop.poster(), scheduler);
    search->start(url, [this](const OTSearchOutcome& o) { outcomes.push_back(o); });
    return search;
  }
  bool wait() { return loop.runUntil([&] { return !outcomes.empty(); }); }
};

}  // namespace

// curl's output ends with a newline and the HTTP code from --write-out, and the text before it is
// the answer. Only 200 with a body of up to 1048576 bytes succeeds, an empty body included. "20"
// with no newline, 204, 301 and 404 fail alike, and one byte over the limit fails as too large.
TEST(PhotonSearch, MapsCurlOutcomes) {
  struct Case {
    std::string output;
    int exit;
    bool ok;
    std::string text;
  } cases[] = {
      {"{\"features\":[]}\n200", 0, true, "{\"features\":[]}"},
      {"\n200", 0, true, ""},
      {"20", 0, false, "Die Ortssuche antwortet gerade nicht. Bitte später erneut versuchen."},
      {"\n204", 0, false, "Die Ortssuche antwortet gerade nicht. Bitte später erneut versuchen."},
      {"\n301", 0, false, "Die Ortssuche antwortet gerade nicht. Bitte später erneut versuchen."},
      {"\n404", 22, false, "Die Ortssuche antwortet gerade nicht. Bitte später erneut versuchen."},
      {"", 28, false, "Zeitlimit der Ortssuche erreicht. Prüfe die Verbindung und versuche es erneut."},
      {"", 63, false, "Die Antwort der Ortssuche ist zu groß. Bitte präziser suchen."},
      {"", 6, false, "Die Ortssuche ist nicht erreichbar. Prüfe die Verbindung und versuche es erneut."},
      {std::string(1048576, 'x') + "\n200", 0, true, std::string(1048576, 'x')},
      {std::string(1048577, 'x') + "\n200", 0, false, "Die Antwort der Ortssuche ist zu groß. Bitte präziser suchen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.output.substr(0, 20) << " exit " << c.exit);
    SearchRun run;
    writeText(run.dir / "out", c.output);
    ScopedEnv output("FAKE_CURL_OUTPUT", run.dir / "out");
    ScopedEnv code("FAKE_CURL_EXIT", std::to_string(c.exit));
    auto search = run.start();
    ASSERT_TRUE(run.wait());
    // drain runs anything still queued, so a second delivery would show up in the count.
    run.loop.drain();
    ASSERT_EQ(run.outcomes.size(), 1u);
    EXPECT_EQ(run.outcomes[0].ok, c.ok);
    EXPECT_EQ(c.ok ? run.outcomes[0].answer : run.outcomes[0].failure, c.text);
  }
}

TEST(PhotonSearch, PassesCurlItsFixedCommandLine) {
  SearchRun run;
  ScopedEnv record("FAKE_CURL_RECORD", run.dir / "args");
  writeText(run.dir / "out", "{}\n200");
  ScopedEnv output("FAKE_CURL_OUTPUT", run.dir / "out");
  std::string url = "https://photon.test/api/?q=a%26b&limit=8&lang=de";
  auto search = run.start(url);
  ASSERT_TRUE(run.wait());
  // --max-filesize matches the 1048576-byte limit above, and --max-time 20 lies below the 22000 ms
  // watchdog. The URL goes last, unchanged.
  std::vector<std::string> expected = {"-q", "--silent", "--show-error", "--fail", "--proto", "=https", "--proto-redir",
                                       "=https", "--connect-timeout", "10", "--max-time", "20", "--max-filesize",
                                       "1048576", "--header", "Accept: application/json", "--user-agent",
                                       "Orbiterra-Ortsimport/0.5", "--write-out", "\n%{http_code}", "--url", url};
  EXPECT_EQ(splitNul(readText(run.dir / "args")), expected);
}

TEST(PhotonSearch, RejectsAddressesThatAreNotPlainHttpsWithoutStartingCurl) {
  for (std::string url : {"http://photon.test/api/", "https://user@photon.test/api/", "https:///api/", "HTTPS://photon.test/api/"}) {
    SCOPED_TRACE(url);
    SearchRun run;
    ScopedEnv record("FAKE_CURL_RECORD", run.dir / "args");
    writeText(run.dir / "out", "{}\n200");
    ScopedEnv output("FAKE_CURL_OUTPUT", run.dir / "out");
    auto search = run.start(url);
    ASSERT_TRUE(run.wait());
    // Only the uppercase scheme is accepted. Plain http, user info and an empty host are refused
    // before curl starts, so the search has no task.
    bool accepted = url.rfind("HTTPS", 0) == 0;
    EXPECT_EQ(run.outcomes[0].ok, accepted);
    if (!accepted) {
      EXPECT_EQ(run.outcomes[0].failure, "Die Ortssuche braucht eine gültige HTTPS-Adresse.");
      EXPECT_FALSE(search->task());
    }
  }
}

TEST(PhotonSearch, WatchdogEndsAHangingCurlOnce) {
  SearchRun run;
  ScopedEnv hang("FAKE_CURL_HANG", "1");
  auto search = run.start();
  // The watchdog is scheduled once at 22000 ms. Firing it by hand ends curl with SIGTERM and
  // delivers the timeout text.
  ASSERT_EQ(run.scheduler->delays(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(22000)});
  run.scheduler->fireAll();
  ASSERT_TRUE(run.wait());
  EXPECT_EQ(run.outcomes[0].failure, "Zeitlimit der Ortssuche erreicht. Bitte erneut versuchen.");
  EXPECT_EQ(search->task()->waitForExit() & 0x7f, SIGTERM);
  // The reader sees curl's end too, but the outcome was already delivered.
  run.loop.runUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(run.outcomes.size(), 1u);
}

TEST(PhotonSearch, CancelDeliversNothingAndIsHarmlessTwice) {
  SearchRun run;
  ScopedEnv hang("FAKE_CURL_HANG", "1");
  auto search = run.start();
  // A second cancel has no visible effect. After cancel, neither the watchdog nor a late finish
  // delivers anything, and finish reports false.
  search->cancel();
  search->cancel();
  EXPECT_EQ(search->task()->waitForExit() & 0x7f, SIGTERM);
  run.scheduler->fireAll();
  run.loop.runUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_TRUE(run.outcomes.empty());
  EXPECT_FALSE(search->finish({true, "late", {}}));
}

TEST(PhotonSearch, FinishedSearchIsFreedWhileItsWatchdogIsStillPending) {
  SearchRun run;
  writeText(run.dir / "out", "{}\n200");
  ScopedEnv output("FAKE_CURL_OUTPUT", run.dir / "out");
  auto search = run.start();
  ASSERT_TRUE(run.wait());
  // The watchdog holds no strong reference, so the search is freed while its timer is still
  // queued, and firing it later delivers nothing more.
  std::weak_ptr<OTPhotonSearch> weak = search;
  search.reset();
  EXPECT_TRUE(weak.expired());
  ASSERT_EQ(run.scheduler->delays().size(), 1u);
  run.scheduler->fireAll();  // a watchdog that outlives its search does nothing
  EXPECT_EQ(run.outcomes.size(), 1u);
}

TEST(PhotonSearch, DestroyingASearchEndsCurlAndItsReaderBeforeReturning) {
  SearchRun run;
  ScopedEnv hang("FAKE_CURL_HANG", "1");
  std::atomic<int> translations{0};
  // A counting translator is installed so any failure text built during teardown would be noticed.
  // It is removed before the count is checked.
  OTSetTranslator([&translations](std::string_view key) {
    ++translations;
    return std::string(key);
  });
  auto search = run.start();
  std::shared_ptr<OTChild> child = search->task();
  ASSERT_TRUE(child);
  search.reset();
  // The reader has been joined: curl is reaped and nothing was translated or delivered after the end.
  EXPECT_FALSE(child->isRunning());
  EXPECT_EQ(child->waitForExit() & 0x7f, SIGKILL);
  OTSetTranslator(nullptr);
  EXPECT_EQ(translations.load(), 0);
  run.scheduler->fireAll();
  run.loop.drain();
  EXPECT_TRUE(run.outcomes.empty());
}

TEST(TimerThread, RunsWorkAndSurvivesWorkThatDropsTheLastReference) {
  auto timer = std::make_shared<OTTimerThread>();
  std::mutex mutex;
  std::condition_variable done;
  bool ran = false;
  std::weak_ptr<OTTimerThread> weak = timer;
  // The work holds a shared reference to the timer and drops it while running on the timer's own
  // thread, so the last reference goes away there. The loop then allows about half a second for
  // the timer object to be freed.
  timer->after(std::chrono::milliseconds(1), [&, keep = std::shared_ptr<OTScheduler>(timer)]() mutable {
    keep.reset();
    std::lock_guard lock(mutex);
    ran = true;
    done.notify_all();
  });
  timer.reset();  // the work now holds the only reference and drops it while it runs
  std::unique_lock lock(mutex);
  ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(5), [&] { return ran; }));
  lock.unlock();
  for (int i = 0; i < 500 && !weak.expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(weak.expired());
}
