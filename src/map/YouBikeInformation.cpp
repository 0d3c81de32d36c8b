/*
 * Runs a map marker's panel from tap to displayed figures. update() casts a ray for each tap and
 * hands a hit on its own object to SwitchTag(), which starts the downloads and the sequence that
 * waits for them. Unless the panel has closed or been reopened meanwhile, that sequence ends in
 * show() or fail(). Both leave their result in the arrival time, the age at arrival and the note,
 * from which show_age() rebuilds the age line on every frame the panel is open.
 */
#include "map/YouBikeInformation.h"

#include "map/Landmark.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/http_client.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "platform/world.h"

#include <algorithm>
#include <cmath>

namespace pingxi {

namespace {

std::string state_of(const BikeStation& station)
{
    // The order decides which state wins: a closed station is never described by its counts, and a
    // full one with 5 bikes reads as full, not as 5 to borrow.
    if (!station.in_service)
        return "暫停營運";
    if (station.bikes < 1)
        return "無車可借";
    if (station.free_docks < 1)
        return "車位已滿";
    return "有" + std::to_string(station.bikes) + "輛車可借";
}

} // namespace

void YouBikeInformation::start()
{
    if (SceneObject* camera = world().find("Map Camera"))
        MapCamera = camera->get_component<Camera>();
}

void YouBikeInformation::update()
{
    const Input& input = world().input();
    if (MapCamera && input.pointer_went_down()) {
        const auto hit = Physics::raycast(world(), MapCamera->screen_point_to_ray(input.pointer_position()));
        if (hit && &hit->collider->object() == &object())
            SwitchTag();
    }
    if (Tag->active_self())
        show_age();
}

void YouBikeInformation::SwitchTag()
{
    if (Tag->active_self()) {
        Tag->set_active(false);
        return;
    }
    // Numbers this opening, so that an answer still on its way for an earlier one can be told
    // apart in request().
    const int opening = ++openings_;
    if (http) {
        std::vector<std::shared_ptr<const Download>> downloads;
        for (const std::string& path : BikeFeed::paths(feed))
            downloads.push_back(http->get(url + path));
        start_sequence("request", request(std::move(downloads), opening));
        note_ = loading_text;
    } else {
        note_ = unavailable_text;
    }
    // Runs before this panel is switched on, since its own panel carries the same tag and would be
    // closed with the rest.
    for (SceneObject* panel : world().find_all_with_tag(Landmark::MapTag))
        panel->set_active(false);
    Tag->set_active(true);
    show_age();
}

ScriptedSequence YouBikeInformation::request(std::vector<std::shared_ptr<const Download>> downloads, int opening)
{
    // The reference stays good across the wait because the parameter lives in the coroutine's
    // frame, which also shares ownership of the downloads.
    auto all_done = [&downloads] {
        return std::all_of(downloads.begin(), downloads.end(), [](const auto& download) { return download->done; });
    };
    co_await until(all_done);

    // Only the latest opening's answer, and only while its panel is up.
    if (opening != openings_ || !Tag->active_self())
        co_return;
    std::vector<std::string> bodies;
    // Bodies keep the order of the feed's paths; the first failed download gives up the whole
    // answer.
    for (const auto& download : downloads) {
        if (!download->error.empty()) {
            fail(unavailable_text, download->error);
            co_return;
        }
        bodies.push_back(download->body);
    }
    const std::optional<std::vector<BikeStation>> stations = BikeFeed::read(feed, bodies);
    if (!stations) {
        fail(unavailable_text, "the bike-share answer is not a list of stations");
        co_return;
    }
    if (const std::optional<std::size_t> found = find(*stations)) {
        Number = static_cast<int>(*found);
        show((*stations)[*found], downloads.back()->received_at);
        co_return;
    }
    fail("找不到這個站的資料", "no station named " + StationName + " in the bike-share answer");
}

// By name over the whole list, then by place: a station that moved in the
// list is still found, and one that is gone never shows another's figures.
std::optional<std::size_t> YouBikeInformation::find(const std::vector<BikeStation>& stations) const
{
    for (std::size_t i = 0; i < stations.size(); ++i)
        if (stations[i].name && *stations[i].name == StationName)
            return i;
    std::optional<std::size_t> nearest;
    // Starting at the limit lets a station exactly 50 m away match. Each closer one then lowers
    // the bar, and of two equally near the later wins. Unnamed stations are passed over because
    // show() reads the name unchecked.
    double nearest_metres = match_metres;
    if (Where)
        for (std::size_t i = 0; i < stations.size(); ++i)
            if (stations[i].name && stations[i].where)
                if (const double metres = metres_between(*Where, *stations[i].where); metres <= nearest_metres) {
                    nearest = i;
                    nearest_metres = metres;
                }
    return nearest;
}

void YouBikeInformation::show(const BikeStation& station, std::int64_t received_at)
{
    Name->set_text(*station.name);
    State->set_text(state_of(station));
    shown_at_ = world().time();
    // A report stamped later than its arrival counts as age 0, as does a station without a report
    // time.
    age_at_arrival_ = station.reported_at ? std::max<std::int64_t>(0, received_at - *station.reported_at) : 0;
    note_.clear();
    show_age();
}

void YouBikeInformation::fail(const std::string& why, const std::string& log_line)
{
    // Leaves the arrival time alone, so earlier figures go on ageing beside the note.
    world().log().error("Error : " + log_line);
    note_ = why;
    show_age();
}

void YouBikeInformation::show_age()
{
    if (!Updated)
        return;
    // Must come first: age_text() reads the arrival time, which is empty until figures have been
    // shown once.
    if (!shown_at_)
        Updated->set_text(note_);
    else if (note_.empty())
        Updated->set_text(age_text() + "更新");
    else
        Updated->set_text(note_ + "（" + age_text() + "的資料）");
}

std::string YouBikeInformation::age_text() const
{
    // Reported at 1000 and received at 1090, the figures arrive 90 seconds old; 30 seconds of
    // world time later the age is 120, shown as 2 minutes. Parts are dropped, so 119 seconds is
    // still 1 minute.
    const double age = static_cast<double>(age_at_arrival_) + (world().time() - *shown_at_);
    const auto whole = [](double amount) { return std::to_string(static_cast<long long>(std::floor(amount))); };
    if (age < 60.0)
        return "剛剛";
    if (age < 3600.0)
        return whole(age / 60.0) + " 分鐘前";
    if (age < 86400.0)
        return whole(age / 3600.0) + " 小時前";
    return whole(age / 86400.0) + " 天前";
}

} // namespace pingxi
