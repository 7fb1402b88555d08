// Runs language calls in a fresh process and prints one line per command, so that tests
// can watch a process settle its language. Commands (product is 2d or 3d):
//   current <product>            the settled language
//   save <product> <code>        saveLanguage under the home folder: 1 or 0
//   persist <product>            persistInitialLanguage: 1 or 0
//   translate <key>              the key in the settled 2D language
//   race                         first use from several threads at once: the codes seen

#include "otui/catalog.hpp"
#include "otui/preference.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

otui::Product productOf(const char* word)
{
    return std::strcmp(word, "3d") == 0 ? otui::Edition3D : otui::Edition2D;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string command = argv[i];
        if (command == "current" && i + 1 < argc) {
            std::printf("%s\n", otui::currentLanguage(productOf(argv[++i])).c_str());
        } else if (command == "save" && i + 2 < argc) {
            const auto product = productOf(argv[++i]);
            std::printf("%d\n", otui::saveLanguage(product, argv[++i], otui::homeFolder()) ? 1 : 0);
        } else if (command == "persist" && i + 1 < argc) {
            std::printf("%d\n", otui::persistInitialLanguage(productOf(argv[++i])) ? 1 : 0);
        } else if (command == "translate" && i + 1 < argc) {
            std::printf("%s\n", otui::translate(argv[++i], otui::currentLanguage(otui::Edition2D)).c_str());
        } else if (command == "race") {
            std::vector<const std::string*> seen(8);
            std::vector<std::thread> threads;
            for (auto& slot : seen)
                threads.emplace_back([&slot] { slot = &otui::currentLanguage(otui::Edition2D); });
            for (auto& t : threads)
                t.join();
            bool same = true;
            for (const auto* s : seen)
                same = same && s == seen[0];
            std::printf("%s %s\n", same ? "same" : "different", seen[0]->c_str());
        } else {
            std::fprintf(stderr, "unknown command %s\n", argv[i]);
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
