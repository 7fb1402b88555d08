/*
 * Turns an exception raised during installation into one German sentence for the user. failureText
 * sorts it by kind: an installer error keeps its own message, and a file system error is matched
 * by its leading words to a sentence template whose path marks are filled in. A JSON error gets a
 * fixed sentence by kind and id, and another system error names the failed step. reasonText puts
 * each system error code in words from a fixed table, and withPaths rebuilds a file system error
 * with paths rewritten by the caller's function.
 */
#include "installer/failure_text.hpp"

#include <cerrno>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "installer/error.hpp"

namespace installer {
namespace {

namespace fs = std::filesystem;

// One row of the table reasonText searches: an errno value and the phrase put after the colon of a
// failure sentence.
struct Reason {
  int error;
  const char* text;
};
// Searched front to back, so the first row with a code wins. EOPNOTSUPP needs no row because
// reasonText maps it to ENOTSUP first.
const Reason kReasons[] = {
    {ENOENT, "nicht vorhanden"},
    {ENOTDIR, "ist kein Ordner, oder ein Ordner darüber ist keiner"},
    {EISDIR, "ist ein Ordner"},
    {EACCES, "keine Berechtigung"},
    {EPERM, "nicht erlaubt"},
    {EEXIST, "ist bereits vorhanden"},
    {ENOTEMPTY, "der Ordner ist nicht leer"},
    {ENOSPC, "kein Platz mehr auf dem Datenträger"},
    {EDQUOT, "das Speicherkontingent ist erschöpft"},
    {EFBIG, "die Datei ist zu groß"},
    {EROFS, "das Dateisystem ist schreibgeschützt"},
    {ENAMETOOLONG, "der Name ist zu lang"},
    {ELOOP, "zu viele Verknüpfungsebenen"},
    {EIO, "Ein-/Ausgabefehler"},
    {EXDEV, "liegt auf einem anderen Dateisystem"},
    {EBUSY, "ist belegt"},
    {ETXTBSY, "das Programm ist in Benutzung"},
    {EMFILE, "zu viele offene Dateien"},
    {ENFILE, "zu viele offene Dateien im System"},
    {ENOMEM, "nicht genug Arbeitsspeicher"},
    {ENOTSUP, "wird nicht unterstützt"},
    {EINVAL, "ungültiger Aufruf"},
    {ESTALE, "wurde währenddessen verschoben"},
    {EAGAIN, "vorübergehend nicht verfügbar"},
    {EINTR, "durch ein Signal unterbrochen"},
};

// The file operations by the words they are raised with; {1} and {2} stand for the paths.
struct Operation {
  std::string_view words;
  const char* sentence;
};
const Operation kOperations[] = {
    {"cannot copy", "{1} konnte nicht nach {2} kopiert werden"},
    {"cannot move", "{1} konnte nicht nach {2} verschoben werden"},
    {"cannot exchange", "{1} und {2} konnten nicht getauscht werden"},
    {"cannot create directories", "Der Ordner {1} konnte nicht angelegt werden"},
    {"cannot create directory", "Der Ordner {1} konnte nicht angelegt werden"},
    {"cannot set permissions", "Die Zugriffsrechte von {1} konnten nicht gesetzt werden"},
    {"cannot read file", "Die Datei {1} konnte nicht gelesen werden"},
    {"cannot write file", "Die Datei {1} konnte nicht geschrieben werden"},
    {"cannot create file", "Die Datei {1} konnte nicht angelegt werden"},
    {"cannot lock file", "Die Datei {1} konnte nicht gesperrt werden"},
    {"cannot remove", "{1} konnte nicht entfernt werden"},
    {"cannot read symlink", "Die Verknüpfung {1} konnte nicht gelesen werden"},
    {"cannot read attributes", "Die Angaben zu {1} konnten nicht gelesen werden"},
};

// Only the first occurrence is replaced, and a text without the mark comes back unchanged, so a
// sentence without {2} ignores the second path.
std::string replaced(std::string text, std::string_view mark, const std::string& by) {
  const size_t at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), by);
  return text;
}

// The description of an error of the file system without its fixed prefix: the words the error
// was raised with come first.
std::string_view withoutPrefix(const fs::filesystem_error& error) {
  std::string_view description = error.what();
  const std::string_view prefix = "filesystem error: ";
  if (description.substr(0, prefix.size()) == prefix) description.remove_prefix(prefix.size());
  return description;
}

