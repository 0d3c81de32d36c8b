// The table service on loopback, as 16 players' connections use it: save
// updates, content-table reads and logins, each with its p50 and p99 latency
// over all requests of all connections pooled. The service runs in-process at
// the serve defaults (argon2id at the interactive limits), with 10,000 other
// players' save rows in the table: over SQLite, and also over PostgreSQL when
// PINGXI_BENCH_PG names a cluster (libpq connection string), in a database
// made for the run and dropped after it. Beside them, the same save upserts
// in a plain loop on one SQLite connection (one save per transaction, and 16
// per transaction), and the service's save rate as a share of each.
//
// Rates are counters of their own (saves_per_s, reads_per_s, logins_per_s),
// not items_per_second: Google Benchmark divides a threaded run's items by
// the threads' mean time, and each thread runs a fixed number of requests,
// so threads end at different times and that figure overstates the rate.
// Here each request's answer time is kept, and the rate is the answers given
// between the latest thread's first request and the earliest thread's last
// answer, over that window's length: all 16 connections busy throughout.
#include "Settings.h"
#include "SqliteConnection.h"
#include "Store.h"
#include "TableService.h"

#include "platform/csv_reader.h"
#include "platform/log.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <unistd.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using pingxi::tables::Json;
constexpr int connections = 16;
constexpr int other_players = 10000;

Json save_record(const std::string& account, int progress)
{
    Json record{{"Account", account}};
    for (const char* group : {"MPX", "PXI", "PXP"})
        for (int n = 1; n <= 8; ++n)
            record[std::string(group) + "0" + std::to_string(n)] = progress % 3;
    return record;
}

// A database of its own on the cluster named by PINGXI_BENCH_PG, for the run.
class BenchDatabase {
public:
    explicit BenchDatabase(bool wanted) : cluster_(wanted ? std::getenv("PINGXI_BENCH_PG") : nullptr)
    {
        if (!cluster_)
            return;
        name_ = "pingxi_bench_" + std::to_string(getpid());
        run("CREATE DATABASE " + name_);
        conninfo_ = std::string(cluster_) + " dbname=" + name_;
    }
    ~BenchDatabase()
    {
        if (cluster_)
            run("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    }
    const std::string& conninfo() const { return conninfo_; }

private:
    void run(const std::string& sql) const
    {
        std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(cluster_), PQfinish);
        std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection.get(), sql.c_str()), PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            throw std::runtime_error(sql + ": " + PQerrorMessage(connection.get()));
    }

    const char* cluster_;
    std::string name_;
    std::string conninfo_;
};

enum class Backend { sqlite, postgres };

class Service {
public:
    explicit Service(Backend backend) : database_(backend == Backend::postgres)
    {
        signal(SIGPIPE, SIG_IGN);
        char pattern[] = "/tmp/pingxi-table-bench.XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("no temp folder");
        folder_ = pattern;
        settings_.command = pingxi::tables::Command::serve;
        settings_.database = folder_ / "tables.db";
        settings_.postgres = database_.conninfo();
        settings_.port = 0;
        log_.set_stderr(false);
        fill_store();
        service_ = std::make_unique<pingxi::tables::TableService>(settings_, log_);
        port_ = service_->bind();
        runner_ = std::thread([this] { service_->run(); });
        httplib::Client client("127.0.0.1", port_);
        for (int i = 0; i < connections; ++i) {
            const std::string name = "bench" + std::to_string(i);
            const auto reply = client.Post("/v1/accounts", Json{{"name", name}, {"password", password(i)}}.dump(), "application/json");
            if (!reply || reply->status != 201)
                throw std::runtime_error("cannot register " + name);
            tokens_.push_back(Json::parse(reply->body)["token"]);
            client.Post("/v1/tables/AccountData/rows", {{"Authorization", "Bearer " + tokens_.back()}},
                save_record(name, 0).dump(), "application/json");
        }
    }
    ~Service()
    {
        service_->stop();
        runner_.join();
        service_.reset();
        std::filesystem::remove_all(folder_);
    }

