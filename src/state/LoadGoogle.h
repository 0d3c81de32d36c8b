#pragma once

#include "platform/component.h"
#include "platform/remote_tables.h"
#include "state/ContentCache.h"

#include <optional>
#include <string>

namespace pingxi {

// Fetches the content tables when enabled and reads their cells for the
// story. Every instance fills and reads the current session's cache.
class LoadGoogle : public Component {
public:
    static inline const std::string NorTalkTable = "NorTalk";
    static inline const std::string NorTalkPingXiTable = "NorTalk_PingXi";
    static inline const std::string NorAnswerTable = "NorAnswer";
    static inline const std::string ShopTable = "Shop";
    // What the player is to do next, for the objective line and the way to
    // the next area; the story does not wait for it.
    static inline const std::string ObjectiveTable = "Objective";

    // Absent until the table's first get-table response arrives.
    static inline const CachedTable NorContent{&ContentCache::NorContent};
    static inline const CachedTable NorContent_PingXi{&ContentCache::NorContent_PingXi};
    static inline const CachedTable AnswerContent{&ContentCache::AnswerContent};
    static inline const CachedTable ShopState{&ContentCache::ShopState};
    static inline const CachedTable ObjectiveContent{&ContentCache::ObjectiveContent};

    // Only their switched-on state is read: it picks the story table.
    Component* Tandro = nullptr;
    Component* Tandro_PingXi = nullptr;

    void GetAllData();
    void OnResponse(const TableResponse& response);

    // Cell (a, b) of the story table of the area that is switched on: the
    // main area's when both are, no text when neither is or its table has
    // not arrived.
    std::optional<std::string> Read(int a, int b) const;
    // Cell (a, b) of the named story table, whichever controller is on: each
    // area controller reads its own table, so two controllers switched on
    // never read each other's lines.
    std::optional<std::string> Read(const std::string& table, int a, int b) const;
    // Cell (a, b) of the answer table.
    std::optional<std::string> ReadAnswer(int a, int b) const;
    // Cell (a, b) of the objective table.
    static std::optional<std::string> ReadObjective(int a, int b);

    // A table that has not arrived is asked for again, after 2 s, then
    // twice as long each time up to a minute: a game started offline goes on
    // once the network is back.
    static constexpr float first_retry = 2.0f;
    static constexpr float longest_retry = 60.0f;

protected:
    void on_enable() override;
    void update() override;
    void on_destroy() override;

private:
    static std::optional<std::string> cell(const std::optional<ContentTable>& table, int a, int b);
    void ask_for_missing();
    std::optional<RemoteTables::Subscription> subscription_;
    float retry_wait_ = first_retry;
    float retry_in_ = first_retry;
};

} // namespace pingxi
