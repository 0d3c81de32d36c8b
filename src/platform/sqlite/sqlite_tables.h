#pragma once

#include "platform/csv_table.h"
#include "platform/table_requests.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pingxi {

// The in-process table store: the table service's own store on a SQLite
// file, with its accounts, sessions and access rules, linked into the game.
// Each operation is the request the service would be sent, answered by the
// service's own request handling, so that the game meets the same rules
// whether a service is configured or not. Answers are posted when they are
// made and handed out by deliver() between frames. A login or registration
// costs one argon2id hash (a fraction of a second), so it goes to a thread of
// its own and its answer comes at a later frame, in the order asked; the
// session of the last one asked for is the one that holds. Its token stays
// in this object, never with the game.
class SqliteTables final : public TableServiceTables {
public:
    // Opens (creating) the store at `database`, or in a folder of its own
    // removed again on close for ":memory:", and loads every
    // content_dir/tables/*.csv whose table the store does not hold as that
    // file holds it. A file of the store's earlier layout is moved into the
    // service's first; one that cannot be moved is left as it was and nothing
    // is opened. A file that is damaged, not a database or a database of
    // another shape, or a folder in its place, is set aside (the log says
    // where) and a fresh store begins. Null, with the reason logged and in
    // `why`, when no store can be opened there.
    static std::unique_ptr<SqliteTables> open(const std::filesystem::path& database,
        const std::filesystem::path& content_dir, Log& log, std::string* why = nullptr);

    // Replaces a content table's header and rows at once. A CSV cell that is
    // a plain integer literal is stored as a number, every other cell as
    // text. False, with the reason logged, when nothing was changed.
    bool replace_table(std::string_view name, const CsvTable& table);

    // Waits for the password work in hand, which is then dropped.
    ~SqliteTables() override;

    // A password is still being hashed or checked.
    bool busy() const override;

protected:
    void collect() override;

private:
    struct Service;
    struct Reply {
        long status = 0;
        std::string body;
        long retry_after = -1;
        std::string device_cookie; // "name=value" when the answer sets one
    };
    // A login or registration to answer away from the frame loop, and its answer.
    struct PasswordWork {
        TableRequest request;
        std::string device_cookie;
        std::uint64_t attempt = 0;
        Reply reply;
    };

    SqliteTables(std::unique_ptr<Service> service, Log& log);
    // One attempt at the store; `damaged` when what stands there should be set aside.
    static std::unique_ptr<Service> try_open(const std::filesystem::path& file, Log& log, std::string& error,
        bool& damaged);
    void seed(const std::filesystem::path& content_dir);

    void send(TableRequest request) override;
    // The service's answer to the request. Any thread.
    Reply handle(const TableRequest& request, const std::string& token, const std::string& device_cookie) const;
    // `latest`: the request is the last login or registration asked for.
    void answer(const TableRequest& request, const Reply& reply, bool latest);
    void close_session(const std::string& token);
    void hash_passwords();

    std::unique_ptr<Service> service_;
    // The session of the last registration or accepted login, and the
    // device cookie of the last login, as a client of the service keeps them.
    std::string token_;
    std::string device_cookie_;
    // Registrations and logins asked for; only the last one's outcome opens the session.
    std::uint64_t attempts_ = 0;

    mutable std::mutex work_mutex_;
    std::condition_variable work_arrived_;
    bool hashing_ = false;
    std::deque<PasswordWork> to_hash_;
    std::vector<PasswordWork> hashed_;
    bool stopping_ = false;
    std::thread hasher_;
};

} // namespace pingxi