    int port() const { return port_; }
    const std::string& token(int i) const { return tokens_[static_cast<std::size_t>(i)]; }
    static std::string password(int i) { return "lantern-" + std::to_string(i); }

private:
    void fill_store()
    {
        const auto store = pingxi::tables::Store::open(settings_);
        const auto story = pingxi::CsvReader::read_file(std::filesystem::path(PINGXI_SOURCE_DIR) / "content/tables/NorTalk_PingXi.csv");
        if (!story.table)
            throw std::runtime_error(story.error);
        Json rows = Json::array();
        for (const auto& row : story.table->rows)
            rows.push_back(row);
        store->replace_table("NorTalk_PingXi", story.table->header, rows);

        const Json sample = save_record("x", 0);
        pingxi::tables::Header header;
        for (const auto& item : sample.items())
            header.push_back(item.key());
        Json saves = Json::array();
        for (int i = 0; i < other_players; ++i) {
            const Json record = save_record("player" + std::to_string(i), i);
            Json row = Json::array();
            for (const auto& item : record.items())
                row.push_back(item.value());
            saves.push_back(std::move(row));
        }
        store->replace_table("AccountData", header, saves);
    }

    std::filesystem::path folder_;
    BenchDatabase database_;
    pingxi::tables::Settings settings_;
    pingxi::Log log_;
    std::unique_ptr<pingxi::tables::TableService> service_;
    int port_ = 0;
    std::thread runner_;
    std::vector<std::string> tokens_;
};

Service& service(Backend backend)
{
    if (backend == Backend::postgres) {
        static Service on_postgres(Backend::postgres);
        return on_postgres;
    }
    static Service on_sqlite(Backend::sqlite);
    return on_sqlite;
}

// Saves a second, by the last run of each.
std::atomic<double> service_saves_per_second[2];
std::atomic<double> plain_saves_per_second[2]; // one per transaction, 16 per transaction

// One player's kept-alive connection; logins queue for the hasher, so replies may take seconds.
std::unique_ptr<httplib::Client> connect(Backend backend)
{
    auto client = std::make_unique<httplib::Client>("127.0.0.1", service(backend).port());
    client->set_read_timeout(60);
    // As the game's client (libcurl) does: the connection is kept, and a request's
    // head and body go out without waiting for the service's acknowledgement.
    // Without the first every save paid for a connection of its own; without
    // the second each waited out the service's delayed ACK (40 ms).
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    return client;
}

// What went wrong with a reply; empty when it has the expected status.
std::string failure(const httplib::Result& reply, int expected)
{
    if (!reply)
        return "no answer: " + httplib::to_string(reply.error());
    if (reply->status == 503 && expected != 503)
        return "busy";
    return reply->status == expected ? std::string() : "answered " + std::to_string(reply->status) + " " + reply->body;
}

// What each thread of one run saw: when its first request began (seconds on
// the steady clock), when each of its requests that counts was answered
// ("busy" ones do not), and how long each of those took.
struct ThreadRun {
    double first_start = 0;
    std::vector<double> completions;
    std::vector<double> latencies; // milliseconds
};

double now_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The runs of every thread, so that the percentiles are taken over all
// requests rather than averaged over threads, and the rate over the time when
// every thread was at work.
class Pool {
public:
    void clear()
    {
        std::lock_guard lock(mutex_);
        runs_.clear();
    }
    void add(ThreadRun run)
    {
        std::lock_guard lock(mutex_);
        runs_.push_back(std::move(run));
        all_added_.notify_all();
    }
    // Once every thread has added its own.
    const std::vector<ThreadRun>& all(int threads)
    {
        std::unique_lock lock(mutex_);
        all_added_.wait(lock, [&] { return static_cast<int>(runs_.size()) == threads; });
        return runs_;
    }

private:
    std::mutex mutex_;
    std::condition_variable all_added_;
    std::vector<ThreadRun> runs_;
};

