// The file an image was loaded from, checked again before a run.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "image/ProgramImage.h"
#include "image/SourceFile.h"
#include "platform/UserError.h"
#include "support/FakeDialogs.h"
#include "support/Fifo.h"
#include "support/Fixtures.h"
#include "support/TempFolder.h"
#include "support/UserErrorOf.h"

namespace varnok {
namespace {

using testing::contentsOf;
using testing::FakeDialogs;
using testing::fixture;
using Kind = FakeDialogs::Shown::Kind;

// Starts each test with an image loaded from a file in a temporary folder. The tests then change
// that file behind the image's back and look at the state reported, the question asked and whether
// the image was reloaded.
class SourceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Works on a copy, because the tests overwrite, remove or replace the file.
        file = folder.write("programme.hex", contentsOf(fixture("lvp_off.hex")));
        image.load(file);
    }
    std::string modifiedText() const {
        return "Le fichier " + file.string() +
               " a été modifié depuis son ouverture. Le recharger avant de programmer ?";
    }
    // confirmImageIsCurrent, counting the reloads asked.
    std::optional<SourceFileState> confirm() {
        return confirmImageIsCurrent(image, dialogs, [&](std::string text) {
            // Counted before the load, so a reload that throws would count too. A count of 0
            // therefore means the callback was not reached.
            ++reloads;
            // Loads the text handed over instead of reading the path again, and passes the source
            // path back so that the image stays tied to its file.
            image.loadFileText(image.sourcePath(), std::move(text));
        });
    }
    SourceFileState stateOf(const std::filesystem::path& path, std::string_view loaded) const {
        return readSourceFile(path, loaded).state;
    }

    testing::TempFolder folder;
    FakeDialogs dialogs;
    ProgramImage image{dialogs};
    std::filesystem::path file;
    int reloads = 0;
};

