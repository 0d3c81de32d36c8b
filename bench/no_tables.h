#pragma once

#include "platform/remote_tables.h"

namespace pingxi::bench {

// A table store that answers nothing: the benchmarks measure the frame, not the store.
class NoTables : public RemoteTables {
public:
    using RemoteTables::RemoteTables;
    void get_table(std::string_view) override {}
    void get_objects(std::string_view, std::string_view, std::string_view) override {}
    void create_object(std::string_view, std::string_view) override {}
    void update_objects(std::string_view, std::string_view, std::string_view, std::string_view) override {}
    void account_exists(std::string_view) override {}
    void register_account(std::string_view, std::string_view) override {}
    void login(std::string_view, std::string_view) override {}
};

} // namespace pingxi::bench
