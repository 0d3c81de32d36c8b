/*
 * Turns a given name into the form accounts are compared under, or refuses it, and derives a
 * look-alike key from that form. Both steps share one ICU spoof checker, opened and configured in
 * the constructor and left unchanged until the destructor closes it. Callers fold first and hand
 * the result to skeleton, which refuses nothing itself.
 */
#include "AccountName.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <stdexcept>
#include <vector>

namespace pingxi::tables {

namespace {

// Code points that change how a name looks, or hide in it.
bool hidden_or_control(UChar32 c)
{
    return u_iscntrl(c) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)
        || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL) || u_charType(c) == U_FORMAT_CHAR;
}

} // namespace

AccountName::AccountName()
{
    UErrorCode status = U_ZERO_ERROR;
    checker_ = uspoof_open(&status);
    uspoof_setRestrictionLevel(checker_, USPOOF_HIGHLY_RESTRICTIVE);
    uspoof_setChecks(checker_, USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS, &status);
    // ICU calls do nothing once status holds a failure, so the one test below covers them. Asking
    // for the folding data here makes its absence stop construction instead of turning names away
    // later.
    icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("ICU cannot check names: ") + u_errorName(status));
}

AccountName::~AccountName() { uspoof_close(checker_); }

std::optional<std::string> AccountName::folded(std::string_view given) const
{
    // Folding can shrink a name, so up to 256 bytes are let in here and the limit of 64 is put to
    // the folded text. A full-width letter takes three bytes and folds to one.
    if (given.empty() || given.size() > 4 * longest)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(given.data());
    const auto size = static_cast<std::int32_t>(given.size());
    UChar32 first = -1;
    UChar32 last = -1;
    for (std::int32_t at = 0; at < size;) {
        UChar32 c = 0;
        // Moves `at` past one code point; c is negative for ill-formed UTF-8.
        U8_NEXT(bytes, at, size, c);
        if (c < 0 || hidden_or_control(c))
            return std::nullopt;
        if (first < 0)
            first = c;
        last = c;
    }
    if (u_isUWhiteSpace(first) || u_isUWhiteSpace(last))
        return std::nullopt;

    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(given.data(), size));
    const icu::UnicodeString result = fold->normalize(text, status);
    if (U_FAILURE(status) || result.isEmpty())
        return std::nullopt;
    // A dot above an i or j (from "İ") is there and cannot be seen.
    for (std::int32_t at = 1; at < result.length(); ++at)
        if (result.charAt(at) == 0x0307 && u_hasBinaryProperty(result.char32At(at - 1), UCHAR_SOFT_DOTTED))
            return std::nullopt;
    std::string out;
    result.toUTF8String(out);
    if (out.size() > longest)
        return std::nullopt;
    // The checker sees the folded name, the form that is kept.
    status = U_ZERO_ERROR;
    const std::int32_t found = uspoof_check2UTF8(checker_, out.data(), static_cast<std::int32_t>(out.size()), nullptr, &status);
    if (U_FAILURE(status) || found != 0)
        return std::nullopt;
    return out;
}

std::string AccountName::skeleton(std::string_view folded) const
{
    // A five-byte name gets 36 bytes. If that is too small, ICU reports the length it needs and
    // the second call has room for it.
    std::vector<char> out(folded.size() * 4 + 16);
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = uspoof_getSkeletonUTF8(checker_, 0, folded.data(), static_cast<std::int32_t>(folded.size()),
        out.data(), static_cast<std::int32_t>(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(static_cast<std::size_t>(length) + 1);
        status = U_ZERO_ERROR;
        length = uspoof_getSkeletonUTF8(checker_, 0, folded.data(), static_cast<std::int32_t>(folded.size()), out.data(),
            static_cast<std::int32_t>(out.size()), &status);
    }
    // A name ICU cannot process serves as its own skeleton.
    if (U_FAILURE(status))
        return std::string(folded);
    return std::string(out.data(), static_cast<std::size_t>(length));
}

} // namespace pingxi::tables