TEST_F(SourceFileTest, TheBytesDecideNotTheTime) {
    EXPECT_EQ(image.sourcePath(), file);
    EXPECT_EQ(stateOf(file, image.rawText()), SourceFileState::Unchanged);

    // Rebuilt with the same bytes, a second later: the same image.
    std::filesystem::last_write_time(
        file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
    EXPECT_EQ(stateOf(file, image.rawText()), SourceFileState::Unchanged);

    struct Case {
        const char* name;
        std::string text;
    };
    // Kept apart from the file, which is rewritten below, as the text each version is compared
    // with.
    const std::string loaded = image.rawText();
    std::string sameSize = loaded;
    // The first data digit comes nine characters after the colon: two digits of count, four of
    // address, two of type. Flipping its lowest bit breaks the checksum as well, but the state
    // rests on the bytes alone.
    sameSize[loaded.find(":10") + 9] ^= 1;  // a data digit, the same length
    for (const Case& c :
         {Case{"same size, one digit", sameSize},
          Case{"shorter", loaded.substr(0, loaded.size() - 1)},
          Case{"another file", contentsOf(fixture("two_rows.hex"))}, Case{"empty", ""}}) {
        folder.write("programme.hex", c.text);
        const SourceFileReading reading = readSourceFile(file, loaded);
        EXPECT_EQ(reading.state, SourceFileState::Modified) << c.name;
        // The reading also hands back the new text, which is what a reload takes.
        EXPECT_EQ(reading.text, c.text) << c.name;
    }
    // What a load ignores, after a NUL byte, changes nothing.
    folder.write("programme.hex", loaded + std::string(1, '\0') + "garbage");
    EXPECT_EQ(stateOf(file, loaded), SourceFileState::Unchanged);
}

TEST_F(SourceFileTest, GoneUnreadableOrReplacedByAFolder) {
    std::filesystem::remove(file);
    EXPECT_EQ(stateOf(file, image.rawText()), SourceFileState::Missing);
    // A missing parent folder counts as a missing file, not as an unreadable one.
    EXPECT_EQ(stateOf(folder.path() / "absent" / "x.hex", ""), SourceFileState::Missing);
    // The name must be free before something else can take it, hence the removals between the
    // steps.
    std::filesystem::create_directory(file);
    EXPECT_EQ(stateOf(file, image.rawText()), SourceFileState::Folder);
    std::filesystem::remove(file);
    const testing::UnwrittenFifo fifo(file);
    EXPECT_EQ(stateOf(file, image.rawText()), SourceFileState::Unreadable)
        << "read, it would wait for a writer";
}

TEST_F(SourceFileTest, UnchangedOrLoadedFromNoFileAsksNothing) {
    EXPECT_EQ(confirm(), SourceFileState::Unchanged);
    // Text loaded without a file clears the source path, so removing the old file next must not
    // matter.
    image.loadText(contentsOf(fixture("two_rows.hex")));
    EXPECT_TRUE(image.sourcePath().empty());
    std::filesystem::remove(file);
    EXPECT_EQ(confirm(), SourceFileState::Unchanged);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(reloads, 0);
}

struct ModifiedCase {
    const char* name;
    Answer answer;
    std::optional<SourceFileState> runs;  // none: no run
    int reloads;
};

class ModifiedFile : public SourceFileTest, public ::testing::WithParamInterface<ModifiedCase> {};

// Yes reloads, after which image and file agree and the state is Unchanged. No goes on with the
// old image and reports Modified. Cancel returns no state, which means no run.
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

INSTANTIATE_TEST_SUITE_P(
    Answers, ModifiedFile,
    ::testing::Values(ModifiedCase{"Oui", Answer::Yes, SourceFileState::Unchanged, 1},
                      ModifiedCase{"Non", Answer::No, SourceFileState::Modified, 0},
                      ModifiedCase{"Annuler", Answer::Cancel, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SourceFileTest, AFileLoadedAgainIsNotAskedAbout) {
    folder.write("programme.hex", contentsOf(fixture("two_rows.hex")));
    // The fake's default answer leads to a reload here. The second call then finds the new text in
    // the image and asks nothing.
    EXPECT_EQ(confirm(), SourceFileState::Unchanged);
    EXPECT_EQ(confirm(), SourceFileState::Unchanged);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(SourceFileTest, ARefusedReloadStopsTheRunAndKeepsTheImage) {
    const std::string oldText = image.rawText();
    folder.write("programme.hex", contentsOf(fixture("bad_checksum.hex")));
    // The error raised by the load inside the callback passes through confirmImageIsCurrent to the
    // caller.
    EXPECT_THROW(confirm(), UserError);
    EXPECT_EQ(image.rawText(), oldText);
    EXPECT_EQ(image.sourcePath(), file);
}

// The file is read once: what is loaded again is the text the question was about, whatever the
// file became since.
TEST_F(SourceFileTest, TheReloadTakesTheTextTheQuestionWasAbout) {
    folder.write("programme.hex", contentsOf(fixture("two_rows.hex")));
    dialogs.answer = Answer::Yes;
    const std::optional<SourceFileState> runs =
        confirmImageIsCurrent(image, dialogs, [&](std::string text) {
            // With the file gone before the load, a second read could not succeed, so the reload
            // has to use the text it was given.
            std::filesystem::remove(file);
            image.loadFileText(image.sourcePath(), std::move(text));
        });
    EXPECT_EQ(runs, SourceFileState::Unchanged);
    EXPECT_EQ(image.rawText(), contentsOf(fixture("two_rows.hex")));
}

TEST_F(SourceFileTest, AFileTooLongToLoadIsModifiedAndItsReloadRefused) {
    folder.write("programme.hex", std::string(ProgramImage::kRawTextCapacity + 1, ';'));
    const std::string oldText = image.rawText();
    dialogs.answer = Answer::Yes;
    EXPECT_EQ(testing::userErrorOf([&] { confirm(); }), "Le texte dépasse la capacité du mémo");
    // The refusal comes before the callback runs. Answering No still lets the old image be
    // programmed, as the next check shows.
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(image.rawText(), oldText);
    dialogs.answer = Answer::No;
    EXPECT_EQ(confirm(), SourceFileState::Modified);
}

enum class Change { Removed, Folder, Fifo, ReadPermissionLost };

struct NoFileCase {
    const char* name;
    Change change;
    SourceFileState state;
    // The part of the question that follows the file's path.
    const char* what;
};

class NoFileToReload : public SourceFileTest, public ::testing::WithParamInterface<NoFileCase> {
protected:
    void replaceTheFile() {
        if (GetParam().change == Change::ReadPermissionLost) {
            // Replaces the whole permission set, so write access stays and read access goes.
            std::filesystem::permissions(file, std::filesystem::perms::owner_write);
            return;
        }
        std::filesystem::remove(file);
        if (GetParam().change == Change::Folder) {
            std::filesystem::create_directory(file);
        } else if (GetParam().change == Change::Fifo) {
            fifo.emplace(file);
        }
    }

    // Optional because just one of the changes needs it, and a member so that the FIFO outlives
    // replaceTheFile.
    std::optional<testing::UnwrittenFifo> fifo;
};

TEST_P(NoFileToReload, AsksWhetherToProgramTheImageShownAnnulerTheDefault) {
    if (GetParam().change == Change::ReadPermissionLost && ::geteuid() == 0) {
        GTEST_SKIP() << "root reads a file whatever its permissions";
    }
    replaceTheFile();
    // Both answers are tried on the same replaced file. Going on returns the file's state,
    // declining returns none, and the second call asks again because the first answer is not
    // remembered.
    for (const bool goesOn : {true, false}) {
        dialogs.goesOn = goesOn;
        EXPECT_EQ(confirm(), goesOn ? std::optional(GetParam().state) : std::nullopt);
    }
    EXPECT_EQ(reloads, 0);
    // Unlike the question about a modified file, this one ends with a label in brackets, so the
    // expected text includes it.
    const FakeDialogs::Shown asked{Kind::Question, "Le fichier " + file.string() + " " +
                                                       GetParam().what +
                                                       " : programmer l'image affichée ? "
                                                       "[Programmer l'image affichée]"};
    EXPECT_EQ(dialogs.shown, (std::vector<FakeDialogs::Shown>{asked, asked}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, NoFileToReload,
    ::testing::Values(
        NoFileCase{"Gone", Change::Removed, SourceFileState::Missing, "n'existe plus"},
        NoFileCase{"Folder", Change::Folder, SourceFileState::Folder, "est maintenant un dossier"},
        NoFileCase{"Fifo", Change::Fifo, SourceFileState::Unreadable, "ne peut plus être lu"},
        NoFileCase{"ReadPermissionLost", Change::ReadPermissionLost, SourceFileState::Unreadable,
                   "ne peut plus être lu"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnok
