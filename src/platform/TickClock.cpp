#include "platform/TickClock.h"

namespace varnok {

std::chrono::nanoseconds SteadyTickClock::now() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

void SteadyTickClock::relax(std::chrono::nanoseconds) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace varnok
