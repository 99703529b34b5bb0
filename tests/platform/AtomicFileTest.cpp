#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/UserError.h"
#include "support/Fixtures.h"
#include "support/TempFolder.h"
#include "support/UserErrorOf.h"

namespace varnok {
namespace {

namespace fs = std::filesystem;
using testing::contentsOf;
using testing::TempFolder;
using testing::userErrorOf;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string cannotWrite(const fs::path& path, const std::string& reason) {
    return "Impossible d'enregistrer le fichier " + path.string() + " : " + reason;
}

TEST(AtomicFileTest, WritesANewFileWithTheUsualPermissionsAndNothingElse) {
    const TempFolder folder;
    const mode_t before = umask(022);
    writeFileAtomically(folder.path() / "out.hex", ":00000001FF\n", ExistingFile::Refuse);
    umask(before);
    EXPECT_EQ(contentsOf(folder.path() / "out.hex"), ":00000001FF\n");
    EXPECT_EQ(fs::status(folder.path() / "out.hex").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"out.hex"});
}

TEST(AtomicFileTest, AFileAlreadyThereIsRefusedUnlessItIsToBeReplaced) {
    const TempFolder folder;
    const fs::path path = folder.write("out.hex", "old");
    try {
        writeFileAtomically(path, "new", ExistingFile::Refuse);
        FAIL() << "an existing file was not refused";
    } catch (const FileExistsError& refused) {
        EXPECT_EQ(std::string(refused.what()), "Le fichier " + path.string() + " existe déjà");
    }
    EXPECT_EQ(contentsOf(path), "old");

    writeFileAtomically(path, "new", ExistingFile::Replace);
    EXPECT_EQ(contentsOf(path), "new");
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"out.hex"});
}

struct Unwritable {
    const char* name;
    std::function<fs::path(const TempFolder&)> target;
    const char* reason;
    friend void PrintTo(const Unwritable& unwritable, std::ostream* out) {
        *out << unwritable.name;
    }
};

class AtomicFileRefusalTest : public ::testing::TestWithParam<Unwritable> {};

TEST_P(AtomicFileRefusalTest, NamesTheFileAndTheSystemsReason) {
    const TempFolder folder;
    const fs::path path = GetParam().target(folder);
    const std::set<std::string> before = namesIn(folder.path());
    for (const ExistingFile existing : {ExistingFile::Refuse, ExistingFile::Replace}) {
        EXPECT_EQ(userErrorOf([&] { writeFileAtomically(path, "text", existing); }),
                  cannotWrite(path, GetParam().reason));
    }
    EXPECT_EQ(namesIn(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, AtomicFileRefusalTest,
    ::testing::Values(
        Unwritable{"AFolder",
                   [](const TempFolder& folder) {
                       fs::create_directory(folder.path() / "out.hex");
                       return folder.path() / "out.hex";
                   },
                   "c'est un dossier"},
        Unwritable{"InAMissingFolder",
                   [](const TempFolder& folder) { return folder.path() / "gone" / "out.hex"; },
                   "fichier ou dossier introuvable"},
        Unwritable{"UnderAFile",
                   [](const TempFolder& folder) { return folder.write("file", "") / "out.hex"; },
                   "un élément du chemin n'est pas un dossier"}),
    [](const ::testing::TestParamInfo<Unwritable>& info) { return info.param.name; });

// Root writes into any folder: the effective user is nobody while this lives, so that a folder's
// permissions apply.
class AsAnOrdinaryUser {
public:
    AsAnOrdinaryUser() : wasRoot_(geteuid() == 0) {
        if (wasRoot_ && seteuid(65534) != 0) {
            throw std::runtime_error("seteuid(nobody) refused");
        }
    }
    ~AsAnOrdinaryUser() {
        if (wasRoot_ && seteuid(0) != 0) {
            std::abort();
        }
    }
    AsAnOrdinaryUser(const AsAnOrdinaryUser&) = delete;
    AsAnOrdinaryUser& operator=(const AsAnOrdinaryUser&) = delete;

private:
    bool wasRoot_;
};

TEST(AtomicFileTest, AFolderThatCannotBeWrittenIsRefusedWithNothingLeft) {
    const TempFolder folder;
    const fs::path locked = folder.path() / "locked";
    fs::create_directory(locked);
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    std::string refusal;
    {
        const AsAnOrdinaryUser ordinary;
        refusal = userErrorOf(
            [&] { writeFileAtomically(locked / "out.hex", "text", ExistingFile::Refuse); });
    }
    EXPECT_EQ(refusal, cannotWrite(locked / "out.hex", "permission refusée"));
    EXPECT_TRUE(namesIn(locked).empty());
}

// Writes stop at limit bytes in every file of the process while this lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limited{limit, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, SIG_DFL);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
};

TEST(AtomicFileTest, AWriteThatFailsHalfwayLeavesTheFormerFileWhole) {
    const TempFolder folder;
    const fs::path path = folder.write("out.hex", "former contents");
    std::string refusal;
    {
        const FileSizeLimit limit(8);
        refusal = userErrorOf(
            [&] { writeFileAtomically(path, std::string(4096, 'x'), ExistingFile::Replace); });
    }
    EXPECT_EQ(refusal, cannotWrite(path, "fichier trop grand"));
    EXPECT_EQ(contentsOf(path), "former contents");
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"out.hex"});
}

}  // namespace
}  // namespace varnok
