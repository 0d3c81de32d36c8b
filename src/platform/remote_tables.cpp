/*
 * Responses and failures may be posted from any thread into two queues guarded by one mutex;
 * deliver() empties both in one go and calls the subscribers without holding the lock. The
 * subscriber lists and the id counter have no lock, so subscribing, unsubscribing and delivering
 * must stay on one thread.
 */
#include "platform/remote_tables.h"

#include "platform/log.h"

namespace pingxi {

const char* query_kind_name(QueryKind kind)
{
    switch (kind) {
    case QueryKind::get_table: return "get table";
    case QueryKind::get_objects: return "get objects";
    case QueryKind::create_object: return "create object";
    case QueryKind::update_objects: return "update objects";
    case QueryKind::account_exists: return "account exists";
    case QueryKind::register_account: return "register account";
    case QueryKind::login: return "login";
    }
    return "?";
}

// Only the ASCII capitals are changed, byte by byte, so "Ann7" becomes "ann7" and the bytes of
// other UTF-8 characters pass through untouched.
std::string RemoteTables::account_name(std::string_view typed)
{
    std::string name(typed);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

RemoteTables::Subscription RemoteTables::subscribe(Handler handler)
{
    Subscription id = next_subscription_++;
    subscribers_.emplace_back(id, std::move(handler));
    return id;
}

// Ids come from the counter subscribe() uses, so no id is in both lists and unsubscribe() can
// search both.
RemoteTables::Subscription RemoteTables::subscribe_failures(FailureHandler handler)
{
    Subscription id = next_subscription_++;
    failure_subscribers_.emplace_back(id, std::move(handler));
    return id;
}

void RemoteTables::unsubscribe(Subscription subscription)
{
    std::erase_if(subscribers_, [subscription](const auto& entry) { return entry.first == subscription; });
    std::erase_if(failure_subscribers_, [subscription](const auto& entry) { return entry.first == subscription; });
}

void RemoteTables::post(TableResponse response)
{
    std::lock_guard lock(arrived_mutex_);
    arrived_.push_back(std::move(response));
}

void RemoteTables::post_failure(QueryKind kind, std::string_view table, std::string_view error)
{
    std::lock_guard lock(arrived_mutex_);
    failures_.push_back({kind, std::string(table), std::string(error)});
}

void RemoteTables::deliver()
{
    // Must run before the lock is taken: a store's collect() may post, and the mutex cannot be
    // locked twice by one thread.
    collect();
    std::vector<Failure> failures;
    {
        std::lock_guard lock(arrived_mutex_);
        if (arrived_.empty() && failures_.empty())
            return;
        delivering_.swap(arrived_);
        failures.swap(failures_);
    }
    for (const auto& failure : failures)
        log_.warning("remote table " + failure.table + ": " + query_kind_name(failure.kind) + " failed: " + failure.error);
    if (!delivering_.empty()) {
        auto subscribers = subscribers_;
        for (const auto& response : delivering_)
            for (const auto& [id, handler] : subscribers)
                handler(response);
    }
    delivering_.clear();
    if (!failures.empty()) {
        // Copied only now, so a failure handler subscribed by a response handler above already
        // hears this round's failures.
        auto subscribers = failure_subscribers_;
        for (const auto& failure : failures)
            for (const auto& [id, handler] : subscribers)
                handler(failure.kind, failure.table);
    }
}

} // namespace pingxi
