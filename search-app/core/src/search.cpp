/*
 * Starts a place search from the query field and applies its answer on the main thread. Each
 * search takes a new generation number, so an answer that arrives after a newer search has started
 * is ignored. The completion parses the answer, then posts applySearch one more turn later. Both
 * steps hold the app only weakly, so a closed app receives nothing.
 */
#include "otsearch/app.hpp"

void OTImportApp::search() {
  // No search starts while an import runs; the query must trim to 1–300 UTF-16 units.
  if (importing_) return;
  std::string query = OTTrim(query_);
  if (query.empty() || OTUtf16Length(query) > 300) {
    setStatus(OTLocal("Bitte einen Ortsnamen mit höchstens 300 Zeichen eingeben."), true);
    return;
  }
  // The generation is raised before the old task is cancelled, so anything the old search still
  // delivers fails the check in applySearch.
  std::uint64_t generation = ++searchGeneration_;
  if (searchTask_) searchTask_->cancel();
  searching_ = true;
  // The stored answer and query are cleared together with the rows, so no earlier answer survives
  // into the new search.
  results_.clear();
  photonResponse_.reset();
  searchedQuery_.reset();
  reloadResults();
  placeholder_ = OTLocal("Suche läuft …");
  placeholderVisible_ = true;
  setStatus(OTLocal("Orte werden gesucht …"), false);
  updateControls();

  std::string url = OTGeocoderUrl(env_.geocoderBase, query);
  searchTask_ = std::make_shared<OTPhotonSearch>(env_.curlPath, env_.postMain, env_.scheduler);
  std::weak_ptr<OTImportApp> weak = weak_from_this();
  searchTask_->start(url, [weak, query, generation](const OTSearchOutcome& outcome) {
    // Answer handling on the main thread; the apply step follows one turn later.
    OTParsedAnswer parsed;
    if (outcome.ok) parsed = OTParseGeocoderAnswer(outcome.answer, query);
    std::optional<std::string> failure;
    // A transport failure takes precedence; a parse failure is used only when the transport
    // succeeded.
    if (!outcome.ok) failure = outcome.failure;
    else if (!parsed.ok) failure = parsed.failure;
    auto app = weak.lock();
    if (!app) return;
    app->env_.postMain([weak, rows = std::move(parsed.rows), failure, answer = outcome.answer, query, generation]() mutable {
      if (auto app = weak.lock()) app->applySearch(std::move(rows), failure, std::move(answer), query, generation);
    });
  });
}

void OTImportApp::applySearch(std::vector<OTResultRow> rows, std::optional<std::string> failure, std::string answer,
                              std::string query, std::uint64_t generation) {
  // Only the newest search is applied; an older generation changes nothing.
  if (generation != searchGeneration_) return;
  searching_ = false;
  searchTask_.reset();
  results_ = std::move(rows);
  reloadResults();
  placeholderVisible_ = results_.empty();
  // A failed request found nothing because it never ran; "no matches" would mislead.
  placeholder_ = failure ? OTLocal("Suche konnte nicht ausgeführt werden") : OTLocal("Keine passenden Orte gefunden");
  if (failure) {
    setStatus(*failure, true);
  } else if (!results_.empty()) {
    // Answer and query are kept only when rows exist, so later steps never see an answer that
    // produced no choice.
    photonResponse_ = std::move(answer);
    searchedQuery_ = std::move(query);
    hint_ = OTFormat(OTLocal("%lu Treffer · bitte den richtigen Ort auswählen"),
                     {static_cast<unsigned long long>(results_.size())});
    setStatus(OTLocal("Wähle einen Treffer aus. Gleichnamige Orte stehen mit Region und Land in der Liste."), false);
  } else {
    setStatus(OTLocal("Kein Ort gefunden. Ergänze den Namen um Land oder Region."), false);
  }
  updateControls();
}
