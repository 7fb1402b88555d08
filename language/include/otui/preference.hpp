#pragma once
// The per-user language choice: tag normalisation, the system's preferred languages,
// the preference file and the language each process settles on once.

#include <filesystem>
#include <string>
#include <vector>

namespace otui {

// Whose language setting is meant. Every value other than Edition3D acts as Edition2D.
enum Product : int {
    Edition2D = 0, // this system: the plug-in and the search app ("2d-language.txt")
    Edition3D = 1, // the separate 3D edition ("3d-language.txt")
};

// One of the 14 codes for a language tag such as "de_DE.UTF-8" or "zh-Hans-CN",
// or the empty string when the tag names no supported language.
std::string normalizeLanguage(std::string tag);

// The system's preferred languages, most preferred first, not normalised: the entries of
// LANGUAGE (a colon list), then the messages locale from LC_ALL, LC_MESSAGES or LANG.
// "C" and "POSIX" count as none.
std::vector<std::string> systemLanguages();

// The user's home folder from HOME; empty when HOME is unset or not absolute, since a relative
// one would put the user's files under whatever folder the process runs in.
std::string homeFolder();

// home / "Library/Application Support/Orbiterra/Preferences" / the edition's file.
std::filesystem::path preferencePath(Product product, const std::string& home);

// The stored canonical code, or the empty string for none or a damaged file. Never throws.
std::string readLanguage(Product product, const std::string& home);

// Stores a canonical code by replacing the whole file through a rename; true only when
// the file was written and moved into place. Never throws.
bool saveLanguage(Product product, const std::string& code, const std::string& home);

// The process's language for the edition, settled on first use and never changed
// afterwards: the stored choice, else the first supported system language, else "en".
const std::string& currentLanguage(Product product);

// Stores the language in effect when no valid choice is stored yet; true only when it
// wrote the file.
bool persistInitialLanguage(Product product);

// The code that an option of the language parameter stands for: 1 to 14 the codes in
// order ("de" to "hi"), every other index (0 is automatic) the system's language now.
std::string languageForIndex(int index);

} // namespace otui
