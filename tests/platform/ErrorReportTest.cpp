#include <gtest/gtest.h>

#include "platform/ErrorReport.h"
#include "platform/UserError.h"
#include "support/FakeDialogs.h"

namespace varnok {
namespace {

struct PeriodCase {
    std::string text;
    std::string shown;
};

void PrintTo(const PeriodCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ErrorReportPeriod : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(ErrorReportPeriod, AddsAPeriodOnlyAfterACharacterAboveIt) {
    EXPECT_EQ(errorReportText(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    LastCharacter, ErrorReportPeriod,
    ::testing::Values(PeriodCase{"Fichier introuvable", "Fichier introuvable."},
                      PeriodCase{"Déjà fini.", "Déjà fini."},
                      PeriodCase{"Quoi ?", "Quoi ?."},  // '?' sorts above '.'
                      PeriodCase{"Attention !", "Attention !"},
                      PeriodCase{"valeur (x)", "valeur (x)"}, PeriodCase{"trait -", "trait -"},
                      PeriodCase{"chemin /", "chemin /."},
                      PeriodCase{"capacité", "capacité."},  // multi-byte last character
                      PeriodCase{"", ""}));

TEST(ErrorReport, AHandlerFailureIsReportedAndTheProgramGoesOn) {
    testing::FakeDialogs dialogs;
    bool after = false;
    runHandler(dialogs, [] { throw UserError("Port LPT1 (0x0378) occupé"); });
    runHandler(dialogs, [&] { after = true; });
    EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Port LPT1 (0x0378) occupé."});
    EXPECT_TRUE(after);
}

}  // namespace
}  // namespace varnok
