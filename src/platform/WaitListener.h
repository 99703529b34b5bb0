#pragma once

#include <cstdint>

namespace varnok {

// Sees every wait the device link asks for (traces and tests).
class WaitListener {
public:
    virtual ~WaitListener() = default;
    virtual void waited(std::int32_t ms) = 0;
    virtual void waitedMicroseconds(std::int32_t us) = 0;
};

}  // namespace varnok
