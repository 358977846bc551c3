/*
 * Finds a file beside a table by trying the extension in the case of the table's own extension,
 * then in the other case, then by scanning the directory for the name in any case. When none of
 * these finds a file, it falls back to the first try.
 */
#include "SiblingFile.h"

#include "PosixFile.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <strings.h>

namespace xb {

namespace {

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool hasLowerCaseExtension(const std::string& path) {
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    // A dot before the last slash belongs to a directory name, so the path has no extension: "./t"
    // has none.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    return std::any_of(path.begin() + static_cast<long>(dot), path.end(),
                       [](unsigned char c) { return std::islower(c); });
}

std::string stemOf(const std::string& path) {
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

// Any file in the directory whose name equals wanted but for case.
std::string findIgnoringCase(const std::string& wantedPath) {
    auto slash = wantedPath.rfind('/');
    std::string dir = slash == std::string::npos ? "." : wantedPath.substr(0, slash);
    std::string name = slash == std::string::npos ? wantedPath : wantedPath.substr(slash + 1);
    // A slash at the very start leaves dir empty, which stands for the root directory.
    DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            // The answer keeps the directory part as given and takes the name's case from the
            // directory entry.
            found = (slash == std::string::npos ? std::string() : wantedPath.substr(0, slash + 1)) + e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

std::string siblingPath(const std::string& tablePath, const std::string& extension) {
    const std::string stem = stemOf(tablePath);
    const bool lower = hasLowerCaseExtension(tablePath);
    // For "d/T.dbf" and "CDX" the tries are "d/T.cdx", then "d/T.CDX", then a name in any case
    // such as "d/t.Cdx".
    const std::string preferred = stem + "." + (lower ? lowered(extension) : extension);
    if (fileExists(preferred)) return preferred;
    const std::string other = stem + "." + (lower ? extension : lowered(extension));
    if (fileExists(other)) return other;
    std::string found = findIgnoringCase(preferred);
    return found.empty() ? preferred : found;
}

std::string fileName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string baseName(const std::string& path) {
    std::string name = fileName(path);
    auto dot = name.rfind('.');
    // Only the last dot is cut: "d/a.b.dbf" gives "a.b".
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace xb