// Requests answered a second while all threads were at work: from the latest
// thread's first request to the earliest thread's last answer, the counted
// answers that fall in that window over its length. Each thread runs a fixed
// number of requests, so the threads end at different times; the answers
// outside the window were given with fewer connections busy and are not
// counted.
// A thread whose every request was told "busy" (a login past its address's
// share of the hash queue) has nothing to count and takes no part.
double busy_rate(const std::vector<ThreadRun>& runs)
{
    double from = 0;
    double to = std::numeric_limits<double>::infinity();
    for (const auto& run : runs) {
        if (run.completions.empty())
            continue;
        from = std::max(from, run.first_start);
        to = std::min(to, run.completions.back());
    }
    if (to <= from)
        return 0;
    std::size_t answered = 0;
    for (const auto& run : runs)
        answered += static_cast<std::size_t>(std::count_if(run.completions.begin(), run.completions.end(),
            [&](double at) { return at > from && at <= to; }));
    return static_cast<double>(answered) / (to - from);
}

// Times each request and, on thread 0, reports the p50 and p99 in
// milliseconds over all requests of all threads of the run and returns the
// rate while all threads were at work (busy_rate); 0 on the other threads.
// A request may answer "busy" (503), which is counted apart and neither timed
// nor counted in the rate.
template <typename Request>
double measure(benchmark::State& state, Request&& request)
{
    static Pool pool;
    static std::atomic<int> busy;
    // Before the loop's start barrier, so that no thread of this run has added yet.
    if (state.thread_index() == 0) {
        pool.clear();
        busy = 0;
    }
    ThreadRun run;
    for (auto _ : state) {
        const double start = now_seconds();
        if (run.first_start == 0)
            run.first_start = start;
        const std::string failure = request();
        if (failure == "busy") {
            ++busy;
            continue;
        }
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        const double end = now_seconds();
        run.completions.push_back(end);
        run.latencies.push_back(1000 * (end - start));
    }
    pool.add(std::move(run));
    if (state.thread_index() != 0)
        return 0;
    const auto& runs = pool.all(state.threads());
    std::vector<double> all;
    for (const auto& each : runs)
        all.insert(all.end(), each.latencies.begin(), each.latencies.end());
    if (all.empty())
        return 0;
    std::sort(all.begin(), all.end());
    state.counters["busy"] = busy.load();
    const auto at = [&all](double share) { return all[static_cast<std::size_t>(share * static_cast<double>(all.size() - 1))]; };
    // Set by one thread only, so the sum over threads is the pooled figure.
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    return busy_rate(runs);
}

void SaveUpdates(benchmark::State& state, Backend backend)
{
    const int player = state.thread_index();
    const std::string name = "bench" + std::to_string(player);
    const httplib::Headers session{{"Authorization", "Bearer " + service(backend).token(player)}};
    const std::string path = "/v1/tables/AccountData/rows?field=Account&value=" + name;
    const auto client = connect(backend);
    int progress = 0;
    const double rate = measure(state, [&] {
        const auto reply = client->Put(path, session, save_record(name, ++progress).dump(), "application/json");
        return failure(reply, 200);
    });
    if (state.thread_index() == 0) {
        state.counters["saves_per_s"] = rate;
        service_saves_per_second[static_cast<int>(backend)] = rate;
    }
}

