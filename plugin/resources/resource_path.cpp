/*
 * Finds the bundle's Resources path from the file of the loaded module. resourcePath gets that
 * file through dladdr, and resourcePathFromModule cuts off two path components and appends the
 * name.
 */
#include "resources/resource_path.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

std::string resourcePathFromModule(const std::string& modulePath, const char* name) {
    if (modulePath.empty()) {
        return {};
    }
    std::string path = modulePath;
    if (path.front() != '/') {
        // The loader reports the path the bundle was opened with, which may be relative.
        std::error_code error;
        const auto absolute = std::filesystem::absolute(path, error);
        if (error) {
            return {};
        }
        path = absolute.string();
    }
    const auto file = path.rfind('/');
    if (file == std::string::npos) {
        return {};
    }
    path.resize(file);
    const auto folder = path.rfind('/');
    if (path.empty() || folder == std::string::npos) {
        return {};
    }
    path.resize(folder);
    // Example: "/x/P.bundle/Contents/MacOS/plug" loses "plug" and "MacOS" and becomes
    // "/x/P.bundle/Contents/Resources/" plus the name.
    return path + "/Resources/" + (name ? name : "");
}

std::string resourcePath(const char* name) {
    Dl_info info{};
    // This function's own address lies inside the module, so dli_fname names the plug-in's file
    // and not the host's.
    if (dladdr(reinterpret_cast<const void*>(&resourcePath), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    return resourcePathFromModule(info.dli_fname, name);
}
