/*
 * Helpers that describe the plug-in in a throwaway HOME and turn its parameters into a table with
 * the same columns as the expectation file. describeInLanguage makes a TempHome, stores the
 * language, and forks through runInChild. The child runs describeParams, which opens the bundle,
 * loads and describes the plug-in, and turns each descriptor into a Row with actualRow. The child
 * writes the table as text with toTsv, and the parent reads it back with fromTsv.
 * loadExpectedParams reads the reference table through the same fromTsv, so both sides are
 * unescaped the same way before they are compared.
 */
#include "plugin_test_support.hpp"

#include <ofxParam.h>
#include <ofxhost/Host.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plugintest {

TempHome::TempHome() {
    std::string pattern = (fs::temp_directory_path() / "orbiterra-plugin-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the buffer in place, which is why the writable data() of the
    // string is passed and the string is kept as the path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
    fs::create_directories(path_ + "/Library");
}

TempHome::~TempHome() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void TempHome::setLanguage(const std::string& code) const {
    const fs::path folder = fs::path(path_) / "Library/Application Support/Orbiterra/Preferences";
    fs::create_directories(folder);
    // The language code is written on a line of its own, followed by a newline.
    std::ofstream(folder / "2d-language.txt") << code << '\n';
}

std::string runInChild(const std::string& home, const std::function<void(std::string& out)>& body) {
    const std::string outFile = home + "/child-output.txt";
    // Output still buffered in the parent would otherwise be copied into the child and written
    // twice, once by each process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return {};
    }
    // Everything in this branch runs in the child; HOME is set only here, so the test process
    // keeps its own environment.
    if (pid == 0) {
        int code = 0;
        try {
            setenv("HOME", home.c_str(), 1);
            std::string out;
            body(out);
            std::ofstream(outFile, std::ios::binary) << out;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: %s\n", e.what());
            // Exit code 2 marks a std::exception, whose message goes to stderr, and 3 marks any
            // other exception; the parent only checks for 0.
            code = 2;
        } catch (...) {
            code = 3;
        }
        std::fflush(nullptr);
        // _exit ends the child at once without running the parent's atexit handlers or static
        // destructors, which the child shares as a copy of the test process.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child ended with status " << status;
    // When the child failed before writing, the file is absent and the returned text is empty.
    std::ifstream in(outFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> readLines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> splitAt(const std::string& line, char separator) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        // When no separator is left, at is npos, and substr then takes the rest of the line, so
        // the last cell is always pushed. For example, "a\t\tb" gives "a", "" and "b", and ""
        // gives one empty cell.
        const auto at = line.find(separator, start);
        cells.push_back(line.substr(start, at - start));
        if (at == std::string::npos) {
            return cells;
        }
        start = at + 1;
    }
}

std::vector<std::string> splitTabs(const std::string& line) { return splitAt(line, '\t'); }

std::string bundlePath() { return ORBITERRA_TEST_BUNDLE; }

// The error text reported by Bundle::open is added to the exception message.
std::unique_ptr<ofxhost::Bundle> openBundle(const std::string& path, const ofxhost::HostOptions& options) {
    std::string error;
    auto bundle = ofxhost::Bundle::open(path, &error, options);
    if (!bundle) {
        throw std::runtime_error("bundle did not open: " + error);
    }
    return bundle;
}

ofxhost::Plugin describedPlugin(ofxhost::Bundle& bundle) {
    // The plug-in at index 0 is the one used; describe runs here without a context argument,
    // unlike describeParams.
    ofxhost::Plugin plugin = bundle.plugin(0);
    if (plugin.load() != kOfxStatOK || plugin.describe() != kOfxStatOK) {
        throw std::runtime_error("load or describe failed");
    }
    return plugin;
}

// The first column with this exact name wins; an unknown name throws instead of returning an
// index.
int Table::column(const std::string& name) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == name) {
            return static_cast<int>(i);
        }
    }
    throw std::runtime_error("no column " + name);
}

