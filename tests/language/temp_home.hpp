/*
 * Gives each test its own empty home folder from mkdtemp under the system temp directory and
 * deletes it recursively when the object is destroyed. Copying is deleted so exactly one object
 * owns and removes the folder. write and read work on files under the Preferences path inside it,
 * in binary mode.
 */
#pragma once
// A fresh, empty home folder for one test, removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

struct TempHome {
    std::filesystem::path path;

    TempHome()
    {
        // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern lives in a
        // mutable string passed by data().
        std::string pattern = (std::filesystem::temp_directory_path() / "otui-home-XXXXXX").string();
        // If mkdtemp fails, path stays empty, home() returns "" and the destructor removes
        // nothing.
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~TempHome()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    std::string home() const { return path.string(); }

    std::filesystem::path preferences() const
    {
        return path / "Library/Application Support/Orbiterra/Preferences";
    }

    // Writes bytes to a file under Preferences, creating the folders.
    void write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories((preferences() / name).parent_path());
        std::ofstream out(preferences() / name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::string read(const std::string& name) const
    {
        std::ifstream in(preferences() / name, std::ios::binary);
        // A missing file leaves the stream failed, so the result is an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};