// The same upserts as the service's, on one connection of its own, `batch` to a transaction.
void PlainSqliteUpserts(benchmark::State& state)
{
    const int batch = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/pingxi-upsert-bench.XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("no temp folder");
    const std::filesystem::path folder = pattern;
    {
        pingxi::tables::SqliteConnection db(folder / "tables.db");
        db.create_schema();
        int progress = 0;
        int in_transaction = 0;
        const auto began = std::chrono::steady_clock::now();
        std::int64_t saves = 0;
        for (auto _ : state) {
            if (in_transaction == 0)
                db.exec("BEGIN IMMEDIATE");
            const std::string name = "bench" + std::to_string(saves % connections);
            Json row = Json::array({name});
            for (int i = 0; i < 24; ++i)
                row.push_back(++progress % 3 + saves / connections);
            db.write_save(row, pingxi::tables::SaveWrite::update);
            ++saves;
            if (++in_transaction == batch) {
                db.exec("COMMIT");
                in_transaction = 0;
            }
        }
        if (in_transaction > 0)
            db.exec("COMMIT");
        const double rate =
            static_cast<double>(saves) / std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        state.counters["saves_per_s"] = rate;
        plain_saves_per_second[batch == 1 ? 0 : 1] = rate;
    }
    std::filesystem::remove_all(folder);
}

// The service's save rates (saves_per_s of SaveUpdates) as shares (%) of the plain loop's.
void ServiceShareOfPlainSqlite(benchmark::State& state)
{
    for (auto _ : state) {
    }
    const double service = service_saves_per_second[0];
    state.counters["sqlite_saves_per_s"] = service;
    if (plain_saves_per_second[0] > 0)
        state.counters["pct_of_1_per_txn"] = 100 * service / plain_saves_per_second[0];
    if (plain_saves_per_second[1] > 0)
        state.counters["pct_of_16_per_txn"] = 100 * service / plain_saves_per_second[1];
    if (service_saves_per_second[1] > 0)
        state.counters["postgres_saves_per_s"] = service_saves_per_second[1].load();
}

void ContentReads(benchmark::State& state, Backend backend)
{
    const auto client = connect(backend);
    const double rate = measure(state, [&] {
        const auto reply = client->Get("/v1/tables/NorTalk_PingXi/rows");
        return failure(reply, 200);
    });
    if (state.thread_index() == 0)
        state.counters["reads_per_s"] = rate;
}

void Logins(benchmark::State& state, Backend backend)
{
    const int player = state.thread_index();
    const std::string body = Json{{"name", "bench" + std::to_string(player)}, {"password", Service::password(player)}}.dump();
    const auto client = connect(backend);
    const double rate = measure(state, [&] {
        const auto reply = client->Post("/v1/sessions", body, "application/json");
        return failure(reply, 200);
    });
    if (state.thread_index() == 0)
        state.counters["logins_per_s"] = rate;
}

// In this order: the service's saves on each backend, the plain loops, then the shares.
const bool registered = [] {
    std::vector<std::pair<const char*, Backend>> backends{{"SQLite", Backend::sqlite}};
    if (std::getenv("PINGXI_BENCH_PG"))
        backends.emplace_back("PostgreSQL", Backend::postgres);
    for (const auto& [name, backend] : backends)
        benchmark::RegisterBenchmark((std::string("SaveUpdates/") + name).c_str(), SaveUpdates, backend)
            ->Threads(connections)->UseRealTime()->MinTime(3);
    benchmark::RegisterBenchmark("PlainSqliteUpserts/per_transaction", PlainSqliteUpserts)->Arg(1)->Arg(16)->MinTime(3);
    benchmark::RegisterBenchmark("ServiceShareOfPlainSqlite", ServiceShareOfPlainSqlite)->Iterations(1);
    for (const auto& [name, backend] : backends) {
        benchmark::RegisterBenchmark((std::string("ContentReads/") + name).c_str(), ContentReads, backend)
            ->Threads(connections)->UseRealTime()->MinTime(3);
        // Sixteen logins from one address at once: past its share of the hash queue, "busy".
        benchmark::RegisterBenchmark((std::string("Logins/") + name).c_str(), Logins, backend)
            ->Threads(connections)->UseRealTime()->MinTime(3);
    }
    return true;
}();

} // namespace
