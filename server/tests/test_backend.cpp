/*
 * Gives each test a store of its own on the backend under test and lets it run SQL there directly.
 * On PostgreSQL a FreshStore creates a database on the cluster named in the environment, keeps a
 * connection string for it and drops it in its destructor; on SQLite the store is just a file in
 * its temp folder. BackendTest makes the store in SetUp, and settings() hands its location to the
 * program under test.
 */
#include "test_backend.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace pingxi::tables::testing {

namespace {

// Null when the variable is unset. BackendTest::SetUp checks this before it makes a PostgreSQL
// store, and the functions below rely on that.
const char* cluster() { return std::getenv("PINGXI_TEST_PG"); }

// Opens a connection for each call and closes it on return, also when it throws. Only a command
// without a result set counts as success, so a SELECT as the last statement would throw.
void admin_sql(const std::string& sql, const char* conninfo = cluster())
{
    std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(conninfo), PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot reach the test cluster: ") + PQerrorMessage(connection.get()));
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection.get(), sql.c_str()), PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(sql + ": " + PQresultErrorMessage(result.get()));
}

// The cluster's connection string with another database in it.
std::string with_database(const std::string& database)
{
    char* error = nullptr;
    // On failure libpq returns null and may hand over a message that the caller must release with
    // PQfreemem, so the text is copied first.
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(cluster(), &error), PQconninfoFree);
    if (!options) {
        std::string reason = error ? error : "unreadable";
        PQfreemem(error);
        throw std::runtime_error("PINGXI_TEST_PG: " + reason);
    }
    std::string conninfo = "dbname=" + database;
    // The array ends with a null keyword. Options without a value were not given and are left out,
    // so libpq still applies its own defaults to them.
    for (auto* option = options.get(); option->keyword; ++option) {
        if (!option->val || std::string(option->keyword) == "dbname")
            continue;
        std::string value;
        for (const char* c = option->val; *c; ++c) {
            // Values are written in single quotes, where a quote or backslash needs a backslash
            // before it: a'b becomes 'a\'b'.
            if (*c == '\'' || *c == '\\')
                value += '\\';
            value += *c;
        }
        conninfo += std::string(" ") + option->keyword + "='" + value + "'";
    }
    return conninfo;
}

} // namespace

FreshStore::FreshStore(Backend backend) : backend_(backend)
{
    if (backend_ != Backend::postgres)
        return;
    static std::atomic<int> made = 0;
    // The process id separates test programs that run at the same time, and the counter separates
    // stores within one: pingxi_test_812_0, then pingxi_test_812_1.
    database_ = "pingxi_test_" + std::to_string(getpid()) + "_" + std::to_string(made++);
    admin_sql("CREATE DATABASE " + database_);
    conninfo_ = with_database(database_);
}

FreshStore::~FreshStore()
{
    if (backend_ == Backend::postgres) {
        // An exception leaving a destructor would end the whole test program, so a failed drop is
        // reported as a test failure. FORCE disconnects sessions that are still open, which would
        // otherwise block the drop.
        try {
            admin_sql("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

std::vector<std::string> FreshStore::settings() const
{
    if (backend_ == Backend::postgres)
        return {"--pg", conninfo_};
    return {"--db", (folder_ / "tables.db").string()};
}

void FreshStore::sql(const std::string& statements) const
{
    if (backend_ == Backend::postgres)
        return admin_sql(statements, conninfo_.c_str());
    std::string ignored;
    sql_rows(statements, ignored);
}

void FreshStore::sql_rows(const std::string& statements, std::string& first_cell) const
{
    sqlite3* db = nullptr;
    const std::string file = (folder_ / "tables.db").string();
    char* error = nullptr;
    const bool done = sqlite3_open(file.c_str(), &db) == SQLITE_OK
        && sqlite3_exec(db, statements.c_str(),
               [](void* into, int, char** cells, char**) {
                   auto& first = *static_cast<std::string*>(into);
                   // Keeps the first non-empty value of the first column, so first_cell must come
                   // in empty. Returning 0 lets SQLite carry on with the remaining rows and
                   // statements.
                   if (first.empty() && cells[0])
                       first = cells[0];
                   return 0;
               },
               &first_cell, &error)
            == SQLITE_OK;
    // sqlite3_errmsg points into memory of the connection, so the reason is copied before the
    // close. The handle is closed even when the open failed.
    const std::string reason = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    sqlite3_close(db);
    if (!done)
        throw std::runtime_error(statements + ": " + reason);
}

std::string FreshStore::sql_text(const std::string& query) const
{
    if (backend_ == Backend::postgres) {
        std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(conninfo_.c_str()), PQfinish);
        std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection.get(), query.c_str()), PQclear);
        // A failed connection ends up here too, as libpq reports a null result as a fatal error. A
        // query without rows throws here, while on SQLite it gives an empty text.
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) == 0)
            throw std::runtime_error(query + ": " + PQresultErrorMessage(result.get()));
        return PQgetvalue(result.get(), 0, 0);
    }
    std::string text;
    sql_rows(query, text);
    return text;
}

void BackendTest::SetUp()
{
    if (GetParam() == Backend::postgres && !cluster())
        GTEST_SKIP() << "PINGXI_TEST_PG is not set: no PostgreSQL cluster to test against (scripts/test starts one)";
    store_.emplace(GetParam());
}

std::string backend_name(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::postgres ? "PostgreSQL" : "SQLite";
}

} // namespace pingxi::tables::testing