namespace {

std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash followed by n gives a newline, followed by t gives a tab, and followed by
        // any other character gives that character, so a doubled backslash gives one backslash. A
        // lone backslash at the end is kept as it is.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string number(double value) {
    char buffer[64];
    // %.17g prints enough digits to bring the same double back; for example, 0.1 prints as
    // 0.10000000000000001.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += (i ? separator : "") + parts[i];
    }
    return out;
}

// "1" or "0" when the plug-in set the flag, "host" when it left it to the host.
std::string flag(const ofxhost::PropertyView& props, const char* name) {
    if (!props.setByPlugin(name)) {
        return "host";
    }
    return props.getInt(name) ? "1" : "0";
}

std::string kindName(const std::string& type) {
    static const std::pair<const char*, const char*> kinds[] = {
        {kOfxParamTypeDouble, "double"},   {kOfxParamTypeBoolean, "boolean"}, {kOfxParamTypeRGBA, "rgba"},
        {kOfxParamTypeString, "string"},   {kOfxParamTypeChoice, "choice"},   {kOfxParamTypePushButton, "pushbutton"},
        {kOfxParamTypeInteger, "integer"}, {kOfxParamTypeGroup, "group"},     {kOfxParamTypePage, "page"},
    };
    for (const auto& [ofx, ours] : kinds) {
        if (type == ofx) {
            return ours;
        }
    }
    // An unknown type keeps its OFX name behind the word "unknown", so the kind cell shows the
    // mismatch.
    return "unknown " + type;
}

std::string stringMode(const std::string& mode) {
    if (mode == kOfxParamStringIsSingleLine) return "singleline";
    if (mode == kOfxParamStringIsMultiLine) return "multiline";
    if (mode == kOfxParamStringIsFilePath) return "filepath";
    return "unknown " + mode;
}

Row actualRow(int no, const ofxhost::Descriptor& param) {
    const ofxhost::PropertyView& p = param.props;
    const std::string kind = kindName(p.getString(kOfxParamPropType));
    // The cells are filled by index, so the order 0 to 20 must match the column order of the
    // expectation file's header that describeParams keeps. Cells that do not apply to a kind stay
    // empty.
    Row r(21);
    r[0] = std::to_string(no);
    r[1] = param.name;
    r[2] = kind;
    r[3] = p.has(kOfxParamPropParent) ? p.getString(kOfxParamPropParent) : "";
    if (p.setByPlugin(kOfxPropLabel)) {
        r[4] = p.getString(kOfxPropLabel);
        // A control's three label sizes always carry one text.
        if (p.getString(kOfxPropShortLabel) != r[4] || p.getString(kOfxPropLongLabel) != r[4]) {
            r[4] += " (label sizes differ)";
        }
    }
    r[5] = p.setByPlugin(kOfxParamPropHint) ? p.getString(kOfxParamPropHint) : "";
    // Push buttons, groups and pages hold no value, so they get no animate, persist, undo or
    // evaluate flags.
    const bool valued = kind != "pushbutton" && kind != "group" && kind != "page";
    if (kind == "double" || kind == "integer") {
        const bool isDouble = kind == "double";
        auto value = [&](const char* name) {
            return isDouble ? number(p.getDouble(name)) : std::to_string(p.getInt(name));
        };
        r[6] = value(kOfxParamPropDefault);
        r[7] = value(kOfxParamPropMin);
        r[8] = value(kOfxParamPropMax);
        r[9] = value(kOfxParamPropDisplayMin);
        r[10] = value(kOfxParamPropDisplayMax);
        // An increment is recorded only for doubles, and only when the plug-in set it; otherwise
        // the cell stays empty.
        if (isDouble && p.setByPlugin(kOfxParamPropIncrement)) {
            r[11] = number(p.getDouble(kOfxParamPropIncrement));
        }
    } else if (kind == "rgba") {
        std::vector<std::string> channels;
        // Each RGBA channel is printed at full precision and the four are joined with commas, for
        // example 1,0.5,0,1.
        for (double c : p.doubles(kOfxParamPropDefault)) {
            channels.push_back(number(c));
        }
        r[6] = joined(channels, ",");
    } else if (kind == "boolean" || kind == "choice") {
        r[6] = std::to_string(p.getInt(kOfxParamPropDefault));
    } else if (kind == "string") {
        r[6] = p.getString(kOfxParamPropDefault);
    }
    if (kind == "choice") {
        // The choice options are joined with "|" in the order the property lists them.
        r[12] = joined(p.strings(kOfxParamPropChoiceOption), "|");
    }
    if (valued) {
        r[13] = flag(p, kOfxParamPropAnimates);
        r[14] = flag(p, kOfxParamPropPersistant);
        r[15] = flag(p, kOfxParamPropCanUndo);
        r[16] = flag(p, kOfxParamPropEvaluateOnChange);
    }
    if (kind != "page" && kind != "group") {
        // Secret is 1 only when the plug-in set it to a non-zero value; an unset property counts
        // as 0.
        r[17] = p.setByPlugin(kOfxParamPropSecret) && p.getInt(kOfxParamPropSecret) ? "1" : "0";
    }
    if (kind == "string") {
        r[18] = stringMode(p.getString(kOfxParamPropStringMode));
        if (r[18] == "filepath") {
            // Only file-path strings get the must-exist flag.
            r[19] = flag(p, kOfxParamPropStringFilePathExists);
        }
    }
    if (kind == "group") {
        r[20] = flag(p, kOfxParamPropGroupOpen);
    }
    return r;
}

} // namespace

