#pragma once

#include "platform/component.h"

#include <optional>
#include <string>

namespace pingxi {

class TextReveal;

// One chat row: shows its text with the reveal effect when the row starts.
// The chat window copies it from the row template and sets Content first.
class TextContent : public Copyable<TextContent> {
public:
    std::optional<std::string> Content;
    // Switched off in the template, so that it takes the row's text when
    // this component switches it on.
    TextReveal* TypeCode = nullptr;

    void remap_references(const ReferenceMap& map) override;

protected:
    void start() override;
};

} // namespace pingxi
