// Full paths for files in the app's persistent data folder (Application's
// persistentDataPath: the --data-dir folder or the user's data directory).
#pragma once

#include <string>
#include <string_view>

namespace Vortil {

class SaveDataPathUtil {
public:
    // The data folder joined with `relativePath` (an absolute `relativePath` is kept as
    // it is, as path joining does).
    static std::string MakeFullPath(std::string_view relativePath);
    // The same join against a given folder.
    static std::string MakeFullPath(std::string_view folder, std::string_view relativePath);
    // The persistent data folder itself.
    static std::string GetFolderPath();
};

}  // namespace Vortil
