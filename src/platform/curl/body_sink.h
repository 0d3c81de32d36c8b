#pragma once

#include <cstddef>
#include <string>

namespace pingxi {

// Where libcurl writes an answer's body, up to a cap: past it the transfer
// ends with a write error and `over` says why.
struct BodySink {
    std::string& body;
    std::size_t cap;
    bool over = false;

    // libcurl's write callback, with a BodySink as its user data.
    static std::size_t take(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto& sink = *static_cast<BodySink*>(user);
        const std::size_t bytes = size * count;
        if (sink.body.size() + bytes > sink.cap) {
            sink.over = true;
            return 0;
        }
        sink.body.append(data, bytes);
        return bytes;
    }
};

} // namespace pingxi
