// Errors of the resource loader. ResourceError: a resource path that is refused, or a file
// that exists but cannot be read or decoded (the message names the file). TemplateError:
// bad data inside an object template or a data asset; it names the file, the object path
// inside the template and the field, e.g.
//   "Levels/3.json: Level/Enemies/Enemy2: Enemy.health: expected a number".
#pragma once

#include <string>

#include "engine/core/Exception.h"

namespace Engine {

class ResourceError : public Exception {
public:
    using Exception::Exception;
};

class TemplateError : public ResourceError {
public:
    // Any part may be empty and is then left out of the message.
    TemplateError(std::string file, std::string objectPath, std::string field, std::string problem);

    const std::string& file() const { return file_; }
    const std::string& objectPath() const { return objectPath_; }
    const std::string& field() const { return field_; }
    const std::string& problem() const { return problem_; }

private:
    std::string file_;
    std::string objectPath_;
    std::string field_;
    std::string problem_;
};

}  // namespace Engine