std::string toTsv(const Table& table) {
    // The backslash is doubled as well, so unescape in fromTsv turns each escape back into exactly
    // its original character. For example, a tab inside a cell becomes \t here and becomes a tab
    // again when read back.
    auto escape = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            out += c == '\n' ? std::string("\\n") : c == '\t' ? std::string("\\t") : c == '\\' ? std::string("\\\\") : std::string(1, c);
        }
        return out;
    };
    std::string out = joined(table.columns, "\t") + "\n";
    for (const Row& row : table.rows) {
        std::vector<std::string> cells;
        for (const std::string& cell : row) {
            cells.push_back(escape(cell));
        }
        out += joined(cells, "\t") + "\n";
    }
    return out;
}

Table fromTsv(const std::string& text) {
    Table table;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Empty lines and lines starting with '#' are skipped, before and after the header.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        Row cells = splitTabs(line);
        // The first line kept is the header; its names are not unescaped, only the cells of later
        // rows are.
        if (table.columns.empty()) {
            table.columns = cells;
            continue;
        }
        for (std::string& cell : cells) {
            cell = unescape(cell);
        }
        table.rows.push_back(std::move(cells));
    }
    return table;
}

Table loadExpectedParams() {
    std::ifstream in(ORBITERRA_TEST_EXPECTED_PARAMS, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return fromTsv(text.str());
}

Table describeParams(const std::string& context) {
    auto bundle = openBundle(bundlePath());
    ofxhost::Plugin plugin = bundle->plugin(0);
    if (plugin.load() != kOfxStatOK || plugin.describe(context) != kOfxStatOK) {
        throw std::runtime_error("load or describe failed");
    }
    // Only the columns of the expectation are kept, so the described table can be compared cell by
    // cell.
    Table table = loadExpectedParams();
    table.rows.clear();
    int no = 0;
    for (const ofxhost::Descriptor& param : plugin.params()) {
        // Parameters are numbered from 1 in the order the plug-in defined them.
        table.rows.push_back(actualRow(++no, param));
    }
    return table;
}

Table describeInLanguage(const std::string& code) {
    TempHome home;
    home.setLanguage(code);
    // A child process is used because the interface language is read once per process. Describing
    // in the test process itself would fix the language for every later describe.
    return fromTsv(runInChild(home.path(), [](std::string& out) { out = toTsv(describeParams()); }));
}

} // namespace plugintest
