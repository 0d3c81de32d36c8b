// The table service on loopback, as 16 players' connections use it: save
// updates, content-table reads and logins, each with its p50 and p99 latency.
// The service runs in-process over SQLite at the serve defaults (argon2id at
// the interactive limits), with 10,000 other players' save rows in the table.
#include "Settings.h"
#include "Store.h"
#include "TableService.h"

#include "platform/csv_reader.h"
#include "platform/log.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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

// Times each request of one thread and reports the thread's p50 and p99 in
// milliseconds, averaged over the threads.
template <typename Request>
void measure(benchmark::State& state, Request&& request)
{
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
    if (latencies.empty())
        return;
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&latencies](double share) { return latencies[static_cast<std::size_t>(share * static_cast<double>(latencies.size() - 1))]; };
    state.counters["p50_ms"] = benchmark::Counter(at(0.50), benchmark::Counter::kAvgThreads);
    state.counters["p99_ms"] = benchmark::Counter(at(0.99), benchmark::Counter::kAvgThreads);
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
