#pragma once
// Shared by the plug-in tests: a temporary HOME, a child process per scenario
// (the interface language and the log path are settled once per process), the
// log file's lines and the expectation table of the parameters.

#include <ofxhost/Host.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plugintest {

// A fresh folder used as HOME, with Library/ made so the log folder can be created; removed at the end.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return path_; }
    // Stores the 2D edition's language choice, as the language menu does.
    void setLanguage(const std::string& code) const;
    std::string logFile() const { return path_ + "/Library/Logs/orbiterra.log"; }

private:
    std::string path_;
};

// Runs `body` in a child process whose HOME is `home` and returns what it wrote to
// its output file. The child's failure (an exception or a non-zero end) fails the test.
std::string runInChild(const std::string& home, const std::function<void(std::string& out)>& body);

std::vector<std::string> readLines(const std::string& file);
// The cells of `line` between each `separator`; empty cells are kept.
std::vector<std::string> splitAt(const std::string& line, char separator);
std::vector<std::string> splitTabs(const std::string& line);

// The staged bundle of the build tree.
std::string bundlePath();

// Opens a bundle; throws when it does not open.
std::unique_ptr<ofxhost::Bundle> openBundle(const std::string& path,
                                            const ofxhost::HostOptions& options = ofxhost::HostOptions());
// The bundle's one plug-in after the load and describe actions; throws when one fails.
ofxhost::Plugin describedPlugin(ofxhost::Bundle& bundle);

// One parameter as the host sees it, in the columns of expected_params.tsv.
using Row = std::vector<std::string>;
struct Table {
    std::vector<std::string> columns;
    std::vector<Row> rows;
    int column(const std::string& name) const;
};

// The expectation, with "\n" and "\\" turned back into the characters they stand for.
Table loadExpectedParams();

// Tab-separated text with a header line; line feeds, tabs and backslashes escaped.
std::string toTsv(const Table& table);
Table fromTsv(const std::string& text);

// The described parameters of the bundle, in definition order and in the expectation's
// columns, for the process's interface language. Runs the load and describe actions.
Table describeParams(const std::string& context = "OfxImageEffectContextGenerator");

// describeParams in a child process whose stored interface language is `code`.
Table describeInLanguage(const std::string& code);

} // namespace plugintest
