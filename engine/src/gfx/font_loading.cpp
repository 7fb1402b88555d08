/*
 * Loads a font face from a file; on failure the error text names the path.
 */
#include "ot/font.hpp"

namespace ot {

bool loadFontFace(const std::string& path, FontFace* face, std::string* err) {
  if (!face) return false;
  if (!face->createFromFile(path)) {
    if (err) *err = "Schrift nicht ladbar: " + path;
    return false;
  }
  if (err) err->clear();
  return true;
}

}  // namespace ot
