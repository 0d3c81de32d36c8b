/*
 * Derives a hash from a password in the page and compares it with the one last kept. The methods
 * call into Module.pingxiLoginCheck, which the constructor installs, so an instance must exist
 * before the login_check functions run. Derivation is asynchronous: check returns at once, and
 * outcome is polled until it is no longer working. That state and the stored item belong to the
 * page, not to an instance.
 */
#include "platform/web/pbkdf2_login_check.h"

#include <emscripten.h>

#include <string>

namespace pingxi {
namespace {

// The page's side: the derivation, and the item it keeps.
EM_JS(void, login_check_install, (), {
    const item = "pingxi.login-check";
    const encode = (bytes) => btoa(String.fromCharCode(...bytes));
    const decode = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    const derive = (password, salt, iterations) => crypto.subtle
        .importKey("raw", new TextEncoder().encode(password), "PBKDF2", false, ["deriveBits"])
        .then((key) => crypto.subtle.deriveBits({name: "PBKDF2", hash: "SHA-256", salt: salt, iterations: iterations}, key, 256))
        .then((bits) => new Uint8Array(bits));
    const read = () => {
        try {
            // With no item, the text "null" parses to null, so a missing item and one with wrong
            // field types both come out as nothing kept.
            const kept = JSON.parse(localStorage.getItem(item) || "null");
            return kept && typeof kept.account === "string" && typeof kept.salt === "string" && typeof kept.hash === "string"
                && Number.isInteger(kept.iterations) ? kept : null;
        } catch (e) {
            return null;
        }
    };
    const usable = () => !!(window.crypto && crypto.subtle && window.isSecureContext);
    Module.pingxiLoginCheck = {
        state: 2,
        keep: (account, password, iterations) => {
            if (!usable())
                return;
            const salt = crypto.getRandomValues(new Uint8Array(16));
            derive(password, salt, iterations).then((hash) => {
                try {
                    // There is one item, so keeping a second account replaces the first. It is
                    // written only when the derivation ends, so kept may still be false just after
                    // keep.
                    localStorage.setItem(item, JSON.stringify({account: account, salt: encode(salt), iterations: iterations, hash: encode(hash)}));
                } catch (e) {
                }
            }).catch(() => {});
        },
        kept: (account) => { const kept = read(); return usable() && kept !== null && kept.account === account; },
        check: (account, password) => {
            const kept = read();
            const check = Module.pingxiLoginCheck;
            if (!usable() || kept === null || kept.account !== account) {
                check.state = 2;
                return;
            }
            check.state = 0;
            const run = check.run = {};
            derive(password, decode(kept.salt), kept.iterations).then((hash) => {
                const want = decode(kept.hash);
                let differing = hash.length ^ want.length;
                for (let i = 0; i < hash.length && i < want.length; ++i)
                    differing |= hash[i] ^ want[i];
                if (check.run === run)
                    check.state = differing === 0 ? 1 : 2;
            }).catch(() => { if (check.run === run) check.state = 2; });
        },
    };
});

EM_JS(void, login_check_keep, (const char* account, const char* password, int iterations), {
    Module.pingxiLoginCheck.keep(UTF8ToString(account), UTF8ToString(password), iterations);
});

EM_JS(int, login_check_kept, (const char* account), {
    return Module.pingxiLoginCheck.kept(UTF8ToString(account)) ? 1 : 0;
});

// Each derivation has its own run object and writes its result only while that is the newest, so
// of two that overlap the later one decides. The lengths are folded into the comparison: a 32-byte
// hash against a kept one of 16 bytes starts at 32 ^ 16 = 48 and differs whatever the bytes are.
EM_JS(void, login_check_start, (const char* account, const char* password), {
    Module.pingxiLoginCheck.check(UTF8ToString(account), UTF8ToString(password));
});

// 0 working, 1 matches, 2 differs.
EM_JS(int, login_check_state, (), { return Module.pingxiLoginCheck.state; });

} // namespace

Pbkdf2LoginCheck::Pbkdf2LoginCheck() { login_check_install(); }

void Pbkdf2LoginCheck::keep(std::string_view account, std::string_view password)
{
    // This count goes into new items only. check derives with the count stored in the item, so
    // changing the constant leaves items already kept checkable.
    login_check_keep(std::string(account).c_str(), std::string(password).c_str(), iterations);
}

bool Pbkdf2LoginCheck::kept(std::string_view account) { return login_check_kept(std::string(account).c_str()) != 0; }

void Pbkdf2LoginCheck::check(std::string_view account, std::string_view password)
{
    login_check_start(std::string(account).c_str(), std::string(password).c_str());
}

LoginCheck::Outcome Pbkdf2LoginCheck::outcome()
{
    // The page's state starts at 2, so polling before any check gives differs. A derivation that
    // fails also ends there.
    switch (login_check_state()) {
    case 0: return Outcome::working;
    case 1: return Outcome::matches;
    default: return Outcome::differs;
    }
}

} // namespace pingxi
