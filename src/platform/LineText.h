#pragma once

#include <string>

namespace varnok {

// What is said about one line of the file being read: the window shows `whole` ("Ligne 3 : …");
// a terminal prints "FILE:3: detail", as compilers do, so that editors can jump to the line.
struct LineText {
    int line = 0;
    std::string detail;
    std::string whole;
};

}  // namespace varnok
