#pragma once

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pingxi::tables::testing {

enum class Backend { sqlite, postgres };

// A fresh, empty store: a SQLite file in a temp folder, or a new database on
// the test PostgreSQL cluster named by PINGXI_TEST_PG, dropped afterwards.
class FreshStore {
public:
    explicit FreshStore(Backend backend);
    ~FreshStore();
    FreshStore(const FreshStore&) = delete;
    FreshStore& operator=(const FreshStore&) = delete;

    // The settings that point the program at this store.
    std::vector<std::string> settings() const;
    const std::filesystem::path& folder() const { return folder_.path(); }
    // Runs SQL on the store behind the service's back, as damage or an old version would.
    void sql(const std::string& statements) const;
    // The first cell of a query's answer.
    std::string sql_text(const std::string& query) const;

private:
    void sql_rows(const std::string& statements, std::string& first_cell) const;

    Backend backend_;
    pingxi::testing::TempDir folder_;
    std::string database_;
    std::string conninfo_;
};

// Every test of this fixture runs once per backend; the PostgreSQL runs are
// skipped only when no cluster is given.
class BackendTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    std::vector<std::string> settings() const { return store_->settings(); }
    const std::filesystem::path& folder() const { return store_->folder(); }
    void sql(const std::string& statements) const { store_->sql(statements); }
    std::string sql_text(const std::string& query) const { return store_->sql_text(query); }

    std::optional<FreshStore> store_;
};

std::string backend_name(const ::testing::TestParamInfo<Backend>& info);

#define PINGXI_FOR_EACH_BACKEND(fixture)                                                                     \
    INSTANTIATE_TEST_SUITE_P(Backends, fixture,                                                              \
        ::testing::Values(::pingxi::tables::testing::Backend::sqlite, ::pingxi::tables::testing::Backend::postgres), \
        ::pingxi::tables::testing::backend_name)

} // namespace pingxi::tables::testing
