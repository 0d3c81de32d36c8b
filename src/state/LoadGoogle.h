#pragma once

#include "platform/component.h"
#include "platform/remote_tables.h"
#include "state/ContentTable.h"

#include <optional>
#include <string>

namespace pingxi {

// Fetches the content tables when enabled and reads their cells for the
// story. The cache is shared by every instance and lasts for the process.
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
    static inline std::optional<ContentTable> NorContent;
    static inline std::optional<ContentTable> NorContent_PingXi;
    static inline std::optional<ContentTable> AnswerContent;
    static inline std::optional<ContentTable> ShopState;
    static inline std::optional<ContentTable> ObjectiveContent;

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

    // Empties the process-wide cache, as at the start of a new process.
    static void Forget();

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
