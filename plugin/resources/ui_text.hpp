#pragma once
#include <string>

// A German source text in the interface language this process settled on;
// the text itself when the catalog has no row for it.
std::string uiText(const std::string& text);
