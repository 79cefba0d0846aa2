/*
 * Joins paths as text through std::filesystem, the one-argument form handing the persistent data
 * folder to the two-argument one; no folder is created and no path is checked for existence.
 */
#include "analytics/SaveDataPathUtil.h"

#include <filesystem>

#include "engine/core/Application.h"

namespace Vortil {

std::string SaveDataPathUtil::MakeFullPath(std::string_view relativePath) {
    return MakeFullPath(GetFolderPath(), relativePath);
}

std::string SaveDataPathUtil::MakeFullPath(std::string_view folder, std::string_view relativePath) {
    return (std::filesystem::path(folder) / std::filesystem::path(relativePath)).string();
}

std::string SaveDataPathUtil::GetFolderPath() {
    return Engine::Application::persistentDataPath();
}

}  // namespace Vortil
