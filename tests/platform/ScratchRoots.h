/*
 * Gives a test its own proc and dev directories under a temporary folder, and lets it plant a
 * port's base-addr file there.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

namespace varnok::testing {

// A scratch folder that stands for /proc/sys/dev/parport and /dev, removed afterwards.
class ScratchRoots : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(proc());
        std::filesystem::create_directories(dev());
    }

    std::filesystem::path proc() const { return root_.path() / "proc"; }
    std::filesystem::path dev() const { return root_.path() / "dev"; }
    // The directory comes first because an ofstream does not create missing parents. The temporary
    // stream closes at the end of its statement, so the text is on disk on return.
    void announce(const std::string& name, const std::string& baseAddr) {
        std::filesystem::create_directories(proc() / name);
        std::ofstream(proc() / name / "base-addr") << baseAddr << "\n";
    }

private:
    TempFolder root_;
};

}  // namespace varnok::testing
