/*
 * Creates one recorder for the file in the data folder and shares it with the three clients;
 * recorder_ must stay declared before them, because they copy it during construction.
 */
#include "clients/LocalClients.h"

#include <filesystem>

namespace Clients {

LocalClients::LocalClients(const std::string& dataFolder)
    : recorder_(std::make_shared<JsonLinesRecorder>(
          (std::filesystem::path(dataFolder) / FileName).string())),
      analytics_(recorder_),
      gameAnalytics_(recorder_),
      socialNetwork_(recorder_) {}

}  // namespace Clients
