// The file an image was loaded from, checked again before a run.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "image/ProgramImage.h"
#include "image/SourceFile.h"
#include "platform/UserError.h"
#include "support/FakeDialogs.h"
#include "support/Fifo.h"
#include "support/Fixtures.h"
#include "support/TempFolder.h"

namespace varnok {
namespace {

using testing::contentsOf;
using testing::FakeDialogs;
using testing::fixture;
using Kind = FakeDialogs::Shown::Kind;

class SourceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = folder.write("programme.hex", contentsOf(fixture("lvp_off.hex")));
        image.load(file);
    }
    std::string modifiedText() const {
        return "Le fichier " + file.string() +
               " a été modifié depuis son ouverture. Le recharger avant de programmer ?";
    }
    // confirmImageIsCurrent, counting the reloads asked.
    bool confirm() {
        return confirmImageIsCurrent(image, dialogs, [&] {
            ++reloads;
            image.load(image.sourcePath());
        });
    }

    testing::TempFolder folder;
    FakeDialogs dialogs;
    ProgramImage image{dialogs};
    std::filesystem::path file;
    int reloads = 0;
};

TEST_F(SourceFileTest, TheBytesDecideNotTheTime) {
    EXPECT_EQ(image.sourcePath(), file);
    EXPECT_EQ(sourceFileState(file, image.rawText()), SourceFileState::Unchanged);

    // Rebuilt with the same bytes, a second later: the same image.
    std::filesystem::last_write_time(
        file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
    EXPECT_EQ(sourceFileState(file, image.rawText()), SourceFileState::Unchanged);

    struct Case {
        const char* name;
        std::string text;
    };
    const std::string loaded = image.rawText();
    std::string sameSize = loaded;
    sameSize[loaded.find(":10") + 9] ^= 1;  // a data digit, the same length
    for (const Case& c :
         {Case{"same size, one digit", sameSize},
          Case{"shorter", loaded.substr(0, loaded.size() - 1)},
          Case{"another file", contentsOf(fixture("two_rows.hex"))}, Case{"empty", ""}}) {
        folder.write("programme.hex", c.text);
        EXPECT_EQ(sourceFileState(file, loaded), SourceFileState::Modified) << c.name;
    }
    // What a load ignores, after a NUL byte, changes nothing.
    folder.write("programme.hex", loaded + std::string(1, '\0') + "garbage");
    EXPECT_EQ(sourceFileState(file, loaded), SourceFileState::Unchanged);
}

TEST_F(SourceFileTest, GoneUnreadableOrReplacedByAFolder) {
    std::filesystem::remove(file);
    EXPECT_EQ(sourceFileState(file, image.rawText()), SourceFileState::Missing);
    EXPECT_EQ(sourceFileState(folder.path() / "absent" / "x.hex", ""), SourceFileState::Missing);
    std::filesystem::create_directory(file);
    EXPECT_EQ(sourceFileState(file, image.rawText()), SourceFileState::Folder);
    std::filesystem::remove(file);
    const testing::UnwrittenFifo fifo(file);
    EXPECT_EQ(sourceFileState(file, image.rawText()), SourceFileState::Unreadable)
        << "read, it would wait for a writer";
}

TEST_F(SourceFileTest, UnchangedOrLoadedFromNoFileAsksNothing) {
    EXPECT_TRUE(confirm());
    image.loadText(contentsOf(fixture("two_rows.hex")));
    EXPECT_TRUE(image.sourcePath().empty());
    std::filesystem::remove(file);
    EXPECT_TRUE(confirm());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(reloads, 0);
}

struct ModifiedCase {
    const char* name;
    Answer answer;
    bool runs;
    int reloads;
};

class ModifiedFile : public SourceFileTest, public ::testing::WithParamInterface<ModifiedCase> {};

TEST_P(ModifiedFile, AsksToReloadAndRunsOnlyUnlessCancelled) {
    const ModifiedCase& c = GetParam();
    const std::string oldText = image.rawText();
    folder.write("programme.hex", contentsOf(fixture("two_rows.hex")));

    dialogs.answer = c.answer;
    EXPECT_EQ(confirm(), c.runs);
    EXPECT_EQ(reloads, c.reloads);
    EXPECT_EQ(image.rawText(), c.reloads > 0 ? contentsOf(fixture("two_rows.hex")) : oldText);
    EXPECT_EQ(dialogs.shown, (std::vector<FakeDialogs::Shown>{{Kind::Question, modifiedText()}}));
}

INSTANTIATE_TEST_SUITE_P(Answers, ModifiedFile,
                         ::testing::Values(ModifiedCase{"Oui", Answer::Yes, true, 1},
                                           ModifiedCase{"Non", Answer::No, true, 0},
                                           ModifiedCase{"Annuler", Answer::Cancel, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SourceFileTest, AFileLoadedAgainIsNotAskedAbout) {
    folder.write("programme.hex", contentsOf(fixture("two_rows.hex")));
    EXPECT_TRUE(confirm());
    EXPECT_TRUE(confirm());
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(SourceFileTest, ARefusedReloadStopsTheRunAndKeepsTheImage) {
    const std::string oldText = image.rawText();
    folder.write("programme.hex", contentsOf(fixture("bad_checksum.hex")));
    EXPECT_THROW(confirm(), UserError);
    EXPECT_EQ(image.rawText(), oldText);
    EXPECT_EQ(image.sourcePath(), file);
}

enum class Change { Removed, Folder, Fifo };

struct NoFileCase {
    const char* name;
    Change change;
    const char* what;
};

class NoFileToReload : public SourceFileTest, public ::testing::WithParamInterface<NoFileCase> {
protected:
    void replaceTheFile() {
        std::filesystem::remove(file);
        if (GetParam().change == Change::Folder) {
            std::filesystem::create_directory(file);
        } else if (GetParam().change == Change::Fifo) {
            fifo.emplace(file);
        }
    }

    std::optional<testing::UnwrittenFifo> fifo;
};

TEST_P(NoFileToReload, AsksWhetherToProgramTheImageShownAnnulerTheDefault) {
    replaceTheFile();
    for (const bool goesOn : {true, false}) {
        dialogs.goesOn = goesOn;
        EXPECT_EQ(confirm(), goesOn);
    }
    EXPECT_EQ(reloads, 0);
    const FakeDialogs::Shown asked{Kind::Question, "Le fichier " + file.string() + " " +
                                                       GetParam().what +
                                                       " : programmer l'image affichée ? "
                                                       "[Programmer l'image affichée]"};
    EXPECT_EQ(dialogs.shown, (std::vector<FakeDialogs::Shown>{asked, asked}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, NoFileToReload,
    ::testing::Values(NoFileCase{"Gone", Change::Removed, "n'existe plus"},
                      NoFileCase{"Folder", Change::Folder, "est maintenant un dossier"},
                      NoFileCase{"Fifo", Change::Fifo, "ne peut plus être lu"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnok
