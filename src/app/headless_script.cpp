/*
 * Turns the text of a headless run's script into a list of commands, or into one error naming the
 * line that could not be read. HeadlessScript::parse cuts the text into lines, takes leading
 * `when` conditions off each through read_condition, looks the command word up in the grammar
 * table and gives the remaining text to read_arguments, which fills in the HeadlessCommand. The
 * helpers pass views into the script's text around, but whatever a command keeps is copied into
 * its own strings, so the result may outlive the text. Nothing is run here, and the first bad line
 * discards the commands read before it.
 */
#include "app/headless_script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace pingxi {

namespace {

// Dropping '\r' lets scripts with Windows line ends read the same as others. '\n' is not in the
// set because parse has already split the text on it.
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
    // The words are views into `text`, so they are good only as long as it is. Runs of blanks
    // count as one separator and never give an empty word.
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
    // The whole word must be used up, so "12px" fails because `end` stops at the 'p'. errno
    // catches values out of a float's range, and isfinite turns away "nan" and "inf", which strtof
    // itself accepts.
    if (text.empty() || errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// One row for each command word: parse matches `name`, copies `kind` into the command, and
// read_arguments quotes `usage` in its errors. A new command needs a row here and a case in
// read_arguments.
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
    {"wait-until", HeadlessCommand::Kind::wait_until, "wait-until KEY OP N | shown NAME | hidden NAME"},
    {"mark", HeadlessCommand::Kind::mark, "mark TEXT"},
    {"walk-to", HeadlessCommand::Kind::walk_to, "walk-to NAME"},
    {"walk-along", HeadlessCommand::Kind::walk_along, "walk-along FILE.gpx"},
    {"wait-up-to", HeadlessCommand::Kind::wait_up_to, "wait-up-to SECONDS CONDITION"},
    {"drag-object", HeadlessCommand::Kind::drag_object, "drag-object NAME to NAME or drag-object NAME by DX DY"},
};

constexpr std::pair<std::string_view, HeadlessCondition::Compare> comparisons[] = {
    {"==", HeadlessCondition::Compare::equal},
    {"!=", HeadlessCondition::Compare::not_equal},
    {"<", HeadlessCondition::Compare::less},
    {"<=", HeadlessCondition::Compare::less_equal},
    {">", HeadlessCondition::Compare::greater},
    {">=", HeadlessCondition::Compare::greater_equal},
};

// Tries the three object forms first, since their names may hold spaces: "shown Red Door" gives
// the name "Red Door". Anything else must be exactly three words, so a key cannot contain a blank,
// and "coins >= 3" gives the name "coins", greater_equal and 3. In that form `kind` keeps its
// default, key.
std::optional<HeadlessCondition> read_condition(std::string_view text)
{
    HeadlessCondition condition;
    for (auto [word, kind] : {std::pair{std::string_view("shown "), HeadlessCondition::Kind::shown},
             std::pair{std::string_view("hidden "), HeadlessCondition::Kind::hidden},
             std::pair{std::string_view("empty "), HeadlessCondition::Kind::empty}}) {
        if (text.substr(0, word.size()) == word) {
            condition.kind = kind;
            condition.name = std::string(trim(text.substr(word.size())));
            if (condition.name.empty())
                return std::nullopt;
            return condition;
        }
    }
    const auto args = words(text);
    if (args.size() != 3)
        return std::nullopt;
    // The operator is compared as a whole word, so "<=" cannot be taken for "<" whatever the order
    // of the table.
    const auto compare = std::find_if(std::begin(comparisons), std::end(comparisons),
        [&](const auto& known) { return known.first == args[1]; });
    int value = 0;
    // from_chars reports a number too big for an int as a failure, and the check on `end` refuses
    // leftovers such as the ".5" of "3.5".
    const auto [end, failure] = std::from_chars(args[2].data(), args[2].data() + args[2].size(), value);
    if (compare == std::end(comparisons) || failure != std::errc{} || end != args[2].data() + args[2].size())
        return std::nullopt;
    condition.name = std::string(args[0]);
    condition.compare = compare->second;
    condition.value = value;
    return condition;
}

// Reads the arguments of one command; the error says what was expected.
bool read_arguments(const Grammar& command, std::string_view rest, HeadlessCommand& out, std::string& error)
{
    const auto args = words(rest);
    // Sets the error and returns false in one go, so that each case can refuse with `return
    // expected()`. `out` may be half filled by then; parse throws it away on failure.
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
        // The count was checked to be 4 or 5 above, which keeps the index inside `values`.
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
        // Only the end pointer is compared, not the error code. A number too big for an int still
        // moves the pointer to the end but leaves `count` at 0, so the test for less than 1
        // refuses it.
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
        // Five characters are the shortest name with something before the ending, as in "a.png".
        // The ending must be in lower case.
        if (out.text.size() < 5 || out.text.compare(out.text.size() - 4, 4, ".png") != 0) {
            error = "expected screenshot FILE.png";
            return false;
        }
        return true;
    case HeadlessCommand::Kind::wait_up_to: {
        // The first space parts the limit from the condition: "30 shown Door" gives 30 seconds and
        // the condition "shown Door". Without a space, or with a bad number, `condition` stays
        // null, so `seconds` is not dereferenced in the test below.
        const auto space = rest.find(' ');
        const auto seconds = space == std::string_view::npos ? std::nullopt : number(rest.substr(0, space));
        const auto condition = seconds ? read_condition(trim(rest.substr(space))) : std::nullopt;
        if (!condition || *seconds < 0.0f)
            return expected();
        out.seconds = *seconds;
        out.condition = *condition;
        return true;
    }
    case HeadlessCommand::Kind::wait_until: {
        const auto condition = read_condition(rest);
        if (!condition)
            return expected();
        out.condition = *condition;
        return true;
    }
    case HeadlessCommand::Kind::drag_object: {
        out.seconds = HeadlessScript::default_drag_seconds;
        // The last " by " is the one that counts, so the object's own name may contain one: "Stand
        // by Me by 40 -10" gives the name "Stand by Me" and the offset 40, -10. `onto` stays empty
        // here, which is how this form is told from the other.
        if (const auto by = rest.rfind(" by "); by != std::string_view::npos) {
            const auto offset = words(rest.substr(by + 4));
            const auto dx = offset.size() == 2 ? number(offset[0]) : std::nullopt;
            const auto dy = offset.size() == 2 ? number(offset[1]) : std::nullopt;
            out.text = std::string(trim(rest.substr(0, by)));
            if (!dx || !dy || out.text.empty())
                return expected();
            out.to = {*dx, *dy};
            return true;
        }
        // Here the first " to " splits the names, so the object dragged onto may have " to " in
        // its name but the dragged one may not.
        const auto to = rest.find(" to ");
        if (to == std::string_view::npos)
            return expected();
        out.text = std::string(trim(rest.substr(0, to)));
        out.onto = std::string(trim(rest.substr(to + 4)));
        if (out.text.empty() || out.onto.empty())
            return expected();
        return true;
    }
    case HeadlessCommand::Kind::tap_object:
    case HeadlessCommand::Kind::type:
    case HeadlessCommand::Kind::mark:
    case HeadlessCommand::Kind::walk_to:
    case HeadlessCommand::Kind::walk_along:
    case HeadlessCommand::Kind::target_in:
    case HeadlessCommand::Kind::target_out:
        if (rest.empty())
            return expected();
        out.text = std::string(rest);
        // In typed text, a backslash and b is the key that erases a character.
        if (out.kind == HeadlessCommand::Kind::type)
            for (std::size_t at = out.text.find("\\b"); at != std::string::npos; at = out.text.find("\\b", at + 1))
                out.text.replace(at, 2, "\b");
        return true;
    }
    // Reached only by a kind that has no case above, since each case returns by itself.
    return expected();
}

} // namespace

