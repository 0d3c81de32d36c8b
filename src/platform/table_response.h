#pragma once

#include <string>

namespace pingxi {

// The operations of the remote table store, as a response names them: the
// four table operations, then the account operations.
enum class QueryKind {
    get_table,
    get_objects,
    create_object,
    update_objects,
    account_exists,
    register_account,
    login,
};

// What the remote table store broadcasts after each operation: the payload is
// JSON text, for reads an array of rows, each row an array of cells by position,
// for the account operations one object (see RemoteTables).
struct TableResponse {
    QueryKind kind = QueryKind::get_table;
    std::string table;
    std::string payload;
};

} // namespace pingxi
