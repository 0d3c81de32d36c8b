/*
 * Asks for five content tables, parses each answer into the session's cache and serves single
 * cells from there. on_enable subscribes OnResponse and sends the first requests, update repeats
 * those still unanswered at growing intervals, and on_destroy ends the subscription. Reading never
 * fetches: Read, ReadAnswer and ReadObjective all go through cell, which gives no text for an
 * absent table.
 */
#include "state/LoadGoogle.h"

#include "platform/world.h"

#include <algorithm>
#include <utility>

namespace pingxi {

void LoadGoogle::on_enable()
{
    // There is no disable step: a hidden loader still fills the cache.
    if (!subscription_)
        subscription_ = world().tables().subscribe([this](const TableResponse& response) { OnResponse(response); });
    // Asked only after the handler is in place, so no answer can come before there is someone to
    // take it.
    GetAllData();
}

void LoadGoogle::update()
{
    if (NorContent && NorContent_PingXi && AnswerContent && ShopState && ObjectiveContent)
        return;
    // With the starting values the waits run 2, 4, 8, 16, 32 and then 60 seconds, since 64 is
    // capped. The wait is never set back to 2, not even when some of the tables arrive.
    retry_in_ -= world().delta_time();
    if (retry_in_ > 0.0f)
        return;
    ask_for_missing();
    retry_wait_ = std::min(retry_wait_ * 2.0f, longest_retry);
    retry_in_ = retry_wait_;
}

void LoadGoogle::ask_for_missing()
{
    RemoteTables& tables = world().tables();
    const std::pair<const std::string&, bool> wanted[] = {{NorTalkTable, NorContent.has_value()},
        {NorTalkPingXiTable, NorContent_PingXi.has_value()}, {NorAnswerTable, AnswerContent.has_value()},
        {ShopTable, ShopState.has_value()}, {ObjectiveTable, ObjectiveContent.has_value()}};
    for (const auto& [table, arrived] : wanted)
        if (!arrived)
            tables.get_table(table);
}

void LoadGoogle::on_destroy()
{
    // A handler left behind would call into a component that is gone.
    if (subscription_)
        world().tables().unsubscribe(*subscription_);
}

void LoadGoogle::GetAllData()
{
    RemoteTables& tables = world().tables();
    tables.get_table(NorTalkTable);
    tables.get_table(NorTalkPingXiTable);
    tables.get_table(NorAnswerTable);
    tables.get_table(ShopTable);
    tables.get_table(ObjectiveTable);
}

void LoadGoogle::OnResponse(const TableResponse& response)
{
    // Subscribers also see answers to other kinds of query; their payloads must not replace a
    // cached table.
    if (response.kind != QueryKind::get_table)
        return;
    // Parsed here, once per arrival, not on every read.
    if (response.table == NorTalkTable)
        NorContent.emplace(response.payload);
    else if (response.table == NorTalkPingXiTable)
        NorContent_PingXi.emplace(response.payload);
    else if (response.table == NorAnswerTable)
        AnswerContent.emplace(response.payload);
    else if (response.table == ShopTable)
        ShopState.emplace(response.payload);
    else if (response.table == ObjectiveTable)
        ObjectiveContent.emplace(response.payload);
}

std::optional<std::string> LoadGoogle::cell(const std::optional<ContentTable>& table, int a, int b)
{
    // Checked before the casts: a negative index such as -1 would turn into a huge unsigned
    // position.
    if (!table || a < 0 || b < 0)
        return std::nullopt;
    return table->text(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
}

std::optional<std::string> LoadGoogle::Read(int a, int b) const
{
    if (Tandro && Tandro->enabled())
        return cell(NorContent, a, b);
    if (Tandro_PingXi && Tandro_PingXi->enabled())
        return cell(NorContent_PingXi, a, b);
    return std::nullopt;
}

std::optional<std::string> LoadGoogle::Read(const std::string& table, int a, int b) const
{
    if (table == NorTalkTable)
        return cell(NorContent, a, b);
    if (table == NorTalkPingXiTable)
        return cell(NorContent_PingXi, a, b);
    return std::nullopt;
}

std::optional<std::string> LoadGoogle::ReadAnswer(int a, int b) const { return cell(AnswerContent, a, b); }

std::optional<std::string> LoadGoogle::ReadObjective(int a, int b) { return cell(ObjectiveContent, a, b); }

} // namespace pingxi