// Compares with the key's value on the left, as the script writes it. `kind` is not looked at, so
// the answer means something only for a key condition; the others leave `compare` and `value` at
// their defaults.
bool HeadlessCondition::holds_for(int key_value) const
{
    switch (compare) {
    case Compare::equal: return key_value == value;
    case Compare::not_equal: return key_value != value;
    case Compare::less: return key_value < value;
    case Compare::less_equal: return key_value <= value;
    case Compare::greater: return key_value > value;
    case Compare::greater_equal: return key_value >= value;
    }
    return false;
}

std::optional<std::vector<HeadlessCommand>> HeadlessScript::parse(std::string_view text, std::string& error)
{
    std::vector<HeadlessCommand> commands;
    int line_number = 0;
    std::size_t at = 0;
    // The bound includes the end of the text, so a last line without a newline is still read. For
    // that line `end` is the text's size, and `at` then goes one past it, which ends the loop.
    while (at <= text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view whole_line = trim(text.substr(at, end - at));
        at = end + 1;
        ++line_number;
        if (whole_line.empty() || whole_line.front() == '#')
            continue;

        std::vector<HeadlessCondition> when;
        std::string_view line = whole_line;
        // Each pass takes one condition off the front. In "when coins >= 3: tap 10 20" the colon
        // is at 15, so ten characters from 5 on are the condition and "tap 10 20" is left. The
        // first ": " ends the condition, so a name in it cannot contain one. The colon cannot come
        // before 5, because "when " takes up the first five characters, so the subtraction does
        // not wrap.
        while (line.substr(0, 5) == "when ") {
            const auto colon = line.find(": ");
            const auto condition = colon == std::string_view::npos ? std::nullopt : read_condition(line.substr(5, colon - 5));
            if (!condition) {
                error = "line " + std::to_string(line_number)
                    + ": expected when KEY OP N: COMMAND, or when shown, hidden or empty NAME: COMMAND";
                return std::nullopt;
            }
            when.push_back(*condition);
            line = trim(line.substr(colon + 2));
        }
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
        // Lines are counted from 1, with blank lines and comments included, so the number matches
        // what an editor shows.
        parsed.line = line_number;
        parsed.when = std::move(when);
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
