// A text asset: a file's contents kept as they are (.txt, .bytes, .json), for version
// strings, credits and data that its user parses itself. Loaded with
// Resources::Load<TextAsset>("Vortil/buildVersion").
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace Engine {

class TextAsset {
public:
    TextAsset(std::string name, std::string text)
        : name_(std::move(name)), text_(std::move(text)) {}

    // The file it came from, relative to the resource root.
    const std::string& Name() const { return name_; }
    const std::string& text() const { return text_; }
    std::span<const std::byte> bytes() const {
        return std::as_bytes(std::span(text_.data(), text_.size()));
    }

private:
    std::string name_;
    std::string text_;
};

}  // namespace Engine
