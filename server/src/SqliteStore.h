#pragma once

#include "ConnectionPool.h"
#include "SqliteConnection.h"
#include "Store.h"

#include <cstddef>
#include <filesystem>
#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace pingxi::tables {

// The store in one SQLite file in WAL mode: readers run beside the writer.
// Writes go to a commit thread of their own, which commits those that arrive
// together in one transaction (each in a savepoint of its own, so one failing
// write fails alone); a write is acknowledged only after its commit. Checkpoints, which are what syncs to disk, run on a thread
// of their own, off the writers' path.
class SqliteStore final : public Store {
public:
    // Opens (creating) the file; throws StoreFailure when it cannot be used.
    SqliteStore(const std::filesystem::path& file, std::size_t readers);

    Json read_rows(std::string_view table, const Match* match) override;
    std::optional<Json> write_save(const Json& row, SaveWrite write) override;
    void replace_table(std::string_view table, const Header& header, const Json& rows) override;
    std::optional<Header> header(std::string_view table) override;
    std::vector<TableSummary> list_tables() override;

    Registration add_account(std::string_view name, std::string_view password_hash) override;
    std::optional<std::string> password_hash(std::string_view name) override;
    void replace_password_hash(std::string_view name, std::string_view password_hash) override;
    std::vector<std::string> account_names() override;

    void add_session(std::string_view token_hash, std::string_view account, std::int64_t expires_at) override;
    std::optional<std::string> session_account(std::string_view token_hash, std::int64_t now) override;
    void remove_session(std::string_view token_hash) override;
    void remove_expired_sessions(std::int64_t now) override;
    void keep_newest_sessions(std::string_view account, std::int64_t keep) override;

private:
    // Runs `work` on the writer connection in one transaction, or on a reader
    // in one snapshot; `read_one` is for work of a single statement, which is
    // a snapshot of its own.
    template <typename Work>
    auto write(Work&& work);
    template <typename Work>
    auto read(Work&& work);
    template <typename Work>
    auto read_one(Work&& work);

    // Held by the queue and then by the commit thread, never by the writer,
    // which keeps only its future: the promise outlives the answer it gives.
    struct PendingWrite {
        const std::function<void(SqliteConnection&)>* work;
        std::exception_ptr error;
        // Kept once the write is committed, or broken by its failure.
        std::promise<void> done;
    };
    // Queues the write and returns once it is committed, or throws its failure.
    void submit(const std::function<void(SqliteConnection&)>& work);
    void commit_batch(std::vector<PendingWrite>& batch);
    void commit_until_stopped(std::stop_token stop);
    void checkpoint_until_stopped(std::stop_token stop);

    // Writes waiting for the commit thread, which takes all of them at once.
    std::mutex queue_mutex_;
    std::condition_variable_any queued_;
    std::vector<PendingWrite> queue_;
    SqliteConnection writer_;
    ConnectionPool<SqliteConnection> readers_;
    SqliteConnection checkpointer_;
    std::mutex checkpoint_mutex_;
    std::condition_variable_any checkpoint_wait_;
    std::jthread checkpoints_;
    // Last, so that it stops first: the only thread that writes on writer_.
    std::jthread commits_;
};

} // namespace pingxi::tables
