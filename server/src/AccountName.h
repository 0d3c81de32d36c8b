#pragma once

#include <optional>
#include <string>
#include <string_view>

struct USpoofChecker;

namespace pingxi::tables {

// The rules for account names, with ICU. A name is kept and compared in its
// NFKC case-folded form, so that "Ａｌｉｃｅ" and "ALICE" are "alice". A name
// is refused when it is not UTF-8, holds a control, zero-width or
// bidirectional control character or an unseen dot on an i, begins or ends
// with white space, or
// mixes scripts in a way ICU's spoof checker takes for a disguise (Latin with
// Han, Bopomofo, kana or Hangul is fine; Latin with Cyrillic is not). Names
// that look alike have one skeleton, ICU's.
class AccountName {
public:
    AccountName();
    ~AccountName();
    AccountName(const AccountName&) = delete;
    AccountName& operator=(const AccountName&) = delete;

    static constexpr std::size_t longest = 64;

    // The folded name, or nothing when the name is refused. Safe from many threads.
    std::optional<std::string> folded(std::string_view given) const;
    // What the name looks like: equal for names that can be taken for each other.
    std::string skeleton(std::string_view folded) const;

private:
    USpoofChecker* checker_ = nullptr;
};

} // namespace pingxi::tables
