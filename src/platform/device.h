#pragma once

namespace pingxi {

// The phone's small services: vibration and whether the network is reachable.
// The front end acts on them; tests read them.
class Device {
public:
    enum class Reachability { not_reachable, via_carrier, via_local_area };

    void vibrate() { ++vibrations_; }
    int vibration_count() const { return vibrations_; }

    Reachability reachability() const { return reachability_; }
    void set_reachability(Reachability reachability) { reachability_ = reachability; }

private:
    int vibrations_ = 0;
    Reachability reachability_ = Reachability::via_local_area;
};

} // namespace pingxi
