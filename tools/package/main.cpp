// orbiterra-package: lays out the installer package of the plug-in bundle:
//   OUT/installer, OUT/Resources/{payload.zip, payload-manifest.json, product.json}
#include <cstring>
#include <iostream>
#include <string>

#include "package.hpp"

namespace {

// Prints the accepted options and returns 2, the exit code for a wrong call; failures after
// parsing return 1.
int usage() {
  std::cerr << "Aufruf: orbiterra-package --bundle Orbiterra.ofx.bundle --installer PFAD --out ORDNER"
               " [--version TEXT]\n";
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  std::string bundle, installerPath, out;
  // Defaults for the product record; only the version can be changed from the command line, and
  // writePackage returns a copy with the payload digest filled in.
  installer::Product product{"orbiterra", "Orbiterra", "0.5.3", "Orbiterra-Payload", "",
                             "Orbiterra ist ein OFX-Plugin für animierte Vektorkarten. Der Installer legt das Plugin "
                             "mit Karten, Schriften und Such-App in deinem OFX-Ordner ab und ergänzt den "
                             "OFX-Suchpfad."};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Every option takes a value, so a flag in last place, or an odd number of arguments, ends in
    // the usage message.
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (arg == "--bundle") bundle = value;
    else if (arg == "--installer") installerPath = value;
    else if (arg == "--out") out = value;
    else if (arg == "--version") product.version = value;
    else return usage();
  }
  if (bundle.empty() || installerPath.empty() || out.empty()) return usage();
  try {
    // Checked here so that a missing bundle gets its own hint instead of a filesystem error from
    // deep inside the packaging.
    if (!std::filesystem::is_directory(bundle)) {
      std::cerr << "orbiterra-package: kein Plugin-Bundle unter " << bundle << " (zuerst das Plugin bauen)\n";
      return 1;
    }
    const installer::Product made = orbiterra_package::writePackage(product, {bundle}, installerPath, out);
    std::cout << "Paket " << out << " (payload.zip SHA-256 " << made.payloadSHA256 << ")\n";
  } catch (const std::exception& error) {
    std::cerr << "orbiterra-package: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
