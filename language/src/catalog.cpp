#include "otui/catalog.hpp"

namespace otui {

const char* const languageCodes[languageCount] = {
    "de", "en", "ru", "es", "fr", "pt", "it", "pl", "tr", "zh-Hans", "ja", "ko", "ar", "hi",
};

const char* const languageNames[languageCount] = {
    "Deutsch", "English", "Русский", "Español", "Français", "Português", "Italiano",
    "Polski", "Türkçe", "简体中文", "日本語", "한국어", "العربية", "हिन्दी",
};

const CatalogEntry catalog[catalogRowCount] = {
#include "catalog_table.inc"
};

// The generator counts the rows it writes; a catalog that grows or shrinks must change
// catalogRowCount with it, or the array would be padded with null rows.
static_assert(OTUI_CATALOG_ROWS == catalogRowCount, "catalog data and catalogRowCount disagree");

} // namespace otui
