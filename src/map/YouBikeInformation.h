#pragma once

#include "map/BikeFeed.h"
#include "platform/component.h"
#include "platform/scripted_sequence.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pingxi {

class Camera;
class HttpClient;
class SceneObject;
class Text;
struct Download;

// A bike-share station's marker on the map. A tap on it opens its panel,
// which closes every other map panel and asks the service once for the
// stations' availability; the answer fills in the station's name and what
// can be borrowed. A failed or unreadable answer says so in the panel and
// keeps the last figures with their age.
class YouBikeInformation : public Component {
public:
    // The station's position in the service's list: the scene's guess,
    // replaced by the position found by name.
    int Number = 0;
    // As the service spells it.
    std::string StationName;
    // Where the station stands: a feed that spells its name otherwise is
    // read for the station it lists nearest, within match_metres.
    std::optional<GeoPosition> Where;
    static constexpr double match_metres = 50.0;
    Text* Name = nullptr;
    Text* State = nullptr;
    // The service's base address; the feed gives the paths below it.
    std::string url;
    BikeFeed::Kind feed = BikeFeed::Kind::rent_data;
    HttpClient* http = nullptr;
    // The panel, tagged "MapTag".
    SceneObject* Tag = nullptr;
    // How old the figures are, or why there are none.
    Text* Updated = nullptr;
    Camera* MapCamera = nullptr;

    static constexpr const char* unavailable_text = "暫時無法取得資料";
    static constexpr const char* loading_text = "讀取中……";

    void SwitchTag();
    // The request sequence of opening number `opening`.
    ScriptedSequence request(std::vector<std::shared_ptr<const Download>> downloads, int opening);

protected:
    void start() override;
    void update() override;

private:
    void show(const BikeStation& station, std::int64_t received_at);
    void fail(const std::string& why, const std::string& log_line);
    void show_age();
    std::string age_text() const;
    std::optional<std::size_t> find(const std::vector<BikeStation>& stations) const;

    int openings_ = 0;
    // When the figures shown were true, as the frame clock and the service tell.
    std::optional<double> shown_at_;
    std::int64_t age_at_arrival_ = 0;
    std::string note_;
};

} // namespace pingxi
