#include "app/headless_script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace pingxi {

namespace {

std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The words of the line after the command.
std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        auto end = text.find_first_of(" \t", start);
        if (end == std::string_view::npos)
            end = text.size();
        out.push_back(text.substr(start, end - start));
        at = end;
    }
    return out;
}

std::optional<float> number(std::string_view word)
{
    // strtof, not from_chars: the web build's library has no float from_chars.
    const std::string text(word);
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

struct Grammar {
    const char* name;
    HeadlessCommand::Kind kind;
    const char* usage;
};

constexpr Grammar grammar[] = {
    {"tap", HeadlessCommand::Kind::tap, "tap X Y"},
    {"tap-object", HeadlessCommand::Kind::tap_object, "tap-object NAME"},
    {"drag", HeadlessCommand::Kind::drag, "drag X1 Y1 X2 Y2 [SECONDS]"},
    {"type", HeadlessCommand::Kind::type, "type TEXT"},
    {"wait", HeadlessCommand::Kind::wait, "wait SECONDS"},
    {"frames", HeadlessCommand::Kind::frames, "frames N"},
    {"target-in", HeadlessCommand::Kind::target_in, "target-in NAME"},
    {"target-out", HeadlessCommand::Kind::target_out, "target-out NAME"},
    {"screenshot", HeadlessCommand::Kind::screenshot, "screenshot FILE.png"},
};

// Reads the arguments of one command; the error says what was expected.
bool read_arguments(const Grammar& command, std::string_view rest, HeadlessCommand& out, std::string& error)
{
    const auto args = words(rest);
    auto expected = [&] {
        error = "expected " + std::string(command.usage);
        return false;
    };
    switch (command.kind) {
    case HeadlessCommand::Kind::tap: {
        if (args.size() != 2)
            return expected();
        const auto x = number(args[0]), y = number(args[1]);
        if (!x || !y)
            return expected();
        out.from = {*x, *y};
        return true;
    }
    case HeadlessCommand::Kind::drag: {
        if (args.size() != 4 && args.size() != 5)
            return expected();
        std::optional<float> values[5];
        for (std::size_t i = 0; i < args.size(); ++i)
            if (!(values[i] = number(args[i])))
                return expected();
        out.from = {*values[0], *values[1]};
        out.to = {*values[2], *values[3]};
        out.seconds = args.size() == 5 ? *values[4] : HeadlessScript::default_drag_seconds;
        if (out.seconds < 0.0f) {
            error = "a drag cannot take less than no time";
            return false;
        }
        return true;
    }
    case HeadlessCommand::Kind::wait: {
        const auto seconds = args.size() == 1 ? number(args[0]) : std::nullopt;
        if (!seconds)
            return expected();
        if (*seconds < 0.0f) {
            error = "cannot wait less than no time";
            return false;
        }
        out.seconds = *seconds;
        return true;
    }
    case HeadlessCommand::Kind::frames: {
        int count = 0;
        const bool read = args.size() == 1
            && std::from_chars(args[0].data(), args[0].data() + args[0].size(), count).ptr == args[0].data() + args[0].size();
        if (!read || count < 1) {
            error = "expected frames N, with N a whole number from 1";
            return false;
        }
        out.count = count;
        return true;
    }
    case HeadlessCommand::Kind::screenshot:
        out.text = std::string(rest);
        if (out.text.size() < 5 || out.text.compare(out.text.size() - 4, 4, ".png") != 0) {
            error = "expected screenshot FILE.png";
            return false;
        }
        return true;
    case HeadlessCommand::Kind::tap_object:
    case HeadlessCommand::Kind::type:
    case HeadlessCommand::Kind::target_in:
    case HeadlessCommand::Kind::target_out:
        if (rest.empty())
            return expected();
        out.text = std::string(rest);
        return true;
    }
    return expected();
}

} // namespace

std::optional<std::vector<HeadlessCommand>> HeadlessScript::parse(std::string_view text, std::string& error)
{
    std::vector<HeadlessCommand> commands;
    int line_number = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trim(text.substr(at, end - at));
        at = end + 1;
        ++line_number;
        if (line.empty() || line.front() == '#')
            continue;

        const auto space = line.find_first_of(" \t");
        const std::string_view name = line.substr(0, space);
        const std::string_view rest = space == std::string_view::npos ? std::string_view{} : trim(line.substr(space));
        const Grammar* command = nullptr;
        for (const Grammar& known : grammar)
            if (name == known.name)
                command = &known;
        if (!command) {
            error = "line " + std::to_string(line_number) + ": unknown command '" + std::string(name) + "'";
            return std::nullopt;
        }
        HeadlessCommand parsed;
        parsed.kind = command->kind;
        parsed.line = line_number;
        std::string problem;
        if (!read_arguments(*command, rest, parsed, problem)) {
            error = "line " + std::to_string(line_number) + ": " + problem;
            return std::nullopt;
        }
        commands.push_back(std::move(parsed));
    }
    return commands;
}

} // namespace pingxi
