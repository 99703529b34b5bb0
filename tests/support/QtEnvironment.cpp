// Gives GUI tests one QApplication on Qt's offscreen platform, and each test settings of its own
// in an empty temporary configuration folder.

#include <gtest/gtest.h>

#include <QApplication>

#include "support/TemporarySettings.h"

namespace {

class QtEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[10] = "VarnokLVP";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

class SettingsPerTest final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        settings_ = std::make_unique<varnok::testing::TemporarySettings>();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { settings_.reset(); }

private:
    std::unique_ptr<varnok::testing::TemporarySettings> settings_;
};

[[maybe_unused]] const auto* const registered =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);
[[maybe_unused]] const bool listening =
    (::testing::UnitTest::GetInstance()->listeners().Append(new SettingsPerTest), true);

}  // namespace
