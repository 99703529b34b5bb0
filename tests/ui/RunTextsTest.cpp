#include <gtest/gtest.h>

#include "ui/RunTexts.h"

namespace varnok {
namespace {

using std::chrono::milliseconds;

TEST(TimeLeftText, RoundsUpToTheSecondAndAgreesInNumber) {
    const std::vector<std::pair<milliseconds, const char*>> cases{
        {milliseconds(0), ""},
        {milliseconds(-5), ""},
        {milliseconds(1), "1 s restante"},
        {milliseconds(1000), "1 s restante"},
        {milliseconds(1001), "2 s restantes"},
        {milliseconds(59'999), "1 min 0 s restantes"},
        {milliseconds(130'000), "2 min 10 s restantes"},
        {milliseconds(222'100), "3 min 43 s restantes"}};
    for (const auto& [left, text] : cases) {
        EXPECT_EQ(timeLeftText(left), QString::fromUtf8(text)) << left.count();
    }
}

TEST(RunGoesOnText, SaysWhenTheRunEnds) {
    EXPECT_EQ(runGoesOnText(milliseconds(129'500), QTime(23, 59, 0)),
              QStringLiteral("La programmation en cours ne peut pas être interrompue : elle se "
                             "termine dans 2 min 10 s (vers 00:01:10). La fenêtre reste ouverte."));
    EXPECT_EQ(runGoesOnText(milliseconds(0), QTime(12, 0, 0)),
              QStringLiteral("La programmation en cours ne peut pas être interrompue : elle se "
                             "termine dès que son dernier message est fermé. La fenêtre reste "
                             "ouverte."));
}

}  // namespace
}  // namespace varnok
