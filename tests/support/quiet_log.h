#pragma once

#include "platform/log.h"

namespace pingxi::testing {

// The log kept for the test to read, and off the test's output.
inline Log& quiet(Log& log)
{
    log.set_stderr(false);
    log.set_capture(true);
    return log;
}

} // namespace pingxi::testing
