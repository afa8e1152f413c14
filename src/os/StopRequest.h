#pragma once

namespace kbl {

// Whether a run is to stop (a termination signal came), asked at each line boundary: a run
// stopped there still writes whole records only and cleans up as at its ordinary end. Tests
// raise it at a line of their choosing.
class StopRequest {
public:
    virtual ~StopRequest() = default;
    // Told when a run takes the busy flag (true) and when it has given it back (false):
    // only in between must a stop wait for the run.
    virtual void Holding(bool holding) = 0;
    // The termination signal that asked for the stop, or 0 to go on.
    [[nodiscard]] virtual int Signal() const = 0;
};

} // namespace kbl
