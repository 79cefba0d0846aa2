/*
 * Joins the non-empty parts of a template error into one message while keeping each part readable
 * on its own.
 */
#include "engine/resources/ResourceError.h"

#include <utility>

namespace Engine {

namespace {
std::string Compose(const std::string& file, const std::string& objectPath,
                    const std::string& field, const std::string& problem) {
    std::string text;
    for (const std::string* part : {&file, &objectPath, &field, &problem}) {
        if (part->empty()) continue;
        if (!text.empty()) text += ": ";
        text += *part;
    }
    return text;
}
}  // namespace

// The base class is initialised before the members, so Compose reads the four strings before they
// are moved from.
TemplateError::TemplateError(std::string file, std::string objectPath, std::string field,
                             std::string problem)
    : ResourceError(Compose(file, objectPath, field, problem)),
      file_(std::move(file)),
      objectPath_(std::move(objectPath)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

}  // namespace Engine
