// The table service on loopback, as 16 players' connections use it: save
// updates, content-table reads and logins, each with its p50 and p99 latency
// over all requests of all connections pooled. The service runs in-process at
// the serve defaults (argon2id at the interactive limits), with 10,000 other
// players' save rows in the table: over SQLite, or over PostgreSQL when
// PINGXI_BENCH_PG names a cluster (libpq connection string), in a database
// made for the run and dropped after it.
#include "Settings.h"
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
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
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
    BenchDatabase()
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

    const char* cluster_ = std::getenv("PINGXI_BENCH_PG");
    std::string name_;
    std::string conninfo_;
};

class Service {
public:
    Service()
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

Service& service()
{
    static Service running;
    return running;
}

// One player's kept-alive connection; logins queue for the hasher, so replies may take seconds.
std::unique_ptr<httplib::Client> connect()
{
    auto client = std::make_unique<httplib::Client>("127.0.0.1", service().port());
    client->set_read_timeout(60);
    return client;
}

// What went wrong with a reply; empty when it has the expected status.
std::string failure(const httplib::Result& reply, int expected)
{
    if (!reply)
        return "no answer: " + httplib::to_string(reply.error());
    return reply->status == expected ? std::string() : "answered " + std::to_string(reply->status) + " " + reply->body;
}

// The latencies of every thread of one run, so that the percentiles are
// taken over all requests rather than averaged over threads.
class Pool {
public:
    void clear()
    {
        std::lock_guard lock(mutex_);
        latencies_.clear();
        added_ = 0;
    }
    void add(const std::vector<double>& latencies)
    {
        std::lock_guard lock(mutex_);
        latencies_.insert(latencies_.end(), latencies.begin(), latencies.end());
        ++added_;
        all_added_.notify_all();
    }
    // Once every thread has added its own: the sorted latencies of the run.
    std::vector<double> all(int threads)
    {
        std::unique_lock lock(mutex_);
        all_added_.wait(lock, [&] { return added_ == threads; });
        std::sort(latencies_.begin(), latencies_.end());
        return latencies_;
    }

private:
    std::mutex mutex_;
    std::condition_variable all_added_;
    std::vector<double> latencies_;
    int added_ = 0;
};

// Times each request and reports the p50 and p99 in milliseconds over all
// requests of all threads of the run.
template <typename Request>
void measure(benchmark::State& state, Request&& request)
{
    static Pool pool;
    // Before the loop's start barrier, so that no thread of this run has added yet.
    if (state.thread_index() == 0)
        pool.clear();
    std::vector<double> latencies;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (const std::string failure = request(); !failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(latencies.size()));
    pool.add(latencies);
    if (state.thread_index() != 0)
        return;
    const std::vector<double> all = pool.all(state.threads());
    if (all.empty())
        return;
    const auto at = [&all](double share) { return all[static_cast<std::size_t>(share * static_cast<double>(all.size() - 1))]; };
    // Set by one thread only, so the sum over threads is the pooled figure.
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
}

void SaveUpdates(benchmark::State& state)
{
    const int player = state.thread_index();
    const std::string name = "bench" + std::to_string(player);
    const httplib::Headers session{{"Authorization", "Bearer " + service().token(player)}};
    const std::string path = "/v1/tables/AccountData/rows?field=Account&value=" + name;
    const auto client = connect();
    int progress = 0;
    measure(state, [&] {
        const auto reply = client->Put(path, session, save_record(name, ++progress).dump(), "application/json");
        return failure(reply, 200);
    });
}

void ContentReads(benchmark::State& state)
{
    const auto client = connect();
    measure(state, [&] {
        const auto reply = client->Get("/v1/tables/NorTalk_PingXi/rows");
        return failure(reply, 200);
    });
}

void Logins(benchmark::State& state)
{
    const int player = state.thread_index();
    const std::string body = Json{{"name", "bench" + std::to_string(player)}, {"password", Service::password(player)}}.dump();
    const auto client = connect();
    measure(state, [&] {
        const auto reply = client->Post("/v1/sessions", body, "application/json");
        return failure(reply, 200);
    });
}

BENCHMARK(SaveUpdates)->Threads(connections)->UseRealTime()->MinTime(3);
BENCHMARK(ContentReads)->Threads(connections)->UseRealTime()->MinTime(3);
BENCHMARK(Logins)->Threads(connections)->UseRealTime()->MinTime(3);

} // namespace
