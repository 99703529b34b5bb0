#pragma once

#include <QSocketNotifier>

#include "platform/StopSignals.h"

namespace varnok {

// The stop signals caught (StopSignals) for as long as it stands, and the first of them closing
// the modal windows and boxes that are open, or that open later, so that what waits on them goes
// on to its end. The wake lives exactly as long as the signals are caught: none is left unseen.
class StopSignalsWatch {
public:
    StopSignalsWatch();
    StopSignalsWatch(const StopSignalsWatch&) = delete;
    StopSignalsWatch& operator=(const StopSignalsWatch&) = delete;

private:
    StopSignals signals_;
    QSocketNotifier wake_;
};

}  // namespace varnok
