#pragma once

#include "platform/location/location_source.h"

namespace pingxi {

// The phone's position from the browser's Geolocation API (watchPosition,
// high accuracy), asked for at the player's first tap or key. When the player
// refuses it, or the phone cannot tell, the page's <div id="pingxi-message">
// says so and what still works, and the player's marker stays where it was.
class GeolocationSource final : public LocationSource {
public:
    GeolocationSource();
    ~GeolocationSource() override;
    GeolocationSource(const GeolocationSource&) = delete;
    GeolocationSource& operator=(const GeolocationSource&) = delete;

    std::optional<GeoPosition> update(float dt) override;
    // Once a frame: whether the page's line waits, so that it lies over
    // nothing the player must read or fill in (the loading screen, the
    // account panel, the guide's title box, the opening's card); shown once
    // they are down.
    void hold_message(bool held);

private:
    int held_ = -1; // as last told the page; -1 before the first frame
};

} // namespace pingxi
