// The file an image was loaded from, checked again before a run.

#include <gtest/gtest.h>

#include <filesystem>

#include "image/ProgramImage.h"
#include "image/SourceFile.h"
#include "platform/UserError.h"
#include "support/FakeDialogs.h"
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
    std::filesystem::create_directory(file);
    EXPECT_EQ(sourceFileState(file, image.rawText()), SourceFileState::Modified)
        << "a reload must report why it is refused";
    EXPECT_EQ(sourceFileState(folder.path() / "absent" / "x.hex", ""), SourceFileState::Missing);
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

TEST_F(SourceFileTest, ModifiedAsksToReloadAndRunsEitherWay) {
    const std::string oldText = image.rawText();
    folder.write("programme.hex", contentsOf(fixture("two_rows.hex")));

    dialogs.answersYes = false;
    EXPECT_TRUE(confirm()) << "Non programs the image shown";
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(image.rawText(), oldText);

    dialogs.answersYes = true;
    EXPECT_TRUE(confirm());
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(image.rawText(), contentsOf(fixture("two_rows.hex")));
    EXPECT_TRUE(confirm()) << "asked once the file is loaded again";
    EXPECT_EQ(dialogs.shown, (std::vector<FakeDialogs::Shown>{{Kind::Question, modifiedText()},
                                                              {Kind::Question, modifiedText()}}));
}

TEST_F(SourceFileTest, ARefusedReloadStopsTheRunAndKeepsTheImage) {
    const std::string oldText = image.rawText();
    folder.write("programme.hex", contentsOf(fixture("bad_checksum.hex")));
    EXPECT_THROW(confirm(), UserError);
    EXPECT_EQ(image.rawText(), oldText);
    EXPECT_EQ(image.sourcePath(), file);
}

TEST_F(SourceFileTest, GoneAsksWhetherToProgramTheImageShown) {
    std::filesystem::remove(file);
    for (const bool yes : {true, false}) {
        dialogs.answersYes = yes;
        EXPECT_EQ(confirm(), yes);
    }
    EXPECT_EQ(reloads, 0);
    const FakeDialogs::Shown gone{
        Kind::Question,
        "Le fichier " + file.string() + " n'existe plus : programmer l'image affichée ?"};
    EXPECT_EQ(dialogs.shown, (std::vector<FakeDialogs::Shown>{gone, gone}));
}

}  // namespace
}  // namespace varnok