std::string fileSystemText(const fs::filesystem_error& error) {
  const std::string_view description = withoutPrefix(error);
  const char* sentence = "Ein Dateivorgang an {1} ist fehlgeschlagen";
  for (const auto& operation : kOperations) {
    // The colon right after the words keeps a row from matching a longer phrase: for "cannot
    // create directories: …" the row "cannot create directory" fails, because the next character
    // is "i", not ":".
    if (description.substr(0, operation.words.size()) == operation.words &&
        description.substr(operation.words.size(), 1) == ":") {
      sentence = operation.sentence;
      break;
    }
  }
  // For a move of /a to /b failing with ENOENT, the row "cannot move" gives "/a konnte nicht nach
  // /b verschoben werden", and the next line appends ": nicht vorhanden.".
  std::string text = replaced(replaced(sentence, "{1}", error.path1().string()), "{2}", error.path2().string());
  return text + ": " + reasonText(error.code().value()) + ".";
}

std::string jsonText(const nlohmann::json::exception& error) {
  std::string_view description = error.what();
  // "[json.exception.type_error.316] ..." : the kind and number say enough.
  if (dynamic_cast<const nlohmann::json::parse_error*>(&error)) return "Die Daten sind kein gültiges JSON.";
  if (error.id == 316) return "Ein Text ist kein gültiges UTF-8 und kann nicht als JSON geschrieben werden.";
  // The text between the first two single quotes of the description is named as the missing entry.
  // Without a closing quote, the error falls through to the type and general sentences.
  if (error.id == 403) {
    const size_t open = description.find('\'');
    const size_t close = open == std::string_view::npos ? open : description.find('\'', open + 1);
    if (close != std::string_view::npos)
      return "Der Eintrag „" + std::string(description.substr(open + 1, close - open - 1)) + "“ fehlt.";
  }
  if (dynamic_cast<const nlohmann::json::type_error*>(&error)) return "Ein Eintrag hat den falschen Typ.";
  return "Die JSON-Daten sind ungültig.";
}

} // namespace

// For a code the table lacks, the result is "Systemfehler" with the number, e.g. "Systemfehler
// 9999".
std::string reasonText(int error) {
  if (error == EOPNOTSUPP) error = ENOTSUP;
  for (const auto& reason : kReasons)
    if (reason.error == error) return reason.text;
  return "Systemfehler " + std::to_string(error);
}

fs::filesystem_error withPaths(const fs::filesystem_error& error,
                                const std::function<fs::path(const fs::path&)>& shown) {
  // Keeping the raised words lets fileSystemText find the same row for the rebuilt error. If ": "
  // plus the code's message is not found, find gives npos and the whole description is kept.
  const std::string_view description = withoutPrefix(error);
  // The system's words for the code follow the words the error was raised with.
  const std::string words(description.substr(0, description.find(": " + error.code().message())));
  // An empty second path means the error was raised with one path, so the one-path constructor
  // keeps it that way.
  if (error.path2().empty()) return fs::filesystem_error(words, shown(error.path1()), error.code());
  return fs::filesystem_error(words, shown(error.path1()), shown(error.path2()), error.code());
}

std::string failureText(const std::exception& error) {
  if (const auto* own = dynamic_cast<const InstallError*>(&error)) return own->message();
  // filesystem_error derives from std::system_error, so it must be tested before the system_error
  // branch or it would lose its path sentence.
  if (const auto* file = dynamic_cast<const fs::filesystem_error*>(&error)) return fileSystemText(*file);
  if (const auto* json = dynamic_cast<const nlohmann::json::exception*>(&error)) return jsonText(*json);
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
    // Raised with the name of the tool or call, then ": " and the system's words.
    std::string what = system->what();
    // For the error newUuid raises with "getrandom", the text before the first ": " is that name.
    // Without ": ", the whole what() text is used.
    const size_t colon = what.find(": ");
    return "Der Systemschritt „" + (colon == std::string::npos ? what : what.substr(0, colon)) +
           "“ ist fehlgeschlagen: " + reasonText(system->code().value()) + ".";
  }
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Nicht genug Arbeitsspeicher.";
  return std::string("Unerwarteter Fehler: ") + error.what();
}

} // namespace installer
